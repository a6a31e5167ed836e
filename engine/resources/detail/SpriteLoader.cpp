/*
 * Turns a sprite text file into a Sprite: a header of single-value lines, then the frame rows as
 * raw characters. readSpriteFile drives it: the header is read first, then each frame in turn, and
 * the lines left over are counted only when a sprite came out. Errors come in two kinds. One ends
 * the load by passing false or a null sprite up the calls; the other adds its report, sets a flag
 * and lets reading go on. Both append to one message string, with line numbers kept by the single
 * LineReader that every read goes through.
 */
#include "engine/resources/detail/SpriteLoader.hpp"

#include "engine/display/Color.hpp"
#include "engine/resources/ResourceManager.hpp"
#include "engine/resources/TextFileReader.hpp"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace vq::detail {

namespace {

// A fixed set, so the locale has no say and bytes above 127 are never blank. Counting the carriage
// return as blank is what keeps Windows line ends out of the header's words and numbers.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// Small letters are enough, as firstWord has already lowered A to F.
bool isHexDigit(char c) {
    return isDecimalDigit(c) || (c >= 'a' && c <= 'f');
}

} // namespace

// "  Red\r" gives "red"; a text that is empty or all blanks gives an empty word, which readHeader
// uses to spot blank lines. Only A to Z are lowered, other bytes pass unchanged.
std::string firstWord(const std::string& text) {
    size_t begin = 0;
    while (begin < text.size() && isBlank(text[begin])) {
        ++begin;
    }
    size_t end = begin;
    while (end < text.size() && !isBlank(text[end])) {
        ++end;
    }
    // With no word, begin equals text.size(), a start substr still accepts, giving an empty
    // string.
    std::string word = text.substr(begin, end - begin);
    for (char& c : word) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return word;
}

std::string numberText(const std::string& text) {
    const std::string word = firstWord(text);
    size_t digitsFrom = 0;
    // The size checks ask for at least one digit after the prefix. A bare "#" or "0x" falls
    // through to the decimal test below and is refused there, because '#' and 'x' are not digits.
    if (word.size() >= 2 && word[0] == '#') {
        digitsFrom = 1;
    } else if (word.size() >= 3 && word.compare(0, 2, "0x") == 0) {
        digitsFrom = 2;
    }
    if (digitsFrom > 0) {
        for (size_t i = digitsFrom; i < word.size(); ++i) {
            if (!isHexDigit(word[i])) {
                return "";
            }
        }
        // Both spellings leave in one form that strtoull understands: "#FF" and "0xFF" both become
        // "0xff".
        return "0x" + word.substr(digitsFrom);
    }
    if (word.empty()) {
        return "";
    }
    for (char c : word) {
        if (!isDecimalDigit(c)) {
            return "";
        }
    }
    return word;
}

// The whole word must be a number before its digits are used: "12 frames" reads as 12, but "12px"
// gives -1. A minus sign is not a digit either, so -1 can only mean failure.
int32_t readInt(const std::string& text) {
    const std::string number = numberText(text);
    if (number.empty()) {
        return -1;
    }
    // Only the leading decimal digits count, so the hexadecimal form reads as its leading 0.
    int64_t value = 0;
    for (char c : number) {
        if (!isDecimalDigit(c)) {
            break;
        }
        value = value * 10 + (c - '0');
        // Tested after every digit, so value is at most 2147483647 before the next step and ten
        // times that plus 9 fits easily in 64 bits. Testing only after the loop would let a long
        // row of digits overflow.
        if (value > std::numeric_limits<int32_t>::max()) {
            return -1;
        }
    }
    return static_cast<int32_t>(value);
}

// A leading 0 changes the base: "010" gives 8, and "09" fails because 9 is no octal digit and the
// conversion stops before the end. The largest value accepted is 4294967295, so readFailure can
// never be a real result.
uint64_t readUnsigned(const std::string& text) {
    const std::string number = numberText(text);
    if (number.empty()) {
        return readFailure;
    }
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise be taken for a failure here.
    errno = 0;
    const unsigned long long value = std::strtoull(number.c_str(), &end, 0);
    const bool usedAll = end == number.c_str() + number.size();
    if (!usedAll || errno == ERANGE || value > 0xFFFFFFFFULL) {
        return readFailure;
    }
    return static_cast<uint64_t>(value);
}

namespace {

// Position in the table is the Color value the name stands for.
constexpr std::array<const char*, 12> colorNames{
    "black", "red",    "green",   "yellow", "orange", "brown",
    "blue",  "purple", "magenta", "cyan",   "white",  "custom_color",
};

// Compared with firstWord's result, so it must stay in lower case here while the file may write it
// in any case. The character itself stands on the line after it.
constexpr const char* transparencyKeyword = "define_transparency_char";

// "green" gives 2, its position in the table; reordering the names would change the colors of
// existing files. An unknown or empty word gives -1.
int32_t colorFromName(const std::string& word) {
    for (size_t i = 0; i < colorNames.size(); ++i) {
        if (word == colorNames[i]) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Hands out the lines of a sprite file one at a time, numbered from 0. Lines are taken as they
// are, carriage returns included; the frame rows and the transparency line decide about a
// trailing one themselves.
class LineReader {
public:
    explicit LineReader(TextFileReader& reader) : file(reader) {}

    // A line that is too long still takes its number.
    TextFileReader::LineResult next(std::string& line) {
        const TextFileReader::LineResult result =
            file.nextLine(line, static_cast<size_t>(ResourceManager::maxSpriteLineLength));
        // The end of the file takes no number, so numberOfNext still names the line that was
        // missing.
        if (result != TextFileReader::LineResult::End) {
            lastNumber = nextNumber;
            ++nextNumber;
        }
        return result;
    }

    // Passes over one line without keeping it; false at the end of the file.
    bool skip() {
        if (!file.skipLine()) {
            return false;
        }
        lastNumber = nextNumber;
        ++nextNumber;
        return true;
    }

    int64_t numberOfNext() const { return nextNumber; }
    int64_t numberOfLast() const { return lastNumber; }

private:
    // Held by reference: the file reader must outlive this object, and reading from it elsewhere
    // would put the numbering out of step.
    TextFileReader& file;
    int64_t nextNumber = 0;
    int64_t lastNumber = -1;
};

// A file saved with Windows line ends carries a carriage return on every line. It is dropped
// only from a line that would otherwise be too long, so a row or transparency line whose last
// wanted character is a carriage return keeps it.
void dropCarriageReturnBeyond(std::string& line, size_t width) {
    // At most one character goes. For a width of 4, "abcd\r" becomes "abcd", "abc\r" is already 4
    // long and stays, and "abcde\r" is still too long afterwards.
    if (line.size() > width && line.back() == '\r') {
        line.pop_back();
    }
}

// The values of a sprite file's header, in the order they are read.
struct SpriteHeader {
    int32_t frameCount = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t slowdown = 0;
    // Also the result for a color name that is not in the table; the load goes on and the sprite
    // receives -1.
    int32_t color = -1;
    uint32_t customColor = 0;
    // Stays 0 when the file has no transparency definition.
    char transparency = 0;
};

// Reads one sprite file, appending every report to the message the caller will log.
class SpriteFileReader {
public:
    SpriteFileReader(TextFileReader& file, std::string& log) : lines(file), message(log) {}

    // The sprite, or none when the file ends the load.
    std::unique_ptr<Sprite> read(const std::string& label);
    // Lines left after the last frame row.
    int64_t countRemainingLines();

    // Covers only errors the load survived; an error that ends the load does not set the flag, the
    // missing sprite shows it.
    bool hadErrors() const { return errors; }
    // Names the last frame row only until countRemainingLines runs, which moves the number on.
    int64_t lastRowLine() const { return lines.numberOfLast(); }

private:
    bool readHeader(SpriteHeader& header, std::string& firstRow, bool& haveFirstRow);
    bool readLine(std::string& line);
    bool readNumber(int32_t& value, int32_t minimum, const char* what);
    bool readTransparency(char& transparency);
    bool readFrame(const SpriteHeader& header, std::string& pendingRow, bool& havePendingRow,
                   std::string& text);
    void appendAtLine(const std::string& opening, int64_t value, int64_t line,
                      bool continues = false);

    LineReader lines;
    std::string& message;
    bool errors = false;
};

// Gives, for example, "load error: line too short at length: 3 at line: 7!". Only a report that
// lets the load continue ends in a line break, since another may follow it, and only that kind
// sets the error flag.
void SpriteFileReader::appendAtLine(const std::string& opening, int64_t value, int64_t line,
                                    bool continues) {
    message += opening + std::to_string(value) + " at line: " + std::to_string(line) + "!";
    if (continues) {
        message += "\n";
        errors = true;
    }
}

// Both failures leave their report in the message, so callers just return false and must not add a
// second one.
bool SpriteFileReader::readLine(std::string& line) {
    switch (lines.next(line)) {
    case TextFileReader::LineResult::Line:
        return true;
    case TextFileReader::LineResult::TooLong:
        // No valid line is this long; the rest of it is never read, so the length shown is
        // the limit plus one.
        appendAtLine("load error: line too long at length: ", static_cast<int64_t>(line.size()),
                     lines.numberOfLast());
        return false;
    case TextFileReader::LineResult::End:
        break;
    }
    message +=
        "load error: file ended early at line: " + std::to_string(lines.numberOfNext()) + "!";
    return false;
}

// readInt's -1 for a text that is no number lies below the minimums in use, 0 and 1, so one
// comparison refuses both bad text and values that are too small.
bool SpriteFileReader::readNumber(int32_t& value, int32_t minimum, const char* what) {
    std::string line;
    if (!readLine(line)) {
        return false;
    }
    value = readInt(line);
    if (value < minimum) {
        appendAtLine(std::string("load error: invalid ") + what + " of: ", value,
                     lines.numberOfLast());
        return false;
    }
    return true;
}

// Takes the line raw instead of through firstWord, so a space or tab can be the transparency
// character. "#\r" gives '#', and a line longer than one character is reported but its first
// character is still used.
bool SpriteFileReader::readTransparency(char& transparency) {
    std::string line;
    if (!readLine(line)) {
        return false;
    }
    dropCarriageReturnBeyond(line, 1);
    if (line.empty()) {
        message += "load error: no valid transparency character found at line: " +
                   std::to_string(lines.numberOfLast()) + "!";
        return false;
    }
    if (line.size() > 1) {
        appendAtLine("load error: line too long at length: ", static_cast<int64_t>(line.size()),
                     lines.numberOfLast(), true);
    }
    transparency = line[0];
    return true;
}

bool SpriteFileReader::readHeader(SpriteHeader& header, std::string& firstRow, bool& haveFirstRow) {
    std::string line;
    // Blank lines are tolerated, with a report each, only ahead of the frame count. Further down a
    // blank line counts as a value and fails as one.
    while (true) {
        if (!readLine(line)) {
            return false;
        }
        if (!firstWord(line).empty()) {
            break;
        }
        message +=
            "load error: data not started yet at line: " + std::to_string(lines.numberOfLast()) +
            "!\n";
        errors = true;
    }
    header.frameCount = readInt(line);
    if (header.frameCount < 1) {
        appendAtLine("load error: invalid frame count of: ", header.frameCount,
                     lines.numberOfLast());
        return false;
    }
    // The order of the calls is the order of the lines in the file, and the short circuit stops at
    // the first bad one, so a single report is made.
    if (!readNumber(header.width, 1, "width") || !readNumber(header.height, 1, "height") ||
        !readNumber(header.slowdown, 0, "slowdown")) {
        return false;
    }

    if (!readLine(line)) {
        return false;
    }
    const std::string colorWord = firstWord(line);
    header.color = colorFromName(colorWord);
    // The color line has been consumed either way, so the lines after it keep their meaning and
    // the load can go on.
    if (header.color < 0) {
        message +=
            "load error: no valid color found at line: " + std::to_string(lines.numberOfLast()) +
            "! invalid value: " + colorWord + "\n";
        errors = true;
    }
    // Only this color has a line of its own for the value; for the others the next line is already
    // the transparency definition or a frame row.
    if (header.color == Custom) {
        if (!readLine(line)) {
            return false;
        }
        const uint64_t value = readUnsigned(line);
        if (value == readFailure) {
            message += "load error: invalid custom color value of: " + std::to_string(value) +
                       " at line: " + std::to_string(lines.numberOfLast()) + "!";
            return false;
        }
        header.customColor = static_cast<uint32_t>(value & 0xFFFFFFFFULL);
    }

    // The transparency definition is optional, so the line after the header may already be the
    // first frame row.
    if (!readLine(line)) {
        return false;
    }
    if (firstWord(line) == transparencyKeyword) {
        return readTransparency(header.transparency);
    }
    // A line cannot be put back into the reader, so it is handed to readFrame through read().
    firstRow = line;
    haveFirstRow = true;
    return true;
}

// Appends height rows of exactly width characters to text, without line breaks: the rows "abc" and
// "def" of a 3 by 2 frame give "abcdef". The text is not cleared here, so each frame needs an
// empty one.
bool SpriteFileReader::readFrame(const SpriteHeader& header, std::string& pendingRow,
                                 bool& havePendingRow, std::string& text) {
    const size_t width = static_cast<size_t>(header.width);
    std::string row;
    for (int32_t i = 0; i < header.height; ++i) {
        if (havePendingRow) {
            // Used up once, by the first row of the first frame. Nothing has been read since the
            // header, so numberOfLast still names this row in any report below.
            row.swap(pendingRow);
            havePendingRow = false;
        } else if (!readLine(row)) {
            return false;
        }
        dropCarriageReturnBeyond(row, width);
        if (row.size() < width) {
            appendAtLine("load error: line too short at length: ", static_cast<int64_t>(row.size()),
                         lines.numberOfLast());
            return false;
        }
        // Unlike a short row, a long one can be used: with a width of 4, "abcdef" is reported with
        // length 6 and cut to "abcd".
        if (row.size() > width) {
            appendAtLine("load error: line too long at length: ", static_cast<int64_t>(row.size()),
                         lines.numberOfLast(), true);
        }
        text.append(row, 0, width);
    }
    return true;
}

std::unique_ptr<Sprite> SpriteFileReader::read(const std::string& label) {
    SpriteHeader header;
    std::string pendingRow;
    bool havePendingRow = false;
    if (!readHeader(header, pendingRow, havePendingRow)) {
        return nullptr;
    }

    auto sprite = std::make_unique<Sprite>(header.frameCount);
    sprite->width = header.width;
    sprite->height = header.height;
    sprite->slowdown = header.slowdown;
    sprite->color = header.color;
    sprite->customColor = header.customColor;
    sprite->label = label;
    sprite->transparency = header.transparency;

    // Frames follow each other with no separator line, so one missing or extra row shifts all rows
    // after it. A frame that fails discards the sprite with the frames already added.
    for (int32_t i = 0; i < header.frameCount; ++i) {
        std::string text;
        if (!readFrame(header, pendingRow, havePendingRow, text)) {
            return nullptr;
        }
        sprite->addFrame(Frame(header.width, header.height, text));
    }
    return sprite;
}

int64_t SpriteFileReader::countRemainingLines() {
    int64_t count = 0;
    while (lines.skip()) {
        ++count;
    }
    return count;
}

} // namespace

// When the load ends early the other fields keep their defaults, so a caller has to look at the
// sprite before reading them.
SpriteFileResult readSpriteFile(TextFileReader& file, const std::string& label,
                                std::string& message) {
    SpriteFileReader reader(file, message);
    SpriteFileResult result;
    result.sprite = reader.read(label);
    if (result.sprite != nullptr) {
        result.hadErrors = reader.hadErrors();
        // Must be taken before the count below, which advances the same line number.
        result.lastRowLine = reader.lastRowLine();
        result.extraLines = reader.countRemainingLines();
    }
    return result;
}

} // namespace vq::detail

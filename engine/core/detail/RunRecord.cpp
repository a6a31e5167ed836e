#include "engine/core/detail/RunRecord.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string_view>
#include <system_error>

namespace vq::detail {

namespace {

// Most clock steps one "clock" line holds.
constexpr size_t clockLineSteps = 64;
// Default steps in a row that end a run of clock steps: a short pause inside a run costs less
// as "33" values than as a new line, a long one does not.
constexpr int32_t plainStepsEndingRun = 8;
// Frames between two flushes of a record being written: a killed program loses at most these.
constexpr int64_t framesBetweenFlushes = 30;

using Kind = RecordEntry::Kind;

// Each word an entry line may hold, with how many values follow it.
struct EntryWord {
    const char* word;
    Kind kind;
    size_t values;
};

constexpr EntryWord entryWords[] = {
    {"press", Kind::Press, 1},
    {"release", Kind::Release, 1},
    {"pointer", Kind::Pointer, 2},
    {"mouse-press", Kind::MousePress, 1},
    {"mouse-release", Kind::MouseRelease, 1},
    {"focus-lost", Kind::FocusLost, 0},
    {"focus-gained", Kind::FocusGained, 0},
    {"close", Kind::Close, 0},
    {"seed", Kind::Seed, 2},
    {"arrive", Kind::Arrival, 1},
    {"hash", Kind::Hash, 2},
    {"keep", Kind::Keep, 2},
};

const EntryWord* findEntryWord(std::string_view word) {
    for (const EntryWord& entry : entryWords) {
        if (word == entry.word) {
            return &entry;
        }
    }
    return nullptr;
}

const char* entryWord(Kind kind) {
    for (const EntryWord& entry : entryWords) {
        if (entry.kind == kind) {
            return entry.word;
        }
    }
    return "?";
}

bool isAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// 1 to recordNameLimit letters, digits and the characters of extra. No locale: a record reads
// the same whatever the player's language.
bool isMadeOf(std::string_view text, std::string_view extra) {
    return !text.empty() && text.size() <= recordNameLimit &&
           std::all_of(text.begin(), text.end(), [extra](char c) {
               return isAsciiLetterOrDigit(c) || extra.find(c) != std::string_view::npos;
           });
}

// An engine or game version, or a game's name.
bool isVersionText(std::string_view text) {
    return isMadeOf(text, "._+-");
}

std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) {
            ++at;
        }
        const size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') {
            ++at;
        }
        if (at > start) {
            words.push_back(line.substr(start, at - start));
        }
    }
    return words;
}

// Decimal digits only, no sign, that fit.
bool readCount(std::string_view word, int64_t& value) {
    if (word.empty() ||
        !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    const auto [end, problem] = std::from_chars(word.data(), word.data() + word.size(), value);
    return problem == std::errc() && end == word.data() + word.size();
}

// A pixel position: an optional minus, then digits, within 32 bits.
bool readPixel(std::string_view word, int32_t& value) {
    const bool negative = word.starts_with('-');
    int64_t magnitude = 0;
    if (!readCount(word.substr(negative ? 1 : 0), magnitude) || magnitude > INT32_MAX + 1LL) {
        return false;
    }
    const int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT32_MAX) {
        return false;
    }
    value = static_cast<int32_t>(signedValue);
    return true;
}

// A kept text as it stands on its line: no blank, no control byte, so the line stays one word.
std::string escapeKept(const std::string& text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte > ' ' && byte < 0x7f && ch != '%') {
            out += ch;
        } else {
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 0x0f];
        }
    }
    return out;
}

int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') {
        return ch - '0';
    }
    if (ch >= 'A' && ch <= 'F') {
        return ch - 'A' + 10;
    }
    if (ch >= 'a' && ch <= 'f') {
        return ch - 'a' + 10;
    }
    return -1;
}

// Undoes escapeKept; false for a '%' without two hex digits, or a byte escapeKept would have
// escaped, so that every kept text has one spelling.
bool unescapeKept(std::string_view escaped, std::string& text) {
    text.clear();
    for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '%') {
            text += escaped[i];
            continue;
        }
        if (i + 2 >= escaped.size()) {
            return false;
        }
        const int high = hexDigit(escaped[i + 1]);
        const int low = hexDigit(escaped[i + 2]);
        // Upper-case digits only, as escapeKept writes them.
        if (high < 0 || low < 0 || escaped[i + 1] >= 'a' || escaped[i + 2] >= 'a') {
            return false;
        }
        const auto byte = static_cast<unsigned char>(high * 16 + low);
        if (byte > ' ' && byte < 0x7f && byte != '%') {
            return false;
        }
        text += static_cast<char>(byte);
        i += 2;
    }
    return true;
}

// Exactly 16 hexadecimal digits, in either case.
// A hash line's first digit of each frame's own hash: lower-case hex digits, one per frame.
bool readFrameDigits(std::string_view word, std::string& digits) {
    if (word.empty() || word.size() > recordHashDigitLimit) {
        return false;
    }
    for (const char ch : word) {
        if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) {
            return false;
        }
    }
    digits = word;
    return true;
}

bool readHash(std::string_view word, uint64_t& value) {
    if (word.size() != 16 || !std::all_of(word.begin(), word.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        })) {
        return false;
    }
    return std::from_chars(word.data(), word.data() + word.size(), value, 16).ec == std::errc();
}

// The line as it goes into a message: control bytes as '?', cut after 80 characters.
std::string quoted(std::string_view line) {
    std::string shown(line.substr(0, 80));
    for (char& c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) {
            c = '?';
        }
    }
    return "\"" + shown + (line.size() > 80 ? "...\"" : "\"");
}

std::string hashText(uint64_t hash) {
    char text[24];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}

const char* const headerLines[] = {"velquon-record 1", "engine VERSION", "game NAME VERSION"};

// Reads a record's lines one after the other into record.
class Reader {
public:
    explicit Reader(RunRecord& into) : record(into) {}

    // Reads line number (counted from 1), without its line feed; false with the reason.
    bool read(std::string_view line, int64_t number, std::string& problem) {
        const std::vector<std::string_view> words = splitWords(line);
        if (number == 1) {
            return readVersion(words, problem);
        }
        if (words.empty() || words[0].starts_with('#')) {
            return true; // blank lines and comments
        }
        if (headerRead < std::size(headerLines)) {
            return readHeader(words, problem);
        }
        return readBody(words, problem);
    }

    // After the last line: the header line that never came, or nullptr when all did.
    const char* missingHeader() const {
        return headerRead < std::size(headerLines) ? headerLines[headerRead] : nullptr;
    }

private:
    bool readVersion(const std::vector<std::string_view>& words, std::string& problem) {
        int64_t version = 0;
        if (words.size() != 2 || words[0] != "velquon-record" || !readCount(words[1], version)) {
            problem = "not a run record: its first line must be \"velquon-record " +
                      std::to_string(recordFormatVersion) + "\"";
            return false;
        }
        if (version != recordFormatVersion) {
            problem = "the record's format version " + std::string(words[1]) +
                      " is not the one this engine reads, " + std::to_string(recordFormatVersion);
            return false;
        }
        headerRead = 1;
        return true;
    }

    bool readHeader(const std::vector<std::string_view>& words, std::string& problem) {
        const bool engineLine = headerRead == 1;
        if (words[0] != (engineLine ? "engine" : "game")) {
            problem = std::string("missing header line \"") + headerLines[headerRead] + "\"";
            return false;
        }
        if (words.size() != (engineLine ? 2U : 3U)) {
            problem = std::string("the header line must be \"") + headerLines[headerRead] + "\"";
            return false;
        }
        const char* const rule = " must be 1 to 64 letters, digits, '.', '_', '+' or '-'";
        if (engineLine) {
            if (!isVersionText(words[1])) {
                problem = std::string("the engine version") + rule;
                return false;
            }
            record.engineVersion = words[1];
        } else {
            if (!isVersionText(words[1]) || !isVersionText(words[2])) {
                problem =
                    std::string(isVersionText(words[1]) ? "the game version" : "the game name") +
                    rule;
                return false;
            }
            record.gameName = words[1];
            record.gameVersion = words[2];
        }
        ++headerRead;
        return true;
    }

    bool readBody(const std::vector<std::string_view>& words, std::string& problem) {
        if (record.endFrame >= 0) {
            problem = "nothing may follow the end line";
            return false;
        }
        int64_t frame = 0;
        if (!readCount(words[0], frame) || frame >= recordFrameLimit) {
            problem =
                "the frame is not a whole number from 0 to " + std::to_string(recordFrameLimit - 1);
            return false;
        }
        if (words.size() < 2) {
            problem = "nothing at this frame";
            return false;
        }
        if (frame < lastFrame) {
            problem = "frame goes back from " + std::to_string(lastFrame) + " to " +
                      std::to_string(frame);
            return false;
        }
        lastFrame = frame;
        if (words[1] == "clock") {
            return readClock(frame, words, problem);
        }
        if (words[1] == "end") {
            return readEnd(frame, words, problem);
        }
        const EntryWord* word = findEntryWord(words[1]);
        if (word == nullptr) {
            problem = "unknown word " + quoted(words[1]) +
                      " (press, release, pointer, mouse-press, mouse-release, focus-lost, "
                      "focus-gained, close, seed, arrive, hash, keep, clock or end)";
            return false;
        }
        if (words.size() > 2 + word->values) {
            problem = "more words than " + std::string(words[1]) + " takes";
            return false;
        }
        RecordEntry entry;
        entry.frame = frame;
        entry.kind = word->kind;
        if (!readValues(entry, words, problem)) {
            return false;
        }
        record.entries.push_back(std::move(entry));
        return true;
    }

    // The values after an entry's word; there are at most as many as the word takes.
    bool readValues(RecordEntry& entry, const std::vector<std::string_view>& words,
                    std::string& problem) {
        const size_t count = words.size() - 2;
        switch (entry.kind) {
        case Kind::Press:
        case Kind::Release:
            if (count < 1) {
                problem = std::string(words[1]) + " needs a key name (Space, Left, A, Num1...)";
                return false;
            }
            entry.key = keyFromName(std::string(words[2]));
            if (entry.key == Key::Undefined) {
                problem = "no key named " + quoted(words[2]);
                return false;
            }
            return true;
        case Kind::MousePress:
        case Kind::MouseRelease:
            if (count < 1) {
                problem = std::string(words[1]) + " needs a mouse button: Left, Right or Middle";
                return false;
            }
            entry.button = mouseButtonFromName(std::string(words[2]));
            if (entry.button == MouseButton::Undefined) {
                problem = "no mouse button named " + quoted(words[2]);
                return false;
            }
            return true;
        case Kind::Pointer:
            if (count < 2 || !readPixel(words[2], entry.x) || !readPixel(words[3], entry.y)) {
                problem = "pointer needs a column and a row, whole window cells";
                return false;
            }
            return true;
        case Kind::Seed:
        case Kind::Arrival:
            return readNamed(entry, words, problem);
        case Kind::Hash:
            if (count < 1 || !readHash(words[2], entry.value)) {
                problem = "hash needs 16 hexadecimal digits";
                return false;
            }
            if (count == 2 && !readFrameDigits(words[3], entry.text)) {
                problem = "a hash's frame digits are 1 to " + std::to_string(recordHashDigitLimit) +
                          " of 0-9 and a-f";
                return false;
            }
            return true;
        case Kind::Keep:
            return readKeep(entry, words, problem);
        default:
            return true; // focus-lost, focus-gained and close take nothing
        }
    }

    bool readKeep(RecordEntry& entry, const std::vector<std::string_view>& words,
                  std::string& problem) {
        if (words.size() < 4 || words[3].empty() || words[3][0] != '=') {
            problem = "keep needs a name and =TEXT";
            return false;
        }
        entry.name = words[2];
        if (!isRecordName(entry.name)) {
            problem =
                "not a name: " + quoted(words[2]) + " (1 to 64 letters, digits, '-', '_' or '.')";
            return false;
        }
        if (!unescapeKept(words[3].substr(1), entry.text) || entry.text.size() > recordKeepLimit) {
            problem = "the kept text is not escaped as %XX, or longer than " +
                      std::to_string(recordKeepLimit) + " bytes";
            return false;
        }
        return true;
    }

    bool readNamed(RecordEntry& entry, const std::vector<std::string_view>& words,
                   std::string& problem) {
        const bool seed = entry.kind == Kind::Seed;
        if (words.size() < (seed ? 4U : 3U)) {
            problem = seed ? "seed needs a name and a value" : "arrive needs a name";
            return false;
        }
        entry.name = words[2];
        if (!isRecordName(entry.name)) {
            problem =
                "not a name: " + quoted(words[2]) + " (1 to 64 letters, digits, '-', '_' or '.')";
            return false;
        }
        int64_t value = 0;
        if (seed && (!readCount(words[3], value) || value > UINT32_MAX)) {
            problem = "the seed value is not a whole number from 0 to 4294967295";
            return false;
        }
        entry.value = static_cast<uint64_t>(value);
        return true;
    }

    bool readClock(int64_t frame, const std::vector<std::string_view>& words,
                   std::string& problem) {
        const size_t count = words.size() - 2;
        if (count == 0) {
            problem =
                "clock needs 1 to " + std::to_string(clockLineSteps) + " steps in milliseconds";
            return false;
        }
        if (count > clockLineSteps) {
            problem = "more than " + std::to_string(clockLineSteps) + " steps on one clock line";
            return false;
        }
        if (frame < clockEnd) {
            problem = "the clock of frame " + std::to_string(frame) +
                      " is given twice (the clock line before covers frames up to " +
                      std::to_string(clockEnd - 1) + ")";
            return false;
        }
        if (frame + static_cast<int64_t>(count) > recordFrameLimit) {
            problem = "the clock steps run past frame " + std::to_string(recordFrameLimit - 1);
            return false;
        }
        for (size_t i = 0; i < count; ++i) {
            int64_t step = 0;
            if (!readCount(words[2 + i], step) || step > recordStepLimitMs) {
                problem = "the clock step " + quoted(words[2 + i]) +
                          " is not a whole number of milliseconds from 0 to " +
                          std::to_string(recordStepLimitMs);
                return false;
            }
            if (step != recordFrameMillis) {
                record.clockSteps.emplace_back(frame + static_cast<int64_t>(i),
                                               static_cast<int32_t>(step));
            }
        }
        clockEnd = frame + static_cast<int64_t>(count);
        return true;
    }

    bool readEnd(int64_t frame, const std::vector<std::string_view>& words, std::string& problem) {
        if (words.size() != 3 || !readHash(words[2], record.endHash)) {
            problem = "end needs the hash after the last frame: 16 hexadecimal digits";
            return false;
        }
        // The frame count: every frame the record names is one of the run's.
        if (frame < clockEnd - 1) {
            problem = "the end at frame " + std::to_string(frame) +
                      " comes before the clock of frame " + std::to_string(clockEnd - 1);
            return false;
        }
        record.endFrame = frame;
        return true;
    }

    RunRecord& record;
    size_t headerRead = 0; // header lines read so far
    int64_t lastFrame = 0; // the frame of the line before
    int64_t clockEnd = 0;  // the first frame that no clock line has covered
};

// The open run of clock steps that RecordWriter holds: its first frame (-1 when none is open),
// its steps, and how many default ones it ends with. formatRecord keeps one the same way, so a
// streamed record and a formatted one break their runs at the same frames.
struct ClockRun {
    int64_t& from;
    std::vector<int32_t>& steps;
    int32_t& plainInARow;
};

// Writes the run's line without its trailing default steps, and closes the run.
void closeRun(ClockRun run, std::string& out) {
    if (run.from < 0) {
        return;
    }
    size_t kept = run.steps.size();
    while (kept > 0 && run.steps[kept - 1] == recordFrameMillis) {
        --kept;
    }
    if (kept > 0) {
        out += std::to_string(run.from) + " clock";
        for (size_t i = 0; i < kept; ++i) {
            out += ' ';
            out += std::to_string(run.steps[i]);
        }
        out += '\n';
    }
    run.from = -1;
    run.steps.clear();
    run.plainInARow = 0;
}

void takeStep(ClockRun run, int64_t frame, int32_t millis, std::string& out) {
    if (run.from >= 0 && frame != run.from + static_cast<int64_t>(run.steps.size())) {
        closeRun(run, out);
    }
    if (run.from < 0) {
        if (millis == recordFrameMillis) {
            return;
        }
        run.from = frame;
    }
    run.steps.push_back(millis);
    run.plainInARow = millis == recordFrameMillis ? run.plainInARow + 1 : 0;
    if (run.steps.size() == clockLineSteps || run.plainInARow == plainStepsEndingRun) {
        closeRun(run, out);
    }
}

// The default steps of the frames before `frame` that the open run has not had yet.
void takePlainStepsBefore(ClockRun run, int64_t frame, std::string& out) {
    while (run.from >= 0 && run.from + static_cast<int64_t>(run.steps.size()) < frame) {
        takeStep(run, run.from + static_cast<int64_t>(run.steps.size()), recordFrameMillis, out);
    }
}

std::string entryLine(const RecordEntry& entry) {
    std::string line = std::to_string(entry.frame) + " " + entryWord(entry.kind);
    switch (entry.kind) {
    case Kind::Press:
    case Kind::Release:
        line += std::string(" ") + keyName(entry.key);
        break;
    case Kind::MousePress:
    case Kind::MouseRelease:
        line += std::string(" ") + mouseButtonName(entry.button);
        break;
    case Kind::Pointer:
        line += " " + std::to_string(entry.x) + " " + std::to_string(entry.y);
        break;
    case Kind::Seed:
        line += " " + entry.name + " " + std::to_string(entry.value);
        break;
    case Kind::Arrival:
        line += " " + entry.name;
        break;
    case Kind::Hash:
        line += " " + hashText(entry.value);
        if (!entry.text.empty()) {
            line += " " + entry.text;
        }
        break;
    case Kind::Keep:
        line += " " + entry.name + " =" + escapeKept(entry.text);
        break;
    default:
        break;
    }
    return line + "\n";
}

// An entry's line, after the open run when that holds steps of its frame or earlier ones.
void addEntry(ClockRun run, const RecordEntry& entry, std::string& out) {
    if (run.from >= 0 && run.from <= entry.frame) {
        closeRun(run, out);
    }
    out += entryLine(entry);
}

std::string headerText(const std::string& engineVersion, const std::string& gameName,
                       const std::string& gameVersion) {
    return "velquon-record " + std::to_string(recordFormatVersion) + "\nengine " + engineVersion +
           "\ngame " + gameName + " " + gameVersion + "\n";
}

std::string endLine(int64_t frames, uint64_t hash) {
    return std::to_string(frames) + " end " + hashText(hash) + "\n";
}

void put(std::FILE* file, const std::string& text, bool& failed) {
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
        failed = true;
    }
}

} // namespace

bool isRecordName(const std::string& name) {
    return isMadeOf(name, "-_.");
}

bool parseRecord(const std::string& text, const std::string& fileName, RunRecord& record,
                 std::string& error) {
    record = RunRecord();
    Reader reader(record);
    std::string problem;
    int64_t number = 0;
    std::string_view line;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        line = std::string_view(text).substr(start, end - start);
        start = end + 1;
        ++number;
        if (line.ends_with('\r')) {
            line.remove_suffix(1); // Windows line ends
        }
        if (line.size() > recordLineLimit) {
            problem = "line longer than " + std::to_string(recordLineLimit) + " characters";
            break;
        }
        if (!reader.read(line, number, problem)) {
            break;
        }
    }
    if (problem.empty()) {
        const char* const missing = reader.missingHeader();
        if (missing == nullptr) {
            return true;
        }
        error = fileName + ":" + std::to_string(number + 1) + ": missing header line \"" + missing +
                "\": the record ends before it";
    } else {
        error = fileName + ":" + std::to_string(number) + ": " + problem + ": " + quoted(line);
    }
    record = RunRecord();
    return false;
}

bool loadRecord(const std::string& fileName, RunRecord& record, std::string& error) {
    record = RunRecord();
    const std::string cannot = "cannot read " + fileName + ": ";
    // The type first: opening a FIFO would wait for a writer, and a device may never end.
    std::error_code failure;
    const std::filesystem::file_status status = std::filesystem::status(fileName, failure);
    if (status.type() == std::filesystem::file_type::not_found) {
        error = cannot + std::generic_category().message(ENOENT);
        return false;
    }
    if (failure) {
        error = cannot + failure.message();
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = cannot + "not a regular file";
        return false;
    }
    const std::string tooLarge =
        cannot + "larger than " + std::to_string(recordFileLimit) + " bytes";
    const uintmax_t size = std::filesystem::file_size(fileName, failure);
    if (!failure && size > recordFileLimit) {
        error = tooLarge;
        return false;
    }
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fileName.c_str(), "rb"),
                                                               &std::fclose);
    if (file == nullptr) {
        error = cannot + std::strerror(errno);
        return false;
    }
    std::string text;
    // The file may have grown since its size was asked.
    char buffer[65536];
    for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
        if (text.size() + count > recordFileLimit) {
            error = tooLarge;
            return false;
        }
        text.append(buffer, count);
    }
    if (std::ferror(file.get()) != 0) {
        error = cannot + std::strerror(errno);
        return false;
    }
    return parseRecord(text, fileName, record, error);
}

std::string formatRecord(const RunRecord& record) {
    std::string text = headerText(record.engineVersion, record.gameName, record.gameVersion);
    int64_t from = -1;
    std::vector<int32_t> steps;
    int32_t plainInARow = 0;
    const ClockRun run{from, steps, plainInARow};
    // The record holds only the steps that are not the default; the writer was given one for
    // every frame, so the default ones are given back where they would still be in a run.
    size_t next = 0;
    const auto stepsThrough = [&](int64_t frame) {
        for (; next < record.clockSteps.size() && record.clockSteps[next].first <= frame; ++next) {
            const auto& [at, millis] = record.clockSteps[next];
            takePlainStepsBefore(run, at, text);
            takeStep(run, at, millis, text);
        }
    };
    for (const RecordEntry& entry : record.entries) {
        stepsThrough(entry.frame);
        takePlainStepsBefore(run, entry.frame + 1, text);
        addEntry(run, entry, text);
    }
    stepsThrough(INT64_MAX);
    closeRun(run, text);
    if (record.endFrame >= 0) {
        text += endLine(record.endFrame, record.endHash);
    }
    return text;
}

RecordWriter::~RecordWriter() {
    close();
}

bool RecordWriter::open(const std::string& fileName, const std::string& engineVersion,
                        const std::string& gameName, const std::string& gameVersion,
                        std::string& error) {
    close();
    failed = false;
    stepsFrom = -1;
    steps.clear();
    plainInARow = 0;
    lastFlushFrame = 0;
    if (!isVersionText(engineVersion) || !isVersionText(gameName) || !isVersionText(gameVersion)) {
        // A header the reader would refuse makes the whole record useless.
        error = "cannot write " + fileName +
                ": the engine version, the game name and its version must each be 1 to 64 "
                "letters, digits, '.', '_', '+' or '-'";
        return false;
    }
    // Binary, so that the file holds the same bytes on every system.
    file = std::fopen(fileName.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot write " + fileName + ": " + std::strerror(errno);
        return false;
    }
    put(file, headerText(engineVersion, gameName, gameVersion), failed);
    // Out at once, so that a file that takes nothing is found before the run rather than after.
    if (failed || std::fflush(file) != 0) {
        error = "cannot write " + fileName + ": " + std::strerror(errno);
        std::fclose(file);
        file = nullptr;
        return false;
    }
    return true;
}

void RecordWriter::add(const RecordEntry& entry) {
    if (file == nullptr) {
        return;
    }
    std::string text;
    addEntry({stepsFrom, steps, plainInARow}, entry, text);
    put(file, text, failed);
    flushEvery(entry.frame);
}

void RecordWriter::clockStep(int64_t frame, int32_t millis) {
    if (file == nullptr) {
        return;
    }
    // A step the reader would refuse (a machine asleep for days) is kept at the limit, so that
    // the rest of the record stays readable.
    millis = std::clamp(millis, 0, recordStepLimitMs);
    std::string text;
    takeStep({stepsFrom, steps, plainInARow}, frame, millis, text);
    put(file, text, failed);
    flushEvery(frame);
}

bool RecordWriter::finish(int64_t frames, uint64_t hash) {
    if (file == nullptr) {
        return false;
    }
    flushSteps();
    put(file, endLine(frames, hash), failed);
    return close();
}

bool RecordWriter::close() {
    if (file == nullptr) {
        return !failed;
    }
    flushSteps();
    if (std::fclose(file) != 0) {
        failed = true;
    }
    file = nullptr;
    return !failed;
}

void RecordWriter::flushSteps() {
    std::string text;
    closeRun({stepsFrom, steps, plainInARow}, text);
    put(file, text, failed);
}

void RecordWriter::flushEvery(int64_t frame) {
    if (frame - lastFlushFrame >= framesBetweenFlushes) {
        if (std::fflush(file) != 0) {
            failed = true;
        }
        lastFlushFrame = frame;
    }
}

} // namespace vq::detail

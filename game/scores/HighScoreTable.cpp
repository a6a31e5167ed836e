/*
 * Turns the high-score table's text into entries and back, and holds the rules that place a run.
 * Bytes pass from a source or an in-memory string through HighScoreLines, which cuts them into
 * lines of bounded length, and each line then goes to the one row parser. Both readers share that
 * parser: one collects good rows until the table is full, the other goes on to the end and sorts
 * every line into a report. To add a run, placeInTable comes first, since its result is the index
 * insertRun needs, and highScoreFileText then renders the result.
 */
#include "game/scores/HighScoreTable.hpp"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace nivlet {

namespace {

constexpr const char* fileHeader = "name,seeds,levels,time";
constexpr size_t readChunk = 8192;

// The cast matters: isspace is undefined for negative values, which a plain char may hold for
// bytes above 127.
bool onlySpaceLeft(const char* from, const char* end) {
    while (from < end && std::isspace(static_cast<unsigned char>(*from)) != 0) {
        ++from;
    }
    return from == end;
}

bool readWholeInt(const std::string& field, int32_t& value) {
    const char* begin = field.c_str();
    char* stop = nullptr;
    // strtoll sets errno only on failure, so an old ERANGE would otherwise refuse a good number.
    errno = 0;
    const long long read = std::strtoll(begin, &stop, 10);
    // ERANGE catches what overflows long long; the two comparisons catch what fits there but not
    // in 32 bits, such as 2147483648.
    if (stop == begin || errno == ERANGE || read < INT32_MIN || read > INT32_MAX) {
        return false;
    }
    // The end comes from the field's size, not its terminator, so a field with a null byte inside
    // is refused rather than cut short there.
    if (!onlySpaceLeft(stop, begin + field.size())) {
        return false;
    }
    value = static_cast<int32_t>(read);
    return true;
}

bool readWholeDouble(const std::string& field, double& value) {
    const char* begin = field.c_str();
    const char* end = begin + field.size();
    // strtod also reads hexadecimal numbers; the file only ever holds decimal ones.
    const char* digits = begin;
    // Steps over the same spaces and sign that strtod accepts, so " -0x1F" is caught as well.
    while (digits < end && std::isspace(static_cast<unsigned char>(*digits)) != 0) {
        ++digits;
    }
    if (digits < end && (*digits == '+' || *digits == '-')) {
        ++digits;
    }
    if (end - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        return false;
    }
    char* stop = nullptr;
    // No range check here: "nan" and "1e999" come through as NaN and infinity, and
    // parseHighScoreRow refuses them through isValidRun.
    const double read = std::strtod(begin, &stop);
    if (stop == begin || !onlySpaceLeft(stop, end)) {
        return false;
    }
    value = read;
    return true;
}

// A comma that ends the line opens no further field, so ",," holds two empty fields.
std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t comma = line.find(',', start);
        if (comma == std::string::npos) {
            // "5,3,12.50," gives three fields, as start then equals the line's size. An empty line
            // still gives one empty field.
            if (start < line.size() || fields.empty()) {
                fields.push_back(line.substr(start));
            }
            return fields;
        }
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

std::string withoutCarriageReturn(const std::string& line) {
    std::string text = line;
    if (!text.empty() && text.back() == '\r') {
        text.pop_back();
    }
    return text;
}

// Sorts one line of the file into the report.
void inspectLine(HighScoreFileReport& report, int32_t number, const std::string& line) {
    const std::string text = withoutCarriageReturn(line);
    if (number == 1 && (text == fileHeader || text == "seeds,levels,time")) {
        report.header = true;
        return;
    }
    HighScoreEntry entry;
    if (!parseHighScoreRow(line, entry)) {
        // The line is stored as read, carriage return included. Bad lines are listed even after
        // the table is full.
        report.badLines.push_back({number, line});
    } else if (static_cast<int32_t>(report.entries.size()) == highScoreTableSize) {
        // A good row beyond the table's size, which readHighScoreRows never reaches.
        report.unreadLines.push_back(number);
    } else {
        const std::vector<std::string> fields = splitFields(text);
        // The row counts as an entry, but its name broke the name rule and was replaced:
        // "abc,5,3,12.50" lands here. Rows of three fields have no name to compare.
        if (fields.size() == 4 && fields[0] != entry.name) {
            report.renamedLines.push_back({number, line});
        }
        report.entries.push_back(entry);
        report.entryLines.push_back(number);
    }
}

} // namespace

bool isValidRun(const HighScoreEntry& run) {
    return run.seeds >= 0 && run.levels >= 0 && std::isfinite(run.time) && run.time >= 0.0;
}

// All or nothing: a name is neither trimmed, padded nor upper-cased. A name that passes holds no
// comma, so it cannot split its row in the file.
std::string applyNameRule(const std::string& name) {
    if (name.size() != 3) {
        return blankName;
    }
    for (const char c : name) {
        const bool letter = c >= 'A' && c <= 'Z';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit) {
            return blankName;
        }
    }
    return name;
}

bool parseHighScoreRow(const std::string& line, HighScoreEntry& entry) {
    const std::vector<std::string> fields = splitFields(withoutCarriageReturn(line));
    if (fields.size() != 4 && fields.size() != 3) {
        return false;
    }
    // Index of the seeds field: 1 when a name comes before it, 0 in a row of three fields.
    const size_t first = fields.size() - 3;
    HighScoreEntry read;
    read.name = first == 1 ? applyNameRule(fields[0]) : blankName;
    if (!readWholeInt(fields[first], read.seeds) || !readWholeInt(fields[first + 1], read.levels) ||
        !readWholeDouble(fields[first + 2], read.time) || !isValidRun(read)) {
        return false;
    }
    // Assigned only once everything has parsed, so a refused row leaves the caller's entry
    // untouched.
    entry = read;
    return true;
}

// More seeds win, then more levels, then less time. A full tie beats nothing, so the earlier run
// keeps the higher place.
bool runBeatsRow(const HighScoreEntry& run, const HighScoreEntry& row) {
    if (run.seeds != row.seeds) {
        return run.seeds > row.seeds;
    }
    if (run.levels != row.levels) {
        return run.levels > row.levels;
    }
    return row.time > run.time;
}

// Takes the first row the run beats, or the end of the table. With seeds 10, 8, 5 a run of 7 gets
// place 2; a full table with no beaten row gives -1.
int32_t placeInTable(const std::vector<HighScoreEntry>& table, const HighScoreEntry& run) {
    int32_t place = static_cast<int32_t>(table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        if (runBeatsRow(run, table[i])) {
            place = static_cast<int32_t>(i);
            break;
        }
    }
    return place < highScoreTableSize ? place : -1;
}

// The place must lie between 0 and the table's size, so a -1 from placeInTable must be dealt with
// before this call. In a full table the last row falls off.
void insertRun(std::vector<HighScoreEntry>& table, int32_t place, const HighScoreEntry& run) {
    HighScoreEntry saved = run;
    saved.name = applyNameRule(saved.name);
    table.insert(table.begin() + place, saved);
    if (static_cast<int32_t>(table.size()) > highScoreTableSize) {
        table.resize(static_cast<size_t>(highScoreTableSize));
    }
}

// The time as it will read back from the file, by the same two-decimal format highScoreFileText
// uses: 12.3456 becomes 12.35.
double savedTime(double time) {
    char text[400];
    std::snprintf(text, sizeof text, "%.2f", time);
    return std::strtod(text, nullptr);
}

bool parseScoreInteger(const std::string& field, int32_t& value) {
    return readWholeInt(field, value);
}

bool parseScoreTime(const std::string& field, double& value) {
    return readWholeDouble(field, value);
}

std::string highScoreFileText(const std::vector<HighScoreEntry>& table,
                              const std::string& lineEnd) {
    std::string text = fileHeader + lineEnd;
    for (const HighScoreEntry& entry : table) {
        // Room for the largest double printed in full, its sign and two 32-bit integers.
        char row[400];
        std::snprintf(row, sizeof row, "%d,%d,%.2f", entry.seeds, entry.levels, entry.time);
        text += entry.name + ',' + row + lineEnd;
    }
    return text;
}

HighScoreLines::HighScoreLines(Source source) : source(std::move(source)), buffer(readChunk) {}

// The whole text serves as the only chunk; with no source set, fill reports the end once it is
// used up.
HighScoreLines::HighScoreLines(const std::string& text) : buffer(text.begin(), text.end()) {
    filled = buffer.size();
}

// Overwrites the buffer from its start, so it may be called only when every byte in it has been
// consumed. After a count of 0 the source is not asked again.
bool HighScoreLines::fill() {
    if (ended || !source) {
        ended = true;
        return false;
    }
    const size_t count = source(buffer.data(), buffer.size());
    if (count == 0) {
        ended = true;
        return false;
    }
    position = 0;
    filled = count;
    return true;
}

HighScoreLines::Result HighScoreLines::next(std::string& line) {
    const auto limit = static_cast<size_t>(maxHighScoreLineLength);
    line.clear();
    bool readAnything = false;
    while (true) {
        // A last line without a newline still counts as a line, while a newline at the very end
        // opens no empty one after it.
        if (position == filled && !fill()) {
            return readAnything ? Result::Line : Result::End;
        }
        readAnything = true;
        const char* start = buffer.data() + position;
        const size_t available = filled - position;
        const void* found = std::memchr(start, '\n', available);
        const size_t length = found != nullptr
                                  ? static_cast<size_t>(static_cast<const char*>(found) - start)
                                  : available;
        // Checked before appending, so a line without a newline cannot grow past the limit. A line
        // of exactly the limit passes, its newline not counted.
        if (line.size() + length > limit) {
            // Keeps the first bytes for the report. This must precede skipRest, which may refill
            // the buffer that start points into; position has not moved, so skipRest finds a
            // newline in this piece too.
            line.append(start, limit - line.size());
            skipRest();
            return Result::TooLong;
        }
        line.append(start, length);
        position += length;
        if (found != nullptr) {
            ++position;
            return Result::Line;
        }
    }
}

void HighScoreLines::skipRest() {
    while (position < filled || fill()) {
        const char* start = buffer.data() + position;
        const void* found = std::memchr(start, '\n', filled - position);
        if (found != nullptr) {
            position += static_cast<size_t>(static_cast<const char*>(found) - start) + 1;
            return;
        }
        position = filled;
    }
}

std::vector<HighScoreEntry> readHighScoreRows(HighScoreLines& lines) {
    std::vector<HighScoreEntry> entries;
    std::string line;
    // The header needs no special case: its words fail to parse as numbers, so it is skipped like
    // a bad row.
    while (static_cast<int32_t>(entries.size()) < highScoreTableSize) {
        const HighScoreLines::Result result = lines.next(line);
        if (result == HighScoreLines::Result::End) {
            break;
        }
        HighScoreEntry entry;
        // No row the game writes is too long: such a line is a bad row, skipped like any other.
        if (result == HighScoreLines::Result::Line && parseHighScoreRow(line, entry)) {
            entries.push_back(entry);
        }
    }
    return entries;
}

HighScoreFileReport inspectHighScoreLines(HighScoreLines& lines) {
    HighScoreFileReport report;
    report.exists = true;
    report.read = true;
    std::string line;
    // Counts every line from 1, overlong ones included, so the numbers match the file's own lines.
    for (int32_t number = 1;; ++number) {
        const HighScoreLines::Result result = lines.next(line);
        if (result == HighScoreLines::Result::End) {
            break;
        }
        if (result == HighScoreLines::Result::TooLong) {
            report.badLines.push_back({number, line});
            continue;
        }
        inspectLine(report, number, line);
    }
    return report;
}

std::string highScoreRowText(int32_t place, const HighScoreEntry& entry) {
    char row[64];
    // The place is 0-based, so 0 prints as 1. Widths keep the columns aligned, and snprintf cuts a
    // row that would overrun the buffer.
    std::snprintf(row, sizeof(row), "%3d.    %3s   %5d   %6d   %7.1fs", place + 1,
                  entry.name.c_str(), entry.seeds, entry.levels, entry.time);
    return row;
}

} // namespace nivlet

#pragma once

// The high-score table as text: one run, the rows of the table file, ranking and the written
// form. Nothing here touches a file or the window, so all of it is tested on strings.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nivlet {

// One finished run.
struct HighScoreEntry {
    int32_t seeds = 0;
    int32_t levels = 0;
    double time = 0.0;
    std::string name = "---";
};

constexpr int32_t highScoreTableSize = 10;
constexpr const char* highScoreFileName = "highscores.csv";
constexpr const char* blankName = "---";
constexpr const char* highScoreHeader = "rank   name   seeds   levels       time";
constexpr const char* noHighScoresText = "no high scores yet";
// Longest line the table file may hold, line feed not counted. The longest row the game can
// write (a time near the largest double, printed in full) is about 340 characters; a longer
// line is a bad row, and no more of it than this is ever kept.
constexpr int32_t maxHighScoreLineLength = 4096;

// Seeds and levels not negative, time finite and not negative. The name plays no part.
bool isValidRun(const HighScoreEntry& run);
// Three characters, each 'A'-'Z' or '0'-'9', are kept; anything else becomes "---".
std::string applyNameRule(const std::string& name);

// Reads one line of the table file (named or older unnamed form). Only on true is entry changed.
bool parseHighScoreRow(const std::string& line, HighScoreEntry& entry);
// True when run ranks above row: more seeds; or as many and more levels; or both equal and a
// shorter time. A run equal to a row goes below it.
bool runBeatsRow(const HighScoreEntry& run, const HighScoreEntry& row);
// 0-based place the run takes in table: above the first row it beats, or below the last; -1
// when that place is past the table's size. Validity is not looked at.
int32_t placeInTable(const std::vector<HighScoreEntry>& table, const HighScoreEntry& run);
// Puts run at place in table under the name rule, and drops the row pushed past the table's size.
void insertRun(std::vector<HighScoreEntry>& table, int32_t place, const HighScoreEntry& run);
// A run time as the table stores it: rounded to two decimals and read back.
double savedTime(double time);
// The number fields of a row: a whole decimal integer that fits 32 bits, and a decimal number;
// white space around them is allowed. Only on true is value changed.
bool parseScoreInteger(const std::string& field, int32_t& value);
bool parseScoreTime(const std::string& field, double& value);

// The whole table file as it is written: the header, then one row per entry, each line ended
// by lineEnd.
std::string highScoreFileText(const std::vector<HighScoreEntry>& table, const std::string& lineEnd);

// A line of the table file that the game leaves out.
struct SkippedLine {
    int32_t number = 0; // 1-based
    std::string text;   // at most maxHighScoreLineLength characters of it
};

// The table file looked at whole, for the table tool: what the game reads and what it skips.
struct HighScoreFileReport {
    bool exists = false;
    bool read = false;   // a readable regular file
    std::string problem; // why an existing file was not read
    bool header = false; // line 1 is "name,seeds,levels,time" or "seeds,levels,time"
    std::vector<HighScoreEntry> entries;   // as loadHighScores gives them
    std::vector<int32_t> entryLines;       // the line of each entry
    std::vector<SkippedLine> badLines;     // lines that are not rows (the header not counted)
    std::vector<SkippedLine> renamedLines; // rows whose name the game reads as "---"
    std::vector<int32_t> unreadLines;      // good rows after the tenth, which the game ignores
};

// The lines of the table file, from any source of bytes, each bounded by
// maxHighScoreLineLength so that one endless line cannot grow without limit.
class HighScoreLines {
public:
    // Fills buffer with up to size bytes; 0 at the end (or on an error, which ends it too).
    using Source = std::function<size_t(char* buffer, size_t size)>;
    enum class Result { Line, End, TooLong };

    explicit HighScoreLines(Source source);
    // Lines of text already in memory.
    explicit HighScoreLines(const std::string& text);

    // The next line without its line feed. A line over the bound gives TooLong with its first
    // maxHighScoreLineLength characters in line; the rest of it is passed over.
    Result next(std::string& line);

private:
    bool fill();
    void skipRest();

    Source source;
    std::vector<char> buffer;
    size_t position = 0;
    size_t filled = 0;
    bool ended = false;
};

// The table as the game reads it: the good rows in file order, at most highScoreTableSize, and
// nothing read past the last one it needs.
std::vector<HighScoreEntry> readHighScoreRows(HighScoreLines& lines);
// Every line sorted into the report's lists; exists and read are set, problem left empty.
HighScoreFileReport inspectHighScoreLines(HighScoreLines& lines);

// One row of the drawn table, for the entry at 0-based place.
std::string highScoreRowText(int32_t place, const HighScoreEntry& entry);

} // namespace nivlet

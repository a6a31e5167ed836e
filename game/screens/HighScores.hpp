#pragma once

#include "engine/core/Vector.hpp"
#include "engine/display/Color.hpp"

#include <cstdint>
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
// The table in file order, at most highScoreTableSize entries; empty when there is no file or
// when the file cannot be read (a folder, FIFO or other special file is not read: that is
// logged once).
std::vector<HighScoreEntry> loadHighScores();
// True when run ranks above row: more seeds; or as many and more levels; or both equal and a
// shorter time. A run equal to a row goes below it.
bool runBeatsRow(const HighScoreEntry& run, const HighScoreEntry& row);
// 0-based place the run would take, or -1 when it is invalid or misses the table.
int32_t rankRun(const HighScoreEntry& run);
// How a save ended.
struct SaveResult {
    // The run's place in the table at the moment of saving, or -1 when it was refused or did
    // not rank (then nothing was written, and nothing failed).
    int32_t place = -1;
    // The table on disk holds the run.
    bool saved = false;
    // Why a run that ranks was not saved, short enough for the death screen; the log says more.
    std::string failure;
};

// Inserts the run and rewrites the file. Saves from other processes take turns through a lock
// file beside the table ("<table>.lock", waited for a few seconds at most), and the run is
// ranked again against the table as it is once the lock is held. A file that is there but
// could not be read, or that has no write permission, is kept as it is and the reason logged.
// A symlinked table is written at the link's target, and the saved file keeps the old one's
// permissions.
[[nodiscard]] SaveResult saveRunReporting(const HighScoreEntry& run);
// saveRunReporting's place: where the run was saved or would have been, -1 when not ranked.
[[nodiscard]] int32_t saveRun(const HighScoreEntry& run);
// A run time as the table stores it: rounded to two decimals and read back.
double savedTime(double time);
// The number fields of a row: a whole decimal integer that fits 32 bits, and a decimal number;
// white space around them is allowed. Only on true is value changed.
bool parseScoreInteger(const std::string& field, int32_t& value);
bool parseScoreTime(const std::string& field, double& value);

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
HighScoreFileReport inspectHighScoreFile();

// One row of the drawn table, for the entry at 0-based place.
std::string highScoreRowText(int32_t place, const HighScoreEntry& entry);

// One text of the drawn table, as handed to the display.
struct HighScoreText {
    vq::Vector position;
    std::string text;
    vq::Justification justification = vq::Justification::Left;
    int32_t color = vq::White;
};

// The table as the views show it: read again only when the file's identity, size or
// modification time changed, or while the file is too new for its time to tell a change.
std::vector<HighScoreEntry> viewedHighScores();
// The texts that drawHighScoreTable draws, top first.
std::vector<HighScoreText> highScoreTableTexts(int32_t topRow, int32_t highlight);
// Draws the table with its header at topRow; the row at place highlight is drawn in yellow.
void drawHighScoreTable(int32_t topRow, int32_t highlight);

// The file the table lives in, "highscores.csv" in the working directory unless a test moves it.
const std::string& highScoreFile();
void setHighScoreFile(const std::string& path);

} // namespace nivlet

#pragma once

// The high-score table in its file: reading, ranking against it and saving into it, with other
// games saving into the same file at the same time.
#include "game/scores/HighScoreTable.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace nivlet {

// The table in file order, at most highScoreTableSize entries; empty when there is no file or
// when the file cannot be read (a folder, FIFO or other special file is not read: that is
// logged once).
std::vector<HighScoreEntry> loadHighScores();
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

// The table file looked at whole, for the table tool.
HighScoreFileReport inspectHighScoreFile();

// The table as the views show it: read again only when the file's identity, size or
// modification time changed, or while the file is too new for its time to tell a change.
std::vector<HighScoreEntry> viewedHighScores();

// The file the table lives in, "highscores.csv" in the working directory unless a test moves it.
const std::string& highScoreFile();
void setHighScoreFile(const std::string& path);

} // namespace nivlet

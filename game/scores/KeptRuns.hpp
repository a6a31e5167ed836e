#pragma once

// The records of played sessions in the "runs" folder beside the table, and the index of those
// that hold a run on the table ("kept.txt", one line "FILE FRAME SEEDS LEVELS TIME NAME" per run).
// No window and no log: each call says what went wrong in its result, and the caller logs it.
#include "game/scores/HighScoreTable.hpp"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace nivlet {

constexpr const char* runsFolderName = "runs";
constexpr const char* keptRunsFileName = "kept.txt";
// Records of no run on the table that pruning leaves, the newest ones.
constexpr int32_t unkeptRecordsLeft = 5;

// One line of the index: the record holding a run on the table.
struct KeptRun {
    std::string file;     // the record's name in the runs folder, "run-*.vqrec"
    int64_t frame = 0;    // the engine frame where the play started
    HighScoreEntry entry; // as the table stores it
};

// The runs folder beside the table file at tablePath.
std::string runsFolderFor(const std::string& tablePath);
// Whether name is a record's name that the game picks: "run-", then letters, digits or '-',
// then ".vqrec". Nothing else is ever deleted or named by the index.
bool isRunRecordName(const std::string& name);
// "run-YYYYMMDD-HHMMSS.vqrec" for the UTC time now, with "-2", "-3", ... before ".vqrec" when
// existing names that one already; empty when no free name is left.
std::string newRunRecordName(std::chrono::system_clock::time_point now,
                             const std::vector<std::string>& existing);

// The entry as a table row would read back: its time rounded as saved, its name under the rule.
HighScoreEntry asStoredEntry(const HighScoreEntry& entry);
// The index line for run, without a line end; parse reads one back, true only for a good line.
std::string keptRunLine(const KeptRun& run);
bool parseKeptRunLine(const std::string& line, KeptRun& run);
// The good lines of an index's text in order; bad ones are counted in skipped.
std::vector<KeptRun> parseKeptRuns(const std::string& text, int32_t& skipped);

// The index in folder. A missing file is an empty index; problem says why one that is there was
// not read (not a regular file, unreadable), and then the result is empty.
std::vector<KeptRun> readKeptRuns(const std::string& folder, std::string& problem);
// Adds run to the index in folder, under the index's lock and by atomic replace. Empty on
// success, otherwise why not.
std::string addKeptRun(const std::string& folder, const KeptRun& run);

// For each row of table, the index line that names its run, or -1: the latest line naming an
// equal entry that no other row took.
std::vector<int32_t> keptRunsOfTable(const std::vector<HighScoreEntry>& table,
                                     const std::vector<KeptRun>& runs);

// What pruning did, for the log.
struct PruneReport {
    std::vector<std::string> removed;  // record names deleted
    std::vector<std::string> problems; // one sentence each
    int32_t droppedLines = 0;          // index lines whose run left the table
};

// Drops the index lines whose run is no longer on table, keeps every record the index still
// names and the unkeptRecordsLeft newest other records, and deletes the other regular files
// named "run-*.vqrec" in folder. Links and anything else are left alone. A missing folder is
// nothing to prune.
PruneReport pruneRuns(const std::string& folder, const std::vector<HighScoreEntry>& table);

} // namespace nivlet

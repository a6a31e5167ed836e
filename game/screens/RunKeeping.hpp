#pragma once

// Which record holds a run that entered the table: the entry names the session's record, the
// title screen's play notes its first frame, and the death screen notes a saved run in the
// index beside the records (game/scores/KeptRuns.hpp).
#include "game/scores/HighScoreTable.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace nivlet {

// This session is recorded into the record fileName in folder; an empty name: it is not (a
// replay, a record the player named, the self-test), and no run is noted.
void setSessionRecord(const std::string& folder, const std::string& fileName);
// A play starts in the engine's current frame.
void notePlayStart();
// The frame the last play started in; 0 before any.
int64_t playStartFrame();
// entry is on the table now: notes the session's record and the play's frame in the index. A
// failure is a log line; nothing is noted in a replay or without a session record.
void noteKeptRun(const HighScoreEntry& entry);

// Prunes the runs folder beside the table, then records the next run into a new record there
// and makes it the session's. Never fails the start: the lines returned are for the log, which
// is not open yet (what was pruned, why the session is not recorded).
std::vector<std::string> recordSession();
// Readies the replay of the kept run of the table's entry at rank (1-based), at its pace from
// the frame its play started. Empty when ready, otherwise what to tell the player.
std::string prepareWatch(int32_t rank);

} // namespace nivlet

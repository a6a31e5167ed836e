/*
 * Ties a saved run to the recording it can be replayed from. At the start, recordSession prunes
 * old records, opens a new one and remembers its folder and name; notePlayStart then stores the
 * frame of each play, and noteKeptRun writes name, frame and entry to the index. These steps share
 * one session record, so they must come in that order. prepareWatch goes the other way, from a
 * rank through the index to a file and its start frame.
 */
#include "game/screens/RunKeeping.hpp"

#include "engine/core/LogManager.hpp"
#include "engine/core/RunInputs.hpp"
#include "engine/loop/GameEntry.hpp"
#include "engine/loop/GameManager.hpp"
#include "game/scores/HighScoreStore.hpp"
#include "game/scores/KeptRuns.hpp"

#include <chrono>
#include <filesystem>
#include <system_error>

namespace nivlet {

namespace {

struct SessionRecord {
    std::string folder;
    std::string fileName;
    int64_t playFrame = 0;
};

namespace fs = std::filesystem;

// The one record shared by the functions below, created empty at the first call; until a name is
// set, noteKeptRun does nothing.
SessionRecord& session() {
    static SessionRecord record;
    return record;
}

} // namespace

void setSessionRecord(const std::string& folder, const std::string& fileName) {
    session().folder = folder;
    session().fileName = fileName;
}

void notePlayStart() {
    // Each play overwrites the frame, so a session with several plays notes each kept run with the
    // start of its own play, all within one record file.
    session().playFrame = vq::GameManager::getInstance().getStepCount();
}

int64_t playStartFrame() {
    return session().playFrame;
}

void noteKeptRun(const HighScoreEntry& entry) {
    const SessionRecord& record = session();
    if (record.fileName.empty() || vq::isReplaying()) {
        return;
    }
    const std::string failure =
        addKeptRun(record.folder, KeptRun{record.fileName, record.playFrame, entry});
    if (!failure.empty()) {
        vq::LogManager::getInstance().writeLog("the run kept in %s could not be noted in %s: %s",
                                               record.fileName.c_str(), keptRunsFileName,
                                               failure.c_str());
    }
}

std::vector<std::string> recordSession() {
    std::vector<std::string> notes;
    const std::string folder = runsFolderFor(highScoreFile());
    const HighScoreFileReport table = inspectHighScoreFile();
    // Only a table that exists but was not read stops the pruning; a missing table file goes on to
    // pruneRuns with the report's entries.
    if (table.exists && !table.read) {
        // Without the table every kept run would look gone and its record be deleted.
        notes.push_back("the records in " + folder + " were not pruned: " + highScoreFile() +
                        " was not read: " + table.problem);
    } else {
        const PruneReport pruned = pruneRuns(folder, table.entries);
        for (const std::string& name : pruned.removed) {
            notes.push_back("old record " + name + " deleted from " + folder);
        }
        if (pruned.droppedLines > 0) {
            notes.push_back(std::to_string(pruned.droppedLines) + " kept run(s) left the table");
        }
        notes.insert(notes.end(), pruned.problems.begin(), pruned.problems.end());
    }

    std::error_code error;
    fs::create_directories(folder, error);
    std::vector<std::string> names;
    // The iterator sets error afresh, so the check below rests on whether the folder can be
    // listed, whatever create_directories reported.
    fs::directory_iterator entries(folder, error);
    if (error) {
        notes.push_back("this session is not recorded: " + folder +
                        " cannot be made or listed: " + error.message());
        return notes;
    }
    // Listed after the pruning, so the names of records just deleted no longer count as taken.
    for (const fs::directory_entry& entry : entries) {
        names.push_back(entry.path().filename().string());
    }
    const std::string name = newRunRecordName(std::chrono::system_clock::now(), names);
    std::string why;
    if (name.empty()) {
        why = "no free record name is left in " + folder;
    } else if (vq::recordRun((fs::path(folder) / name).string(), why)) {
        // Set only once recording has begun, so the index is never given the name of a record that
        // failed to open.
        setSessionRecord(folder, name);
        notes.push_back("this session is recorded into " + (fs::path(folder) / name).string());
        return notes;
    }
    notes.push_back("this session is not recorded: " + why);
    return notes;
}

std::string prepareWatch(int32_t rank) {
    const std::vector<HighScoreEntry> table = loadHighScores();
    // This check also guards the indexing below: rank 1 reads element 0, and a table of 4 entries
    // accepts ranks 1 to 4.
    if (rank < 1 || rank > static_cast<int32_t>(table.size())) {
        return "there is no high score at rank " + std::to_string(rank) + " (the table holds " +
               std::to_string(table.size()) + ")";
    }
    const std::string folder = runsFolderFor(highScoreFile());
    std::string problem;
    const std::vector<KeptRun> runs = readKeptRuns(folder, problem);
    const std::vector<int32_t> found = keptRunsOfTable(table, runs);
    // Holds, for each table entry, an index into runs; a negative one means that the entry has no
    // kept run.
    const int32_t index = found[static_cast<size_t>(rank - 1)];
    if (index < 0) {
        const HighScoreEntry& entry = table[static_cast<size_t>(rank - 1)];
        std::string why = "the high score at rank " + std::to_string(rank) + " (" + entry.name +
                          ", " + std::to_string(entry.seeds) + " seeds) has no kept run";
        // An index that had a problem while being read may be why no run was found, so its problem
        // is added to the message.
        return problem.empty() ? why : why + " (" + problem + ")";
    }
    const KeptRun& run = runs[static_cast<size_t>(index)];
    const std::string path = (fs::path(folder) / run.file).string();
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        return "the record of the high score at rank " + std::to_string(rank) + ", " + path +
               ", is missing";
    }
    std::string why;
    // Passing run.frame starts the replay at the chosen play, since the record may hold earlier
    // plays of the same session.
    if (!vq::replayRun(path, 1.0, why, run.frame)) {
        return why;
    }
    return {};
}

} // namespace nivlet

#pragma once

// Another game saving into the same table: one save in a process of its own, held at a chosen
// point so that the orders in which two saves meet can be forced instead of waited for. POSIX
// systems fork the test program (SaverProcess.cpp); Windows starts test_game_scores_saver.exe
// from beside it (SaverProcessWin.cpp, saver/SaverMain.cpp).
#include "game/scores/HighScoreTable.hpp"
#include "game/scores/detail/HighScoresAccess.hpp"

#include <memory>
#include <optional>
#include <string>

namespace scorestest {

// The letter the other process tells a stage by.
inline char stageLetter(nivlet::SaveStage stage) {
    switch (stage) {
    case nivlet::SaveStage::WaitingForLock:
        return 'w';
    case nivlet::SaveStage::TempCreated:
        return 't';
    case nivlet::SaveStage::BeforeRename:
        return 'r';
    }
    return '?';
}

// A process that saves one run into the table at a UTF-8 path. It tells each stage of its save,
// and at the stage it is to be held at it waits for release() before going on. Its exit code is
// 0 when the run took a place in the table. It is killed if it still runs when this goes.
class Saver {
public:
    Saver(const std::string& table, const nivlet::HighScoreEntry& saved,
          std::optional<nivlet::SaveStage> holdAt);
    ~Saver();
    Saver(const Saver&) = delete;
    Saver& operator=(const Saver&) = delete;

    // The next stage the save reached: 'w', 't' or 'r'; 'e' when the save ended, '-' when it
    // said nothing for ten seconds.
    char nextStage() const;
    // Reads stages until one of wanted (or the end) comes; returns it.
    char until(const std::string& wanted) const {
        char stage = 0;
        do {
            stage = nextStage();
        } while (wanted.find(stage) == std::string::npos && stage != 'e' && stage != '-');
        return stage;
    }
    void release() const;
    // The process's exit code; -1 when it did not end normally.
    int finish();
    void kill();

private:
    struct Process;
    std::unique_ptr<Process> process;
};

} // namespace scorestest

#pragma once

#include <chrono>
#include <functional>

namespace nivlet {

// Points inside a save where a test may hold it, to force the orders in which two saves meet.
enum class SaveStage {
    WaitingForLock, // another save holds the table; this one waits its turn
    TempCreated,    // the new table's file exists beside the table, still empty
    BeforeRename,   // the new table is written and synced but not yet in place
};

// The save's private knobs, for tests only.
struct HighScoresAccess {
    // Called at each stage of every save in this process; an empty function removes it.
    static void setStageHook(std::function<void(SaveStage)> hook);
    // How long a save waits for another one to finish before it gives up.
    static void setLockWait(std::chrono::milliseconds wait);
    static std::chrono::milliseconds lockWait();
};

} // namespace nivlet

/*
 * Takes a game from start-up to its exit code: the engine starts, the caller's start function
 * runs, then the loop, and the engine is stopped on every path. A failed start-up or start
 * function ends the run before the first frame with a code of its own. Record, replay, chaos and
 * exact modes are handed to the one RunTape. The record and replay calls read the game's identity
 * as they are made, so setGameIdentity has to come before them. endTape comes before the shut-down
 * because it still writes to the log.
 */
#include "engine/core/LogManager.hpp"
#include "engine/core/detail/RunTape.hpp"
#include "engine/loop/GameEntry.hpp"
#include "engine/loop/GameManager.hpp"
#include "engine/loop/detail/RunEngineHook.hpp"
#include "engine/loop/detail/StartingConsole.hpp"

#include <cstdio>

namespace vq {

namespace {

// The default name and version look like real ones, so set alone tells whether setGameIdentity was
// called.
struct GameIdentity {
    std::string name = "game";
    std::string version = "0";
    bool set = false;
};

// Built on first use, so a static initialiser in another source file can already set it.
GameIdentity& identity() {
    static GameIdentity value;
    return value;
}

// What a record or a replay came to, once the loop is over: the exit code the run ends with.
int endTape(int code) {
    detail::RunTape& tape = detail::RunTape::get();
    const bool replaying = tape.mode() == detail::RunMode::Replay;
    tape.finish(GameManager::getInstance().getStepCount());
    LogManager& log = LogManager::getInstance();
    if (!tape.recordProblem().empty()) {
        log.writeLog("%s", tape.recordProblem().c_str());
        std::fprintf(stderr, "%s\n", tape.recordProblem().c_str());
    }
    if (tape.hasDiverged()) {
        log.writeLog("%s", tape.divergenceText().c_str());
        std::fprintf(stderr, "%s\n", tape.divergenceText().c_str());
        // A divergence only replaces a code of 0: if afterLoop returned 3, the run still ends with
        // 3.
        return code == 0 ? replayDivergedExitCode : code;
    }
    if (!tape.summary().empty()) {
        log.writeLog("%s", tape.summary().c_str());
        if (replaying) {
            std::printf("%s\n", tape.summary().c_str());
            std::fflush(stdout);
        }
    }
    return code;
}

} // namespace

void setGameIdentity(const std::string& name, const std::string& version) {
    identity() = GameIdentity{name, version, true};
}

bool recordRun(const std::string& fileName, std::string& error) {
    return detail::RunTape::get().useRecord(fileName, identity().name, identity().version, false,
                                            error);
}

bool replayRun(const std::string& fileName, double speed, std::string& error, int64_t fromFrame) {
    return detail::RunTape::get().useReplay(fileName, identity().name, identity().version, speed,
                                            error, fromFrame);
}

bool detail::hasGameIdentity() {
    return identity().set;
}

bool detail::recordExactRun(const std::string& fileName, std::string& error) {
    return detail::RunTape::get().useRecord(fileName, identity().name, identity().version, true,
                                            error);
}

void chaosRun(uint32_t seed, int64_t frames, std::vector<Key> keys) {
    detail::RunTape::get().useChaos(seed, frames, std::move(keys));
}

void detail::runExactly() {
    detail::RunTape::get().useExact();
}

int detail::runEngine(const std::function<StartStatus()>& startGame,
                      const std::function<int()>& afterLoop) {
    GameManager& game = GameManager::getInstance();
    if (game.startUp(false) != 0) {
        // The failed start-up has already closed the log, so the player learns why only here.
        detail::useStartingConsole();
        std::fprintf(stderr, "Error starting game manager!\n%s\n", game.getFailureReason().c_str());
        // endTape would write to the log, which is closed by now, so the tape is finished
        // directly, with 0 because no frame ran.
        detail::RunTape::get().finish(0);
        game.shutDown();
        return 1;
    }
    LogManager::getInstance().setFlushEachEntry(true);
    const StartStatus status = startGame();
    if (!status.isOk()) {
        // Before the first frame: the objects the start function made go with the shut-down.
        LogManager::getInstance().writeLog("the game could not start: %s",
                                           status.getReason().c_str());
        std::fprintf(stderr, "the game could not start: %s\n", status.getReason().c_str());
        // The result is dropped on purpose: the start function's own exit code outranks whatever
        // the tape reports.
        endTape(0);
        game.shutDown();
        return status.getExitCode();
    }
    game.run();
    // afterLoop runs ahead of this function's shut-down, so its checks can still write to the log.
    const int code = endTape(afterLoop ? afterLoop() : 0);
    game.shutDown();
    return code;
}

int runEngine(const std::function<void()>& startGame) {
    // Capturing by reference is enough, as the lambda is used only until this call returns.
    return detail::runEngine(
        [&startGame] {
            startGame();
            return StartStatus::ok();
        },
        nullptr);
}

int runEngine(const std::function<StartStatus()>& startGame) {
    return detail::runEngine(startGame, nullptr);
}

} // namespace vq

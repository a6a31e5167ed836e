#include "engine/core/LogManager.hpp"
#include "engine/loop/GameEntry.hpp"
#include "engine/loop/GameManager.hpp"
#include "engine/loop/detail/RunEngineHook.hpp"
#include "engine/loop/detail/StartingConsole.hpp"

#include <cstdio>

namespace vq {

int detail::runEngine(const std::function<StartStatus()>& startGame,
                      const std::function<int()>& afterLoop) {
    GameManager& game = GameManager::getInstance();
    if (game.startUp(false) != 0) {
        // The failed start-up has already closed the log, so the player learns why only here.
        detail::useStartingConsole();
        std::fprintf(stderr, "Error starting game manager!\n%s\n", game.getFailureReason().c_str());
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
        game.shutDown();
        return status.getExitCode();
    }
    game.run();
    const int code = afterLoop ? afterLoop() : 0;
    game.shutDown();
    return code;
}

int runEngine(const std::function<void()>& startGame) {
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

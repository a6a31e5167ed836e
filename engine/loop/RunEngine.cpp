#include "engine/core/LogManager.hpp"
#include "engine/loop/GameEntry.hpp"
#include "engine/loop/GameManager.hpp"
#include "engine/loop/detail/StartingConsole.hpp"

#include <cstdio>

namespace vq {

int runEngine(const std::function<void()>& startGame) {
    GameManager& game = GameManager::getInstance();
    if (game.startUp(false) != 0) {
        LogManager::getInstance().writeLog("Error starting game manager!");
        // The failed start-up has already closed the log, so the player learns why only here.
        useStartingConsole();
        std::fprintf(stderr, "Error starting game manager!\n%s\n", game.getFailureReason().c_str());
        game.shutDown();
        return 1;
    }
    LogManager::getInstance().setFlushEachEntry(true);
    startGame();
    game.run();
    game.shutDown();
    return 0;
}

} // namespace vq

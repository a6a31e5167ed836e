#include "engine/core/GameManager.hpp"
#include "engine/core/LogManager.hpp"

#include <cstdio>

int main(int /*argc*/, char* /*argv*/[]) {
    vq::GameManager& game = vq::GameManager::getInstance();
    if (game.startUp(false) != 0) {
        vq::LogManager::getInstance().writeLog("Error starting game manager!");
        // The log is already shut down at this point, so the player learns why only here.
        std::fprintf(stderr, "Error starting game manager!\n%s\n", game.getFailureReason().c_str());
        game.shutDown();
        return 1;
    }
    vq::LogManager::getInstance().setFlushEachEntry(true);
    game.run();
    game.shutDown();
    return 0;
}

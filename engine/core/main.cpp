#include "engine/core/GameManager.hpp"
#include "engine/core/LogManager.hpp"
#include "game/play/GameAssets.hpp"
#include "game/screens/TitleScreen.hpp"
#include "game/selftest/SelfTestRunner.hpp"

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    if (argc > 1 && std::strcmp(argv[1], "--test") == 0) {
        return nivlet::runSelfTests();
    }
    vq::GameManager& game = vq::GameManager::getInstance();
    if (game.startUp(false) != 0) {
        vq::LogManager::getInstance().writeLog("Error starting game manager!");
        // The failed start-up has already closed the log, so the player learns why only here.
        std::fprintf(stderr, "Error starting game manager!\n%s\n", game.getFailureReason().c_str());
        game.shutDown();
        return 1;
    }
    vq::LogManager::getInstance().setFlushEachEntry(true);
    nivlet::loadGameAssets();
    // Owned by the world from here on.
    new TitleScreen();
    game.run();
    game.shutDown();
    return 0;
}

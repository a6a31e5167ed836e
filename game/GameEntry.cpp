// Where the engine hands over to nivlet: the self-test on "--test", otherwise the game from its
// title screen.
#include "engine/loop/GameEntry.hpp"

#include "game/play/GameAssets.hpp"
#include "game/screens/TitleScreen.hpp"
#include "game/selftest/SelfTestRunner.hpp"

#include <cstring>

int vq::runGame(int argc, char* argv[]) {
    if (argc > 1 && std::strcmp(argv[1], "--test") == 0) {
        return nivlet::runSelfTests();
    }
    return vq::runEngine([] {
        nivlet::loadGameAssets();
        // Owned by the world from here on.
        new TitleScreen();
    });
}

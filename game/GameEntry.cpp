// Where the engine hands over to nivlet: the self-test on "--test", the help text on "--help",
// otherwise the game from its title screen.
#include "engine/loop/GameEntry.hpp"

#include "engine/display/DisplayManager.hpp"
#include "game/play/GameAssets.hpp"
#include "game/screens/TitleScreen.hpp"
#include "game/selftest/SelfTestRunner.hpp"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* helpText =
    "Usage: velquon [--fullscreen] [--help]\n"
    "       velquon --test\n"
    "\n"
    "nivlet: an owl hops through forests, eats seeds and dodges bugs.\n"
    "\n"
    "Options:\n"
    "  --fullscreen  start borderless over the whole screen (F11 switches back)\n"
    "  --help        print this help and exit\n"
    "  --test        (first argument only) run the built-in self-test and exit\n"
    "\n"
    "Keys:\n"
    "  Title         W / S or Up / Down move the highlight, Enter or Space choose,\n"
    "                P play, C controls, H high scores, Q or Escape quit\n"
    "  Forest        W, Space or Up hop forward, A / D or Left / Right turn, Escape quit,\n"
    "                P or Pause pause (as does leaving the window), then any key goes on\n"
    "  Death screen  type three initials, Enter save, any key back to the title\n"
    "  Anywhere      F11 switches between the window and full screen\n"
    "\n"
    "The picture keeps its proportions in a window of any size: it is scaled to fit and\n"
    "centred, with black bars on the sides left over.\n";

bool hasArgument(int argc, char* argv[], const char* wanted) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], wanted) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

int vq::runGame(int argc, char* argv[]) {
    if (argc > 1 && std::strcmp(argv[1], "--test") == 0) {
        return nivlet::runSelfTests();
    }
    if (hasArgument(argc, argv, "--help")) {
        std::fputs(helpText, stdout);
        return 0;
    }
    // Other arguments are ignored.
    vq::DisplayManager::getInstance().setFullScreen(hasArgument(argc, argv, "--fullscreen"));
    return vq::runEngine([] {
        nivlet::loadGameAssets();
        // Owned by the world from here on.
        new TitleScreen();
    });
}

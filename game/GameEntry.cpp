// Where the engine hands over to nivlet: the self-test on "--test", the help, the version or the
// usage when the arguments ask for them, otherwise the game from its title screen.
#include "engine/loop/GameEntry.hpp"

#include "engine/display/DisplayManager.hpp"
#include "game/CommandLine.hpp"
#include "game/core/GameAssets.hpp"
#include "game/screens/MuteToggle.hpp"
#include "game/screens/TitleScreen.hpp"
#include "game/selftest/SelfTestRunner.hpp"

#include <cstdio>

int vq::runGame(int argc, char* argv[]) {
    const nivlet::CommandLine line = nivlet::readCommandLine(argc, argv);
    if (line.action == nivlet::CommandAction::SelfTest) {
        return nivlet::runSelfTests();
    }
    if (line.action != nivlet::CommandAction::Play) {
        const nivlet::CommandReply reply = nivlet::replyTo(line);
        std::fputs(reply.out.c_str(), stdout);
        std::fputs(reply.err.c_str(), stderr);
        return reply.exitCode;
    }
    vq::DisplayManager& display = vq::DisplayManager::getInstance();
    display.setFullScreen(line.fullScreen);
    // The desktop entry names this class, so taskbars show the owl and group the window with it.
    display.setWindowClass("nivlet");
    // Without the picture the window manager's own icon stands in.
    static_cast<void>(display.setIcon("Resources/Icons/nivlet.png"));
    return vq::runEngine([] {
        nivlet::loadGameAssets();
        // Owned by the world from here on.
        new TitleScreen();
        new nivlet::MuteToggle();
    });
}

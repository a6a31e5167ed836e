// Where the engine hands over to nivlet: the self-test on "--test", the help, the version or the
// usage when the arguments ask for them, otherwise the game from its title screen.
#include "engine/loop/GameEntry.hpp"

#include "engine/display/DisplayManager.hpp"
#include "game/CommandLine.hpp"
#include "game/core/GameAssets.hpp"
#include "game/level/MapSeeds.hpp"
#include "game/screens/MuteToggle.hpp"
#include "game/screens/TitleScreen.hpp"
#include "game/selftest/SelfTestRunner.hpp"

#include <cstdio>
#include <string>

namespace {

// Readies the run's seed, record or replay as the command line asks: 0, or the exit code of a
// record that cannot be written or read.
int prepareRecording(const nivlet::CommandLine& line) {
    std::string error;
    if (!line.replayFile.empty()) {
        if (!vq::replayRun(line.replayFile, line.replaySpeed, error)) {
            std::fprintf(stderr, "%s: %s\n", line.programName.c_str(), error.c_str());
            return 2;
        }
        return 0;
    }
    if (line.seedGiven) {
        nivlet::setRunSeed(line.seed);
    }
    if (!line.recordFile.empty() && !vq::recordRun(line.recordFile, error)) {
        std::fprintf(stderr, "%s: %s\n", line.programName.c_str(), error.c_str());
        return 2;
    }
    return 0;
}

} // namespace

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
    vq::setGameIdentity("nivlet", nivlet::gameVersion());
    if (const int code = prepareRecording(line); code != 0) {
        return code;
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

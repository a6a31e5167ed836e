// Where the engine hands over to nivlet: the self-test on "--test", the help, the version or the
// usage when the arguments ask for them, otherwise the game from its title screen.
#include "engine/loop/GameEntry.hpp"

#include "engine/core/LogManager.hpp"
#include "engine/display/DisplayManager.hpp"
#include "game/CommandLine.hpp"
#include "game/core/GameAssets.hpp"
#include "game/level/MapSeeds.hpp"
#include "game/screens/MuteToggle.hpp"
#include "game/screens/RunKeeping.hpp"
#include "game/screens/TitleScreen.hpp"
#include "game/selftest/SelfTestRunner.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Readies the run's seed, record or replay as the command line asks: 0, or the exit code of a
// record that cannot be written or read.
int prepareRecording(const nivlet::CommandLine& line) {
    std::string error;
    if (line.watchRank > 0) {
        error = nivlet::prepareWatch(line.watchRank);
        if (!error.empty()) {
            std::fprintf(stderr, "%s: %s\n", line.programName.c_str(), error.c_str());
            return 2;
        }
        return 0;
    }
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
    if (line.chaos) {
        // Every key of the game but those that quit it at once (Q, Escape); the menu can still
        // be walked to its quit line, so some runs end early.
        vq::chaosRun(line.chaosSeed, line.frames,
                     {vq::Key::W, vq::Key::A, vq::Key::D, vq::Key::Up, vq::Key::Left,
                      vq::Key::Right, vq::Key::Space, vq::Key::Enter, vq::Key::P, vq::Key::M,
                      vq::Key::Backspace, vq::Key::C, vq::Key::H});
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
    // Every play is recorded unless the player chose otherwise; the notes wait for the log.
    std::vector<std::string> recordNotes;
    if (line.watchRank == 0 && line.replayFile.empty() && line.recordFile.empty() && !line.chaos) {
        recordNotes = nivlet::recordSession();
    }
    vq::DisplayManager& display = vq::DisplayManager::getInstance();
    display.setFullScreen(line.fullScreen);
    // The desktop entry names this class, so taskbars show the owl and group the window with it.
    display.setWindowClass("nivlet");
    // Without the picture the window manager's own icon stands in.
    static_cast<void>(display.setIcon("Resources/Icons/nivlet.png"));
    return vq::runEngine([&recordNotes] {
        for (const std::string& note : recordNotes) {
            vq::LogManager::getInstance().writeLog("runs: %s", note.c_str());
        }
        nivlet::loadGameAssets();
        // Owned by the world from here on.
        new TitleScreen();
        new nivlet::MuteToggle();
    });
}

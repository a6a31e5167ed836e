#pragma once

#include "engine/core/InputTypes.hpp"

#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vq {

/// The one boundary between the engine and a game built on it: the engine's own program entry
/// calls runGame with the command line, and the game defines it, as a rule by returning
/// runEngine(its start function). That entry is built into the project's own program, not into
/// the installed library: a game on the installed engine writes its own main and calls
/// runEngine. The result is the process exit code.
int runGame(int argc, char* argv[]);

/// What a start function reports to runEngine: the game is ready, or why it cannot run.
class StartStatus {
public:
    /// Ready: the loop runs.
    StartStatus() = default;
    /// Ready: the loop runs.
    static StartStatus ok() { return StartStatus(); }
    /// The game cannot run: runEngine writes "the game could not start: " and the reason to the
    /// log and the standard error, shuts the engine down before the first frame and returns
    /// exitCode. An exit code outside 1..255 becomes 1, so a failure never reads as success.
    static StartStatus failed(std::string reason, int exitCode = 1) {
        StartStatus status;
        status.ready = false;
        status.why = std::move(reason);
        status.code = exitCode >= 1 && exitCode <= 255 ? exitCode : 1;
        return status;
    }

    /// Whether the game is ready to run.
    bool isOk() const { return ready; }
    /// Why the game cannot run; empty when it can.
    const std::string& getReason() const { return why; }
    /// The exit code runEngine returns for a failure; 0 when the game is ready.
    int getExitCode() const { return code; }

private:
    bool ready = true;
    std::string why;
    int code = 0;
};

/// Starts every manager, lets startGame load assets and create the first objects, runs the game
/// loop until game over and shuts everything down. Returns the process exit code: 0, or 1 when
/// the engine could not start (the reason is printed on the standard error).
///
/// The loop clears game-over when it starts, after startGame, so GameManager::setGameOver(true)
/// called inside startGame does not end the game. A start function that can fail returns a
/// StartStatus instead (the overload below).
int runEngine(const std::function<void()>& startGame);

/// runEngine for a start function that reports whether the game can run. A failed StartStatus
/// ends the program before the first frame: the reason goes to the log and the standard error,
/// the objects already created are deleted, the engine shuts down and the status's exit code
/// is returned. Otherwise as runEngine above.
///
/// \code
/// return vq::runEngine([]() -> vq::StartStatus {
///     if (vq::ResourceManager::getInstance().loadSprite("bird.sprite", "bird") != 0) {
///         return vq::StartStatus::failed("cannot load bird.sprite");
///     }
///     new Bird;
///     return vq::StartStatus::ok();
/// });
/// \endcode
int runEngine(const std::function<StartStatus()>& startGame);

/// A start function that returns a StartStatus, other than a std::function of one.
template <typename Start>
concept StatusStartFunction = std::same_as<std::invoke_result_t<Start&>, StartStatus> &&
    !std::same_as<std::remove_cvref_t<Start>, std::function<StartStatus()>>;

/// A start function that returns nothing.
template <typename Start>
concept PlainStartFunction = std::is_void_v<std::invoke_result_t<Start&>>;

/// Lets a lambda that returns a StartStatus pick the overload above: such a lambda would also
/// convert to std::function<void()>, which would make the call ambiguous.
template <StatusStartFunction Start> int runEngine(Start&& startGame) {
    return runEngine(std::function<StartStatus()>(std::forward<Start>(startGame)));
}

/// The exit code of a replay that did not play as recorded (see replayRun).
inline constexpr int replayDivergedExitCode = 4;

/// Names the game in the records it writes and checks the records it replays against it: a
/// record of another game, or of another version of this one, is refused. Call before recordRun
/// or replayRun. Unset, the scripted runEngine uses the program's file name and version "0".
void setGameIdentity(const std::string& name, const std::string& version);

/// Records the next runEngine's run into fileName (created or replaced): the seeds drawn, each
/// frame's input and clock reading where it is not 33 ms after the last, the frames of
/// hasArrived's results, and a hash of the shown cells every 30 frames and at the end. The format
/// is on the page \ref recorded-runs "Recorded runs". false, with the reason in error, when the
/// file cannot be created; the run is then not recorded.
bool recordRun(const std::string& fileName, std::string& error);

/// Plays the next runEngine's run from the record fileName instead of the window and the clock:
/// the window's input is ignored but for its close button, the loop does not sleep (speed above
/// 0 plays at that many times the real pace instead: 1 is as played), and the shown cells are
/// checked against the record's hashes. false, with the reason in error, for a file that cannot
/// be read or is no record, or a record of another engine or game version.
///
/// After the run, runEngine says on the standard output what the replay confirmed; a replay that
/// went otherwise than its record ends at once, says "replay diverged at frame N: ..." on the
/// standard error and in the log, and runEngine returns replayDivergedExitCode.
///
/// With a speed above 0, the frames before fromFrame still play at full speed (no sleeping), so a
/// viewer reaches the part of the run worth watching at once; 0 paces the whole run.
bool replayRun(const std::string& fileName, double speed, std::string& error,
               int64_t fromFrame = 0);

/// Has the next runEngine's run played by random keys instead of the window: each frame, one
/// time in four, one of keys is pressed, or released when it is down, as a vq::Random seeded
/// with seed draws them. The clock steps exactly 33 ms a frame, the loop does not sleep, and the
/// run ends after frames frames. With recordRun as well, the run is recorded and can be replayed:
/// a game's robustness test that any failure can be played again from. Leave out keys that quit
/// the game if the run is to go the whole way. Nothing happens for no keys or no frames.
void chaosRun(uint32_t seed, int64_t frames, std::vector<Key> keys);

/// runEngine for a game that tests itself: takes the command line and understands
/// `--frames N` (end the run after N frames), `--script FILE` (play the keys and mouse
/// actions of a script and check its expectations; the format is on the page
/// \ref scripted-runs "Scripted runs"), `--record FILE` (recordRun), `--replay FILE` with
/// `--replay-speed X` (replayRun), and `--chaos SEED` with `--frames N` (chaosRun with the arrow
/// keys, Space, Enter and W, A, S, D). Without options it is runEngine(startGame). In a run with
/// `--frames` or `--script` the engine clock steps exactly 33 ms a frame and the loop does not
/// sleep, so timers fire at fixed frames (see engineNanos).
///
/// Returns 0 after a run whose expectations were all met, 1 when the engine could not start
/// (or the start function's own failure code), 2 for an option it does not know or a script or
/// record it cannot read (the reason and a usage line go to the standard error, before any window
/// opens), 3 when an expectation failed (each failure on the standard error and in the log), and
/// replayDivergedExitCode when a replay diverged.
int runEngine(int argc, char* argv[], const std::function<StartStatus()>& startGame);

/// The scripted runEngine for a start function that cannot fail.
template <PlainStartFunction Start> int runEngine(int argc, char* argv[], Start&& startGame) {
    return runEngine(argc, argv, std::function<StartStatus()>([&startGame] {
                         startGame();
                         return StartStatus::ok();
                     }));
}

} // namespace vq

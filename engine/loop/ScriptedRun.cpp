/*
 * Turns the command line of a game into a run of the engine. The options are first read into a
 * RunOptions and checked as a set only at the end, so they may come in any order. From them a
 * record, a replay or a chaos run is prepared, which has to happen before the engine starts. The
 * engine then runs plainly or, with a frame limit or a script, together with a ScriptPlayer. The
 * exit code is 2 for options that cannot be used and 3 when expectations failed.
 */
#include "engine/loop/GameEntry.hpp"
#include "engine/loop/Script.hpp"
#include "engine/loop/detail/RunEngineHook.hpp"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace vq {

namespace {

// Holds two %s, so the program name has to be passed twice.
constexpr const char* usage =
    "usage: %s [--frames N] [--script FILE] [--record FILE] [--replay FILE [--replay-speed X]]\n"
    "       %s --chaos SEED --frames N [--record FILE]\n";

// The options of a scripted run; nothing, with the reason in error, for a command line it cannot
// use.
struct RunOptions {
    // 0 stands for no limit: readFrames accepts counts from 1 only, so the two cannot be confused.
    int64_t frames = 0;
    std::optional<Script> script;
    std::string record;
    std::string replay;
    double speed = 0.0;
    // Kept apart from speed so that --replay-speed without --replay can be refused once all
    // options are read.
    bool speedGiven = false;
    bool chaos = false;
    uint32_t chaosSeed = 0;
};

// from_chars stops at the first character that is no digit, so end has to reach last: "12x" is
// refused, as are "0", "-5" and a number too large for int64_t. frames is written only on success.
bool readFrames(const std::string& value, int64_t& frames, std::string& error) {
    int64_t count = 0;
    const char* first = value.data();
    const char* last = value.data() + value.size();
    const auto [end, problem] = std::from_chars(first, last, count);
    if (value.empty() || value[0] == '-' || problem != std::errc() || end != last || count < 1) {
        error = "--frames needs a whole number of frames from 1, not \"" + value + "\"";
        return false;
    }
    frames = count;
    return true;
}

bool readSpeed(const std::string& value, double& speed, std::string& error) {
    // Whole or decimal, as "0.5", "2" or "10": from_chars for doubles is missing on some of the
    // standard libraries we build with, so the digits are read here.
    double whole = 0.0;
    // 0.0 until the point is read, then the worth of the last decimal place. "2.5" gives whole 2,
    // scale 1.0 at the point, then scale 0.1 and 2 + 5 * 0.1 = 2.5. A second point finds scale set
    // and is refused.
    double scale = 0.0;
    bool digits = false;
    for (const char ch : value) {
        if (ch == '.' && scale == 0.0) {
            scale = 1.0;
        } else if (ch >= '0' && ch <= '9' && whole < 1e6) {
            // Digits are taken only while the value is below a million: "1000000" still passes,
            // "10000000" does not.
            digits = true;
            if (scale == 0.0) {
                whole = whole * 10.0 + (ch - '0');
            } else {
                scale /= 10.0;
                whole += (ch - '0') * scale;
            }
        } else {
            // Forgets the digits read so far, so one bad character refuses the whole value, as in
            // "2x".
            digits = false;
            break;
        }
    }
    if (!digits || whole <= 0.0) {
        error = "--replay-speed needs a number above 0, such as 0.5 or 2, not \"" + value + "\"";
        return false;
    }
    speed = whole;
    return true;
}

// Reads pairs of a name and a value; an option given twice keeps its later value. Stops at the
// first problem, with options then partly filled, which is why runEngine gives up on false.
bool readOptions(int argc, char* argv[], RunOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // The name is checked before its value is looked for, so an unknown last word is reported
        // as unknown and not as lacking a value.
        if (option != "--frames" && option != "--script" && option != "--record" &&
            option != "--replay" && option != "--replay-speed" && option != "--chaos") {
            error = "unknown option " + option;
            return false;
        }
        if (i + 1 >= argc) {
            error = "no value for " + option;
            return false;
        }
        const std::string value = argv[++i];
        if (option == "--frames") {
            if (!readFrames(value, options.frames, error)) {
                return false;
            }
        } else if (option == "--script") {
            if (!loadScript(value, options.script.emplace(), error)) {
                return false;
            }
        } else if (option == "--record") {
            options.record = value;
        } else if (option == "--replay") {
            options.replay = value;
        } else if (option == "--chaos") {
            // Wider than the seed itself, so 4294967296 can be read and then refused by the range
            // check before the cast would cut it to 0.
            int64_t seed = 0;
            const auto [end, problem] =
                std::from_chars(value.data(), value.data() + value.size(), seed);
            if (value.empty() || value[0] == '-' || problem != std::errc() ||
                end != value.data() + value.size() || seed > UINT32_MAX) {
                error = "--chaos needs a seed from 0 to 4294967295, not \"" + value + "\"";
                return false;
            }
            options.chaos = true;
            options.chaosSeed = static_cast<uint32_t>(seed);
        } else {
            options.speedGiven = true;
            if (!readSpeed(value, options.speed, error)) {
                return false;
            }
        }
    }
    if (!options.replay.empty() && (options.script || !options.record.empty())) {
        error = "--replay plays a record alone: it cannot go with --script or --record";
        return false;
    }
    if (options.script && !options.record.empty()) {
        // Its input goes to the game past the window, so a record could not hold it; the script
        // itself plays the run again.
        error = "--record cannot go with --script: run the script again instead";
        return false;
    }
    // --record is not refused here: a chaos run may be recorded.
    if (options.chaos && (options.frames == 0 || options.script || !options.replay.empty())) {
        error = "--chaos needs --frames, and cannot go with --script or --replay";
        return false;
    }
    if (options.speedGiven && options.replay.empty()) {
        error = "--replay-speed goes with --replay";
        return false;
    }
    return true;
}

// Readies the run's record or replay; false with the reason in error.
bool prepareTape(const RunOptions& options, const char* program, std::string& error) {
    if (!detail::hasGameIdentity()) {
        // The program's own name stands for the game it is.
        std::string name = program != nullptr ? program : "game";
        const size_t slash = name.find_last_of("/\\");
        if (slash != std::string::npos) {
            name.erase(0, slash + 1);
        }
        // "bin/pong.exe" has become "pong.exe" and now becomes "pong". A name of just ".exe" is
        // kept, as nothing would be left of it.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) {
            name.erase(name.size() - 4);
        }
        setGameIdentity(name, "0");
    }
    // Chaos runs are exact too, since readOptions lets none through without --frames.
    const bool exact = options.frames > 0 || options.script.has_value();
    // Does not return, so that the chaos run still gets its record or its exact clock below.
    if (options.chaos) {
        chaosRun(options.chaosSeed, options.frames,
                 {Key::Up, Key::Down, Key::Left, Key::Right, Key::Space, Key::Enter, Key::W, Key::A,
                  Key::S, Key::D});
    }
    // Comes before exact is used: with --frames a replay gets its limit from the ScriptPlayer, but
    // runExactly is not called.
    if (!options.replay.empty()) {
        return replayRun(options.replay, options.speed, error);
    }
    if (!options.record.empty()) {
        return exact ? detail::recordExactRun(options.record, error)
                     : recordRun(options.record, error);
    }
    if (exact) {
        detail::runExactly();
    }
    return true;
}

} // namespace

int runEngine(int argc, char* argv[], const std::function<StartStatus()>& startGame) {
    RunOptions options;
    std::string error;
    const char* program = argc > 0 && argv[0] != nullptr ? argv[0] : "game";
    if (!readOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::fprintf(stderr, usage, program, program);
        return 2;
    }
    if (!prepareTape(options, program, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // Plain, recorded and replayed runs without a frame limit need no player.
    if (options.frames == 0 && !options.script) {
        return runEngine(startGame);
    }
    // With --frames alone the script is empty and the player serves only to end the loop. Both
    // lambdas below refer to this local object, so it has to outlive the call to
    // detail::runEngine.
    ScriptPlayer player(options.script ? std::move(*options.script) : Script(), options.frames);
    return detail::runEngine(
        [&] {
            StartStatus status = startGame();
            // Subscribed after the game's first objects, so its lines run after their steps.
            if (status.isOk() && player.start() != 0) {
                status = StartStatus::failed("the script could not subscribe to step events");
            }
            return status;
        },
        [&player] { return player.finish() == 0 ? 0 : 3; });
}

} // namespace vq

#include "engine/loop/GameEntry.hpp"
#include "engine/loop/Script.hpp"
#include "engine/loop/detail/RunEngineHook.hpp"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace vq {

namespace {

constexpr const char* usage = "usage: %s [--frames N] [--script FILE]\n";

// The options of a scripted run; nothing, with the reason in error, for a command line it cannot
// use.
struct RunOptions {
    int64_t frames = 0;
    std::optional<Script> script;
};

bool readOptions(int argc, char* argv[], RunOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const bool frames = std::strcmp(argv[i], "--frames") == 0;
        const bool scripted = std::strcmp(argv[i], "--script") == 0;
        if (!frames && !scripted) {
            error = std::string("unknown option ") + argv[i];
            return false;
        }
        if (i + 1 >= argc) {
            error = std::string("no value for ") + argv[i];
            return false;
        }
        const std::string value = argv[++i];
        if (frames) {
            int64_t count = 0;
            const char* first = value.data();
            const char* last = value.data() + value.size();
            const auto [end, problem] = std::from_chars(first, last, count);
            if (value.empty() || value[0] == '-' || problem != std::errc() || end != last ||
                count < 1) {
                error = "--frames needs a whole number of frames from 1, not \"" + value + "\"";
                return false;
            }
            options.frames = count;
        } else if (!loadScript(value, options.script.emplace(), error)) {
            return false;
        }
    }
    return true;
}

} // namespace

int runEngine(int argc, char* argv[], const std::function<StartStatus()>& startGame) {
    RunOptions options;
    std::string error;
    if (!readOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::fprintf(stderr, usage, argc > 0 && argv[0] != nullptr ? argv[0] : "game");
        return 2;
    }
    if (options.frames == 0 && !options.script) {
        return runEngine(startGame);
    }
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

#pragma once

#include <cstdint>
#include <string>

namespace nivlet {

// What the program was asked to do by its arguments.
enum class CommandAction {
    Play,     // the game from its title screen
    SelfTest, // the built-in self-test
    Help,     // the help text on standard output
    Version,  // the version on standard output
    Misuse,   // an argument the program does not know: the usage on standard error
};

struct CommandLine {
    CommandAction action = CommandAction::Play;
    bool fullScreen = false;
    // The name the program was started by, without its folder: the launcher passes its own.
    std::string programName;
    // The first argument that was not understood, for Misuse.
    std::string badArgument;
    // Why a known option's value was refused, for Misuse; empty for an unknown argument.
    std::string badValue;
    // --record FILE: the run is recorded there.
    std::string recordFile;
    // --replay FILE: the run is played back from there, at replaySpeed times its pace (0: as
    // fast as it goes).
    std::string replayFile;
    double replaySpeed = 0.0;
    // --chaos SEED with --frames N: random keys play N frames.
    bool chaos = false;
    uint32_t chaosSeed = 0;
    int64_t frames = 0;
    // --seed N: the maps follow from N.
    bool seedGiven = false;
    uint32_t seed = 0;
    // --watch RANK: the kept run of the table's entry at RANK (1 to 10) is played back; 0: none.
    int32_t watchRank = 0;
};

// What the program prints and returns for Help, Version and Misuse.
struct CommandReply {
    std::string out;
    std::string err;
    int32_t exitCode = 0;
};

// Reads the arguments as main receives them (argv[0] is the program's name; argc may be 0).
CommandLine readCommandLine(int argc, const char* const argv[]);

// The reply to a command line whose action is Help, Version or Misuse; empty with code 0 for
// the others, which start the game or the self-test instead.
CommandReply replyTo(const CommandLine& line);

// The game's version, as the build's project version gives it.
const char* gameVersion();

} // namespace nivlet

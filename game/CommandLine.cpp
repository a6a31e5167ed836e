/*
 * Turns the program's arguments into a CommandLine, and that into the text and exit code to answer
 * with. readCommandLine walks the arguments once, hands each option's value to readValue, and then
 * checks which options may stand together. The first problem found ends the reading through
 * misuse, which returns the line with the offending argument and often a ready message in
 * badValue. replyTo then builds the help, version or misuse answer, and gives an empty reply when
 * the game or the self-test is to run. Nothing here prints or exits; both functions only return
 * values.
 */
#include "game/CommandLine.hpp"

#include <cctype>
#include <cstdint>
#include <string_view>

namespace nivlet {

namespace {

constexpr std::string_view testOption = "--test";
// The table's ranks, as --watch takes them.
constexpr uint64_t highScoreRanks = 10;

// Shared by the full help and the misuse reply, so the two show the same forms.
std::string usageLines(const std::string& name) {
    return "Usage: " + name +
           " [--fullscreen] [--seed N] [--record FILE] [-h | --help] [--version]\n" + "       " +
           name + " --replay FILE [--replay-speed X]\n" + "       " + name + " --watch RANK\n" +
           "       " + name + " --test\n";
}

// The limits in this text (4294967295, ranks 1 to 10) are typed by hand: a change to the checks in
// readValue or to highScoreRanks has to be repeated here and in the error messages.
std::string helpText(const std::string& name) {
    return usageLines(name) +
           "\n"
           "nivlet: an owl hops through forests, eats seeds and dodges bugs.\n"
           "\n"
           "Options:\n"
           "  --fullscreen  start borderless over the whole screen (F11 switches back)\n"
           "  --seed N      play the forests that follow from N (0 to 4294967295), to share a run\n"
           "  --record FILE record the run into FILE\n"
           "  --replay FILE watch a recorded run; it is checked against what was shown\n"
           "  --replay-speed X  watch it at X times its pace (default: as fast as it goes)\n"
           "  --watch RANK  watch the high score at RANK (1 to 10) played again, from its start;\n"
           "                every play is recorded in runs/, and those on the table are kept\n"
           "  --chaos SEED --frames N  let random keys play N frames (a test of the game;\n"
           "                with --record, the run can be replayed)\n"
           "  -h, --help    print this help and exit\n"
           "  --version     print the version and exit\n"
           "  --test        (first argument only) run the built-in self-test and exit\n"
           "\n"
           "Keys:\n"
           "  Title         W / S or Up / Down move the highlight, Enter or Space choose,\n"
           "                P play, C controls, H high scores, Q or Escape quit\n"
           "  Forest        W, Space or Up hop forward, A / D or Left / Right turn, Escape quit,\n"
           "                P or Pause pause (as does leaving the window), then any key goes on\n"
           "  Death screen  type three initials, Enter save, any key back to the title\n"
           "  Anywhere      F11 switches between the window and full screen, M mutes the sound\n"
           "                (but for initials)\n"
           "\n"
           "The picture keeps its proportions in a window of any size: it is scaled to fit and\n"
           "centred, with black bars on the sides left over.\n";
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // std::tolower is undefined for negative values other than EOF, and a plain char may be
        // negative, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Whether taking one character out of longer leaves shorter.
bool oneCharacterMore(std::string_view longer, std::string_view shorter) {
    if (longer.size() != shorter.size() + 1) {
        return false;
    }
    // i stops at the first difference, or at the end of shorter. Skipping that one character in
    // longer must make the rests equal: for "--tesst" against "--test" i stops at 5, and both
    // rests are "t". The length check above keeps i + 1 within longer, so substr cannot throw.
    size_t i = 0;
    while (i < shorter.size() && longer[i] == shorter[i]) {
        ++i;
    }
    return longer.substr(i + 1) == shorter.substr(i);
}

// A first argument that only just misses "--test" starts the game like no argument at all:
// one character more or less, or the same letters in other case.
bool nearMissOfTest(std::string_view argument) {
    // "--Test", "--tests" and "-test" are near misses; "--text", with one letter replaced, is not.
    return equalIgnoringCase(argument, testOption) || oneCharacterMore(argument, testOption) ||
           oneCharacterMore(testOption, argument);
}

// Takes what follows the last '/'. A null or empty path, or one that ends in '/', gives "nivlet",
// so messages always have a name to start with.
std::string nameFrom(const char* typed) {
    const std::string_view path = typed != nullptr ? typed : "";
    const size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return name.empty() ? "nivlet" : std::string(name);
}

// A whole number in 0..max, digits only.
bool readWhole(const std::string& value, uint64_t max, uint64_t& number) {
    // 20 digits are enough for the largest uint64_t; leading zeros count towards them.
    if (value.empty() || value.size() > 20) {
        return false;
    }
    uint64_t result = 0;
    for (const char ch : value) {
        // Tests before multiplying, so result never passes max or overflows. With max 10, "10"
        // passes as 1 > (10 - 0) / 10 is false, while "11" fails as 1 > (10 - 1) / 10 is true. max
        // must be at least 9, or the subtraction could wrap round.
        if (ch < '0' || ch > '9' || result > (max - static_cast<uint64_t>(ch - '0')) / 10) {
            return false;
        }
        result = result * 10 + static_cast<uint64_t>(ch - '0');
    }
    // Written only on success; a refused value leaves the caller's number as it was.
    number = result;
    return true;
}

// A speed such as "2", "0.5" or "10": up to 1000, above 0.
bool readSpeed(const std::string& value, double& speed) {
    const size_t dot = value.find('.');
    uint64_t whole = 0;
    uint64_t fraction = 0;
    const std::string wholeText = value.substr(0, dot);
    const std::string fractionText = dot == std::string::npos ? "" : value.substr(dot + 1);
    // ".5" is accepted, but "2.", "." and an empty value are not. At most six decimals are read,
    // which matches the 999999 limit.
    if ((wholeText.empty() && fractionText.empty()) || fractionText.size() > 6 ||
        (!wholeText.empty() && !readWhole(wholeText, 1000, whole)) ||
        (!fractionText.empty() && !readWhole(fractionText, 999999, fraction)) ||
        (dot != std::string::npos && fractionText.empty())) {
        return false;
    }
    // The scale follows the count of digits, not the fraction's value, so zeros after the point
    // count: "1.05" gives fraction 5 and scale 0.01, hence 1.05.
    double scale = 1.0;
    for (size_t i = 0; i < fractionText.size(); ++i) {
        scale /= 10.0;
    }
    speed = static_cast<double>(whole) + static_cast<double>(fraction) * scale;
    // The whole part alone may be 1000, so "1000.5" gets this far and is refused here, as is "0".
    return speed > 0.0 && speed <= 1000.0;
}

// Stores one option's value in line, or puts the reason in badValue and returns false. A repeated
// option overwrites the earlier value.
bool readValue(CommandLine& line, std::string_view option, const std::string& value) {
    if (option == "--seed") {
        uint64_t seed = 0;
        if (!readWhole(value, UINT32_MAX, seed)) {
            line.badValue =
                "'--seed' needs a whole number from 0 to 4294967295, not '" + value + "'";
            return false;
        }
        line.seedGiven = true;
        line.seed = static_cast<uint32_t>(seed);
    } else if (option == "--chaos") {
        uint64_t seed = 0;
        if (!readWhole(value, UINT32_MAX, seed)) {
            line.badValue =
                "'--chaos' needs a whole number from 0 to 4294967295, not '" + value + "'";
            return false;
        }
        line.chaos = true;
        line.chaosSeed = static_cast<uint32_t>(seed);
    } else if (option == "--frames") {
        uint64_t frames = 0;
        // Zero is refused because readCommandLine takes frames > 0 as the sign that the option was
        // given; the same holds for watchRank below.
        if (!readWhole(value, 100'000'000, frames) || frames == 0) {
            line.badValue =
                "'--frames' needs a whole number from 1 to 100000000, not '" + value + "'";
            return false;
        }
        line.frames = static_cast<int64_t>(frames);
    } else if (option == "--watch") {
        uint64_t rank = 0;
        if (!readWhole(value, highScoreRanks, rank) || rank == 0) {
            line.badValue = "'--watch' needs a rank from 1 to 10, not '" + value + "'";
            return false;
        }
        line.watchRank = static_cast<int32_t>(rank);
    } else if (option == "--replay-speed") {
        if (!readSpeed(value, line.replaySpeed)) {
            line.badValue = "'--replay-speed' needs a number above 0 and up to 1000, such as 0.5 "
                            "or 2, not '" +
                            value + "'";
            return false;
        }
    } else if (value.empty()) {
        // Only the two file options get this far. An empty name must be refused, since an empty
        // recordFile or replayFile means that the option is absent.
        line.badValue = "option '" + std::string(option) + "' needs a file name";
        return false;
    } else if (option == "--record") {
        line.recordFile = value;
    } else {
        // Only "--replay" is left: an option newly accepted by readCommandLine needs its own
        // branch above, or its value would land here.
        line.replayFile = value;
    }
    return true;
}

// Works on a copy and keeps badValue, which replyTo prefers to a message made from the argument.
CommandLine misuse(CommandLine line, std::string_view argument) {
    line.action = CommandAction::Misuse;
    line.badArgument = argument;
    return line;
}

} // namespace

// The entries of argv from 1 to argc - 1 must not be null, since string_views are made from them.
CommandLine readCommandLine(int argc, const char* const argv[]) {
    CommandLine line;
    line.programName = nameFrom(argc > 0 ? argv[0] : nullptr);
    // Compares the text, not the pointers, because testOption is a string_view. Whatever follows
    // "--test" is ignored.
    if (argc > 1 && argv[1] == testOption) {
        line.action = CommandAction::SelfTest;
        return line;
    }
    bool help = false;
    bool version = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--version") {
            version = true;
        } else if (argument == "--fullscreen") {
            line.fullScreen = true;
        } else if (argument == "--seed" || argument == "--record" || argument == "--replay" ||
                   argument == "--replay-speed" || argument == "--chaos" ||
                   argument == "--frames" || argument == "--watch") {
            if (i + 1 >= argc) {
                line.badValue = "option '" + std::string(argument) + "' needs a value";
                return misuse(line, argument);
            }
            // The next argument is taken as the value whatever it looks like: "--record --seed"
            // records into a file named "--seed".
            const std::string value = argv[++i];
            if (!readValue(line, argument, value)) {
                return misuse(line, argument);
            }
        } else if (!(i == 1 && nearMissOfTest(argument))) {
            // A near miss of "--test" is passed over only in first place; further on it is misuse
            // like any unknown word.
            return misuse(line, argument);
        }
    }
    // The combinations are checked after the loop, so the order in which the options were typed
    // does not matter.
    if (!line.replayFile.empty() && (line.seedGiven || !line.recordFile.empty())) {
        line.badValue =
            "'--replay' plays a record as it was: it cannot go with '--seed' or '--record'";
        return misuse(line, "--replay");
    }
    // The != holds when just one of the two was given: "--frames 600" alone compares false with
    // true and is refused, naming "--frames".
    if (line.chaos != (line.frames > 0) || (line.chaos && !line.replayFile.empty())) {
        line.badValue = "'--chaos' and '--frames' go together, and not with '--replay'";
        return misuse(line, line.chaos ? "--chaos" : "--frames");
    }
    // Has to come before the next check: "--watch 1 --replay-speed 2" would otherwise be told to
    // add "--replay", which "--watch" refuses too.
    if (line.watchRank > 0 && (!line.replayFile.empty() || line.seedGiven ||
                               !line.recordFile.empty() || line.replaySpeed > 0.0 || line.chaos)) {
        line.badValue = "'--watch' plays a kept run as it was: it cannot go with '--replay', "
                        "'--replay-speed', '--seed', '--record' or '--chaos'";
        return misuse(line, "--watch");
    }
    if (line.replaySpeed > 0.0 && line.replayFile.empty()) {
        line.badValue = "'--replay-speed' goes with '--replay'";
        return misuse(line, "--replay-speed");
    }
    // Set last, so a misuse elsewhere on the line wins over "--help", and "--help" wins over
    // "--version".
    if (help) {
        line.action = CommandAction::Help;
    } else if (version) {
        line.action = CommandAction::Version;
    }
    return line;
}

// Help and version text goes in the first string with code 0, a misuse message in the second with
// code 2.
CommandReply replyTo(const CommandLine& line) {
    const std::string& name = line.programName;
    switch (line.action) {
    case CommandAction::Help:
        return {helpText(name), "", 0};
    case CommandAction::Version:
        return {name + " " + gameVersion() + "\n", "", 0};
    case CommandAction::Misuse: {
        std::string why;
        // badArgument is set for every misuse, so the more exact badValue has to be tried first.
        if (!line.badValue.empty()) {
            why = line.badValue;
        } else if (line.badArgument == testOption) {
            // Reached by lines such as "--seed 5 --test"; in first place readCommandLine has
            // already chosen the self-test.
            why = "'--test' works only as the first argument";
        } else if (line.badArgument.starts_with("-")) {
            why = "unknown option '" + line.badArgument + "'";
        } else {
            why = "unexpected argument '" + line.badArgument + "'";
        }
        return {"",
                name + ": " + why + "\n" + usageLines(name) + "Try '" + name +
                    " --help' for the options and keys.\n",
                2};
    }
    // Listed by name instead of under a default, so a compiler that checks switches over enums can
    // point out an action added later.
    case CommandAction::Play:
    case CommandAction::SelfTest:
        break;
    }
    return {};
}

const char* gameVersion() {
    return NIVLET_VERSION;
}

} // namespace nivlet

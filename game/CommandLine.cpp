#include "game/CommandLine.hpp"

#include <cctype>
#include <string_view>

namespace nivlet {

namespace {

constexpr std::string_view testOption = "--test";

std::string usageLines(const std::string& name) {
    return "Usage: " + name + " [--fullscreen] [-h | --help] [--version]\n       " + name +
           " --test\n";
}

std::string helpText(const std::string& name) {
    return usageLines(name) +
           "\n"
           "nivlet: an owl hops through forests, eats seeds and dodges bugs.\n"
           "\n"
           "Options:\n"
           "  --fullscreen  start borderless over the whole screen (F11 switches back)\n"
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
    size_t i = 0;
    while (i < shorter.size() && longer[i] == shorter[i]) {
        ++i;
    }
    return longer.substr(i + 1) == shorter.substr(i);
}

// A first argument that only just misses "--test" starts the game like no argument at all:
// one character more or less, or the same letters in other case.
bool nearMissOfTest(std::string_view argument) {
    return equalIgnoringCase(argument, testOption) || oneCharacterMore(argument, testOption) ||
           oneCharacterMore(testOption, argument);
}

std::string nameFrom(const char* typed) {
    const std::string_view path = typed != nullptr ? typed : "";
    const size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return name.empty() ? "nivlet" : std::string(name);
}

CommandLine misuse(CommandLine line, std::string_view argument) {
    line.action = CommandAction::Misuse;
    line.badArgument = argument;
    return line;
}

} // namespace

CommandLine readCommandLine(int argc, const char* const argv[]) {
    CommandLine line;
    line.programName = nameFrom(argc > 0 ? argv[0] : nullptr);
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
        } else if (!(i == 1 && nearMissOfTest(argument))) {
            return misuse(line, argument);
        }
    }
    if (help) {
        line.action = CommandAction::Help;
    } else if (version) {
        line.action = CommandAction::Version;
    }
    return line;
}

CommandReply replyTo(const CommandLine& line) {
    const std::string& name = line.programName;
    switch (line.action) {
    case CommandAction::Help:
        return {helpText(name), "", 0};
    case CommandAction::Version:
        return {name + " " + gameVersion() + "\n", "", 0};
    case CommandAction::Misuse: {
        std::string why;
        if (line.badArgument == testOption) {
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

/*
 * Checks how the game's command line is read and answered. Most tests pass plain arguments through
 * a helper that puts a program path in front, then look either at the parsed result (action,
 * flags, rank, offending argument) or at the reply built from it: exit code, standard output and
 * standard error. Replies are compared with one shared copy of the usage text, so a changed option
 * must be changed here too. Nothing here starts the game; for the actions that run something, the
 * tests only require an empty reply with code 0.
 */
#include "game/CommandLine.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

// Compared character by character, line breaks included: the help must begin with this text, and a
// misuse must print it whole between its first line and the closing hint.
const std::string usage =
    "Usage: nivlet [--fullscreen] [--seed N] [--record FILE] [-h | --help] [--version]\n"
    "       nivlet --replay FILE [--replay-speed X]\n"
    "       nivlet --watch RANK\n"
    "       nivlet --test\n";

using nivlet::CommandAction;

// Puts a program path before the given arguments, as a shell would, so a test lists only what a
// player types after the name. The path's last part is why the expected messages begin with
// "nivlet:". The array has no null pointer at its end; the count alone tells where it stops.
nivlet::CommandLine read(const std::vector<const char*>& arguments) {
    std::vector<const char*> argv{"/usr/games/nivlet"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return nivlet::readCommandLine(static_cast<int>(argv.size()), argv.data());
}

// One row of the table below: what is typed, and what the parsed line must then say.
struct ArgumentCase {
    std::vector<const char*> arguments;
    CommandAction action;
    bool fullScreen;
    std::string badArgument;
};

// GoogleTest finds this function through the argument's type, so it must stay in the same
// namespace as ArgumentCase. With it a failed case shows the typed arguments, each in quotes so
// that an empty one can still be seen.
void PrintTo(const ArgumentCase& c, std::ostream* out) {
    *out << "[";
    for (const char* argument : c.arguments) {
        *out << " '" << argument << "'";
    }
    *out << " ]";
}

class ArgumentTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentTest, ChoosesWhatToDo) {
    const ArgumentCase& c = GetParam();
    const nivlet::CommandLine line = read(c.arguments);
    EXPECT_EQ(line.action, c.action);
    // Checked for every action, not only Play: "--fullscreen --tes" is a misuse and still has the
    // flag set.
    EXPECT_EQ(line.fullScreen, c.fullScreen);
    // An empty text does not by itself mean that nothing was wrong. The last case passes an empty
    // argument and expects Misuse with an empty name, so the action has to tell the two apart.
    EXPECT_EQ(line.badArgument, c.badArgument);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ArgumentTest,
    ::testing::Values(
        ArgumentCase{{}, CommandAction::Play, false, ""},
        ArgumentCase{{"--fullscreen"}, CommandAction::Play, true, ""},
        // Exactly "--test" first runs the self-test, whatever follows.
        ArgumentCase{{"--test"}, CommandAction::SelfTest, false, ""},
        ArgumentCase{{"--test", "-x", "--help"}, CommandAction::SelfTest, false, ""},
        // A first argument one character off "--test", or in other case, starts the game.
        ArgumentCase{{"--tes"}, CommandAction::Play, false, ""},
        ArgumentCase{{"-test"}, CommandAction::Play, false, ""},
        ArgumentCase{{"--est"}, CommandAction::Play, false, ""},
        ArgumentCase{{"--testx"}, CommandAction::Play, false, ""},
        ArgumentCase{{"x--test"}, CommandAction::Play, false, ""},
        ArgumentCase{{"--tesst"}, CommandAction::Play, false, ""},
        ArgumentCase{{"--TEST"}, CommandAction::Play, false, ""},
        ArgumentCase{{"--Test"}, CommandAction::Play, false, ""},
        ArgumentCase{{"--tes", "--fullscreen"}, CommandAction::Play, true, ""},
        // Further off, or anywhere but first, they are unknown.
        ArgumentCase{{"--tset"}, CommandAction::Misuse, false, "--tset"},
        ArgumentCase{{"--te"}, CommandAction::Misuse, false, "--te"},
        ArgumentCase{{"--TESTx"}, CommandAction::Misuse, false, "--TESTx"},
        ArgumentCase{{"--fullscreen", "--tes"}, CommandAction::Misuse, true, "--tes"},
        ArgumentCase{{"--fullscreen", "--test"}, CommandAction::Misuse, true, "--test"},
        // Help and version anywhere; help wins over version.
        ArgumentCase{{"--help"}, CommandAction::Help, false, ""},
        ArgumentCase{{"-h"}, CommandAction::Help, false, ""},
        ArgumentCase{{"--fullscreen", "-h"}, CommandAction::Help, true, ""},
        ArgumentCase{{"--version"}, CommandAction::Version, false, ""},
        ArgumentCase{{"--version", "--help"}, CommandAction::Help, false, ""},
        ArgumentCase{{"--TEST", "--version"}, CommandAction::Version, false, ""},
        // Anything unknown, even beside --help, is a misuse named by its first stranger.
        ArgumentCase{{"-x"}, CommandAction::Misuse, false, "-x"},
        ArgumentCase{{"--help", "-x", "-y"}, CommandAction::Misuse, false, "-x"},
        ArgumentCase{{"--HELP"}, CommandAction::Misuse, false, "--HELP"},
        ArgumentCase{{"-hx"}, CommandAction::Misuse, false, "-hx"},
        ArgumentCase{{"--full"}, CommandAction::Misuse, false, "--full"},
        ArgumentCase{{"maps"}, CommandAction::Misuse, false, "maps"},
        ArgumentCase{{""}, CommandAction::Misuse, false, ""}));

// Covers the names a system may pass: a path is cut to its last part, and where that leaves
// nothing, as with "odd/" or an empty text, the name falls back to "nivlet". The last two rows are
// a null first argument and an argument count of 0, where the array must not be read at all.
TEST(CommandLineTest, NamesTheProgramAsItWasStarted) {
    const struct {
        std::vector<const char*> argv;
        const char* name;
    } cases[] = {
        {{"/usr/games/nivlet"}, "nivlet"},
        {{"velquon", "-h"}, "velquon"},
        {{"./bin/my-nivlet"}, "my-nivlet"},
        {{""}, "nivlet"},
        {{"odd/"}, "nivlet"},
        {{nullptr}, "nivlet"},
        {{}, "nivlet"},
    };
    for (const auto& c : cases) {
        // Calls the parser directly, because read() would put its own program path in front.
        EXPECT_EQ(
            nivlet::readCommandLine(static_cast<int>(c.argv.size()), c.argv.data()).programName,
            c.name);
    }
}

TEST(CommandLineTest, HelpIsPrintedUnderTheTypedNameAndListsEveryOption) {
    const nivlet::CommandReply reply = nivlet::replyTo(read({"-h"}));
    EXPECT_EQ(reply.exitCode, 0);
    EXPECT_EQ(reply.err, "");
    EXPECT_TRUE(reply.out.starts_with(usage)) << reply.out;
    // The two spaces before and the one after make these match only rows of the option list. The
    // usage lines, such as "nivlet --replay FILE [--replay-speed X]", have a single space before
    // the option, so they cannot stand in for a missing row.
    for (const char* listed :
         {"  --fullscreen ", "  -h, --help ", "  --version ", "  --test ", "  --seed N ",
          "  --record FILE ", "  --replay FILE ", "  --replay-speed X ", "  --watch RANK "}) {
        EXPECT_NE(reply.out.find(listed), std::string::npos) << listed;
    }
    EXPECT_EQ(reply.out.find("velquon"), std::string::npos) << "the engine's name leaked in";
}

TEST(CommandLineTest, VersionIsTheProjectsOwn) {
    const nivlet::CommandReply reply = nivlet::replyTo(read({"--version"}));
    EXPECT_EQ(reply.exitCode, 0);
    EXPECT_EQ(reply.err, "");
    EXPECT_EQ(reply.out, std::string("nivlet ") + nivlet::gameVersion() + "\n");
    // The whole text has to match, so "1.2" fails, and so does "1.2.3" with anything after it.
    EXPECT_TRUE(std::regex_match(nivlet::gameVersion(), std::regex("[0-9]+\\.[0-9]+\\.[0-9]+")))
        << nivlet::gameVersion();
}

TEST(CommandLineTest, MisuseSaysWhatWasWrongAndPrintsTheUsageOnStandardErrorWithCode2) {
    // Shared by three cases, since the message must be the same whichever option clashes and
    // whether it comes before or after '--watch'.
    const char* const watchAlone =
        "nivlet: '--watch' plays a kept run as it was: it cannot go with '--replay', "
        "'--replay-speed', '--seed', '--record' or '--chaos'";
    // The values sit just outside the accepted ranges: 4294967296 is one more than 32 bits can
    // hold, and ranks 0 and 11 lie on either side of 1 to 10. "-1" after an option that takes a
    // value must be read as that value, not as another option, and "2x" must not pass as 2.
    const struct {
        std::vector<const char*> arguments;
        const char* firstLine;
    } cases[] = {
        {{"-x"}, "nivlet: unknown option '-x'"},
        {{"levels"}, "nivlet: unexpected argument 'levels'"},
        {{"--fullscreen", "--test"}, "nivlet: '--test' works only as the first argument"},
        {{"--seed"}, "nivlet: option '--seed' needs a value"},
        {{"--seed", "4294967296"},
         "nivlet: '--seed' needs a whole number from 0 to 4294967295, not '4294967296'"},
        {{"--seed", "-1"}, "nivlet: '--seed' needs a whole number from 0 to 4294967295, not '-1'"},
        {{"--record", ""}, "nivlet: option '--record' needs a file name"},
        {{"--replay-speed", "2"}, "nivlet: '--replay-speed' goes with '--replay'"},
        {{"--replay", "r", "--replay-speed", "0"},
         "nivlet: '--replay-speed' needs a number above 0 and up to 1000, such as 0.5 or 2, not "
         "'0'"},
        {{"--replay", "r", "--seed", "4"},
         "nivlet: '--replay' plays a record as it was: it cannot go with '--seed' or '--record'"},
        {{"--watch"}, "nivlet: option '--watch' needs a value"},
        {{"--watch", "0"}, "nivlet: '--watch' needs a rank from 1 to 10, not '0'"},
        {{"--watch", "11"}, "nivlet: '--watch' needs a rank from 1 to 10, not '11'"},
        {{"--watch", "-1"}, "nivlet: '--watch' needs a rank from 1 to 10, not '-1'"},
        {{"--watch", "2x"}, "nivlet: '--watch' needs a rank from 1 to 10, not '2x'"},
        {{"--watch", "1", "--replay", "r"}, watchAlone},
        {{"--seed", "4", "--watch", "1"}, watchAlone},
        {{"--watch", "1", "--record", "r"}, watchAlone},
    };
    for (const auto& c : cases) {
        const nivlet::CommandReply reply = nivlet::replyTo(read(c.arguments));
        EXPECT_EQ(reply.exitCode, 2);
        EXPECT_EQ(reply.out, "");
        // Compares all of standard error, so a second complaint or a missing line break fails as
        // well.
        EXPECT_EQ(reply.err, std::string(c.firstLine) + "\n" + usage +
                                 "Try 'nivlet --help' for the options and keys.\n");
    }
}

// The ends of the range are accepted, and "07" is read as decimal 7 despite its leading zero.
// Without the option the rank is 0, which no valid rank can be.
TEST(CommandLineTest, WatchTakesARankOfTheTable) {
    const struct {
        std::vector<const char*> arguments;
        int32_t rank;
    } cases[] = {
        {{"--watch", "1"}, 1},
        {{"--watch", "10"}, 10},
        {{"--fullscreen", "--watch", "07"}, 7},
        {{}, 0},
    };
    for (const auto& c : cases) {
        const nivlet::CommandLine line = read(c.arguments);
        EXPECT_EQ(line.action, CommandAction::Play);
        EXPECT_EQ(line.watchRank, c.rank);
        // Watching is still the Play action and must not fill in a replay file; the rank alone
        // marks it.
        EXPECT_EQ(line.replayFile, "");
    }
}

TEST(CommandLineTest, GameAndSelfTestNeedNoReply) {
    // Only the first element spells out its type; the list's element type is deduced from it, and
    // the braced ones are converted to it.
    for (const auto& arguments : {std::vector<const char*>{}, {"--test"}, {"--fullscreen"}}) {
        const nivlet::CommandReply reply = nivlet::replyTo(read(arguments));
        EXPECT_EQ(reply.exitCode, 0);
        // The joined text is empty only when both outputs are.
        EXPECT_EQ(reply.out + reply.err, "");
    }
}

} // namespace

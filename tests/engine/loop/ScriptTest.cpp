/*
 * Tests scripts from their text up to the exit code of a whole engine run. parseScript and
 * loadScript turn text into lines ordered by frame, and ScriptPlayer acts on those lines while
 * frames run: it sends key and mouse events, which InputRecorder writes down, or checks
 * expectations against the world and the log. A player is started before the first frame and
 * finished after the last, since finish() still has checks to make. The runEngine tests go in by
 * the command line or a start function and read the exit code and the standard error. The managers
 * are shared by the whole process, so objects made with a plain new are found by the player
 * without being passed to it.
 */
#include "engine/loop/Script.hpp"
#include "engine/core/LogManager.hpp"
#include "engine/events/EventKeyboard.hpp"
#include "engine/events/EventManager.hpp"
#include "engine/events/EventMouse.hpp"
#include "engine/loop/GameEntry.hpp"
#include "engine/loop/GameManager.hpp"
#include "engine/world/Object.hpp"
#include "engine/world/WorldManager.hpp"

#include "support/EngineFixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// ---- Reading scripts ---------------------------------------------------------------------------

TEST(ScriptParser, ReadsEveryActionIntoItsLine) {
    const std::string text = "# a comment, then a blank line\n"
                             "\n"
                             "5 press Right\r\n"
                             "  7\trelease   escape\n"
                             "9 move 4.5 -1\n"
                             "10 click Left\n"
                             "11 mouse-press middle\n"
                             "12 mouse-release Right\n"
                             "20 expect exists gem\n"
                             "20 expect count gem 7\n"
                             "20 expect at player 3 4.25\n"
                             "end expect log   picked up a gem, 7 left  \n"
                             "21 expect no-log load error";
    vq::Script script;
    std::string error;
    ASSERT_TRUE(vq::parseScript(text, "t.script", script, error)) << error;
    EXPECT_EQ(script.name, "t.script");
    using A = vq::ScriptLine::Action;
    // Listed in running order, not in the order of the text: the "end" line is written before the
    // frame-21 line, so ExpectNoLog comes before ExpectLog here.
    const std::vector<A> actions{A::Press,      A::Release,      A::Move,         A::Click,
                                 A::MousePress, A::MouseRelease, A::ExpectExists, A::ExpectCount,
                                 A::ExpectAt,   A::ExpectNoLog,  A::ExpectLog};
    // An ASSERT, because the loop and the checks below index script.lines and would read past its
    // end if the parser gave fewer than eleven lines.
    ASSERT_EQ(script.lines.size(), actions.size());
    for (size_t i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(script.lines[i].action, actions[i]) << "line " << i;
    }
    const auto& lines = script.lines;
    EXPECT_EQ(lines[0].frame, 5);
    EXPECT_EQ(lines[0].lineNumber, 3);
    EXPECT_EQ(lines[0].key, vq::Key::Right);
    EXPECT_EQ(lines[1].key, vq::Key::Escape);
    // The coordinates in the sample, such as 4.5 and 4.25, have an exact binary form, so reading
    // them from text brings in no rounding to allow for.
    EXPECT_EQ(lines[2].position, vq::Vector(4.5f, -1.0f));
    EXPECT_EQ(lines[3].button, vq::MouseButton::Left);
    EXPECT_EQ(lines[4].button, vq::MouseButton::Middle);
    EXPECT_EQ(lines[5].button, vq::MouseButton::Right);
    EXPECT_EQ(lines[6].text, "gem");
    EXPECT_EQ(lines[7].count, 7);
    EXPECT_EQ(lines[8].text, "player");
    EXPECT_EQ(lines[8].position, vq::Vector(3.0f, 4.25f));
    EXPECT_EQ(lines[9].text, "load error");
    // The end line was written before the frame-21 line and still runs last.
    EXPECT_EQ(lines[10].frame, vq::ScriptLine::atEnd);
    EXPECT_EQ(lines[10].lineNumber, 12);
    // Blanks before and after the text are cut, while those inside it stay, as does the comma.
    EXPECT_EQ(lines[10].text, "picked up a gem, 7 left");
}

// The order by frame must be stable. Frames 30, 10, 30, 10, 0 with keys A, B, C, D, E give E, then
// B and D, then A and C; an unstable sort could swap B with D or A with C, and a script that
// presses and then releases within one frame would change its meaning.
TEST(ScriptParser, LinesRunByFrameAndOneFramesLinesAsWritten) {
    vq::Script script;
    std::string error;
    ASSERT_TRUE(vq::parseScript("30 press A\n10 press B\n30 press C\n10 press D\n0 press E\n", "s",
                                script, error))
        << error;
    std::vector<vq::Key> keys;
    for (const vq::ScriptLine& line : script.lines) {
        keys.push_back(line.key);
    }
    EXPECT_EQ(keys,
              (std::vector<vq::Key>{vq::Key::E, vq::Key::B, vq::Key::D, vq::Key::A, vq::Key::C}));
}

TEST(ScriptParser, EveryKeyNameReadsBackAsItsKey) {
    // Key values run without a gap from 0 to 93, and 94 is the first without a name, as the last
    // check of this test shows. A key added to the end of the enum needs both numbers moved up.
    for (int value = 0; value <= 93; ++value) {
        const auto key = static_cast<vq::Key>(value);
        const std::string name = vq::keyName(key);
        ASSERT_NE(name, "Undefined") << value;
        // The way back from name to value also shows that no two keys share a name: with a shared
        // one, at least one of the two would read back as the other.
        EXPECT_EQ(vq::keyFromName(name), key) << name;
    }
    EXPECT_EQ(vq::keyFromName("pageup"), vq::Key::PageUp);
    EXPECT_EQ(vq::keyFromName("Undefined"), vq::Key::Undefined);
    // An unknown or empty name gives Key::Undefined rather than an error, so the caller has to
    // test for that value before using the key.
    EXPECT_EQ(vq::keyFromName(""), vq::Key::Undefined);
    EXPECT_STREQ(vq::keyName(static_cast<vq::Key>(94)), "Undefined");
}

struct BadScript {
    std::string text;
    std::string error; // the whole message, place and line included
};

TEST(ScriptParser, BadLinesAreRefusedWithTheirPlaceAndWhy) {
    // The number cases cover signs, hexadecimal, nan, inf and values too large for their type:
    // 3000000000 is above the 2147483647 of a signed 32-bit count, and 1e999 is beyond a double. A
    // "#" opens a comment only at the start of a line, so after "press A" it is one word too many.
    // The last two texts pass their length, 12 and 19 bytes; without it the second would stop at
    // its zero byte. Control bytes are quoted as "?", while the byte 0xff goes through as it is.
    const std::vector<BadScript> cases{
        {"5 press NoSuchKey", "s:1: press needs the name of a key (Left, Space, A, Num1, "
                              "Escape...): \"5 press NoSuchKey\""},
        {"# fine\n5 press", "s:2: press needs the name of a key"},
        {"-5 press A", "s:1: the frame is not a whole number from 0 or \"end\""},
        {"+5 press A", "s:1: the frame is not a whole number"},
        {"0x10 press A", "s:1: the frame is not a whole number"},
        {"99999999999999999999 press A", "s:1: the frame is not a whole number"},
        {"press A", "s:1: the frame is not a whole number"},
        {"12", "s:1: nothing to do at this frame"},
        {"12 jump", "s:1: unknown action \"jump\""},
        {"12 Press A", "s:1: unknown action \"Press\""},
        {"12 press A B", "s:1: more words than press takes"},
        {"12 press A # a trailing comment", "s:1: more words than press takes"},
        {"12 move 4", "s:1: move needs a column and a row"},
        {"12 move 4 x", "s:1: move needs a column and a row"},
        {"12 move nan 4", "s:1: move needs a column and a row"},
        {"12 move 4 inf", "s:1: move needs a column and a row"},
        {"12 move 1e999 4", "s:1: move needs a column and a row"},
        {"12 click Back", "s:1: click needs a mouse button: Left, Right or Middle"},
        {"12 mouse-press", "s:1: mouse-press needs a mouse button"},
        {"end press A", "s:1: only expect lines run at \"end\""},
        {"12 expect", "s:1: expect needs exists, count, at, log or no-log"},
        {"12 expect maybe gem", "s:1: expect needs exists, count, at, log or no-log"},
        {"12 expect exists", "s:1: expect exists needs an object type"},
        {"12 expect exists gem ruby", "s:1: more words than expect takes"},
        {"12 expect count gem", "s:1: expect count needs an object type and a number"},
        {"12 expect count gem -1", "s:1: expect count needs an object type and a number"},
        {"12 expect count gem 3000000000", "s:1: expect count needs an object type and a number"},
        {"12 expect at gem 4", "s:1: expect at needs an object type, a column and a row"},
        {"12 expect log", "s:1: expect log needs the text to look for"},
        {"12 expect no-log   \t", "s:1: expect no-log needs the text to look for"},
        {std::string("12 press \x01\x02\xff", 12),
         "s:1: press needs the name of a key (Left, "
         "Space, A, Num1, Escape...): \"12 press ??\xff\""},
        {std::string("1 press A\n2 press\0B", 19), "s:2: unknown action \"press?B\" (press, "},
    };
    for (const BadScript& bad : cases) {
        vq::Script script;
        std::string error;
        EXPECT_FALSE(vq::parseScript(bad.text, "s", script, error)) << bad.text;
        // rfind from position 0 can match only at the very start, so this is a starts-with test. A
        // case may therefore give just the beginning of the message, as long as the place comes
        // first.
        EXPECT_EQ(error.rfind(bad.error, 0), 0U)
            << "script: " << bad.text << "\n  error: " << error << "\n  wanted: " << bad.error;
        EXPECT_TRUE(script.lines.empty()) << bad.text;
    }
}

TEST(ScriptParser, OverlongLinesAndEndlessScriptsAreRefused) {
    vq::Script script;
    std::string error;
    // The 13 characters before the x's take the line over the limit, to 4109 characters. Its
    // action and text are otherwise valid, so length is the sole reason to refuse it.
    const std::string longLine = "1 expect log " + std::string(vq::scriptLineLimit, 'x');
    EXPECT_FALSE(vq::parseScript(longLine, "s", script, error));
    EXPECT_EQ(error.rfind("s:1: line longer than 4096 characters: \"1 expect log xxx", 0), 0U)
        << error;
    EXPECT_NE(error.find("...\""), std::string::npos) << "the quoted line is cut: " << error;

    std::string many;
    // The "<=" makes one line more than the limit, 100001 in all. They are bare comments, so the
    // limit must count lines of the file and not just those with an action.
    for (int32_t i = 0; i <= vq::scriptLinesLimit; ++i) {
        many += "#\n";
    }
    EXPECT_FALSE(vq::parseScript(many, "s", script, error));
    EXPECT_EQ(error, "s:100001: more than 100000 lines: \"#\"");

    // Empty text is a valid script with no lines. The script and error objects of the refused
    // parses are used again, so a failure must not stand in the way of a later success.
    EXPECT_TRUE(vq::parseScript("", "s", script, error));
    EXPECT_TRUE(script.lines.empty());
}

// Script files in a private temporary folder.
class ScriptFiles : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override {
        // With an error_code remove_all reports a failure there instead of throwing, so a folder
        // that can't be fully removed does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string write(const std::string& name, const std::string& text) {
        const std::filesystem::path file = folder / name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned. Binary mode keeps the line endings just as the
        // test wrote them.
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
    // The process id keeps test processes running side by side out of each other's folder. Tests
    // within one process share the name, which works because TearDown removes the folder after
    // each test.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vq-script-test-" + std::to_string(::getpid()));
};

TEST_F(ScriptFiles, FilesAreReadLikeTextAndOnlyWhenRegular) {
    vq::Script script;
    std::string error;
    const std::string good = write("good.script", "3 press Space\n4 release Space\n");
    ASSERT_TRUE(vq::loadScript(good, script, error)) << error;
    // A loaded script is named by its path, and the same path opens the messages about its lines,
    // in the form path:line: reason.
    EXPECT_EQ(script.name, good);
    EXPECT_EQ(script.lines.size(), 2U);

    const std::string bad = write("bad.script", "3 press Space\n4 release Spice\n");
    EXPECT_FALSE(vq::loadScript(bad, script, error));
    EXPECT_EQ(error.rfind(bad + ":2: release needs the name of a key", 0), 0U) << error;

    // The long first line starts with "#" and would be skipped as a comment, yet the length limit
    // applies to it too.
    const std::string longLine = write("long.script", std::string(100000, '#') + "\n1 press A\n");
    EXPECT_FALSE(vq::loadScript(longLine, script, error));
    EXPECT_EQ(error.rfind(longLine + ":1: line longer than 4096 characters", 0), 0U) << error;

    EXPECT_FALSE(vq::loadScript((folder / "missing.script").string(), script, error));
    EXPECT_EQ(error, "cannot read " + (folder / "missing.script").string() + ": no such file");
    EXPECT_FALSE(vq::loadScript(folder.string(), script, error));
    EXPECT_EQ(error, "cannot read " + folder.string() + ": not a regular file");
    // /dev/zero can be opened and never ends, so the kind of file has to be checked before
    // reading; a loader that read up to the end first would never return.
    EXPECT_FALSE(vq::loadScript("/dev/zero", script, error));
    EXPECT_EQ(error, "cannot read /dev/zero: not a regular file");
}

// ---- Playing scripts in a running engine -------------------------------------------------------

// Writes down the keyboard and mouse events it gets, with the frame they came in.
class InputRecorder : public vq::Object {
public:
    InputRecorder() {
        setType("recorder");
        vq::EventManager& events = vq::EventManager::getInstance();
        EXPECT_EQ(events.subscribe(this, vq::stepEvent), 0);
        EXPECT_EQ(events.subscribe(this, vq::keyboardEvent), 0);
        EXPECT_EQ(events.subscribe(this, vq::mouseEvent), 0);
    }
    // Counts frames by step events: the first one takes frame from -1 to 0, and an input event is
    // noted under the number of the latest step. The last branch casts to EventMouse without a
    // test, which holds only while the constructor subscribes to these three kinds; a fourth would
    // need a branch of its own.
    int32_t eventHandler(const vq::Event& event) override {
        if (event.getType() == vq::stepEvent) {
            ++frame;
        } else if (event.getType() == vq::keyboardEvent) {
            const auto& key = static_cast<const vq::EventKeyboard&>(event);
            seen.push_back(std::to_string(frame) + " key " + vq::keyName(key.getKey()) +
                           (key.getKeyboardAction() == vq::KeyAction::Pressed ? " down" : " up"));
        } else {
            const auto& mouse = static_cast<const vq::EventMouse&>(event);
            seen.push_back(std::to_string(frame) + " mouse " +
                           std::to_string(static_cast<int>(mouse.getMouseAction())) + " " +
                           std::to_string(static_cast<int>(mouse.getMouseButton())) + " " +
                           std::to_string(mouse.getMousePosition().x) + "," +
                           std::to_string(mouse.getMousePosition().y));
        }
        return 1;
    }
    int64_t frame = -1;
    std::vector<std::string> seen;
};

class ScriptPlayerTest : public vqtest::EngineFixture {
protected:
    // EXPECT rather than ASSERT, since ASSERT returns without a value and can't be used in a
    // function that returns a Script. A bad text is marked as a failure and the test goes on.
    vq::Script script(const std::string& text) {
        vq::Script read;
        std::string error;
        EXPECT_TRUE(vq::parseScript(text, "p.script", read, error)) << error;
        return read;
    }
};

TEST_F(ScriptPlayerTest, InputsReachSubscribersAtTheirFrames) {
    auto* recorder = new InputRecorder;
    // Of the six lines the click alone becomes three events, so eight are expected. All are due by
    // frame 6, and frames(8) runs frames 0 to 7, which leaves one more frame in which a stray
    // event would show up.
    vq::ScriptPlayer player(script("1 press Left\n"
                                   "2 release Left\n"
                                   "2 move 3.5 4\n"
                                   "4 click Right\n"
                                   "5 mouse-press Middle\n"
                                   "6 mouse-release Middle\n"),
                            0);
    ASSERT_EQ(player.start(), 0);
    frames(8);
    // Button events carry the position (-1, -1), even after the move to (3.5, 4) at frame 2, and
    // the move carries -1 as its button. Both texts come from std::to_string, so they have the
    // same decimals as those the recorder writes. A click on frame 4 gives action 2, then 0, then
    // 3; frames 5 and 6 show 2 to be the press and 3 the release.
    const std::string none = std::to_string(-1.0f) + "," + std::to_string(-1.0f);
    EXPECT_EQ(recorder->seen,
              (std::vector<std::string>{
                  "1 key Left down", "2 key Left up",
                  "2 mouse 1 -1 " + std::to_string(3.5f) + "," + std::to_string(4.0f),
                  "4 mouse 2 1 " + none, "4 mouse 0 1 " + none, "4 mouse 3 1 " + none,
                  "5 mouse 2 2 " + none, "6 mouse 3 2 " + none}));
    EXPECT_EQ(player.finish(), 0);
    EXPECT_EQ(player.checkedCount(), 0);
}

TEST_F(ScriptPlayerTest, ExpectationsAreMetOrFailedAsTheWorldAndTheLogStand) {
    // Two gems, at (3, 4) and (5, 4). One object of the type at the place is enough for "expect
    // at": 5 4 is met although the other gem is elsewhere, while 4 4, between the two, fails.
    for (const float x : {3.0f, 5.0f}) {
        auto* gem = new vq::Object;
        gem->setType("gem");
        gem->setPosition(vq::Vector(x, 4.0f));
    }
    // Written before the player exists, and still found: a log expectation also looks at what was
    // logged before the script began.
    vq::LogManager::getInstance().writeLog("collision: the player picked up a gem, 7 left");
    vq::ScriptPlayer player(script("1 expect exists gem\n"           // met
                                   "1 expect exists ruby\n"          // failed
                                   "1 expect count gem 2\n"          // met
                                   "1 expect count gem 3\n"          // failed
                                   "1 expect count ruby 0\n"         // met
                                   "1 expect at gem 5 4\n"           // met
                                   "1 expect at gem 4 4\n"           // failed
                                   "1 expect log picked up a gem\n"  // met
                                   "1 expect log picked up a ruby\n" // failed
                                   "1 expect no-log load error\n"    // met
                                   "1 expect no-log 7 left\n"),      // failed
                            0);
    ASSERT_EQ(player.start(), 0);
    frames(3);
    // A failed expectation does not stop the script. All eleven lines run in frame 1, six are met
    // and five fail, and finish() adds nothing because no line is left over.
    EXPECT_EQ(player.checkedCount(), 11);
    EXPECT_EQ(player.failedCount(), 5);
    EXPECT_EQ(player.finish(), 5);
}

TEST_F(ScriptPlayerTest, TheScriptsOwnLogLinesNeverMeetALogExpectation) {
    // The failure of line 1 writes "script: ... never written ..." to the log; line 2 must not
    // find it there.
    vq::ScriptPlayer player(script("1 expect log never written\n"
                                   "2 expect log never written\n"
                                   "3 expect no-log never written\n"),
                            0);
    ASSERT_EQ(player.start(), 0);
    frames(4);
    EXPECT_EQ(player.failedCount(), 2);
    EXPECT_EQ(player.checkedCount(), 3);
}

TEST_F(ScriptPlayerTest, ExpectationsTheRunNeverReachedFailAndEndLinesRunAtTheFinish) {
    auto* gem = new vq::Object;
    gem->setType("gem");
    vq::ScriptPlayer player(script("1 expect exists gem\n"
                                   "end expect count gem 0\n"
                                   "end expect exists gem\n"
                                   "50 press A\n"
                                   "50 expect exists gem\n"),
                            0);
    ASSERT_EQ(player.start(), 0);
    // Runs frames 0 to 4, so only the frame-1 line has been checked so far; the two end lines and
    // the frame-50 expectation wait for finish().
    frames(5);
    EXPECT_EQ(player.checkedCount(), 1);
    EXPECT_EQ(player.failedCount(), 0);
    // The end lines: count 0 fails, exists is met; the frame-50 expectation was never reached.
    // The key of frame 50 was not sent either, which is no failure.
    EXPECT_EQ(player.finish(), 2);
    // One check from the run plus three from finish(). An expectation that was never reached
    // counts as checked and failed, so a run that ends too early can't pass unnoticed.
    EXPECT_EQ(player.checkedCount(), 4);
}

TEST_F(ScriptPlayerTest, TheFrameLimitEndsTheLoopAfterItsLastFrame) {
    vq::ScriptPlayer player(vq::Script(), 4);
    // An empty script is enough to start a player, so a frame limit works without any script
    // lines.
    ASSERT_EQ(player.start(), 0);
    frames(3); // frames 0, 1, 2
    EXPECT_FALSE(vq::GameManager::getInstance().isGameOver());
    frame(); // frame 3, the fourth
    EXPECT_TRUE(vq::GameManager::getInstance().isGameOver());
}

// ---- Whole runs through runEngine --------------------------------------------------------------

bool hasLine(const std::string& text, const std::string& line) {
    // The newline put in front lets the first line of the text match like the others. Only whole
    // lines count: "ab\n" has the line "ab" but not "b", and a last line without its newline is
    // not found.
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

class RunEngineTest : public ScriptFiles {
protected:
    // runEngine with these arguments after the program's name; what it printed on the standard
    // error goes into errors.
    int run(
        std::vector<std::string> arguments,
        const std::function<vq::StartStatus()>& start = [] { return vq::StartStatus(); }) {
        // The program's name goes in before any pointer is taken. argv points into the strings of
        // this vector, so growing it after the loop could move them and leave the pointers
        // dangling.
        arguments.insert(arguments.begin(), "game");
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        // The null pointer ends argv as it does for main, and is left out of the count, which
        // comes from arguments.
        argv.push_back(nullptr);
        ::testing::internal::CaptureStderr();
        const int code = vq::runEngine(static_cast<int>(arguments.size()), argv.data(), start);
        // Each run replaces errors, so a test has to look at it before calling run again.
        errors = ::testing::internal::GetCapturedStderr();
        return code;
    }
    std::string errors;
};

// Counts its kind while it lives, and ends the game at its first step when asked to.
class Counted : public vq::Object {
public:
    explicit Counted(bool endAtOnce = false) {
        setType("counted");
        ++alive;
        if (endAtOnce) {
            // Subscribing only on request lets a test create a Counted that has no effect on the
            // loop.
            EXPECT_EQ(vq::EventManager::getInstance().subscribe(this, vq::stepEvent), 0);
        }
    }
    ~Counted() override { --alive; }
    int32_t eventHandler(const vq::Event& event) override {
        if (event.getType() != vq::stepEvent) {
            return 0;
        }
        vq::GameManager::getInstance().setGameOver(true);
        return 1;
    }
    // Shared by all the objects and never set back, so it returns to 0 only if each Counted has
    // been deleted; one left over from a test would upset the later checks.
    static inline int alive = 0;
};

TEST_F(RunEngineTest, AFailedStartEndsBeforeTheFirstFrameWithItsCodeAndReason) {
    int frames = 0;
    ::testing::internal::CaptureStderr();
    const int code = vq::runEngine([&frames]() -> vq::StartStatus {
        new Counted;
        // This one does listen for steps. If a frame ran in spite of the failed start, it would
        // call for the game to end, and the step count compared below would differ.
        EXPECT_EQ(vq::EventManager::getInstance().subscribe(new Counted, vq::stepEvent), 0);
        // Taken inside the start function, because the manager outlives single runs and its count
        // need not have been 0 before this one.
        frames = vq::GameManager::getInstance().getStepCount();
        return vq::StartStatus::failed("cannot load bird.sprite", 7);
    });
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 7);
    // The window system may have had its say before; the reason is a line of its own.
    EXPECT_TRUE(hasLine(stderrText, "the game could not start: cannot load bird.sprite"))
        << stderrText;
    EXPECT_EQ(Counted::alive, 0) << "the shut-down deletes what the start function made";
    EXPECT_EQ(vq::GameManager::getInstance().getStepCount(), frames) << "no frame ran";
    EXPECT_FALSE(vq::GameManager::getInstance().isStarted());
    EXPECT_FALSE(vq::WorldManager::getInstance().isStarted());

    // Codes outside 1 to 255 become 1. A failure must not look like success: 0 means success by
    // itself, and 256 would reach a POSIX parent process as 0, because only the low eight bits are
    // passed on.
    for (const int odd : {0, -3, 256}) {
        EXPECT_EQ(vq::StartStatus::failed("x", odd).getExitCode(), 1) << odd;
    }
    EXPECT_EQ(vq::StartStatus::ok().getExitCode(), 0);
}

TEST_F(RunEngineTest, AStartThatSucceedsRunsTheLoopAsBefore) {
    EXPECT_EQ(vq::runEngine([] {
                  new Counted(true);
                  return vq::StartStatus::ok();
              }),
              0);
    // The object ends the game in its first step, so exactly one frame is counted.
    EXPECT_EQ(vq::GameManager::getInstance().getStepCount(), 1);
    // A start function that returns nothing is accepted as well and counts as a success, so the
    // loop runs and the code is 0.
    EXPECT_EQ(vq::runEngine([] { new Counted(true); }), 0); // the start function of old
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RunEngineTest, BadCommandLinesEndWithCodeTwoBeforeAnyWindow) {
    const std::string bad = write("bad.script", "1 press Nope\n");
    const std::string fine = write("fine.script", "1 press A\n");
    // Each case pairs the arguments with the beginning of the expected message. The test makes no
    // file called r or s; those cases are about options that can't be combined or a bad speed, and
    // must be refused for that reason.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--bogus"}, "unknown option --bogus\n"},
        {{"--frames"}, "no value for --frames\n"},
        {{"--frames", "0"}, "--frames needs a whole number of frames from 1, not \"0\"\n"},
        {{"--frames", "-4"}, "--frames needs a whole number of frames from 1, not \"-4\"\n"},
        {{"--frames", "12x"}, "--frames needs a whole number of frames from 1, not \"12x\"\n"},
        {{"--script", bad}, bad + ":1: press needs the name of a key"},
        {{"--script", folder.string()}, "cannot read " + folder.string() + ": not a regular"},
        {{"--replay-speed", "2"}, "--replay-speed goes with --replay\n"},
        {{"--replay", "r", "--replay-speed", "0"}, "--replay-speed needs a number above 0"},
        {{"--replay", "r", "--record", "s"}, "--replay plays a record alone"},
        {{"--script", fine, "--record", "s"}, "--record cannot go with --script"},
        {{"--chaos", "1"}, "--chaos needs --frames"},
        {{"--chaos", "-1", "--frames", "9"}, "--chaos needs a seed from 0 to 4294967295"},
    };
    for (const auto& [arguments, message] : cases) {
        bool started = false;
        EXPECT_EQ(run(arguments,
                      [&started] {
                          started = true;
                          return vq::StartStatus();
                      }),
                  2)
            << arguments[0];
        EXPECT_FALSE(started) << arguments[0];
        // The message has to be the very first thing on the standard error, so nothing may have
        // been printed ahead of it. The usage line must follow in every case.
        EXPECT_EQ(errors.rfind(message, 0), 0U) << errors;
        EXPECT_NE(errors.find("usage: game [--frames N] [--script FILE] [--record FILE] [--replay "
                              "FILE [--replay-speed X]]\n"),
                  std::string::npos);
    }
}

TEST_F(RunEngineTest, AScriptedRunEndsWithZeroOrThreeAsItsExpectationsGo) {
    const auto start = [] {
        auto* thing = new vq::Object;
        thing->setType("thing");
        thing->setPosition(vq::Vector(2.0f, 3.0f));
        return vq::StartStatus();
    };
    const std::string good = write("good.script", "2 expect at thing 2 3\n"
                                                  "end expect count thing 1\n");
    // Five frames are 0 to 4, so the frame-2 line is checked during the loop and the end line
    // after it, while the object still exists. With both met the code is 0 and no "script:" line
    // is printed.
    EXPECT_EQ(run({"--frames", "5", "--script", good}, start), 0) << errors;
    EXPECT_EQ(errors.find("script:"), std::string::npos) << errors;
    EXPECT_EQ(vq::GameManager::getInstance().getStepCount(), 5);

    // Two ways to fail in one run: at frame 2 there is one thing instead of two, and frame 9 lies
    // beyond the last frame, 4. The code is 3 however many expectations fail; the messages tell
    // them apart.
    const std::string failing = write("failing.script", "2 expect count thing 2\n"
                                                        "9 expect exists thing\n");
    EXPECT_EQ(run({"--script", failing, "--frames", "5"}, start), 3);
    EXPECT_NE(errors.find(failing + ":1: failed at frame 2: expected 2 objects of type thing, "
                                    "found 1\n"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find(failing + ":2: failed at frame 9: never checked: the run ended after "
                                    "frame 4\n"),
              std::string::npos)
        << errors;

    // Without options it is the plain run; a failed start keeps its own code in a scripted run.
    EXPECT_EQ(run({},
                  [] {
                      // No frame limit is given here, so the object itself has to end the loop.
                      new Counted(true);
                      return vq::StartStatus();
                  }),
              0);
    // The code of the failed start, 4, wins over the 3 for failed expectations, although the
    // script's own checks never got their frames.
    EXPECT_EQ(run({"--script", good}, [] { return vq::StartStatus::failed("no assets", 4); }), 4);
    EXPECT_TRUE(hasLine(errors, "the game could not start: no assets")) << errors;
}

} // namespace

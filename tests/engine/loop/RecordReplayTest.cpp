/*
 * Plays a small timer-driven game through runEngine and checks that its runs repeat: exact runs
 * against each other, a recorded run against its replay, and edited records against the expected
 * messages and exit codes. The game writes what it did into the global trace, because its objects
 * are gone once runEngine returns. Each call of run clears the trace and captures both output
 * streams, so a test copies what it needs before the next run. Records are text, which lets the
 * tests change a single line to cause a divergence or a refusal.
 */
#include "engine/core/Random.hpp"
#include "engine/core/RunInputs.hpp"
#include "engine/core/detail/RunTape.hpp"
#include "engine/display/Color.hpp"
#include "engine/events/EventManager.hpp"
#include "engine/events/EventStep.hpp"
#include "engine/events/TimerEvent.hpp"
#include "engine/events/TimerManager.hpp"
#include "engine/loop/GameEntry.hpp"
#include "engine/loop/GameManager.hpp"
#include "engine/world/Object.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// What the test game did in its last run, read after runEngine has deleted its objects.
struct Trace {
    std::vector<int> columns; // the mover's column at each frame's step event, by frame
    // Set on creation and at each tick. Timers go after the step event, so a tick in the last
    // frame puts this one cell ahead of the last entry in columns.
    int finalColumn = -1;
    uint32_t seed = 0;
    // Lets a test prove that the start function was never called, as for a refused record.
    int starts = 0;
    bool replayingAtStart = false;
};
Trace trace;

constexpr const char* moverTimer = "mover-step";
// Three frames of 33 ms, so on the exact clock the timer is due in every third frame.
constexpr int moverPeriodMs = 99;
constexpr int moverRow = 5;
constexpr int32_t firstColumn = 2;
constexpr int32_t lastColumn = 20;

// Uses a fresh generator each time, so the column depends on the seed alone. The game places its
// mover with this, and the tests work out the same column from the seed in the trace.
int32_t startColumn(uint32_t seed) {
    vq::Random random(seed);
    return random.between(firstColumn, lastColumn);
}

// Moves one cell right on every tick of its timer, and ends the game after stopAfter of its own
// steps when that is above 0.
class Mover : public vq::Object {
public:
    Mover(int32_t column, int stopAfterSteps) : stopAfter(stopAfterSteps) {
        setType("mover");
        setPosition(vq::Vector(static_cast<float>(column), static_cast<float>(moverRow)));
        EXPECT_EQ(setGlyph('@', vq::White), 0);
        EXPECT_EQ(vq::EventManager::getInstance().subscribe(this, vq::timerEvent), 0);
        EXPECT_EQ(vq::EventManager::getInstance().subscribe(this, vq::stepEvent), 0);
        trace.finalColumn = column;
    }

    int32_t eventHandler(const vq::Event& event) override {
        if (event.getType() == vq::timerEvent) {
            if (static_cast<const vq::TimerEvent&>(event).getName() != moverTimer) {
                return 0;
            }
            setPosition(getPosition() + vq::Vector(1.0f, 0.0f));
            trace.finalColumn = static_cast<int>(getPosition().getX());
            return 1;
        }
        if (event.getType() == vq::stepEvent) {
            // Taken at the step event, before this frame's timers, so a tick shows up in the entry
            // of the next frame.
            trace.columns.push_back(static_cast<int>(getPosition().getX()));
            // The count is 1 at the first comparison, so a stopAfter of 0 is never met and the run
            // must end some other way.
            if (++steps == stopAfter) {
                vq::GameManager::getInstance().setGameOver(true);
            }
            return 1;
        }
        return 0;
    }

private:
    int stopAfter;
    int steps = 0;
};

// Plays the test game: a mover on a seeded start cell, moved by a repeating timer started here.
std::function<vq::StartStatus()> moverGame(int stopAfter = 0) {
    // Captured by value, because the returned function is called after moverGame has returned.
    return [stopAfter] {
        ++trace.starts;
        trace.replayingAtStart = vq::isReplaying();
        // The name goes into the record along with the number, as in \"0 seed start 7\", and a
        // replay looks the seed up again.
        trace.seed = vq::drawSeed("start");
        new Mover(startColumn(trace.seed), stopAfter);
        if (vq::TimerManager::getInstance().addTimer(moverTimer, moverPeriodMs, true) != 0) {
            return vq::StartStatus::failed("cannot start the mover's timer");
        }
        return vq::StartStatus::ok();
    };
}

bool hasLineStarting(const std::string& text, const std::string& start) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Searching backwards from position 0 can match only at the very start of the line, which
        // makes this a prefix test.
        if (line.rfind(start, 0) == 0) {
            return true;
        }
    }
    return false;
}

class RecordReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder);
        // This name and version appear in the record's game line and are compared on replay, so
        // the header checks below depend on them.
        vq::setGameIdentity("recordtest", "1.0");
        trace = Trace();
    }
    void TearDown() override {
        std::error_code ignored;
        // The overload with an error code doesn't throw, so a folder that can't be removed doesn't
        // fail the test.
        std::filesystem::remove_all(folder, ignored);
    }

    // The scripted runEngine with these arguments after the program's name; the standard error
    // and output go into errors and output.
    int run(std::vector<std::string> arguments, const std::function<vq::StartStatus()>& start) {
        trace = Trace();
        arguments.insert(arguments.begin(), "game");
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            // The pointers lead into the strings of arguments, so that vector must not change
            // until runEngine has returned.
            argv.push_back(argument.data());
        }
        // Ends argv with a null as main's argv does; the count passed below comes from arguments
        // and leaves it out.
        argv.push_back(nullptr);
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        const int code = vq::runEngine(static_cast<int>(arguments.size()), argv.data(), start);
        output = ::testing::internal::GetCapturedStdout();
        errors = ::testing::internal::GetCapturedStderr();
        return code;
    }

    std::string path(const std::string& name) const { return (folder / name).string(); }
    std::string write(const std::string& name, const std::string& text) const {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when the path is returned.
        std::ofstream(path(name), std::ios::binary) << text;
        return path(name);
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string errors;
    std::string output;
    // The process id keeps test processes that run at the same time out of each other's files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vq-record-test-" + std::to_string(::getpid()));
};

// The record's lines with those for which change gives true replaced by what it left there.
std::string changeLines(const std::string& text,
                        const std::function<bool(std::string& line)>& change) {
    std::istringstream lines(text);
    std::string changed;
    bool any = false;
    for (std::string line; std::getline(lines, line);) {
        // Once one line has been changed, change isn't asked again, so the result differs from the
        // record in a single line.
        if (!any && change(line)) {
            any = true;
        }
        changed += line + "\n";
    }
    // Without this check a new record format could leave the text as it was, and the test would
    // replay an unchanged record.
    EXPECT_TRUE(any) << "no line to change in\n" << text;
    return changed;
}

// A hash line's digits with the first one changed.
bool flipFirstHashDigit(std::string& line, size_t at) {
    // A 0 becomes 1 and any other digit becomes 0, so the result always differs from what was
    // there.
    line[at] = line[at] == '0' ? '1' : '0';
    return true;
}

TEST_F(RecordReplayTest, AnExactRunPutsATimerDrivenObjectAtTheSameCellsEveryTime) {
    // The clock reads 0 in the start function and 33 ms more at each frame's start, and the
    // timers go after the step event: a 99 ms timer from the start fires in frames 2, 5, 8, ...,
    // so frame F's step sees F / 3 moves.
    uint32_t firstSeed = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_EQ(run({"--frames", "12"}, moverGame()), 0) << errors;
        ASSERT_EQ(trace.columns.size(), 12U);
        if (attempt == 0) {
            firstSeed = trace.seed;
        }
        EXPECT_EQ(trace.seed, firstSeed) << "an exact run draws a fixed seed";
        const int start = startColumn(trace.seed);
        for (int frame = 0; frame < 12; ++frame) {
            // Whole-number division: frame 2 still shows the start cell, frames 3 to 5 show one
            // move and frame 6 shows two.
            EXPECT_EQ(trace.columns[frame], start + frame / 3)
                << "frame " << frame << ", attempt " << attempt;
        }
        EXPECT_EQ(trace.finalColumn, start + 4) << "frame 11 moved it a fourth time";
    }

    // The same through a script's expectations, on either side of each firing.
    const int start = startColumn(firstSeed);
    std::string lines;
    // Each pair is the frame in which the timer fires and the one after it: frame 2 expects the
    // start column and frame 3 the next one.
    for (const int frame : {2, 3, 5, 6, 8, 9}) {
        lines += std::to_string(frame) + " expect at mover " + std::to_string(start + frame / 3) +
                 " " + std::to_string(moverRow) + "\n";
    }
    EXPECT_EQ(run({"--frames", "12", "--script", write("exact.script", lines)}, moverGame()), 0)
        << errors;
    // Asks for the first move one frame too soon, so the expectation must fail, with exit code 3.
    const std::string early = "2 expect at mover " + std::to_string(start + 1) + " 5\n";
    EXPECT_EQ(run({"--frames", "12", "--script", write("early.script", early)}, moverGame()), 3)
        << "the first tick must not come before frame 2";
}

TEST_F(RecordReplayTest, ARunRecordedOnTheRealClockReplaysToTheSameEnd) {
    const std::string file = path("real.record");
    // There is no frame limit here, so the mover ends the game itself after 40 steps.
    ASSERT_EQ(run({"--record", file}, moverGame(40)), 0) << errors;
    // Copied because the replay's call of run clears the global trace.
    const Trace recorded = trace;
    ASSERT_EQ(recorded.columns.size(), 40U);
    EXPECT_GT(recorded.finalColumn, startColumn(recorded.seed)) << "the timer ran";
    const std::string text = read("real.record");
    // The header has to stand at the very start of the file, hence the search that looks only at
    // position 0.
    EXPECT_EQ(text.rfind("velquon-record 1\nengine " +
                             std::string(vq::detail::engineVersionText()) +
                             "\ngame recordtest 1.0\n",
                         0),
              0U)
        << text;
    // The line breaks on both sides make this match a whole line, so a longer seed that begins
    // with the same digits doesn't count.
    EXPECT_NE(text.find("\n0 seed start " + std::to_string(recorded.seed) + "\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n29 hash "), std::string::npos) << text;
    // The end line carries the number of frames, 40, while the last frame itself is number 39.
    EXPECT_NE(text.find("\n40 end "), std::string::npos) << text;

    // This mover has no stop of its own, so the end after 40 frames has to come from the record.
    ASSERT_EQ(run({"--replay", file}, moverGame()), 0) << errors;
    EXPECT_TRUE(trace.replayingAtStart);
    EXPECT_NE(output.find("replayed 40 frames of " + file), std::string::npos) << output;
    EXPECT_EQ(trace.seed, recorded.seed);
    EXPECT_EQ(trace.columns, recorded.columns);
    EXPECT_EQ(trace.finalColumn, recorded.finalColumn);
    EXPECT_FALSE(vq::isReplaying()) << "the replay ends with the run";
}

TEST_F(RecordReplayTest, AChangedRecordDivergesAtTheFrameOfTheChange) {
    // Seventy frames give a record with a hash line at frame 59 and an end line at 70, both of
    // which the cases below change.
    ASSERT_EQ(run({"--record", path("exact.record"), "--frames", "70"}, moverGame()), 0) << errors;
    const std::string text = read("exact.record");
    const uint32_t seed = trace.seed;
    ASSERT_EQ(run({"--replay", path("exact.record")}, moverGame()), 0) << errors;
    EXPECT_NE(output.find("replayed 70 frames"), std::string::npos) << output;

    // Another seed that moves the start cell, so the frames show it.
    uint32_t otherSeed = seed + 1;
    // Different seeds can give the same column, and such a seed would leave the shown cells as
    // they were.
    while (startColumn(otherSeed) == startColumn(seed)) {
        ++otherSeed;
    }
    const std::string seedLine = "0 seed start " + std::to_string(seed);
    struct Case {
        const char* what;
        std::function<bool(std::string&)> change;
        std::string firstLine;
    };
    const std::vector<Case> cases{
        {"another seed",
         [&](std::string& line) {
             if (line != seedLine) {
                 return false;
             }
             line = "0 seed start " + std::to_string(otherSeed);
             return true;
         },
         // The start cell shows from the first frame on, and the frame is named, not the hash
         // line that found it.
         "replay diverged at frame 0: the shown cells differ from the record's (hash "},
        {"a hash changed",
         [](std::string& line) {
             // The prefix is 8 characters long, so index 8 is the first digit of the hash.
             return line.rfind("59 hash ", 0) == 0 && flipFirstHashDigit(line, 8);
         },
         "replay diverged at frame 59: the shown cells differ from the record's (hash "},
        {"the end's hash changed",
         [](std::string& line) {
             // The end line counts 70 frames, so a difference there is reported for frame 69, the
             // last one shown.
             return line.rfind("70 end ", 0) == 0 && flipFirstHashDigit(line, 7);
         },
         "replay diverged at frame 69: the shown cells differ at the end"},
        {"the seed gone",
         [&](std::string& line) {
             if (line != seedLine) {
                 return false;
             }
             // The line is turned into a # line instead of being removed; the replay is expected
             // to report the seed as missing, not the line as malformed.
             line = "# no seed";
             return true;
         },
         "replay diverged at frame 0: the run drew the seed \"start\" where the record has none"},
    };
    for (const Case& test : cases) {
        const std::string changed = write("changed.record", changeLines(text, test.change));
        EXPECT_EQ(run({"--replay", changed}, moverGame()), vq::replayDivergedExitCode)
            << test.what << "\n"
            << errors;
        EXPECT_TRUE(hasLineStarting(errors, test.firstLine)) << test.what << "\n" << errors;
        // A diverged replay must not print the success line as well.
        EXPECT_EQ(output.find("replayed"), std::string::npos) << test.what << "\n" << output;
    }
}

TEST_F(RecordReplayTest, ARecordOfAnotherEngineOrGameIsRefusedBeforeTheGameStarts) {
    ASSERT_EQ(run({"--record", path("good.record"), "--frames", "3"}, moverGame()), 0) << errors;
    const std::string text = read("good.record");
    // Taken from the running engine, so the expected texts stay right when its version changes.
    const std::string engine = vq::detail::engineVersionText();
    struct Case {
        std::string from;
        std::string to;
        std::string message;
    };
    const std::vector<Case> cases{
        {"engine " + engine, "engine 0.0.1-other",
         "recorded with velquon 0.0.1-other, this is velquon " + engine},
        {"game recordtest 1.0", "game othergame 1.0",
         "a record of othergame 1.0, this is recordtest 1.0"},
        {"game recordtest 1.0", "game recordtest 2.0",
         "a record of recordtest 2.0, this is recordtest 1.0"},
        {"velquon-record 1", "velquon-record 9", "the record's format version 9"},
    };
    for (const Case& test : cases) {
        const std::string changed =
            write("changed.record", changeLines(text, [&](std::string& line) {
                      // Compares whole lines, so only the header line meant by the case is
                      // replaced.
                      if (line != test.from) {
                          return false;
                      }
                      line = test.to;
                      return true;
                  }));
        // A refusal ends with exit code 2 and names the mismatch on the standard error.
        EXPECT_EQ(run({"--replay", changed}, moverGame()), 2) << test.to << "\n" << errors;
        EXPECT_NE(errors.find(test.message), std::string::npos) << test.to << "\n" << errors;
        // The trace was cleared at the beginning of run, so a 0 here belongs to this replay and
        // not to the recording before it.
        EXPECT_EQ(trace.starts, 0) << test.to << ": the game must not start";
    }
}

} // namespace

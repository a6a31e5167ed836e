/*
 * Checks the state that the builder and its worker share during one run: the stage, the error log,
 * the timer and the flags for stopped and finished. Timer tests set a start time in the past
 * instead of sleeping.
 */
#include "game/mapgen/GenerationRun.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using nivlet::GenerationRun;
using nivlet::MapStage;
using nivlet::stageValue;
using namespace std::chrono_literals;

class GenerationRunTest : public ::testing::Test {
protected:
    void SetUp() override { run.replaceGenerationLog(false); }
    // Needs a log in the run, which SetUp provides; a new run has none.
    std::vector<std::string> errors() const { return run.getGenerationLog()->errors(); }

    GenerationRun run;
};

TEST_F(GenerationRunTest, ReportErrorRecordsTheMessageAndFailsTheRun) {
    run.setStage(MapStage::Generating);
    EXPECT_FALSE(run.failed());
    // The fixed result of -1 lets a caller report an error and return in one statement.
    EXPECT_EQ(run.reportError("drawSquare: error 0 map empty!"), -1);
    EXPECT_EQ(run.getStage(), stageValue(MapStage::GenerationError));
    EXPECT_TRUE(run.failed());
    EXPECT_EQ(errors(), std::vector<std::string>{"drawSquare: error 0 map empty!"});
}

TEST(GenerationRunWithoutLogTest, AnErrorStillFailsTheRun) {
    GenerationRun run;
    ASSERT_EQ(run.getGenerationLog(), nullptr);
    // With no log the message is lost, but the stage must still change.
    EXPECT_EQ(run.reportError("lost"), -1);
    EXPECT_EQ(run.getStage(), stageValue(MapStage::GenerationError));
}

TEST_F(GenerationRunTest, AStoppedRunNeitherReadsNorWritesItsStageOrTimer) {
    run.setStage(MapStage::WaitingForThreadExit);
    // Five seconds against a limit of one unit would count as timed out, so the false below can
    // only come from the stop.
    run.setTimer(1, GenerationRun::Clock::now() - 5s);
    run.markStopped();

    EXPECT_TRUE(run.isStopped());
    EXPECT_EQ(run.getStage(), 0);
    run.setStage(MapStage::Done);
    run.reportError("late");
    EXPECT_EQ(run.getStage(), 0);
    EXPECT_FALSE(run.timedOut());
    EXPECT_EQ(run.elapsedMicros(), 0);
    // The message itself is still kept: the builder prints it when it reports the run.
    EXPECT_EQ(errors(), std::vector<std::string>{"late"});
}

TEST_F(GenerationRunTest, TimeLimitCountsInUnitsOf990Milliseconds) {
    const auto now = GenerationRun::Clock::now();
    // The limit is inclusive. The clock can only have moved on since now was read, so at least 990
    // ms have passed.
    run.setTimer(1, now - 990ms);
    EXPECT_TRUE(run.timedOut());
    run.setTimer(2, now - 1980ms);
    EXPECT_TRUE(run.timedOut());
    // Far enough below the limit that a slow machine cannot reach it during the test.
    run.setTimer(2, now - 1400ms);
    EXPECT_FALSE(run.timedOut());
    EXPECT_GE(run.elapsedMicros(), 1400000);
    // Moves the start to the present, so the 1400 ms set above no longer count.
    run.restartTimer();
    EXPECT_LT(run.elapsedMicros(), 1400000);
}

TEST_F(GenerationRunTest, OnlyAWatchedRunRunsOutOfTime) {
    run.setTimer(1, GenerationRun::Clock::now() - 5s);
    EXPECT_FALSE(run.runOutOfTime());
    run.setWatchClock(true);
    EXPECT_TRUE(run.runOutOfTime());
    // The worker's last act ends the watch.
    run.setThreadFinished();
    EXPECT_FALSE(run.runOutOfTime());
}

TEST_F(GenerationRunTest, ResetStartsAFreshRun) {
    run.reportError("old run");
    run.setGenerationMicros(1234);
    run.setThreadFinished();
    run.setTimer(1, GenerationRun::Clock::now() - 5s);

    run.reset(true);

    ASSERT_NE(run.getGenerationLog(), nullptr);
    EXPECT_TRUE(run.getGenerationLog()->isDebug());
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(run.getGenerationMicros(), 0);
    EXPECT_FALSE(run.isThreadFinished());
    // No timeout is stored until the next run sets one, and the timer starts again.
    EXPECT_TRUE(run.timedOut());
    // The old start lay five seconds back, so a smaller value proves that the timer was restarted.
    EXPECT_LT(run.elapsedMicros(), 5000000);
}

} // namespace

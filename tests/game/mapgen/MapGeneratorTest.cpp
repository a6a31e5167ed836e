#include "game/mapgen/MapGenerator.hpp"

#include "tests/game/mapgen/MapGenTestSupport.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace {

using nivlet::MapStage;
using nivlet::stageValue;
using nivlet::test::TestGenerator;
using namespace std::chrono_literals;

TEST(MapGeneratorTest, ReportErrorRecordsTheMessageAndFailsTheRun) {
    TestGenerator generator;
    generator.setStage(MapStage::Generating);
    EXPECT_EQ(generator.reportError("drawSquare: error 0 map empty!"), -1);
    EXPECT_EQ(generator.getStage(), stageValue(MapStage::GenerationError));
    EXPECT_EQ(generator.errors(), std::vector<std::string>{"drawSquare: error 0 map empty!"});
}

TEST(MapGeneratorTest, WithoutALogAnErrorStillFailsTheRun) {
    nivlet::MapGenerator generator;
    ASSERT_EQ(generator.getGenerationLog(), nullptr);
    EXPECT_EQ(generator.reportError("lost"), -1);
    EXPECT_EQ(generator.getStage(), stageValue(MapStage::GenerationError));
}

TEST(MapGeneratorTest, AStoppedGeneratorNeitherReadsNorWritesItsStageOrTimer) {
    TestGenerator generator;
    generator.setStage(MapStage::WaitingForThreadExit);
    generator.setTimer(1, nivlet::MapGenerator::Clock::now() - 5s);
    generator.markStopped();

    EXPECT_TRUE(generator.isStopped());
    EXPECT_EQ(generator.getStage(), 0);
    generator.setStage(MapStage::Done);
    generator.reportError("late");
    EXPECT_EQ(generator.getStage(), 0);
    EXPECT_FALSE(generator.timedOut());
    EXPECT_EQ(generator.elapsedMicros(), 0);
    // The message itself is still kept: the builder prints it when it reports the run.
    EXPECT_EQ(generator.errors(), std::vector<std::string>{"late"});
}

TEST(MapGeneratorTest, TimeLimitCountsInUnitsOf990Milliseconds) {
    TestGenerator generator;
    const auto now = nivlet::MapGenerator::Clock::now();
    generator.setTimer(1, now - 990ms);
    EXPECT_TRUE(generator.timedOut());
    generator.setTimer(2, now - 1980ms);
    EXPECT_TRUE(generator.timedOut());
    // Far enough below the limit that a slow machine cannot reach it during the test.
    generator.setTimer(2, now - 1400ms);
    EXPECT_FALSE(generator.timedOut());
    EXPECT_GE(generator.elapsedMicros(), 1400000);
    generator.restartTimer();
    EXPECT_LT(generator.elapsedMicros(), 1400000);
}

TEST(MapGeneratorTest, PrepareRunStartsAFreshRun) {
    TestGenerator generator;
    generator.reportError("old run");
    std::mt19937& engine = generator.getRandomEngine();
    engine.discard(10);

    nivlet::MapSettings settings = nivlet::gameMapSettings();
    settings.seed = 77;
    settings.debugMaps = 1;
    generator.prepareRun(settings);

    EXPECT_EQ(generator.getStage(), stageValue(MapStage::Generating));
    EXPECT_FALSE(generator.isThreadFinished());
    EXPECT_EQ(generator.getGenerationMicros(), 0);
    EXPECT_TRUE(generator.getFinishedGrid().empty());
    EXPECT_EQ(generator.getWorkingSettings().seed, 77u);
    ASSERT_NE(generator.getGenerationLog(), nullptr);
    EXPECT_TRUE(generator.getGenerationLog()->isDebug());
    EXPECT_TRUE(generator.errors().empty());
    std::mt19937 reference(5489u);
    EXPECT_EQ(engine(), reference());
}

} // namespace

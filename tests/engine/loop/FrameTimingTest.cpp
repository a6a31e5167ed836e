/*
 * Checks how many milliseconds a frame should sleep, given its budget in milliseconds and the work
 * already done in nanoseconds.
 */
#include "engine/loop/FrameTiming.hpp"

#include <gtest/gtest.h>

namespace {

struct SleepCase {
    int64_t workNanos;
    int64_t expectedSleepMs;
};

class FrameSleepTest : public ::testing::TestWithParam<SleepCase> {};

// Work is cut to whole milliseconds before it is subtracted: 32'999'999 ns counts as 32 and leaves
// 1 of 33. Work over the budget gives 0.
TEST_P(FrameSleepTest, SleepsOnlyTheWholeMillisecondsLeft) {
    EXPECT_EQ(vq::frameSleepMillis(33, GetParam().workNanos), GetParam().expectedSleepMs);
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameSleepTest,
                         ::testing::Values(SleepCase{0, 33}, SleepCase{10'000'000, 23},
                                           SleepCase{32'900'000, 1}, SleepCase{32'999'999, 1},
                                           SleepCase{33'000'000, 0}, SleepCase{50'000'000, 0},
                                           SleepCase{999'999, 33}));

TEST(FrameSleep, StoppedGameManagerFrameTimeNeverSleeps) {
    EXPECT_EQ(vq::frameSleepMillis(0, 0), 0);
    EXPECT_EQ(vq::frameSleepMillis(-1, 0), 0);
}

} // namespace

/*
 * Pins the stage texts at both ends of the range, 0 and 12, and the fallback text for the numbers
 * just outside it.
 */
#include "game/mapgen/MapStage.hpp"

#include <gtest/gtest.h>

namespace {

TEST(MapStageTest, TextsAtAndBeyondTheEnds) {
    EXPECT_STREQ(nivlet::mapStageText(0), "stage error done!");
    EXPECT_STREQ(nivlet::mapStageText(1), "map generation ERROR!");
    EXPECT_STREQ(nivlet::mapStageText(12), "done!");
    EXPECT_STREQ(nivlet::mapStageText(-1), "unknown state!");
    EXPECT_STREQ(nivlet::mapStageText(13), "unknown state!");
}

} // namespace

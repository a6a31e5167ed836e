/*
 * Checks the grid helpers on small hand-written maps, where each text row runs along x but the
 * grid is stored as columns, so a tile is read as grid[x][y].
 */
#include "game/mapgen/MapGrid.hpp"

#include "tests/game/mapgen/MapGenTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using nivlet::test::gridFromRows;

TEST(MapGridTest, DebugTextHasOneLinePerRowAndTwoCharactersPerTile) {
    const nivlet::MapGrid grid = gridFromRows({"#.@", "OE#"});
    EXPECT_EQ(nivlet::debugMapText(grid), "##..@@\n/\\EE##\n");
}

TEST(MapGridTest, IdsWithoutAPictureAddNothing) {
    nivlet::MapGrid grid = gridFromRows({"#.", ".#"});
    // Neither 0 nor Filled has a picture, so each row loses one of its two tiles and keeps only
    // the two characters of the open one.
    grid[0][0] = 0;
    grid[1][1] = nivlet::tileValue(nivlet::TileId::Filled);
    EXPECT_EQ(nivlet::debugMapText(grid), "..\n..\n");
    EXPECT_STREQ(nivlet::tileDebugText(7), "");
}

TEST(MapGridTest, NewGridIsFilledColumnByColumn) {
    const nivlet::MapGrid grid = nivlet::makeGrid(3, 2, 2);
    ASSERT_EQ(grid.size(), 3u);
    for (const auto& column : grid) {
        EXPECT_EQ(column, (std::vector<int32_t>{2, 2}));
    }
    EXPECT_TRUE(nivlet::makeGrid(0, 5, 2).empty());
}

TEST(MapGridTest, UniformColumns) {
    nivlet::MapGrid grid = nivlet::makeGrid(3, 2, 2);
    EXPECT_TRUE(nivlet::hasUniformColumns(grid));
    grid[2].pop_back();
    EXPECT_FALSE(nivlet::hasUniformColumns(grid));
}

} // namespace

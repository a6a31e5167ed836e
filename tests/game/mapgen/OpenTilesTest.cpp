/*
 * Checks the flood fill, the listing and counting of open tiles, and the random choice among them.
 * The order of the points is part of the contract: fills list tiles as they are reached, listings
 * go column by column, and shuffled lists must use the engine exactly as a plain shuffle does. The
 * flood fill is also compared with a simple queue version on random maps. Failures give an empty
 * list, -1 or (0,0) and leave a message in the run, so the tests check both.
 */
#include "game/mapgen/OpenTiles.hpp"

#include "tests/game/mapgen/MapGenTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using nivlet::MapGrid;
using nivlet::PointList;
using nivlet::test::afterShuffle;
using nivlet::test::gridFromRows;
using nivlet::test::point;
using nivlet::test::pointsText;
using nivlet::test::rowsOf;
using nivlet::test::TestRun;

TEST(FloodFillTest, FillsTheFourConnectedAreaBreadthFirst) {
    TestRun t;
    MapGrid grid = gridFromRows({"..#.", ".#..", "...#", "##.#"});
    const PointList filled = nivlet::floodfillReturnCoords(grid, point(0, 0), t.run);
    // Neighbours are taken left, right, up, down. From (2,2) the fill therefore queues (2,1)
    // before (2,3), and (3,1) follows both because it is one step further away.
    EXPECT_EQ(pointsText(filled), "(0,0)(1,0)(0,1)(0,2)(1,2)(2,2)(2,1)(2,3)(3,1)(3,0)");
    EXPECT_EQ(rowsOf(grid), (std::vector<std::string>{"xx#x", "x#xx", "xxx#", "##x#"}));
    EXPECT_FALSE(t.run.failed());
}

// The fill marks tiles as it queues them; the textbook form marks them as it takes them out and
// keeps a visited set. Both must fill the same tiles in the same order.
TEST(FloodFillTest, SameAsTheQueueWithAVisitedSet) {
    // Returns the filled points and marks them with 6 in the grid it is given, so both results can
    // be compared with those of the real fill.
    const auto textbook = [](MapGrid& grid, int32_t startX, int32_t startY) {
        PointList filled;
        std::deque<std::pair<int32_t, int32_t>> queue{{startX, startY}};
        std::set<std::pair<int32_t, int32_t>> visited;
        const auto open = [&grid](int32_t x, int32_t y) {
            return x >= 0 && y >= 0 && x < static_cast<int32_t>(grid.size()) &&
                   y < static_cast<int32_t>(grid[static_cast<size_t>(x)].size()) &&
                   grid[static_cast<size_t>(x)][static_cast<size_t>(y)] == 1;
        };
        while (!queue.empty()) {
            const auto [x, y] = queue.front();
            queue.pop_front();
            // Two neighbours can queue the same tile before it is taken out, as (1,0) and (0,1)
            // both do with (1,1) on an open square. The second copy is dropped here, so the first
            // queueing decides the place in the order.
            if (visited.count({x, y}) == 0 && open(x, y)) {
                grid[static_cast<size_t>(x)][static_cast<size_t>(y)] = 6;
                filled.push_back(point(x, y));
                // This neighbour order must match that of the real fill, or the same tiles would
                // come out in another sequence.
                for (const auto& [nx, ny] : {std::pair{x - 1, y}, std::pair{x + 1, y},
                                             std::pair{x, y - 1}, std::pair{x, y + 1}}) {
                    if (open(nx, ny)) {
                        queue.emplace_back(nx, ny);
                    }
                }
            }
            visited.insert({x, y});
        }
        return filled;
    };
    std::mt19937 engine(3);
    for (int round = 0; round < 80; ++round) {
        // Widths run from 4 to 14 and heights from 3 to 10, and about 60 percent of the tiles are
        // open.
        MapGrid grid = nivlet::makeGrid(4 + round % 11, 3 + round % 8, 2);
        for (auto& column : grid) {
            for (auto& tile : column) {
                tile = engine() % 100 < 60 ? 1 : 2;
            }
        }
        // The start may fall on a tree, in which case both versions have to return nothing.
        const int32_t x = static_cast<int32_t>(engine() % grid.size());
        const int32_t y = static_cast<int32_t>(engine() % grid.front().size());
        MapGrid expectedGrid = grid;
        const PointList expected = textbook(expectedGrid, x, y);
        TestRun t;
        EXPECT_EQ(pointsText(nivlet::floodfillReturnCoords(grid, point(x, y), t.run)),
                  pointsText(expected))
            << "round " << round;
        EXPECT_EQ(grid, expectedGrid) << "round " << round;
    }
}

TEST(FloodFillTest, StartOnATreeFillsNothingAndReportsNothing) {
    TestRun t;
    MapGrid grid = gridFromRows({".#", "#."});
    // A closed start inside the map is an ordinary empty result, unlike a start outside the map,
    // which is an error.
    EXPECT_TRUE(nivlet::floodfillReturnCoords(grid, point(1, 0), t.run).empty());
    EXPECT_EQ(rowsOf(grid), (std::vector<std::string>{".#", "#."}));
    EXPECT_FALSE(t.run.failed());
}

TEST(FloodFillTest, Errors) {
    TestRun t;
    MapGrid empty;
    EXPECT_TRUE(nivlet::floodfillReturnCoords(empty, point(0, 0), t.run).empty());
    MapGrid grid = gridFromRows({"..", ".."});
    EXPECT_TRUE(nivlet::floodfillReturnCoords(grid, point(-1, 0), t.run).empty());
    // The columns have two tiles, so y = 2 is the first position below the map.
    EXPECT_TRUE(nivlet::floodfillReturnCoords(grid, point(0, 2), t.run).empty());
    EXPECT_EQ(t.errors(),
              (std::vector<std::string>{"floodfillReturnCoords: error 0 map empty!",
                                        "floodfillreturnCoords: error 1 point outside map!",
                                        "floodfillreturnCoords: error 1 point outside map!"}));
    EXPECT_EQ(rowsOf(grid), (std::vector<std::string>{"..", ".."}));
}

TEST(FindOpenCoordsTest, ListsMatchingTilesColumnByColumn) {
    TestRun t;
    const MapGrid grid = nivlet::makeGrid(3, 2, 2);
    // All six tiles match the wanted value 2, so the full scan order shows: y runs fastest, then
    // x.
    EXPECT_EQ(pointsText(nivlet::findOpenCoords(grid, 2, t.run)), "(0,0)(0,1)(1,0)(1,1)(2,0)(2,1)");
    const MapGrid mixed = gridFromRows({".#.", "@.."});
    EXPECT_EQ(pointsText(nivlet::findOpenCoords(mixed, 1, t.run)), "(0,0)(1,1)(2,0)(2,1)");
    // The seed at (0,1) is not counted as open, which leaves 4 of the 6 tiles.
    EXPECT_EQ(nivlet::findOpenCoordsCount(mixed, t.run), 4);
    EXPECT_FALSE(t.run.failed());
}

TEST(FindOpenCoordsTest, EmptyMapAndEmptyColumn) {
    TestRun t;
    MapGrid grid = gridFromRows({"..", ".."});
    grid[1].clear();
    EXPECT_TRUE(nivlet::findOpenCoords({}, 1, t.run).empty());
    // Column 0 has open tiles, yet the empty column after it makes the whole listing fail, with no
    // partial list returned.
    EXPECT_TRUE(nivlet::findOpenCoords(grid, 1, t.run).empty());
    // The count reports failure as -1, which keeps it apart from a valid count of 0.
    EXPECT_EQ(nivlet::findOpenCoordsCount({}, t.run), -1);
    EXPECT_EQ(nivlet::findOpenCoordsCount(grid, t.run), -1);
    EXPECT_EQ(t.errors(), (std::vector<std::string>{
                              "findOpenCoords: error 0 map empty!",
                              "FindOpenCoords: error 1 map collumn empty!",
                              "FindOpencoordsCount: error 0 map empty!",
                              "FindOpenCoordsCount: error 1 map collumn empty! empty y at x: 1!"}));
}

TEST(RandomOpenCoordTest, ListIsAShuffleOfTheMatchingTiles) {
    TestRun t;
    const MapGrid grid = gridFromRows({".#..", "#..#", "..##"});
    const std::mt19937 engineBefore = t.engine;
    PointList shuffled = nivlet::generateRandomOpenCoordList(grid, t.engine, 1, t.run);
    // Seven tiles are open, so the engine must have moved on exactly as for one shuffle of 7
    // items.
    EXPECT_TRUE(t.engine == afterShuffle(engineBefore, 7));
    PointList inOrder = nivlet::findOpenCoords(grid, 1, t.run);
    // A shuffle can by chance keep the old order, 1 time in 5040 for seven items, so this depends
    // on the seed and could fail after a seed change.
    EXPECT_NE(pointsText(shuffled), pointsText(inOrder));
    const auto byPosition = [](const vq::Vector& a, const vq::Vector& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    };
    // Sorting by x and then y restores the scan order, which proves that the shuffle lost, added
    // or doubled no tile.
    std::sort(shuffled.begin(), shuffled.end(), byPosition);
    EXPECT_EQ(pointsText(shuffled), pointsText(inOrder));
}

TEST(RandomOpenCoordTest, SingleCoordCoversEveryOpenTile) {
    TestRun t;
    const MapGrid grid = gridFromRows({".#.", "##."});
    std::set<std::string> seen;
    // With three open tiles, 200 draws from one advancing engine make it practically impossible to
    // miss one by chance.
    for (int i = 0; i < 200; ++i) {
        seen.insert(pointsText({nivlet::generateRandomOpenCoord(grid, t.engine, t.run)}));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"(0,0)", "(2,0)", "(2,1)"}));
}

// Each case on a fresh run: once a run has failed, every later routine sees the failed
// stage and reports its retrieval as failed too.
TEST(RandomOpenCoordTest, Errors) {
    const MapGrid closed = gridFromRows({"##"});
    // The list flag selects the shuffled list, otherwise a single coordinate is drawn. The grid
    // pointer refers to the local maps, which outlive the cases.
    struct Case {
        const MapGrid* grid;
        bool list;
        std::string error;
    };
    const MapGrid empty;
    const Case cases[] = {
        {&empty, true, "generateRandomOpenCoordList: error 0 empty map!"},
        {&closed, true, "generateRandomOpenCoordList: error 2 no open space!"},
        {&empty, false, "generateRandomOpenCoord: error 0 empty map!"},
        {&closed, false, "generateRandomOpenCoord: error 2 no open space!"},
    };
    for (const auto& c : cases) {
        TestRun t;
        if (c.list) {
            EXPECT_TRUE(nivlet::generateRandomOpenCoordList(*c.grid, t.engine, 1, t.run).empty());
        } else {
            // The single draw has no empty result to return, so failure shows as (0,0) together
            // with the message.
            EXPECT_EQ(pointsText({nivlet::generateRandomOpenCoord(*c.grid, t.engine, t.run)}),
                      "(0,0)");
        }
        EXPECT_EQ(t.errors(), std::vector<std::string>{c.error});
    }
}

TEST(RandomOpenCoordTest, AFailedRunMakesTheListFail) {
    TestRun t;
    t.run.reportError("earlier");
    // The map has two open tiles, so the failure comes only from the error reported before the
    // call.
    EXPECT_TRUE(
        nivlet::generateRandomOpenCoordList(gridFromRows({".."}), t.engine, 1, t.run).empty());
    EXPECT_EQ(t.errors(),
              (std::vector<std::string>{
                  "earlier", "generateRandomOpenCoordList: error 1 retreive empty space failed!"}));
}

} // namespace

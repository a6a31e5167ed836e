/*
 * Runs the routines that put trees, seeds, the exit and the owl on a map, and the one that makes
 * room on a cramped map, against small maps written as text rows. The placement tests build a
 * grid, pass it with the engine and run of a TestRun, and then check the return value (0 or -1),
 * the tiles and the collected messages. Where the number of random draws matters, the engine state
 * is compared too. A new TestRun for each table case keeps the messages of one case out of the
 * next.
 */
#include "game/mapgen/MapPlacement.hpp"

#include "tests/game/mapgen/MapGenTestSupport.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <random>
#include <string>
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

// The tile ids counted here are 1 for open, 2 for a tree, 3 for a seed, 4 for the owl and 5 for
// the exit.
int32_t countTiles(const MapGrid& grid, int32_t tile) {
    int32_t count = 0;
    for (const auto& column : grid) {
        count += static_cast<int32_t>(std::count(column.begin(), column.end(), tile));
    }
    return count;
}

TEST(SprinkleTest, PutsExactlyTheCountOnOpenTiles) {
    TestRun t;
    // The map has 18 tiles and 3 trees, so 15 tiles are open at the start.
    const MapGrid before = gridFromRows({"..#...", ".#....", "...#.."});
    MapGrid grid = before;
    ASSERT_EQ(nivlet::sprinkleTrees(grid, t.engine, 5, t.run), 0);
    ASSERT_EQ(nivlet::sprinkleSeeds(grid, t.engine, 4, t.run), 0);
    // The 5 new trees join the 3 old ones and the 4 seeds take other open tiles, leaving 15 - 5 -
    // 4 = 6 open. The exact sums would be off if a tile were picked twice or a seed landed on a
    // new tree.
    EXPECT_EQ(countTiles(grid, 2), 3 + 5);
    EXPECT_EQ(countTiles(grid, 3), 4);
    EXPECT_EQ(countTiles(grid, 1), 15 - 5 - 4);
    for (size_t x = 0; x < grid.size(); ++x) {
        for (size_t y = 0; y < grid[x].size(); ++y) {
            // The totals alone would not notice an old tree that was moved, so each one is checked
            // in place.
            if (before[x][y] == 2) {
                EXPECT_EQ(grid[x][y], 2);
            }
        }
    }
}

TEST(SprinkleTest, CountZeroChangesNothingButStillShuffles) {
    TestRun t;
    MapGrid grid = gridFromRows({"..#", "#.."});
    const std::mt19937 engineBefore = t.engine;
    EXPECT_EQ(nivlet::sprinkleTrees(grid, t.engine, 0, t.run), 0);
    EXPECT_EQ(rowsOf(grid), (std::vector<std::string>{"..#", "#.."}));
    // Four tiles are open, so the engine must stand where a shuffle of 4 items leaves it. An early
    // return for a count of zero would change every later draw of the same seed.
    EXPECT_TRUE(t.engine == afterShuffle(engineBefore, 4));
}

// The seeds flag selects sprinkleSeeds instead of sprinkleTrees, and errors holds the expected
// messages in the order they are reported.
struct SprinkleErrorCase {
    const char* name;
    std::vector<std::string> rows;
    bool seeds;
    int32_t count;
    std::vector<std::string> errors;
};

// Parameters print as their case name in failure messages.
void PrintTo(const SprinkleErrorCase& c, std::ostream* out) {
    *out << c.name;
}

class SprinkleErrorTest : public ::testing::TestWithParam<SprinkleErrorCase> {};

TEST_P(SprinkleErrorTest, PlacesNothingAndReports) {
    const SprinkleErrorCase& c = GetParam();
    TestRun t;
    MapGrid grid = gridFromRows(c.rows);
    const MapGrid before = grid;
    const int32_t result = c.seeds ? nivlet::sprinkleSeeds(grid, t.engine, c.count, t.run)
                                   : nivlet::sprinkleTrees(grid, t.engine, c.count, t.run);
    EXPECT_EQ(result, -1);
    // A failed call must leave the map as it was, so a count that is too high has to be refused
    // before the first tile is written, not when the open tiles run out.
    EXPECT_EQ(grid, before);
    EXPECT_EQ(t.errors(), c.errors);
}

// Messages are compared in full and in order, the list helper's before the caller's. The map
// ".#.." over "####" has 3 open tiles, so 4 trees is the smallest count that is too high, and -1
// ends in the same error 2. A map without open tiles fails even for a count of 0, because the tile
// list is fetched before the count is judged.
INSTANTIATE_TEST_SUITE_P(
    Cases, SprinkleErrorTest,
    ::testing::Values(
        SprinkleErrorCase{"trees_empty_map", {}, false, 1, {"sprinkleTrees: error 0 empty map!"}},
        SprinkleErrorCase{"seeds_empty_map", {}, true, 1, {"sprinkeSeeds: error 0 empty map!"}},
        SprinkleErrorCase{"no_open_tile_fails_even_for_zero",
                          {"##"},
                          false,
                          0,
                          {"generateRandomOpenCoordList: error 2 no open space!",
                           "sprinkleTrees: error 1 random open coord list genration failed!"}},
        SprinkleErrorCase{"seeds_without_open_tile",
                          {"#@"},
                          true,
                          1,
                          {"generateRandomOpenCoordList: error 2 no open space!",
                           "sprinkleSeeds: error 1 random open coord list genration failed!"}},
        SprinkleErrorCase{"more_trees_than_open_tiles",
                          {".#..", "####"},
                          false,
                          4,
                          {"sprinkleTrees: error 2 too little open space for specified trees! "
                           "values: open space: 3 trees: 4!"}},
        SprinkleErrorCase{"negative_tree_count",
                          {".#..", "####"},
                          false,
                          -1,
                          {"sprinkleTrees: error 2 too little open space for specified trees! "
                           "values: open space: 3 trees: -1!"}},
        SprinkleErrorCase{"more_seeds_than_open_tiles",
                          {".#..", "####"},
                          true,
                          5,
                          {"sprinkleSeeds: error 2 too little open space for specified seeds! "
                           "values: open space: 3 seeds: 5!"}}),
    [](const ::testing::TestParamInfo<SprinkleErrorCase>& info) {
        // This becomes part of the test name, so case names must be unique and use only letters,
        // digits and underscores.
        return std::string(info.param.name);
    });

// The candidate tile is (x, y), and connected is the expected answer once that tile is blocked.
struct ConnectedCase {
    const char* name;
    std::vector<std::string> rows;
    int32_t x, y;
    bool connected;
};

// Parameters print as their case name in failure messages.
void PrintTo(const ConnectedCase& c, std::ostream* out) {
    *out << c.name;
}

class KeepsMapConnectedTest : public ::testing::TestWithParam<ConnectedCase> {};

TEST_P(KeepsMapConnectedTest, BlockingTheCandidate) {
    const ConnectedCase& c = GetParam();
    EXPECT_EQ(nivlet::keepsMapConnected(gridFromRows(c.rows), point(c.x, c.y)), c.connected);
}

// Open tiles and seeds are passable, trees and the exit are not. Blocking x = 2 of "....." parts
// 0-1 from 3-4, while blocking x = 4 leaves the single run 0-3. The ring of eight tiles around a
// tree holds together with one tile missing. Having no passable tile left counts as connected, but
// a map that was already in pieces does not: ".#.#." without x = 2 still has x = 0 and x = 4
// apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeepsMapConnectedTest,
    ::testing::Values(ConnectedCase{"corridor_inner_tile", {"....."}, 2, 0, false},
                      ConnectedCase{"corridor_end", {"....."}, 4, 0, true},
                      ConnectedCase{"seeds_count_as_passable", {"@.@"}, 1, 0, false},
                      ConnectedCase{"exit_blocks", {"..E.."}, 0, 0, false},
                      ConnectedCase{"exit_is_not_passable", {"E#..."}, 4, 0, true},
                      ConnectedCase{"loop_survives_one_gap", {"...", ".#.", "..."}, 1, 0, true},
                      ConnectedCase{"only_the_candidate", {"#.#"}, 1, 0, true},
                      ConnectedCase{"no_columns", {}, 0, 0, true},
                      ConnectedCase{"already_apart", {".#.#."}, 2, 0, false}),
    [](const ::testing::TestParamInfo<ConnectedCase>& info) {
        return std::string(info.param.name);
    });

TEST(PlaceExitTest, CorridorExitGoesToAnEnd) {
    // An exit on an inner tile would split the corridor, so only x = 0 and x = 5 are allowed. One
    // seed could hit an end by luck, hence forty of them.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        TestRun t(seed);
        MapGrid grid = gridFromRows({"######", "......", "######"});
        ASSERT_EQ(nivlet::placeExit(grid, t.engine, t.run), 0);
        const std::string row = rowsOf(grid)[1];
        EXPECT_TRUE(row == "E....." || row == ".....E") << row;
    }
}

TEST(PlaceExitTest, SingleOpenTileTakesTheExit) {
    TestRun t;
    // Taking the only open tile leaves nothing that could be cut apart, so the exit is accepted
    // here.
    MapGrid grid = gridFromRows({"#.#"});
    EXPECT_EQ(nivlet::placeExit(grid, t.engine, t.run), 0);
    EXPECT_EQ(rowsOf(grid), std::vector<std::string>{"#E#"});
}

TEST(PlaceExitTest, Errors) {
    struct Case {
        std::vector<std::string> rows;
        std::vector<std::string> errors;
    };
    // The tile in "@.@" is open but lies between two seeds, so it is tried and refused, giving
    // error 4. In "#@#" there is no candidate at all, and the failure already comes from the list
    // of open tiles.
    const Case cases[] = {
        {{}, {"placeExit: error 0 empty map!"}},
        {{"#@#"},
         {"generateRandomOpenCoordList: error 2 no open space!",
          "placeExit: error 1 open coord generation failed!"}},
        {{"@.@"}, {"placeExit: error 4 every open tile would cut part of the map off!"}},
    };
    for (const auto& c : cases) {
        TestRun t;
        MapGrid grid = gridFromRows(c.rows);
        const MapGrid before = grid;
        EXPECT_EQ(nivlet::placeExit(grid, t.engine, t.run), -1);
        EXPECT_EQ(grid, before);
        EXPECT_EQ(t.errors(), c.errors);
    }
}

TEST(PlaceOwlTest, OneOwlOnAnOpenTile) {
    TestRun t;
    const MapGrid before = gridFromRows({"#..", "@.E"});
    MapGrid grid = before;
    ASSERT_EQ(nivlet::placeOwl(grid, t.engine, t.run), 0);
    EXPECT_EQ(countTiles(grid, 4), 1);
    // Exactly one of the three open tiles is used up, and the seed and the exit checked below must
    // survive.
    EXPECT_EQ(countTiles(grid, 1), countTiles(before, 1) - 1);
    EXPECT_EQ(countTiles(grid, 3), 1);
    EXPECT_EQ(countTiles(grid, 5), 1);
}

TEST(PlaceOwlTest, Errors) {
    struct Case {
        std::vector<std::string> rows;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {{}, {"placeOwl: error 0 empty map!"}},
        {{"#@E"},
         {"generateRandomOpenCoord: error 2 no open space!",
          "placeOwl: error 1 open coord generation failed!"}},
    };
    for (const auto& c : cases) {
        TestRun t;
        MapGrid grid = gridFromRows(c.rows);
        const MapGrid before = grid;
        EXPECT_EQ(nivlet::placeOwl(grid, t.engine, t.run), -1);
        EXPECT_EQ(grid, before);
        EXPECT_EQ(t.errors(), c.errors);
    }
}

TEST(EnsureSpaceTest, EnoughSpaceDrawsNothing) {
    TestRun t;
    MapGrid grid = gridFromRows({"...#", "#..#"});
    // Five tiles are open, so the call is tried with a need that is just met and with one that is
    // exceeded. Neither may touch the engine, or the draws that follow would depend on a repair
    // that never happened.
    const std::mt19937 engineBefore = t.engine;
    EXPECT_EQ(nivlet::ensureSpace(grid, t.engine, 5, t.run), 0);
    EXPECT_EQ(nivlet::ensureSpace(grid, t.engine, 3, t.run), 0);
    EXPECT_TRUE(t.engine == engineBefore);
    EXPECT_EQ(rowsOf(grid), (std::vector<std::string>{"...#", "#..#"}));
}

TEST(EnsureSpaceTest, Errors) {
    struct Case {
        std::vector<std::string> rows;
        int32_t needed;
        std::vector<std::string> errors;
    };
    // A need of 2 is refused although three tiles are open, so the argument is checked before the
    // space is found sufficient; a need of 3 passes in the test above. In "..#" two tiles are
    // open, so a need of 5 lacks 3 while only one closed tile exists, which gives the numbers in
    // the last message. The "no open space" text for "..." comes from the same list helper, there
    // asked for closed tiles.
    const Case cases[] = {
        {{}, 5, {"ensureSpace: error 0 empty map!"}},
        {{"...#"}, 2, {"ensureSpace: error 2 invalid meeded open of: 2!"}},
        {{"..."},
         5,
         {"generateRandomOpenCoordList: error 2 no open space!",
          "ensureSpace: error 3 closed coords retreival failed!"}},
        {{"..#"},
         5,
         {"ensureSpace: error 5 too small closed spaces list! size: 1 needed open: 3!"}},
    };
    for (const auto& c : cases) {
        TestRun t;
        MapGrid grid = gridFromRows(c.rows);
        EXPECT_EQ(nivlet::ensureSpace(grid, t.engine, c.needed, t.run), -1);
        EXPECT_EQ(t.errors(), c.errors);
    }
}

// A cramped map is repaired until it has the space, or fails the way the repair can fail: a box
// of no width or height (error 11) or a tree sprinkle below zero (error 12).
TEST(EnsureSpaceTest, RepairReachesTheNeededSpaceOrFailsInAKnownWay) {
    // Only 7 of the 60 tiles are open, so a need of 20 calls for at least 13 more.
    const MapGrid cramped = gridFromRows(
        {"##########", "#..#######", "#..####.##", "########.#", "##########", "###.######"});
    int successes = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        TestRun t(seed);
        MapGrid grid = cramped;
        if (nivlet::ensureSpace(grid, t.engine, 20, t.run) == 0) {
            ++successes;
            // The repair may open more tiles than needed, so this is a lower bound and not an
            // exact count.
            EXPECT_GE(countTiles(grid, 1), 20) << "seed " << seed;
            EXPECT_TRUE(t.errors().empty());
        } else {
            const auto errors = t.errors();
            ASSERT_FALSE(errors.empty());
            // Only the last message is compared, since helpers may have reported their own errors
            // before it.
            EXPECT_TRUE(errors.back() == "ensureSpace: error 11 draw failed!" ||
                        errors.back() == "ensureSpace: error 12 draw failed!")
                << "seed " << seed << ": " << errors.back();
        }
        // A second run from the same seed must end in the same grid, and this is checked for
        // failed repairs as well.
        TestRun again(seed);
        MapGrid repeat = cramped;
        nivlet::ensureSpace(repeat, again.engine, 20, again.run);
        EXPECT_EQ(repeat, grid) << "seed " << seed;
    }
    // If every seed failed in a known way, the loop above would still pass, so at least one repair
    // has to succeed.
    EXPECT_GT(successes, 0);
}

} // namespace

/*
 * Checks how a map is split into zones of connected open tiles, how the shortest line between
 * zones is found, and how separate zones are joined until one is left. Small hand-written maps fix
 * the exact order, ties and messages, while random inputs compare the zone search and the
 * connection search with simple versions written out in the tests. The random inputs come from
 * engines with set seeds, so a failing round can be repeated. Grids and points are turned into
 * text for many comparisons, which makes order part of the result.
 */
#include "game/mapgen/MapZones.hpp"
#include "game/mapgen/OpenTiles.hpp"

#include "tests/game/mapgen/MapGenTestSupport.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using nivlet::DistanceMetric;
using nivlet::MapGrid;
using nivlet::PointList;
using nivlet::PointPair;
using nivlet::Zone;
using nivlet::test::gridFromRows;
using nivlet::test::point;
using nivlet::test::pointsText;
using nivlet::test::rowsOf;
using nivlet::test::TestRun;

// Brackets around each zone make split, merged or reordered zones show up as different text, even
// when the points themselves are the same.
std::string zonesText(const std::vector<Zone>& zones) {
    std::string text;
    for (const auto& zone : zones) {
        text += '[';
        text += pointsText(zone);
        text += ']';
    }
    return text;
}

std::string pairText(const PointPair& pair) {
    return pointsText({pair.first, pair.second});
}

// Draws once per tile, column by column. The remainder lies in 0 to 99, so openPercent is the
// chance of an open tile: 0 gives only trees and 100 only open tiles.
MapGrid randomGrid(std::mt19937& engine, int32_t width, int32_t height, int openPercent) {
    MapGrid grid = nivlet::makeGrid(width, height, 2);
    for (auto& column : grid) {
        for (auto& tile : column) {
            tile = static_cast<int32_t>(engine() % 100) < openPercent ? 1 : 2;
        }
    }
    return grid;
}

TEST(FindZonesTest, ZonesInScanOrderEachInFillOrder) {
    TestRun t;
    const MapGrid grid = gridFromRows({".#.#", "##.#", ".#.."});
    // The scan goes down each column before moving right, so (0,2) starts the second zone ahead of
    // (2,0). Inside a zone the points keep the order in which the fill reached them.
    EXPECT_EQ(zonesText(nivlet::findZones(grid, t.run)), "[(0,0)][(0,2)][(2,0)(2,1)(2,2)(3,2)]");
    EXPECT_EQ(rowsOf(grid), (std::vector<std::string>{".#.#", "##.#", ".#.."}));
    EXPECT_FALSE(t.run.failed());
}

// The zone search skips the rescans of the plain method: list the open tiles of a scratch copy,
// flood-fill from the first, and repeat. Both must give the same zones in the same order.
TEST(FindZonesTest, SameZonesAsRepeatedFloodFillOfACopy) {
    std::mt19937 engine(7);
    for (int round = 0; round < 60; ++round) {
        // Sizes run from 5 by 3 to 13 by 9 and the open share from 35 to 74 percent, which gives
        // both scattered and largely joined maps.
        const MapGrid grid = randomGrid(engine, 5 + round % 9, 3 + round % 7, 35 + round % 40);
        TestRun t;
        std::vector<Zone> expected;
        MapGrid scratch = grid;
        for (PointList open = nivlet::findOpenCoords(scratch, 1, t.run); !open.empty();
             open = nivlet::findOpenCoords(scratch, 1, t.run)) {
            // The fill overwrites the open tiles of this zone in the scratch copy, so the next
            // listing begins with the next zone. Each pass removes at least the front tile, so the
            // loop ends.
            expected.push_back(nivlet::floodfillReturnCoords(scratch, open.front(), t.run));
        }
        ASSERT_EQ(zonesText(nivlet::findZones(grid, t.run)), zonesText(expected))
            << "round " << round;
    }
}

TEST(FindZonesTest, Errors) {
    TestRun t;
    MapGrid grid = gridFromRows({"..", ".."});
    // The map still has columns, but the first has no tiles, which takes the search past its
    // empty-map check and into the failure of the tile listing.
    grid[0].clear();
    EXPECT_TRUE(nivlet::findZones({}, t.run).empty());
    EXPECT_TRUE(nivlet::findZones(grid, t.run).empty());
    // Both calls share one run, so the messages add up: the first belongs to the empty map, the
    // other two to the map with the empty column, inner routine first.
    EXPECT_EQ(t.errors(), (std::vector<std::string>{
                              "FindZones: error 0 map empty!",
                              "FindOpenCoords: error 1 map collumn empty!",
                              "FindZones: error 1 find open coords error!",
                          }));
}

TEST(FindClosestPointInZoneTest, NearestPointWithTiesKeepingTheEarliest) {
    TestRun t;
    // The first two points are 2 away and (1,1) is about 1.41 away, so the last one wins.
    EXPECT_EQ(pointsText({nivlet::findClosestPointInZone(
                  point(0, 0), {point(2, 0), point(0, 2), point(1, 1)}, t.run)}),
              "(1,1)");
    // Both points are 2 away, and only a strictly closer one may replace the earlier.
    EXPECT_EQ(pointsText(
                  {nivlet::findClosestPointInZone(point(0, 0), {point(0, 2), point(2, 0)}, t.run)}),
              "(0,2)");
    // With nothing to choose from, the result is (0,0), which can also be a real tile. Only the
    // reported error tells the two apart.
    EXPECT_EQ(pointsText({nivlet::findClosestPointInZone(point(3, 3), {}, t.run)}), "(0,0)");
    EXPECT_EQ(t.errors(),
              std::vector<std::string>{
                  "find closest point in other zone: error 0 empty other points vector!"});
}

// The line is written as pairText gives it, start zone point first. An empty error means that the
// search must report nothing.
struct ConnectionCase {
    const char* name;
    Zone start;
    std::vector<Zone> others;
    std::string line;
    std::string error;
};

// Parameters print as their case name in failure messages.
void PrintTo(const ConnectionCase& c, std::ostream* out) {
    *out << c.name;
}

class ConnectionLineTest : public ::testing::TestWithParam<ConnectionCase> {};

TEST_P(ConnectionLineTest, LineAndMessage) {
    const ConnectionCase& c = GetParam();
    TestRun t;
    EXPECT_EQ(pairText(nivlet::findSmallestConnectionLine(c.start, c.others, t.run)), c.line);
    if (c.error.empty()) {
        EXPECT_TRUE(t.errors().empty());
    } else {
        EXPECT_EQ(t.errors(), std::vector<std::string>{c.error});
    }
}

// With starts (5,0) and (6,0), the zone holding (9,0) and (8,0) wins because 6 to 8 is 2, while
// the nearest way to (0,0) is 5. From (4,0) both (0,0) and (8,0) are 4 away, so the earlier zone
// is kept. Each failure returns (0,0) twice. An empty zone fails the whole search even if another
// zone has points, and the first zone has its own message wording.
INSTANTIATE_TEST_SUITE_P(
    Zones, ConnectionLineTest,
    ::testing::Values(
        ConnectionCase{"tree_between_two_tiles", {point(2, 0)}, {{point(0, 0)}}, "(2,0)(0,0)", ""},
        ConnectionCase{"closest_over_all_start_points_and_zones",
                       {point(5, 0), point(6, 0)},
                       {{point(0, 0)}, {point(9, 0), point(8, 0)}},
                       "(6,0)(8,0)",
                       ""},
        ConnectionCase{"tie_keeps_the_first_zone",
                       {point(4, 0)},
                       {{point(0, 0)}, {point(8, 0)}},
                       "(4,0)(0,0)",
                       ""},
        ConnectionCase{"empty_start_zone",
                       {},
                       {{point(0, 0)}},
                       "(0,0)(0,0)",
                       "findSmallestConnectionLine: error 0 empty start zone!"},
        ConnectionCase{"no_other_zones",
                       {point(1, 1)},
                       {},
                       "(0,0)(0,0)",
                       "findSmallestConnectionLine: error 1 empty other zones vector!"},
        ConnectionCase{"first_other_zone_empty",
                       {point(1, 1)},
                       {{}, {point(2, 2)}},
                       "(0,0)(0,0)",
                       "findSmallestConnectionLine: error 2 empty other zone vector 0!"},
        ConnectionCase{"later_other_zone_empty",
                       {point(1, 1)},
                       {{point(2, 2)}, {}},
                       "(0,0)(0,0)",
                       "findSmallestConnectionLine: error 2 empty other zone! other zones index: "
                       "1!"}),
    [](const ::testing::TestParamInfo<ConnectionCase>& info) {
        return std::string(info.param.name);
    });

// The search skips zones that cannot hold a strictly closer point; the result must stay that of
// the plain search, including its ties, for whole and fractional coordinates alike.
TEST(ConnectionLineTest, SameLineAsThePlainSearch) {
    std::mt19937 engine(11);
    const auto randomZone = [&engine](size_t size) {
        Zone zone;
        for (size_t i = 0; i < size; ++i) {
            // The x values are multiples of 0.5 from 0 to 19.5 and the y values whole numbers from
            // 0 to 19. So small a range makes equal distances and repeated points likely, which is
            // what puts the tie rules to work.
            zone.emplace_back(static_cast<float>(engine() % 40) * 0.5f,
                              static_cast<float>(engine() % 20));
        }
        return zone;
    };
    const auto distance = [](const vq::Vector& a, const vq::Vector& b) {
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        return std::sqrt(dx * dx + dy * dy);
    };
    for (int round = 0; round < 300; ++round) {
        // Every zone gets at least one point, since an empty one would end in an error and not in
        // a line.
        const Zone start = randomZone(1 + engine() % 12);
        std::vector<Zone> others;
        for (size_t j = 0, count = 1 + engine() % 6; j < count; ++j) {
            others.push_back(randomZone(1 + engine() % 10));
        }
        // The search starts from the first pair, so that pair stays the answer when others are
        // only equally long.
        PointPair expected(start.front(), others.front().front());
        float best = distance(expected.first, expected.second);
        for (const auto& p : start) {
            for (const auto& zone : others) {
                vq::Vector q = zone.front();
                for (const auto& candidate : zone) {
                    // Strictly closer is the rule here and in the comparison with best below. With
                    // <= a later point or zone would win a tie and the expected line would differ.
                    if (distance(p, candidate) < distance(p, q)) {
                        q = candidate;
                    }
                }
                if (distance(p, q) < best) {
                    best = distance(p, q);
                    expected = PointPair(p, q);
                }
            }
        }
        TestRun t;
        const PointPair found = nivlet::findSmallestConnectionLine(start, others, t.run);
        // Exact comparison of floats is right here because the result should hold coordinates
        // taken from the input, not computed ones.
        ASSERT_EQ(found.first.x, expected.first.x) << "round " << round;
        ASSERT_EQ(found.first.y, expected.first.y) << "round " << round;
        ASSERT_EQ(found.second.x, expected.second.x) << "round " << round;
        ASSERT_EQ(found.second.y, expected.second.y) << "round " << round;
    }
}

// The parameter is the seed of the random engine, so each test of this fixture has to hold for
// whichever connections that seed draws.
class EliminateZonesTest : public ::testing::TestWithParam<uint32_t> {
protected:
    nivlet::MapSettings settings = nivlet::gameMapSettings();
};

TEST_P(EliminateZonesTest, TwoTilesWithATreeBetweenAreJoinedByAnyConnectionKind) {
    TestRun t(GetParam());
    MapGrid grid = gridFromRows({".#."});
    EXPECT_EQ(nivlet::eliminateDisperateZones(grid, t.engine, settings, t.run), 0);
    EXPECT_EQ(rowsOf(grid), std::vector<std::string>{"..."});
    EXPECT_TRUE(t.errors().empty());
}

TEST_P(EliminateZonesTest, ZonesTouchingAtACornerAreJoinedByALine) {
    TestRun t(GetParam());
    // The open tiles touch only diagonally, and zones are connected through the four sides, so
    // they count as two.
    MapGrid grid = gridFromRows({".#", "#."});
    EXPECT_EQ(nivlet::eliminateDisperateZones(grid, t.engine, settings, t.run), 0);
    // A box over the corner opens only the already open corner tile and changes nothing, so
    // only a line ends the loop, opening one of the two trees.
    const auto rows = rowsOf(grid);
    EXPECT_TRUE(rows == (std::vector<std::string>{"..", "#."}) ||
                rows == (std::vector<std::string>{".#", ".."}))
        << rows[0] << "/" << rows[1];
}

TEST_P(EliminateZonesTest, ScatteredAreasEndAsOneZone) {
    // The map and the joining use separate engines, so the draws spent on the map do not shift
    // those of the routine being tested. About 30 percent open tiles leaves many small areas to
    // join.
    std::mt19937 shape(GetParam());
    MapGrid grid = randomGrid(shape, 30, 14, 30);
    const MapGrid before = grid;
    TestRun t(GetParam());
    ASSERT_EQ(nivlet::eliminateDisperateZones(grid, t.engine, settings, t.run), 0);
    EXPECT_EQ(nivlet::findZones(grid, t.run).size(), 1u);
    // Joining only ever opens tiles.
    for (size_t x = 0; x < grid.size(); ++x) {
        for (size_t y = 0; y < grid[x].size(); ++y) {
            // Tiles that were open must remain open, while trees may have turned into open tiles.
            if (before[x][y] == 1) {
                ASSERT_EQ(grid[x][y], 1);
            }
        }
    }
}

// The end of the range is excluded, so the seeds are 1 to 12.
INSTANTIATE_TEST_SUITE_P(Seeds, EliminateZonesTest, ::testing::Range(1u, 13u));

TEST(EliminateZonesTest, OneZoneDrawsNothing) {
    TestRun t;
    MapGrid grid = gridFromRows({"..#", "#..", "###"});
    // A map that is already one zone must come back unchanged and without a draw, so the engine is
    // copied before the call and compared after it.
    const std::mt19937 engineBefore = t.engine;
    EXPECT_EQ(nivlet::eliminateDisperateZones(grid, t.engine, nivlet::gameMapSettings(), t.run), 0);
    EXPECT_TRUE(t.engine == engineBefore);
    EXPECT_EQ(rowsOf(grid), (std::vector<std::string>{"..#", "#..", "###"}));
}

TEST(EliminateZonesTest, Errors) {
    nivlet::MapSettings settings = nivlet::gameMapSettings();
    struct Case {
        std::vector<std::string> rows;
        int32_t timeoutSeconds;
        std::string error;
    };
    const Case cases[] = {
        {{}, 60, "eliminateDisperateZones: error 0 empty map!"},
        {{"##", "##"}, 60, "eliminateDisperateZones: error 5 no open zones found!"},
        // A limit of 0 units has run out before the first pass.
        {{".#."}, 0, "eliminateDisperateZones: error 3 process timeout!"},
    };
    for (const auto& c : cases) {
        TestRun t;
        MapGrid grid = gridFromRows(c.rows);
        const MapGrid before = grid;
        // The settings are shared by all cases, so the limit has to be set anew in each pass.
        settings.timeoutSeconds = c.timeoutSeconds;
        EXPECT_EQ(nivlet::eliminateDisperateZones(grid, t.engine, settings, t.run), -1);
        EXPECT_EQ(t.errors(), std::vector<std::string>{c.error});
        EXPECT_TRUE(t.run.failed());
        // In each of these cases the failure comes before any tile is opened.
        EXPECT_EQ(grid, before);
    }
}

TEST(AngleLineTest, PicksAPairWhoseLengthIsClosestToTheWantedDistance) {
    const MapGrid grid = gridFromRows({"....#", ".##.#", ".#..#", ".#.##"});
    for (const auto metric : {DistanceMetric::Euclidean, DistanceMetric::Manhattan}) {
        // The longest Manhattan distance on this map is 6, from (0,3) to (3,0), and the longest
        // straight one about 4.24, so the upper wanted values cannot be reached and the nearest
        // length has to do.
        for (int32_t wanted = 1; wanted <= 8; ++wanted) {
            TestRun t(static_cast<uint32_t>(wanted));
            const PointPair pair =
                nivlet::findAngleLineClosestToDistance(grid, t.engine, wanted, metric, t.run);
            ASSERT_FALSE(t.run.failed());
            const auto length = [metric](const vq::Vector& a, const vq::Vector& b) {
                const float dx = std::abs(b.x - a.x);
                const float dy = std::abs(b.y - a.y);
                return metric == DistanceMetric::Euclidean ? std::sqrt(dx * dx + dy * dy) : dx + dy;
            };
            const PointList open = nivlet::findOpenCoords(grid, 1, t.run);
            float bestDeviation = 1e9f;
            // Tries every ordered pair of open tiles to get the smallest possible deviation,
            // leaving out a tile paired with itself because that is no line.
            for (const auto& a : open) {
                for (const auto& b : open) {
                    if (!(a == b)) {
                        bestDeviation = std::min(
                            bestDeviation, std::abs(length(a, b) - static_cast<float>(wanted)));
                    }
                }
            }
            EXPECT_FALSE(pair.first == pair.second);
            EXPECT_EQ(grid[static_cast<size_t>(pair.first.x)][static_cast<size_t>(pair.first.y)],
                      1);
            EXPECT_EQ(grid[static_cast<size_t>(pair.second.x)][static_cast<size_t>(pair.second.y)],
                      1);
            // Several pairs can be equally good and the engine may settle which one comes back, so
            // only the deviation is compared. For a wanted Manhattan distance of 8 the best length
            // is 6, which makes the deviation 2.
            EXPECT_EQ(std::abs(length(pair.first, pair.second) - static_cast<float>(wanted)),
                      bestDeviation)
                << "wanted " << wanted;
        }
    }
}

TEST(AngleLineTest, Errors) {
    struct Case {
        std::vector<std::string> rows;
        int32_t distance;
        std::vector<std::string> errors;
    };
    // A distance of 0 is refused even though four tiles are open. A single open tile passes the
    // listing but cannot form a pair, so it has an error of its own.
    const Case cases[] = {
        {{}, 3, {"findAngleLineClosestToDistance: error 0 empty map!"}},
        {{"..", ".."}, 0, {"findAngleLineClosestToDistance: error 1 invalid distance of: 0!"}},
        {{"##", "##"},
         2,
         {"generateRandomOpenCoordList: error 2 no open space!",
          "findAngleLineClosestToDistance: error 2 avalable point retreival failed!"}},
        {{"#.", "##"},
         2,
         {"findAngleLineClosestToDistance: error 4 too few avalable points! avalable points: 1!"}},
    };
    for (const auto& c : cases) {
        TestRun t;
        const PointPair pair = nivlet::findAngleLineClosestToDistance(
            gridFromRows(c.rows), t.engine, c.distance, DistanceMetric::Euclidean, t.run);
        // All failures return the same pair of equal points, which a successful search never gives
        // in the test above.
        EXPECT_EQ(pairText(pair), "(0,0)(0,0)");
        EXPECT_EQ(t.errors(), c.errors);
    }
}

} // namespace

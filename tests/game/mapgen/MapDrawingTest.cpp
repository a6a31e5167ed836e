/*
 * Checks the functions that open tiles in a grid and those that compute the points of a line. The
 * edit tests share one parameterized body: a grid is built from text rows, edited through a small
 * function and compared as text again, along with the return value and the reported error. The
 * line tests compare point lists written as text, so the order of the points counts as well as
 * their position. In the text rows "#" is a tree, stored as 2, and "." is an open tile, stored as
 * 1.
 */
#include "game/mapgen/MapDrawing.hpp"

#include "tests/game/mapgen/MapGenTestSupport.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using nivlet::GenerationRun;
using nivlet::MapGrid;
using nivlet::PointList;
using nivlet::test::gridFromRows;
using nivlet::test::point;
using nivlet::test::pointsText;
using nivlet::test::rowsOf;
using nivlet::test::TestRun;

// One edit of a grid: what it starts as, what it ends as, and the error it reports ("" for none).
struct EditCase {
    const char* name;
    std::vector<std::string> before;
    // Returns what the drawing function returned: 0 for success, -1 for an error.
    std::function<int32_t(GenerationRun&, MapGrid&)> edit;
    // Also given for failing edits, because some of them keep the tiles they opened before the
    // error.
    std::vector<std::string> after;
    std::string error;
};

// Parameters print as their case name in failure messages.
void PrintTo(const EditCase& c, std::ostream* out) {
    *out << c.name;
}

class GridEditTest : public ::testing::TestWithParam<EditCase> {};

// An error must show in three places at once: the result, the failed run and exactly one message.
// A successful edit must leave all three clean.
TEST_P(GridEditTest, ResultGridAndMessage) {
    const EditCase& c = GetParam();
    TestRun t;
    MapGrid grid = gridFromRows(c.before);
    const int32_t result = c.edit(t.run, grid);
    EXPECT_EQ(rowsOf(grid), c.after);
    if (c.error.empty()) {
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(t.run.failed());
        EXPECT_TRUE(t.errors().empty());
    } else {
        EXPECT_EQ(result, -1);
        EXPECT_TRUE(t.run.failed());
        EXPECT_EQ(t.errors(), std::vector<std::string>{c.error});
    }
}

// Four columns wide and three rows high, so valid x values run from 0 to 3 and valid y values from
// 0 to 2.
const std::vector<std::string> trees = {"####", "####", "####"};

int32_t line(GenerationRun& run, MapGrid& grid, const PointList& points) {
    return nivlet::drawLine(grid, points, run);
}

int32_t square(GenerationRun& run, MapGrid& grid, float x, float y, float w, float h) {
    return nivlet::drawSquare(grid, vq::Box(vq::Vector(x, y), w, h), run);
}

// Points are checked and opened one at a time. A bad point ends the call with an error, but tiles
// opened before it stay open. An empty map or an empty line is refused at the start.
INSTANTIATE_TEST_SUITE_P(
    DrawLine, GridEditTest,
    ::testing::Values(
        EditCase{"opens_every_point",
                 trees,
                 [](GenerationRun& r, MapGrid& m) {
                     // The points do not touch each other. Only the tiles named are opened;
                     // nothing is filled in between them.
                     return line(r, m, {point(0, 0), point(1, 1), point(3, 2)});
                 },
                 {".###", "#.##", "###."},
                 ""},
        EditCase{"empty_map",
                 {},
                 [](GenerationRun& r, MapGrid& m) { return line(r, m, {point(0, 0)}); },
                 {},
                 "drawLineError: error 0 map empty!"},
        EditCase{"empty_line", trees, [](GenerationRun& r, MapGrid& m) { return line(r, m, {}); },
                 trees, "drawLineError: error 1 line empty!"},
        EditCase{"third_point_right_of_map_keeps_first_two",
                 trees,
                 [](GenerationRun& r, MapGrid& m) {
                     // The third point has x = 4, one past the last column. The valid point after
                     // it is never reached, so column 2 stays closed.
                     return line(r, m, {point(0, 0), point(1, 0), point(4, 0), point(2, 0)});
                 },
                 {"..##", "####", "####"},
                 "drawLineError: error 2 line extends outside map! invalid point is x: 4.000000 "
                 "map size is: Width: 4!"},
        EditCase{"point_left_of_map", trees,
                 [](GenerationRun& r, MapGrid& m) { return line(r, m, {point(-1, 0)}); }, trees,
                 "drawLineError: error 2 line extends outside map! invalid point is x: -1.000000 "
                 "map size is: Width: 4!"},
        EditCase{"point_below_map",
                 trees,
                 [](GenerationRun& r, MapGrid& m) {
                     // Row 3 is one past the last row. The point before it has already been opened
                     // and stays so.
                     return line(r, m, {point(2, 1), point(2, 3)});
                 },
                 {"####", "##.#", "####"},
                 "drawLineError: error 2 line extends outside map! invalid point is  y: 3.000000 "
                 "map size is:  height: 3!"}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// A box covers the columns from x to x + width - 1. The right edge is checked before anything is
// drawn: x 2 and width 3 end at column 4, so the grid stays as it was. The bottom is checked tile
// by tile, down one column at a time, so rows 1 and 2 of column 0 are open when row 3 fails.
// Fractions are cut off before drawing: corner (0.9, 0.5) with size 1.9 by 1.2 becomes one tile at
// (0, 0).
INSTANTIATE_TEST_SUITE_P(
    DrawSquare, GridEditTest,
    ::testing::Values(
        EditCase{"opens_the_box",
                 trees,
                 [](GenerationRun& r, MapGrid& m) { return square(r, m, 1, 1, 3, 2); },
                 {"####", "#...", "#..."},
                 ""},
        EditCase{"empty_map",
                 {},
                 [](GenerationRun& r, MapGrid& m) { return square(r, m, 0, 0, 1, 1); },
                 {},
                 "drawSquare: error 0 map empty!"},
        EditCase{"zero_width", trees,
                 [](GenerationRun& r, MapGrid& m) { return square(r, m, 1, 1, 0, 2); }, trees,
                 "drawSquare: error 1 invalid square dimensions or coordinates! values are: "
                 "width:0 height: 2 x: 1 y: 1!"},
        EditCase{"negative_corner", trees,
                 [](GenerationRun& r, MapGrid& m) { return square(r, m, 0, -1, 2, 2); }, trees,
                 "drawSquare: error 1 invalid square dimensions or coordinates! values are: "
                 "width:2 height: 2 x: 0 y: -1!"},
        EditCase{"sizes_truncate_toward_zero",
                 trees,
                 [](GenerationRun& r, MapGrid& m) { return square(r, m, 0.9f, 0.5f, 1.9f, 1.2f); },
                 {".###", "####", "####"},
                 ""},
        EditCase{"right_edge_past_map_changes_nothing", trees,
                 [](GenerationRun& r, MapGrid& m) { return square(r, m, 2, 0, 3, 1); }, trees,
                 "drawSquare: error 2 invalid square size or coordinates! values are: max square "
                 "x: 4 map width: 4!"},
        EditCase{"bottom_past_map_keeps_rows_already_opened",
                 trees,
                 [](GenerationRun& r, MapGrid& m) { return square(r, m, 0, 1, 2, 3); },
                 {"####", ".###", ".###"},
                 "drawSquare: error 3 invalid square size or coordinates! values are: y:3 map x: 0 "
                 "map height at map x: 3!"}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// The point is the upper left tile of a two by two block, corner 0, and corner 1 lies one further
// right and down. Both are checked before anything is opened, so a failing call changes nothing.
// With x = 3 corner 0 is still inside a map of width 4 but corner 1 is not; the message still
// prints the point's own coordinate, 3.
INSTANTIATE_TEST_SUITE_P(
    SquarePlot, GridEditTest,
    ::testing::Values(
        EditCase{"opens_two_by_two",
                 trees,
                 [](GenerationRun& r, MapGrid& m) { return nivlet::squarePlot(m, point(2, 1), r); },
                 {"####", "##..", "##.."},
                 ""},
        EditCase{"empty_map",
                 {},
                 [](GenerationRun& r, MapGrid& m) { return nivlet::squarePlot(m, point(0, 0), r); },
                 {},
                 "squarePlot: error 0 empty map!"},
        EditCase{
            "corner_0_x", trees,
            [](GenerationRun& r, MapGrid& m) { return nivlet::squarePlot(m, point(-1, 0), r); },
            trees, "squarePlot: error 1 plot corner 0 x invalid! values: pos x: -1 map x: 4!"},
        EditCase{"corner_0_y", trees,
                 [](GenerationRun& r, MapGrid& m) { return nivlet::squarePlot(m, point(0, 3), r); },
                 trees, "squarePlot: error 2 corner 0 Y invalid! values: pos y: 3 map Y: 3!"},
        EditCase{"corner_1_x", trees,
                 [](GenerationRun& r, MapGrid& m) { return nivlet::squarePlot(m, point(3, 0), r); },
                 trees, "squarePlot: error 3 corner 1 x invalid! values: pos x: 3 map x: 4!"},
        EditCase{"corner_1_y", trees,
                 [](GenerationRun& r, MapGrid& m) { return nivlet::squarePlot(m, point(0, 2), r); },
                 trees, "squarePlot: error 4 corner 1 Y invalid! values: pos y: 2 map Y: 3!"}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// The last column of the box is 50 + 4 - 1 = 53, exactly one past the last column, 52. This pins
// down the limit at the size of the game's map.
TEST(DrawSquareTest, BoxPastTheRightEdgeOfTheGameMapChangesNothing) {
    TestRun t;
    MapGrid grid = nivlet::makeGrid(53, 26, 2);
    const MapGrid before = grid;
    EXPECT_EQ(nivlet::drawSquare(grid, vq::Box(point(50, 0), 4, 1), t.run), -1);
    EXPECT_EQ(grid, before);
    EXPECT_EQ(t.errors(),
              std::vector<std::string>{"drawSquare: error 2 invalid square size or coordinates! "
                                       "values are: max square x: 53 map width: 53!"});
}

TEST(DrawSquareTest, ShortColumnStopsTheBoxPartWay) {
    TestRun t;
    MapGrid grid = gridFromRows(trees);
    // Column 1 keeps only row 0, so the grid is no longer rectangular. The height check has to use
    // the length of the column being drawn; taking the height from column 0 would write past the
    // end of column 1.
    grid[1].resize(1);
    EXPECT_EQ(nivlet::drawSquare(grid, vq::Box(point(0, 0), 2, 2), t.run), -1);
    // Column 0 is done completely, rows 0 and 1, before column 1 is started.
    EXPECT_EQ(grid[0], (std::vector<int32_t>{1, 1, 2}));
    EXPECT_EQ(grid[1], (std::vector<int32_t>{1}));
    EXPECT_EQ(t.errors(),
              std::vector<std::string>{"drawSquare: error 3 invalid square size or coordinates! "
                                       "values are: y:1 map x: 1 map height at map x: 1!"});
}

struct LineCase {
    const char* name;
    int32_t x1, y1, x2, y2;
    // The expected points in order, written without separators.
    std::string points;
};

// Parameters print as their case name in failure messages.
void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

class DiagLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(DiagLineTest, Points) {
    const LineCase& c = GetParam();
    EXPECT_EQ(pointsText(nivlet::diagLinePoints(c.x1, c.y1, c.x2, c.y2)), c.points);
}

// Each list has |dx| + |dy| + 1 points, five for a line from (0,0) to (3,1), because a diagonal
// move is split into two straight ones. The extra point steps along the longer axis first: in x
// for the shallow line, in y for the steep one, and in x when both are equal. Sloping lines keep
// the direction they were asked for, while vertical and horizontal ones run from the smaller to
// the larger coordinate.
INSTANTIATE_TEST_SUITE_P(
    Shapes, DiagLineTest,
    ::testing::Values(LineCase{"shallow", 0, 0, 3, 1, "(0,0)(1,0)(1,1)(2,1)(3,1)"},
                      LineCase{"diagonal", 0, 0, 2, 2, "(0,0)(1,0)(1,1)(2,1)(2,2)"},
                      LineCase{"steep", 0, 0, 1, 3, "(0,0)(0,1)(1,1)(1,2)(1,3)"},
                      LineCase{"backwards", 3, 1, 0, 0, "(3,1)(2,1)(2,0)(1,0)(0,0)"},
                      LineCase{"single_point", 4, 2, 4, 2, "(4,2)"},
                      LineCase{"vertical_runs_upward", 2, 5, 2, 3, "(2,3)(2,4)(2,5)"},
                      LineCase{"horizontal_runs_rightward", 3, 0, 1, 0, "(1,0)(2,0)(3,0)"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(DiagLineTest, EveryLineRunsFromEndToEndThroughSharedEdges) {
    // Tries all pairs of end points from -3 to 3, 2401 lines in total. Negative values are fine
    // because the function only computes points and knows nothing of a map.
    for (int32_t x1 = -3; x1 <= 3; ++x1) {
        for (int32_t y1 = -3; y1 <= 3; ++y1) {
            for (int32_t x2 = -3; x2 <= 3; ++x2) {
                for (int32_t y2 = -3; y2 <= 3; ++y2) {
                    const PointList line = nivlet::diagLinePoints(x1, y1, x2, y2);
                    const std::string where = pointsText(line);
                    ASSERT_FALSE(line.empty());
                    // Straight runs go from the smaller to the larger coordinate.
                    const bool reversed = (x1 == x2 && y1 > y2) || (y1 == y2 && x1 > x2);
                    const std::string ends = pointsText({line.front(), line.back()});
                    EXPECT_EQ(ends, reversed ? pointsText({point(x2, y2), point(x1, y1)})
                                             : pointsText({point(x1, y1), point(x2, y2)}))
                        << where;
                    for (size_t i = 1; i < line.size(); ++i) {
                        // The sum of both distances is 1 only when two neighbouring points share
                        // an edge. A diagonal jump would give 2 and a repeated point 0. All values
                        // are small whole numbers, so the exact comparison of floats is reliable.
                        const float step = std::abs(line[i].x - line[i - 1].x) +
                                           std::abs(line[i].y - line[i - 1].y);
                        ASSERT_EQ(step, 1.0f) << where;
                    }
                }
            }
        }
    }
}

struct AngleCase {
    const char* name;
    int32_t x1, y1, x2, y2;
    // The first flag puts the column before the row in the list. The corner is (x1, y2) when both
    // flags are equal and (x2, y1) when they differ.
    bool first, second;
    std::string points;
};

// Parameters print as their case name in failure messages.
void PrintTo(const AngleCase& c, std::ostream* out) {
    *out << c.name;
}

class RightAngleLineTest : public ::testing::TestWithParam<AngleCase> {};

TEST_P(RightAngleLineTest, Points) {
    const AngleCase& c = GetParam();
    EXPECT_EQ(pointsText(nivlet::rightAngleLinePoints(c.x1, c.y1, c.x2, c.y2, c.first, c.second)),
              c.points);
}

// The two legs are listed one after the other, each running upward in its coordinate, and both
// contain the corner. From (1,1) to (4,3) that makes 4 + 3 = 7 points with one of them twice. The
// list is therefore a set of tiles to open and not always a path to walk: in the first case (4,3)
// is followed by (1,1). Ends in the same row or column give a single run without a repeated
// corner.
INSTANTIATE_TEST_SUITE_P(
    Corners, RightAngleLineTest,
    ::testing::Values(AngleCase{"row_y2_then_column_x1", 1, 1, 4, 3, false, false,
                                "(1,3)(2,3)(3,3)(4,3)(1,1)(1,2)(1,3)"},
                      AngleCase{"row_y1_then_column_x2", 1, 1, 4, 3, false, true,
                                "(1,1)(2,1)(3,1)(4,1)(4,1)(4,2)(4,3)"},
                      AngleCase{"column_x2_then_row_y1", 1, 1, 4, 3, true, false,
                                "(4,1)(4,2)(4,3)(1,1)(2,1)(3,1)(4,1)"},
                      AngleCase{"column_x1_then_row_y2", 1, 1, 4, 3, true, true,
                                "(1,1)(1,2)(1,3)(1,3)(2,3)(3,3)(4,3)"},
                      AngleCase{"reversed_ends_still_run_upward", 4, 3, 1, 1, false, false,
                                "(1,1)(2,1)(3,1)(4,1)(4,1)(4,2)(4,3)"},
                      AngleCase{"same_column", 2, 3, 2, 1, true, true, "(2,1)(2,2)(2,3)"},
                      AngleCase{"same_row", 3, 0, 1, 0, false, false, "(1,0)(2,0)(3,0)"}),
    [](const ::testing::TestParamInfo<AngleCase>& info) { return std::string(info.param.name); });

} // namespace

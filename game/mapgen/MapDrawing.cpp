/*
 * Opens tiles of a grid along lines, in rectangles and in two-by-two blocks, and computes point
 * lists in the form drawLine takes. The point functions touch no grid and report nothing; the
 * drawing functions check their input, report a failure through the run and return -1. The grid is
 * indexed by column first and its columns may differ in length, so a y is checked against the
 * column it falls in.
 */
#include "game/mapgen/MapDrawing.hpp"

#include "game/mapgen/GridAccess.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace nivlet {

namespace {

constexpr int32_t openTile = tileValue(TileId::Open);

} // namespace

// Opens the tile under each point, in any order and with repeats allowed. Points are checked as
// they are drawn, so when one lies outside, the tiles of those before it stay open.
int32_t drawLine(MapGrid& grid, const PointList& line, GenerationRun& run) {
    if (grid.empty()) {
        return run.reportError("drawLineError: error 0 map empty!");
    }
    if (line.empty()) {
        return run.reportError("drawLineError: error 1 line empty!");
    }
    for (const auto& point : line) {
        // Truncation decides the tile: 3.9 falls in column 3, and -0.5 becomes 0 and passes.
        const int32_t x = truncateCoord(point.x);
        if (x < 0 || x >= columnCount(grid)) {
            return run.reportError(
                "drawLineError: error 2 line extends outside map! invalid point is x: " +
                formatFixed(point.x) + " map size is: Width: " + std::to_string(grid.size()) + "!");
        }
        const int32_t y = truncateCoord(point.y);
        if (y < 0 || y >= columnLength(grid, x)) {
            return run.reportError(
                "drawLineError: error 2 line extends outside map! invalid point is " +
                std::string(" y: ") + formatFixed(point.y) +
                " map size is: " + " height: " + std::to_string(columnLength(grid, x)) + "!");
        }
        tileAt(grid, x, y) = openTile;
    }
    return 0;
}

// Opens a filled rectangle whose corner is its lowest x and y. Sizes are truncated too, so a width
// of 3.9 opens 3 columns and one of 0.9 is refused.
int32_t drawSquare(MapGrid& grid, const vq::Box& box, GenerationRun& run) {
    if (grid.empty()) {
        return run.reportError("drawSquare: error 0 map empty!");
    }
    const int32_t width = truncateCoord(box.width);
    const int32_t height = truncateCoord(box.height);
    const int32_t x = truncateCoord(box.corner.x);
    const int32_t y = truncateCoord(box.corner.y);
    if (width < 1 || height < 1 || x < 0 || y < 0) {
        return run.reportError(
            "drawSquare: error 1 invalid square dimensions or coordinates! values are: width:" +
            std::to_string(width) + " height: " + std::to_string(height) +
            " x: " + std::to_string(x) + " y: " + std::to_string(y) + "!");
    }
    // The last column is included: x 2 and width 3 give 4. The sum is taken in 64 bits, since x
    // and width may each be close to the 32-bit limit.
    const int64_t lastX = static_cast<int64_t>(x) + width - 1;
    if (lastX >= columnCount(grid)) {
        return run.reportError(
            "drawSquare: error 2 invalid square size or coordinates! values are: max square x: " +
            std::to_string(lastX) + " map width: " + std::to_string(grid.size()) + "!");
    }
    const int64_t lastY = static_cast<int64_t>(y) + height - 1;
    for (int32_t column = x; column <= lastX; ++column) {
        for (int64_t row = y; row <= lastY; ++row) {
            // Tested per tile because columns can differ in length. Tiles opened before the
            // failing one stay open.
            if (row >= columnLength(grid, column)) {
                return run.reportError(
                    "drawSquare: error 3 invalid square size or coordinates! values are: y:" +
                    std::to_string(row) + " map x: " + std::to_string(column) +
                    " map height at map x: " + std::to_string(columnLength(grid, column)) + "!");
            }
            tileAt(grid, column, static_cast<int32_t>(row)) = openTile;
        }
    }
    return 0;
}

// Opens the two-by-two block whose lowest corner is the point. All four corners are checked before
// the first write, so a failure leaves the grid unchanged.
int32_t squarePlot(MapGrid& grid, const vq::Vector& point, GenerationRun& run) {
    if (grid.empty()) {
        return run.reportError("squarePlot: error 0 empty map!");
    }
    const int32_t x = truncateCoord(point.x);
    const int32_t y = truncateCoord(point.y);
    const std::string columns = std::to_string(grid.size());
    if (x < 0 || x >= columnCount(grid)) {
        return run.reportError("squarePlot: error 1 plot corner 0 x invalid! values: pos x: " +
                               std::to_string(x) + " map x: " + columns + "!");
    }
    const int32_t length = columnLength(grid, x);
    if (y < 0 || y >= length) {
        return run.reportError("squarePlot: error 2 corner 0 Y invalid! values: pos y: " +
                               std::to_string(y) + " map Y: " + std::to_string(length) + "!");
    }
    // In a grid of 10 columns, x may be at most 8, as the block also needs column x + 1.
    if (x + 1 >= columnCount(grid)) {
        return run.reportError("squarePlot: error 3 corner 1 x invalid! values: pos x: " +
                               std::to_string(x) + " map x: " + columns + "!");
    }
    // The right-hand column may be shorter in a ragged grid; it is checked like the left one.
    const int32_t reach = std::min(length, columnLength(grid, x + 1));
    // The shorter of the two columns sets the limit: with lengths 8 and 6, y may be at most 4.
    if (y + 1 >= reach) {
        return run.reportError("squarePlot: error 4 corner 1 Y invalid! values: pos y: " +
                               std::to_string(y) + " map Y: " + std::to_string(reach) + "!");
    }
    tileAt(grid, x, y) = openTile;
    tileAt(grid, x + 1, y) = openTile;
    tileAt(grid, x, y + 1) = openTile;
    tileAt(grid, x + 1, y + 1) = openTile;
    return 0;
}

// Lists the tiles from one point to the other, both ends included, so that each differs from the
// one before by one step in x or in y. Sloped lines run from the first point to the second;
// straight ones run in ascending order whichever end comes first.
PointList diagLinePoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    PointList line;
    const auto emit = [&line](int32_t x, int32_t y) {
        line.emplace_back(static_cast<float>(x), static_cast<float>(y));
    };
    if (x1 == x2 && y1 == y2) {
        emit(x1, y1);
        return line;
    }
    if (x1 == x2) {
        line.reserve(static_cast<size_t>(std::abs(y2 - y1)) + 1);
        for (int32_t y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
            emit(x1, y);
        }
        return line;
    }
    if (y1 == y2) {
        line.reserve(static_cast<size_t>(std::abs(x2 - x1)) + 1);
        for (int32_t x = std::min(x1, x2); x <= std::max(x1, x2); ++x) {
            emit(x, y1);
        }
        return line;
    }
    // Bresenham's walk, except that a step in both directions is split into two edge steps, so
    // a walker that moves only in four directions can follow the line.
    const int32_t dx = std::abs(x2 - x1);
    const int32_t dy = std::abs(y2 - y1);
    const int32_t sx = x1 <= x2 ? 1 : -1;
    const int32_t sy = y1 <= y2 ? 1 : -1;
    // Splitting the diagonal steps makes the count exact: each unit of x and of y adds one point,
    // plus the start.
    line.reserve(static_cast<size_t>(dx + dy) + 1);
    int32_t x = x1;
    int32_t y = y1;
    if (dy < dx) {
        // The error starts at half the longer distance, which centres the side steps. From (0,0)
        // to (3,1) it goes 1, 0, then -1, where y steps and 3 is added back, giving (0,0), (1,0),
        // (1,1), (2,1), (3,1).
        int32_t error = dx / 2;
        do {
            emit(x, y);
            error -= dy;
            if (error < 0) {
                y += sy;
                error += dx;
                emit(x, y);
            }
            x += sx;
        } while (x != x2);
    } else {
        // The same walk with the axes swapped; equal distances come here too. From (0,0) to (2,2)
        // it gives (0,0), (1,0), (1,1), (2,1), (2,2).
        int32_t error = dy / 2;
        do {
            emit(x, y);
            error -= dx;
            if (error < 0) {
                x += sx;
                error += dy;
                emit(x, y);
            }
            y += sy;
        } while (y != y2);
    }
    // The loops stop on reaching the end coordinate, before emitting it. The other coordinate has
    // arrived by then, so this last point is again a single step away.
    emit(x2, y2);
    return line;
}

// Joins two points by a horizontal and a vertical leg. Equal flags put the corner at (x1, y2),
// differing flags at (x2, y1); first chooses which leg is listed first, the horizontal one when it
// is false. Each leg runs in ascending order, so the list need not be a continuous walk.
PointList rightAngleLinePoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool first,
                               bool second) {
    PointList line;
    const int32_t left = std::min(x1, x2);
    const int32_t right = std::max(x1, x2);
    const int32_t top = std::min(y1, y2);
    const int32_t bottom = std::max(y1, y2);
    // The corner belongs to both legs and is listed twice, hence the 2: (1,1) to (4,3) gives 4
    // points across and 3 down, 7 in all.
    line.reserve(static_cast<size_t>(right - left) + static_cast<size_t>(bottom - top) + 2);
    const auto horizontal = [&](int32_t row) {
        for (int32_t x = left; x <= right; ++x) {
            line.emplace_back(static_cast<float>(x), static_cast<float>(row));
        }
    };
    const auto vertical = [&](int32_t column) {
        for (int32_t y = top; y <= bottom; ++y) {
            line.emplace_back(static_cast<float>(column), static_cast<float>(y));
        }
    };
    // With a shared x or y one leg is enough and the flags have no effect. Two identical points
    // come through here as a single point.
    if (x1 == x2) {
        vertical(x1);
    } else if (y1 == y2) {
        horizontal(y1);
    } else if (!first && !second) {
        horizontal(y2);
        vertical(x1);
    } else if (!first && second) {
        horizontal(y1);
        vertical(x2);
    } else if (first && !second) {
        vertical(x2);
        horizontal(y1);
    } else {
        vertical(x1);
        horizontal(y2);
    }
    return line;
}

} // namespace nivlet

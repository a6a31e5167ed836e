/*
 * Lists, counts and randomly draws the tiles of a grid that hold a given value, and floods the
 * open area around a point. Both random routines build on findOpenCoords, whose fixed column order
 * makes a draw depend on just the grid and the engine's state. A failure is reported to the run
 * and answered with an empty list, the point (0, 0) or reportError's own result, so a caller must
 * ask the run whether a call failed. The flood changes the grid; the other routines only read it.
 */
#include "game/mapgen/OpenTiles.hpp"

#include "game/mapgen/GridAccess.hpp"

#include <algorithm>
#include <string>

namespace nivlet {

namespace {

constexpr int32_t openTile = tileValue(TileId::Open);
constexpr int32_t filledTile = tileValue(TileId::Filled);

} // namespace

// A start on a tile that is not open gives an empty list and no error. The start is listed as it
// was passed, fraction included; the tiles after it have whole coordinates.
PointList floodfillReturnCoords(MapGrid& grid, const vq::Vector& start, GenerationRun& run) {
    if (grid.empty()) {
        run.reportError("floodfillReturnCoords: error 0 map empty!");
        return {};
    }
    const int32_t startX = truncateCoord(start.x);
    const int32_t startY = truncateCoord(start.y);
    if (!insideGrid(grid, startX, startY)) {
        run.reportError("floodfillreturnCoords: error 1 point outside map!");
        return {};
    }
    PointList filled;
    if (tileAt(grid, startX, startY) != openTile) {
        return filled;
    }
    // Tiles are marked when they are queued instead of when they are taken out. A first-in
    // first-out queue hands tiles out in the order they were first queued, so the fill order is
    // the same, each tile is queued once, and the result list can serve as the queue itself.
    filled.reserve(64);
    tileAt(grid, startX, startY) = filledTile;
    filled.push_back(start);
    const auto visit = [&grid, &filled](int32_t x, int32_t y) {
        if (insideGrid(grid, x, y) && tileAt(grid, x, y) == openTile) {
            tileAt(grid, x, y) = filledTile;
            filled.emplace_back(static_cast<float>(x), static_cast<float>(y));
        }
    };
    // The size is read anew on each pass because visit appends to the list. The coordinates are
    // copied out first, as an append may move the list's storage. From (2, 3) the list grows by
    // (1, 3), (3, 3), (2, 2) and (2, 4), as far as these are open.
    for (size_t next = 0; next < filled.size(); ++next) {
        const int32_t x = truncateCoord(filled[next].x);
        const int32_t y = truncateCoord(filled[next].y);
        visit(x - 1, y);
        visit(x + 1, y);
        visit(x, y - 1);
        visit(x, y + 1);
    }
    return filled;
}

PointList findOpenCoords(const MapGrid& grid, int32_t value, GenerationRun& run) {
    if (grid.empty()) {
        run.reportError("findOpenCoords: error 0 map empty!");
        return {};
    }
    PointList points;
    // Room for a full match, judged by the first column; a taller later column just makes the list
    // grow.
    points.reserve(grid.size() * grid.front().size());
    for (int32_t x = 0; x < columnCount(grid); ++x) {
        const auto& column = grid[static_cast<size_t>(x)];
        if (column.empty()) {
            run.reportError("FindOpenCoords: error 1 map collumn empty!");
            return {};
        }
        for (int32_t y = 0; y < static_cast<int32_t>(column.size()); ++y) {
            if (column[static_cast<size_t>(y)] == value) {
                points.emplace_back(static_cast<float>(x), static_cast<float>(y));
            }
        }
    }
    return points;
}

int32_t findOpenCoordsCount(const MapGrid& grid, GenerationRun& run) {
    if (grid.empty()) {
        return run.reportError("FindOpencoordsCount: error 0 map empty!");
    }
    int32_t count = 0;
    for (size_t x = 0; x < grid.size(); ++x) {
        if (grid[x].empty()) {
            return run.reportError(
                "FindOpenCoordsCount: error 1 map collumn empty! empty y at x: " +
                std::to_string(x) + "!");
        }
        count += static_cast<int32_t>(std::count(grid[x].begin(), grid[x].end(), openTile));
    }
    return count;
}

PointList generateRandomOpenCoordList(const MapGrid& grid, RandomEngine& engine, int32_t value,
                                      GenerationRun& run) {
    if (grid.empty()) {
        run.reportError("generateRandomOpenCoordList: error 0 empty map!");
        return {};
    }
    PointList points = findOpenCoords(grid, value, run);
    if (run.failed()) {
        run.reportError("generateRandomOpenCoordList: error 1 retreive empty space failed!");
        return {};
    }
    // findOpenCoords returns no match as a plain empty list; here it is a failure.
    if (points.empty()) {
        run.reportError("generateRandomOpenCoordList: error 2 no open space!");
        return {};
    }
    shuffle(engine, points);
    return points;
}

vq::Vector generateRandomOpenCoord(const MapGrid& grid, RandomEngine& engine, GenerationRun& run) {
    if (grid.empty()) {
        run.reportError("generateRandomOpenCoord: error 0 empty map!");
        return vq::Vector(0.0f, 0.0f);
    }
    const PointList points = findOpenCoords(grid, openTile, run);
    if (run.failed()) {
        run.reportError("generateRandomOpenCoord: error 1 retreive empty space failed!");
        return vq::Vector(0.0f, 0.0f);
    }
    // Has to precede the draw: with no points the upper bound would be -1, for which randomInt
    // draws from the full 32-bit range. With 5 points the index is 0 to 4.
    if (points.empty()) {
        run.reportError("generateRandomOpenCoord: error 2 no open space!");
        return vq::Vector(0.0f, 0.0f);
    }
    return points[static_cast<size_t>(
        randomInt(engine, 0, static_cast<int32_t>(points.size()) - 1))];
}

} // namespace nivlet

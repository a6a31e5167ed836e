/*
 * Changes tiles of a map grid at random: open tiles become trees, seeds, the exit or the owl, and
 * trees are opened again until enough tiles are open. The placing routines share one path: refuse
 * an empty grid, draw random points with the engine, check them against the grid, then write the
 * tile. Failures go to the GenerationRun, and after a helper has run its failure is read back
 * through run.failed() before its result is used. The exit search treats trees and the owl as
 * walls, so what was placed earlier limits where the exit can go.
 */
#include "game/mapgen/MapPlacement.hpp"

#include "game/mapgen/GridAccess.hpp"
#include "game/mapgen/MapZones.hpp"
#include "game/mapgen/OpenTiles.hpp"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace nivlet {

namespace {

constexpr int32_t openTile = tileValue(TileId::Open);
constexpr int32_t treeTile = tileValue(TileId::Tree);
constexpr int32_t seedTile = tileValue(TileId::Seed);
constexpr int32_t owlTile = tileValue(TileId::Owl);
constexpr int32_t exitTile = tileValue(TileId::Exit);

// Decides what the connectivity search can pass through: seeds count as well as open tiles, while
// every other value, such as a tree, the owl or the exit, acts as a wall.
bool passable(int32_t tile) {
    return tile == openTile || tile == seedTile;
}

// The message for a point that is not on the grid, or "" when it is. Points handed to the
// placement routines come from the grid itself, so this guards against misuse only.
std::string outsideGridText(const MapGrid& grid, int32_t x, int32_t y, const std::string& xError,
                            const std::string& yError) {
    // x is checked first because columnLength needs a valid column. After that y is held to the
    // length of that very column, so the columns need not be equally long.
    if (x < 0 || x >= columnCount(grid)) {
        return xError + " point x outside map! values: x: " + std::to_string(x) +
               " map width: " + std::to_string(grid.size()) + "!";
    }
    if (y < 0 || y >= columnLength(grid, x)) {
        return yError + " point y outside map! values: y: " + std::to_string(y) +
               " map height: " + std::to_string(columnLength(grid, x)) + "!";
    }
    return {};
}

} // namespace

namespace {

// The messages of one sprinkle routine; the last two start the out-of-grid messages.
struct SprinkleTexts {
    const char* emptyMap;
    const char* listFailed;
    const char* tooLittleSpace;
    // Goes between the two numbers of the message, as in "open space: 12 trees: 20!".
    const char* countLabel;
    const char* columnError;
    const char* rowError;
};

// Shared body of sprinkleTrees and sprinkleSeeds: it takes one random list of the open tiles and
// overwrites the first count of them with tile. The list is made before the first write and is not
// refreshed as tiles fill up.
int32_t sprinkle(MapGrid& grid, RandomEngine& engine, int32_t count, int32_t tile,
                 const SprinkleTexts& texts, GenerationRun& run) {
    if (grid.empty()) {
        return run.reportError(texts.emptyMap);
    }
    const PointList points = generateRandomOpenCoordList(grid, engine, openTile, run);
    if (run.failed()) {
        return run.reportError(texts.listFailed);
    }
    // Refuses a negative count as well as one above the list size, which keeps points[i] in range
    // below. A count equal to the size is allowed and uses the whole list; 0 changes nothing. The
    // check comes before any write, so a refused call leaves the grid as it was.
    if (count < 0 || points.size() < static_cast<size_t>(count)) {
        return run.reportError(texts.tooLittleSpace + std::to_string(points.size()) +
                               texts.countLabel + std::to_string(count) + "!");
    }
    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
        const int32_t x = truncateCoord(points[i].x);
        const int32_t y = truncateCoord(points[i].y);
        const std::string outside = outsideGridText(grid, x, y, texts.columnError, texts.rowError);
        if (!outside.empty()) {
            return run.reportError(outside);
        }
        tileAt(grid, x, y) = tile;
    }
    return 0;
}

} // namespace

int32_t sprinkleTrees(MapGrid& grid, RandomEngine& engine, int32_t count, GenerationRun& run) {
    static const SprinkleTexts texts{
        "sprinkleTrees: error 0 empty map!",
        "sprinkleTrees: error 1 random open coord list genration failed!",
        "sprinkleTrees: error 2 too little open space for specified trees! values: open space: ",
        " trees: ",
        "sprinkleTrees: error 3",
        "sprinkleTrees: error 4",
    };
    return sprinkle(grid, engine, count, treeTile, texts, run);
}

// Works on open tiles only, as sprinkleTrees does, so seeds do not replace trees or the other way
// round. Each call uses up open tiles and leaves fewer for the placements after it.
int32_t sprinkleSeeds(MapGrid& grid, RandomEngine& engine, int32_t count, GenerationRun& run) {
    static const SprinkleTexts texts{
        "sprinkeSeeds: error 0 empty map!",
        "sprinkleSeeds: error 1 random open coord list genration failed!",
        "sprinkleSeeds: error 2 too little open space for specified seeds! values: open space: ",
        " seeds: ",
        "sprinkleSeeds: error 3",
        "sprinkleSeeds: error 4",
    };
    return sprinkle(grid, engine, count, seedTile, texts, run);
}

// Goes through the open tiles in random order and takes the first one for which keepsMapConnected
// holds. Seed tiles are not candidates, although the connectivity search passes through them. The
// grid is written at most once, just before the successful return.
int32_t placeExit(MapGrid& grid, RandomEngine& engine, GenerationRun& run) {
    if (grid.empty()) {
        return run.reportError("placeExit: error 0 empty map!");
    }
    const PointList candidates = generateRandomOpenCoordList(grid, engine, openTile, run);
    if (run.failed()) {
        return run.reportError("placeExit: error 1 open coord generation failed!");
    }
    // Each candidate costs a search of the whole map. Inside a run whose time is up the search
    // stops, and the run's next timeout check reports it.
    WorkMeter meter;
    // Estimates the work of one connectivity search from the number of open tiles, so 800
    // candidates give 801. The meter receives it after each rejected candidate.
    const int64_t searchCost = static_cast<int64_t>(candidates.size()) + 1;
    for (const auto& candidate : candidates) {
        const int32_t x = truncateCoord(candidate.x);
        const int32_t y = truncateCoord(candidate.y);
        const std::string outside =
            outsideGridText(grid, x, y, "placeExit: error 2", "placeExit: error 3");
        if (!outside.empty()) {
            return run.reportError(outside);
        }
        if (keepsMapConnected(grid, candidate)) {
            tileAt(grid, x, y) = exitTile;
            return 0;
        }
        // The clock question is asked only when the meter says it is due. The 0 returned here
        // comes without an exit on the grid, so the return value alone does not prove that one was
        // placed.
        if (meter.due(searchCost) && run.runOutOfTime()) {
            return 0;
        }
    }
    return run.reportError("placeExit: error 4 every open tile would cut part of the map off!");
}

// Treats the candidate as a wall, counts the passable tiles that remain, then fills from the first
// of them and compares the two numbers. The grid itself is not changed. On a map that is already
// in two parts the answer is false, unless the candidate is by itself the whole of one part. An
// empty grid counts as connected.
bool keepsMapConnected(const MapGrid& grid, const vq::Vector& candidate) {
    if (grid.empty()) {
        return true;
    }
    const int32_t candidateX = truncateCoord(candidate.x);
    const int32_t candidateY = truncateCoord(candidate.y);
    const auto countsAsPassable = [&](int32_t x, int32_t y) {
        return !(x == candidateX && y == candidateY) && passable(tileAt(grid, x, y));
    };

    // The longest column sets the stride of the flat visited array, so tiles of different columns
    // cannot share a slot. With rows at 26, tile (2, 5) gets index 2 * 26 + 5 = 57.
    size_t rows = 0;
    for (const auto& column : grid) {
        rows = std::max(rows, column.size());
    }
    int32_t total = 0;
    int32_t firstX = -1;
    int32_t firstY = -1;
    for (int32_t x = 0; x < columnCount(grid); ++x) {
        for (int32_t y = 0; y < columnLength(grid, x); ++y) {
            if (countsAsPassable(x, y)) {
                if (total == 0) {
                    firstX = x;
                    firstY = y;
                }
                ++total;
            }
        }
    }
    // With no passable tile left there is nothing to split. The return is also needed because
    // firstX and firstY are still -1 and must not reach index.
    if (total == 0) {
        return true;
    }

    std::vector<char> visited(grid.size() * rows, 0);
    const auto index = [rows](int32_t x, int32_t y) {
        return static_cast<size_t>(x) * rows + static_cast<size_t>(y);
    };
    std::vector<std::pair<int32_t, int32_t>> stack;
    stack.reserve(static_cast<size_t>(total));
    // The start is marked by hand because it does not go through push. Unmarked, it would be
    // pushed again by a neighbour and counted twice.
    visited[index(firstX, firstY)] = 1;
    stack.emplace_back(firstX, firstY);
    int32_t reached = 0;
    const auto push = [&](int32_t x, int32_t y) {
        // insideGrid has to come first, since index and tileAt need a tile that is on the grid.
        // Marking on push rather than on pop keeps a tile from entering the stack twice, so
        // reached counts it once and the stack stays within the reserved total.
        if (insideGrid(grid, x, y) && !visited[index(x, y)] && countsAsPassable(x, y)) {
            visited[index(x, y)] = 1;
            stack.emplace_back(x, y);
        }
    };
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        ++reached;
        push(x - 1, y);
        push(x + 1, y);
        push(x, y - 1);
        push(x, y + 1);
    }
    // When 40 passable tiles are split into parts of 34 and 6, the fill reaches 34 or 6, depending
    // on where it started, and the result is false either way.
    return reached == total;
}

// Takes a single random point and, unlike placeExit, does not ask whether the tile cuts the map in
// two. The owl tile is not passable, so an exit placed afterwards has to keep the map connected
// around it.
int32_t placeOwl(MapGrid& grid, RandomEngine& engine, GenerationRun& run) {
    if (grid.empty()) {
        return run.reportError("placeOwl: error 0 empty map!");
    }
    const vq::Vector point = generateRandomOpenCoord(grid, engine, run);
    if (run.failed()) {
        return run.reportError("placeOwl: error 1 open coord generation failed!");
    }
    const int32_t x = truncateCoord(point.x);
    const int32_t y = truncateCoord(point.y);
    const std::string outside =
        outsideGridText(grid, x, y, "placeOwl: error 2", "placeOwl: error 3");
    if (!outside.empty()) {
        return run.reportError(outside);
    }
    tileAt(grid, x, y) = owlTile;
    return 0;
}

namespace {

// One round of the space repair: how many tiles are open and needed, and the round's shuffled
// list of trees, at least as long as the shortfall.
struct Shortage {
    // Both counts date from the start of the round and are not updated while tiles are being
    // opened.
    int32_t open;
    int32_t needed;
    // Refers to the list held in the loop body of ensureSpace, so a Shortage must not outlive its
    // round.
    const PointList& closed;

    int32_t shortfall() const { return needed - open; }
};

// The five ways a round opens trees.

// A stepped diagonal line between two open tiles about the shortfall apart.
int32_t openDiagLine(MapGrid& grid, RandomEngine& engine, const Shortage& shortage,
                     GenerationRun& run) {
    // Straight-line distance suits a diagonal: a shortfall of 5 is matched exactly by ends 3
    // columns and 4 rows apart.
    const PointPair ends = findAngleLineClosestToDistance(grid, engine, shortage.shortfall(),
                                                          DistanceMetric::Euclidean, run);
    if (run.failed()) {
        return run.reportError("ensureSpace: error 6 draw points retreival failed!");
    }
    drawLine(grid,
             diagLinePoints(truncateCoord(ends.first.x), truncateCoord(ends.first.y),
                            truncateCoord(ends.second.x), truncateCoord(ends.second.y)),
             run);
    if (run.failed()) {
        return run.reportError("ensureSpace: error 7 draw failed!");
    }
    return 0;
}

// A right-angle line, in one of its four shapes, between two open tiles about the shortfall
// apart in steps.
int32_t openRightAngleLine(MapGrid& grid, RandomEngine& engine, const Shortage& shortage,
                           GenerationRun& run) {
    // A path with a right angle is as long as the Manhattan distance: ends 3 columns and 4 rows
    // apart are 7 steps apart, not 5.
    const PointPair ends = findAngleLineClosestToDistance(grid, engine, shortage.shortfall(),
                                                          DistanceMetric::Manhattan, run);
    if (run.failed()) {
        return run.reportError("ensureSpace: error 8 draw points retreival failed!");
    }
    // The two draws are separate statements because C++ does not fix the order in which function
    // arguments are evaluated. Moved into the call, they could swap and give another line from the
    // same engine state.
    const bool first = randomInt(engine, 0, 1) == 0;
    const bool second = randomInt(engine, 0, 1) == 0;
    drawLine(grid,
             rightAngleLinePoints(truncateCoord(ends.first.x), truncateCoord(ends.first.y),
                                  truncateCoord(ends.second.x), truncateCoord(ends.second.y), first,
                                  second),
             run);
    if (run.failed()) {
        return run.reportError("ensureSpace: error 9 draw failed!");
    }
    return 0;
}

// The box between two open tiles about the shortfall apart in steps, then as many trees back
// as the box opened beyond the need.
int32_t openBoxAndReplant(MapGrid& grid, RandomEngine& engine, const Shortage& shortage,
                          GenerationRun& run) {
    const PointPair ends = findAngleLineClosestToDistance(grid, engine, shortage.shortfall(),
                                                          DistanceMetric::Manhattan, run);
    if (run.failed()) {
        return run.reportError("ensureSpace: error 10 draw points retreival failed!");
    }
    const int32_t x1 = truncateCoord(ends.first.x);
    const int32_t y1 = truncateCoord(ends.first.y);
    const int32_t x2 = truncateCoord(ends.second.x);
    const int32_t y2 = truncateCoord(ends.second.y);
    // This is the gap between the ends, not the number of columns they span: x values of 3 and 9
    // give 6. The order of the ends does not matter.
    const int32_t width = std::max(x1, x2) - std::min(x1, x2);
    const int32_t height = std::max(y1, y2) - std::min(y1, y2);
    // No minimum size here: a pair in one row or column gives an empty box, which fails.
    drawSquare(grid,
               vq::Box(vq::Vector(static_cast<float>(std::min(x1, x2)),
                                  static_cast<float>(std::min(y1, y2))),
                       static_cast<float>(width), static_cast<float>(height)),
               run);
    if (run.failed()) {
        return run.reportError("ensureSpace: error 11 draw failed!");
    }
    // The box area less the shortfall: with 90 tiles open, 100 needed and a box of 4 by 6, 24 + 90
    // - 100 = 14 trees go back. They may land on any open tile of the grid, not just inside the
    // box. Failure is read from the run, so the returned value is not used.
    sprinkleTrees(grid, engine, width * height + shortage.open - shortage.needed, run);
    if (run.failed()) {
        return run.reportError("ensureSpace: error 12 draw failed!");
    }
    return 0;
}

// The first trees of the list, one per missing tile.
int32_t openClosedTiles(MapGrid& grid, RandomEngine& /*engine*/, const Shortage& shortage,
                        GenerationRun& run) {
    // ensureSpace has already checked that the list holds at least shortfall entries, so the index
    // stays in range.
    for (size_t i = 0; i < static_cast<size_t>(shortage.shortfall()); ++i) {
        const int32_t x = truncateCoord(shortage.closed[i].x);
        const int32_t y = truncateCoord(shortage.closed[i].y);
        const std::string outside =
            outsideGridText(grid, x, y, "ensureSpace: error 13", "ensureSpace: error 14");
        if (!outside.empty()) {
            return run.reportError(outside);
        }
        tileAt(grid, x, y) = openTile;
    }
    return 0;
}

// Two by two squares at the first trees of the list, one per four missing tiles; a tree on the
// last column or row is passed over.
int32_t openSquarePlots(MapGrid& grid, RandomEngine& /*engine*/, const Shortage& shortage,
                        GenerationRun& run) {
    // A shortfall of 10 gives 10 / 4 = 2 plots and leaves the rest to later rounds; one of 3 would
    // give 0, so at least one plot is tried. The number never exceeds the shortfall, which keeps
    // closed[i] in range.
    const size_t plots = static_cast<size_t>(std::max(1, shortage.shortfall() / 4));
    for (size_t i = 0; i < plots; ++i) {
        const int32_t x = truncateCoord(shortage.closed[i].x);
        const int32_t y = truncateCoord(shortage.closed[i].y);
        const std::string outside =
            outsideGridText(grid, x, y, "ensureSpace: error 13", "ensureSpace: error 14");
        if (!outside.empty()) {
            return run.reportError(outside);
        }
        // The plot also needs the next column and row. A tree passed over here is not replaced by
        // another, so a round can open fewer plots than planned, or none.
        if (x < columnCount(grid) - 1 && y < columnLength(grid, x) - 1) {
            squarePlot(grid, shortage.closed[i], run);
            if (run.failed()) {
                return run.reportError("ensureSpace: error 15 square plot failrue!");
            }
        }
    }
    return 0;
}

using RepairMode = int32_t (*)(MapGrid&, RandomEngine&, const Shortage&, GenerationRun&);
// Indexed by each round's draw.
constexpr RepairMode repairModes[] = {openDiagLine, openRightAngleLine, openBoxAndReplant,
                                      openClosedTiles, openSquarePlots};

} // namespace

// Repeats rounds of count, tree list, random repair mode and recount until enough tiles are open.
// A map that already has enough is left alone. Modes may overshoot, so the result is at least
// needed open tiles, not exactly that many.
int32_t ensureSpace(MapGrid& grid, RandomEngine& engine, int32_t needed, GenerationRun& run) {
    if (grid.empty()) {
        return run.reportError("ensureSpace: error 0 empty map!");
    }
    int32_t open = findOpenCoordsCount(grid, run);
    if (run.failed()) {
        return run.reportError("ensureSpace: error 1 open count retreival failed!");
    }
    // Tested before the loop, so a need of 2 or less is an error even on a map with plenty of open
    // tiles.
    if (needed <= 2) {
        return run.reportError(
            "ensureSpace: error 2 invalid meeded open of: " + std::to_string(needed) + "!");
    }
    while (open < needed) {
        // Inside a run whose time is up the repair stops, and the run's next timeout check
        // reports it.
        if (run.runOutOfTime()) {
            return 0;
        }
        // Listed anew in each round, because the round before may have opened trees or planted
        // others.
        const PointList closed = generateRandomOpenCoordList(grid, engine, treeTile, run);
        if (run.failed()) {
            return run.reportError("ensureSpace: error 3 closed coords retreival failed!");
        }
        const Shortage shortage{open, needed, closed};
        // Guards the modes that index the list by the shortfall: with 90 open and 100 needed, at
        // least 10 trees must be left.
        if (closed.size() < static_cast<size_t>(shortage.shortfall())) {
            return run.reportError("ensureSpace: error 5 too small closed spaces list! size: " +
                                   std::to_string(closed.size()) +
                                   " needed open: " + std::to_string(shortage.shortfall()) + "!");
        }
        // The upper bound follows the table size, so a mode added there is drawn without a change
        // here, though the same seed may then give another map. The first three modes need two
        // open tiles, or findAngleLineClosestToDistance reports an error; the last two work from
        // the tree list alone.
        const int32_t mode = randomInt(engine, 0, static_cast<int32_t>(std::size(repairModes)) - 1);
        repairModes[static_cast<size_t>(mode)](grid, engine, shortage, run);
        if (run.failed()) {
            // The mode has reported its own error already, so no further message is added.
            return -1;
        }
        // Counted again rather than calculated, because a mode can open more or fewer tiles than
        // the shortfall, for instance when its line crosses tiles that were open before.
        open = findOpenCoordsCount(grid, run);
        if (run.failed()) {
            return run.reportError("ensureSpace: error 17 open count retreival failed!");
        }
    }
    return 0;
}

} // namespace nivlet

#pragma once

#include "game/mapgen/GenerationRun.hpp"
#include "game/mapgen/MapDrawing.hpp"
#include "game/mapgen/MapGrid.hpp"
#include "game/mapgen/RandomDraw.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace nivlet::test {

// Grids in tests are drawn as text, one string per row, one character per tile:
// '.' open, '#' tree, '@' seed, 'O' owl, 'E' exit, 'x' the flood-fill mark.
inline int32_t tileOf(char c) {
    switch (c) {
    case '.':
        return 1;
    case '#':
        return 2;
    case '@':
        return 3;
    case 'O':
        return 4;
    case 'E':
        return 5;
    case 'x':
        return 6;
    default:
        ADD_FAILURE() << "no tile for '" << c << "'";
        return 0;
    }
}

inline char charOf(int32_t tile) {
    static const std::string chars = "?.#@OEx";
    return tile >= 0 && tile < static_cast<int32_t>(chars.size()) ? chars[static_cast<size_t>(tile)]
                                                                  : '?';
}

inline MapGrid gridFromRows(const std::vector<std::string>& rows) {
    if (rows.empty()) {
        return {};
    }
    MapGrid grid(rows.front().size(), std::vector<int32_t>(rows.size(), 0));
    for (size_t y = 0; y < rows.size(); ++y) {
        EXPECT_EQ(rows[y].size(), grid.size()) << "row " << y;
        for (size_t x = 0; x < rows[y].size() && x < grid.size(); ++x) {
            grid[x][y] = tileOf(rows[y][x]);
        }
    }
    return grid;
}

inline std::vector<std::string> rowsOf(const MapGrid& grid) {
    std::vector<std::string> rows(grid.empty() ? 0 : grid.front().size());
    for (const auto& column : grid) {
        for (size_t y = 0; y < rows.size() && y < column.size(); ++y) {
            rows[y] += charOf(column[y]);
        }
    }
    return rows;
}

inline vq::Vector point(int32_t x, int32_t y) {
    return vq::Vector(static_cast<float>(x), static_cast<float>(y));
}

// Points as "(x,y)" text, so a failing comparison shows whole lists readably.
inline std::string pointsText(const PointList& points) {
    std::string text;
    for (const auto& p : points) {
        text += '(';
        text += std::to_string(static_cast<int32_t>(p.x));
        text += ',';
        text += std::to_string(static_cast<int32_t>(p.y));
        text += ')';
    }
    return text;
}

// The engine state after shuffling a list of n elements, for checking which draws a routine took.
inline std::mt19937 afterShuffle(std::mt19937 engine, size_t n) {
    std::vector<int> list(n);
    shuffle(engine, list);
    return engine;
}

// What a routine works with besides its grid: a run with a log to report into, and an engine to
// draw from, seeded as a fresh generator's.
struct TestRun {
    TestRun() { run.replaceGenerationLog(false); }
    explicit TestRun(uint32_t seed) : TestRun() { engine.seed(seed); }

    std::vector<std::string> errors() const { return run.getGenerationLog()->errors(); }

    GenerationRun run;
    RandomEngine engine{5489u};
};

} // namespace nivlet::test

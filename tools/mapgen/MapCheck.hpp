#pragma once

#include "game/mapgen/MapGrid.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace nivlet {

struct MapCheckResult {
    bool passed = false;
    int32_t seeds = 0;
    // Why the map failed; empty when it passed.
    std::string problem;
};

// Checks a finished grid on its own terms, sharing no code with the generator: a rectangular
// grid of valid tile ids with exactly one owl and one exit, minSeeds..maxSeeds seeds, and every
// seed and the exit reachable from the owl by edge steps through open or seed tiles.
inline MapCheckResult checkFinishedMap(const MapGrid& grid, int32_t minSeeds, int32_t maxSeeds) {
    MapCheckResult result;
    if (grid.empty() || grid.front().empty()) {
        result.problem = "empty grid";
        return result;
    }
    const size_t width = grid.size();
    const size_t height = grid.front().size();
    size_t owlX = 0;
    size_t owlY = 0;
    int32_t owls = 0;
    int32_t exits = 0;
    for (size_t x = 0; x < width; ++x) {
        if (grid[x].size() != height) {
            result.problem = "column " + std::to_string(x) + " has " +
                             std::to_string(grid[x].size()) + " rows, column 0 has " +
                             std::to_string(height);
            return result;
        }
        for (size_t y = 0; y < height; ++y) {
            const int32_t tile = grid[x][y];
            if (tile < 1 || tile > 5) {
                result.problem = "invalid tile " + std::to_string(tile) + " at (" +
                                 std::to_string(x) + ", " + std::to_string(y) + ")";
                return result;
            }
            if (tile == 3) {
                ++result.seeds;
            } else if (tile == 4) {
                ++owls;
                owlX = x;
                owlY = y;
            } else if (tile == 5) {
                ++exits;
            }
        }
    }
    if (owls != 1 || exits != 1) {
        result.problem = std::to_string(owls) + " owls and " + std::to_string(exits) + " exits";
        return result;
    }
    if (result.seeds < minSeeds || result.seeds > maxSeeds) {
        result.problem = std::to_string(result.seeds) + " seeds";
        return result;
    }

    // Breadth-first walk from the owl. The exit ends a level, so it is reached but not crossed.
    std::vector<std::vector<bool>> reached(width, std::vector<bool>(height, false));
    std::vector<std::pair<size_t, size_t>> queue{{owlX, owlY}};
    reached[owlX][owlY] = true;
    int32_t seedsReached = 0;
    bool exitReached = false;
    for (size_t next = 0; next < queue.size(); ++next) {
        const auto [x, y] = queue[next];
        const std::pair<size_t, size_t> neighbours[] = {
            {x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& [nx, ny] : neighbours) {
            // Stepping left of column 0 or above row 0 wraps around to a huge index.
            if (nx >= width || ny >= height || reached[nx][ny]) {
                continue;
            }
            const int32_t tile = grid[nx][ny];
            if (tile == 2) {
                continue;
            }
            reached[nx][ny] = true;
            if (tile == 5) {
                exitReached = true;
                continue;
            }
            if (tile == 3) {
                ++seedsReached;
            }
            queue.emplace_back(nx, ny);
        }
    }
    if (!exitReached) {
        result.problem = "exit not reachable from the owl";
        return result;
    }
    if (seedsReached != result.seeds) {
        result.problem =
            std::to_string(result.seeds - seedsReached) + " seeds not reachable from the owl";
        return result;
    }
    result.passed = true;
    return result;
}

} // namespace nivlet

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nivlet {

// grid[x][y]: column x (0 is the leftmost), row y (0 is the top). Columns are kept separate so
// routines can check each column's own length.
using MapGrid = std::vector<std::vector<int32_t>>;

enum class TileId : int32_t {
    Open = 1,
    Tree = 2,
    Seed = 3,
    Owl = 4,
    Exit = 5,
    // Written only by the flood fill, into a scratch copy.
    Filled = 6,
};

constexpr int32_t tileValue(TileId id) {
    return static_cast<int32_t>(id);
}

// The two-character picture of a tile id, or "" for ids that have none.
const char* tileDebugText(int32_t tile);

MapGrid makeGrid(int32_t width, int32_t height, int32_t tile);

// True when every column is as long as column 0 (an empty grid counts as uniform).
bool hasUniformColumns(const MapGrid& grid);

// One line per row of column 0, two characters per tile, left to right.
std::string debugMapText(const MapGrid& grid);

} // namespace nivlet

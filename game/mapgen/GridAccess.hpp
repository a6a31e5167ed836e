#pragma once

#include "game/mapgen/MapGrid.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace nivlet {

// Coordinates arrive as floats and become indices by truncation toward zero. Values beyond the
// 32-bit range (or NaN) are pinned to its ends so the conversion itself is always defined; they
// then fail the bounds checks like any other point outside the grid.
inline int32_t truncateCoord(float value) {
    if (!(value > -2147483648.0f)) {
        return INT32_MIN;
    }
    if (!(value < 2147483648.0f)) {
        return INT32_MAX;
    }
    // The conversion itself truncates toward zero.
    return static_cast<int32_t>(value);
}

inline int32_t columnCount(const MapGrid& grid) {
    return static_cast<int32_t>(grid.size());
}

// Length of column x, which must be a valid column.
inline int32_t columnLength(const MapGrid& grid, int32_t x) {
    return static_cast<int32_t>(grid[static_cast<size_t>(x)].size());
}

inline bool insideGrid(const MapGrid& grid, int32_t x, int32_t y) {
    return x >= 0 && x < columnCount(grid) && y >= 0 && y < columnLength(grid, x);
}

inline int32_t& tileAt(MapGrid& grid, int32_t x, int32_t y) {
    return grid[static_cast<size_t>(x)][static_cast<size_t>(y)];
}

inline int32_t tileAt(const MapGrid& grid, int32_t x, int32_t y) {
    return grid[static_cast<size_t>(x)][static_cast<size_t>(y)];
}

// A number the way C's "%f" prints it.
inline std::string formatFixed(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

} // namespace nivlet

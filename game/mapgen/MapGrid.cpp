/*
 * Builds tile grids and renders them as text for debugging, one line per row although the storage
 * is by column.
 */
#include "game/mapgen/MapGrid.hpp"

namespace nivlet {

const char* tileDebugText(int32_t tile) {
    switch (tile) {
    case tileValue(TileId::Open):
        return "..";
    case tileValue(TileId::Tree):
        return "##";
    case tileValue(TileId::Seed):
        return "@@";
    case tileValue(TileId::Owl):
        return "/\\";
    case tileValue(TileId::Exit):
        return "EE";
    default:
        return "";
    }
}

MapGrid makeGrid(int32_t width, int32_t height, int32_t tile) {
    // Also keeps a negative size from turning into a huge size_t below.
    if (width < 1 || height < 1) {
        return {};
    }
    return MapGrid(static_cast<size_t>(width),
                   std::vector<int32_t>(static_cast<size_t>(height), tile));
}

bool hasUniformColumns(const MapGrid& grid) {
    for (const auto& column : grid) {
        // front() is valid here, since the loop body runs only when a column exists.
        if (column.size() != grid.front().size()) {
            return false;
        }
    }
    return true;
}

std::string debugMapText(const MapGrid& grid) {
    std::string text;
    if (grid.empty()) {
        return text;
    }
    const size_t rows = grid.front().size();
    // Two characters per tile plus a newline: 3 columns and 2 rows need 2 * 7 = 14.
    text.reserve(rows * (grid.size() * 2 + 1));
    for (size_t y = 0; y < rows; ++y) {
        for (const auto& column : grid) {
            if (y < column.size()) {
                text += tileDebugText(column[y]);
            }
        }
        text += '\n';
    }
    return text;
}

} // namespace nivlet

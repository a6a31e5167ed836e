#pragma once

#include "engine/core/Vector.hpp"

#include <cstdint>
#include <string>

namespace nivlet {

// Everything that describes one map to generate and build. Counts and sizes are in tiles. The
// member initialisers give the zero record that a fresh builder starts from.
struct MapSettings {
    int32_t mapWidth = 0;
    int32_t mapHeight = 0;
    // Window cell of the top-left border tile.
    vq::Vector mapOrigin;
    // Time limit, in units of 990 ms.
    int32_t timeoutSeconds = 0;
    int32_t perFrameObjectCount = 0;
    int32_t objectAltitude = 0;
    uint8_t debugMaps = 0;
    // Carried with the record but never opened.
    std::string debugFileName = "demo.txt";
    int32_t minRandTrees = 0;
    int32_t maxRandTrees = 0;
    int32_t minDiagLines = 0;
    int32_t maxDiagLines = 0;
    int32_t minRightAngleLines = 0;
    int32_t maxRightAngleLines = 0;
    int32_t maxRightAngleLineWidth = 0;
    int32_t maxRightAngleLineHeight = 0;
    int32_t minRightAngleLineWidth = 0;
    int32_t minRightAngleLineHeight = 0;
    int32_t maxDiagLineWidth = 0;
    int32_t maxDiagLineHeight = 0;
    int32_t minDiagLineWidth = 0;
    int32_t minDiagLineHeight = 0;
    // 0 lets the clock choose the seed.
    uint32_t seed = 0;
    int32_t minRooms = 0;
    int32_t maxRooms = 0;
    int32_t minRoomWidth = 0;
    int32_t maxRoomWidth = 0;
    int32_t minRoomHeight = 0;
    int32_t maxRoomHeight = 0;
    int32_t borderThickness = 0;
    int32_t minSeeds = 0;
    int32_t maxSeeds = 0;
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
};

// The largest maps and structure counts the generator accepts. The game's map is 53 by 26
// tiles with at most 6 rooms and 50 lines; these leave ample room for other games while keeping
// a grid and its working lists to tens of megabytes. Trees and seeds are bounded by the area.
inline constexpr int64_t maxMapArea = 1000000;
inline constexpr int32_t maxStructureCount = 10000;

MapSettings zeroMapSettings();

// The settings the game uses for every map: 53 by 26 tiles, built with a border of 2 at window
// column 2, so the bordered map fills the window's 115 by 30 cells.
MapSettings gameMapSettings();

} // namespace nivlet

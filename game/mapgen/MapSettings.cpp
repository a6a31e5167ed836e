/*
 * Supplies ready-made settings records, one left at its default values and one filled with the
 * game's fixed numbers. Both are returned by value, so a caller can adjust its record without
 * affecting later calls.
 */
#include "game/mapgen/MapSettings.hpp"

namespace nivlet {

MapSettings zeroMapSettings() {
    return MapSettings{};
}

MapSettings gameMapSettings() {
    MapSettings settings;
    settings.mapWidth = 53;
    settings.mapHeight = 26;
    settings.mapOrigin = vq::Vector(2.0f, 0.0f);
    // eliminateDisperateZones multiplies this by 990 ms, so 60 allows 59,400 ms, slightly less
    // than a minute.
    settings.timeoutSeconds = 60;
    settings.perFrameObjectCount = 5000;
    settings.objectAltitude = 0;
    settings.debugMaps = 0;
    settings.debugFileName = "demo.txt";
    settings.minRandTrees = 50;
    settings.maxRandTrees = 150;
    settings.minDiagLines = 20;
    settings.maxDiagLines = 30;
    settings.minRightAngleLines = 15;
    settings.maxRightAngleLines = 20;
    settings.maxRightAngleLineWidth = 30;
    settings.maxRightAngleLineHeight = 12;
    settings.minRightAngleLineWidth = 10;
    settings.minRightAngleLineHeight = 3;
    settings.maxDiagLineWidth = 30;
    settings.maxDiagLineHeight = 10;
    settings.minDiagLineWidth = 10;
    settings.minDiagLineHeight = 3;
    settings.seed = 0;
    settings.minRooms = 4;
    settings.maxRooms = 6;
    settings.minRoomWidth = 4;
    settings.maxRoomWidth = 12;
    settings.minRoomHeight = 3;
    settings.maxRoomHeight = 6;
    settings.borderThickness = 2;
    settings.minSeeds = 15;
    settings.maxSeeds = 30;
    settings.tileWidth = 2;
    settings.tileHeight = 1;
    return settings;
}

} // namespace nivlet

#pragma once

#include "engine/core/Vector.hpp"
#include "game/mapgen/GenerationRun.hpp"
#include "game/mapgen/MapDrawing.hpp"
#include "game/mapgen/MapGrid.hpp"
#include "game/mapgen/RandomDraw.hpp"

#include <cstdint>

namespace nivlet {

// Queries for the open tiles of a grid, shared by the zone joining and the random placement
// above them. Failures are reported to the run, as with the drawing routines.

// Marks the four-connected open area around start as filled and lists it breadth first.
PointList floodfillReturnCoords(MapGrid& grid, const vq::Vector& start, GenerationRun& run);
// The tiles holding value, column by column.
PointList findOpenCoords(const MapGrid& grid, int32_t value, GenerationRun& run);
int32_t findOpenCoordsCount(const MapGrid& grid, GenerationRun& run);
// The tiles holding value, shuffled.
PointList generateRandomOpenCoordList(const MapGrid& grid, RandomEngine& engine, int32_t value,
                                      GenerationRun& run);
// One open tile.
vq::Vector generateRandomOpenCoord(const MapGrid& grid, RandomEngine& engine, GenerationRun& run);

} // namespace nivlet

#pragma once

#include "engine/core/Vector.hpp"
#include "game/mapgen/GenerationRun.hpp"
#include "game/mapgen/MapDrawing.hpp"
#include "game/mapgen/MapGrid.hpp"
#include "game/mapgen/MapSettings.hpp"
#include "game/mapgen/RandomDraw.hpp"

#include <cstdint>
#include <vector>

namespace nivlet {

// Every open tile of one four-connected open area, in flood-fill order.
using Zone = std::vector<vq::Vector>;

enum class DistanceMetric { Euclidean, Manhattan };

// Open areas ("zones") of a grid and the carving that joins them into one. Failures are
// reported to the run, as with the drawing routines.

// The zones in the order of their first tile, column by column.
std::vector<Zone> findZones(const MapGrid& grid, GenerationRun& run);
// The first of the zone's points nearest to the point.
vq::Vector findClosestPointInZone(const vq::Vector& point, const Zone& zone, GenerationRun& run);
// The shortest line from a point of the start zone to a point of another zone.
PointPair findSmallestConnectionLine(const Zone& startZone, const std::vector<Zone>& otherZones,
                                     GenerationRun& run);
// Carves lines and boxes between the zones until one is left, within the settings' time limit.
int32_t eliminateDisperateZones(MapGrid& grid, RandomEngine& engine, const MapSettings& settings,
                                GenerationRun& run);
// Two open tiles, from a shuffled list, whose distance is closest to the one asked for.
PointPair findAngleLineClosestToDistance(const MapGrid& grid, RandomEngine& engine,
                                         int32_t distance, DistanceMetric metric,
                                         GenerationRun& run);

} // namespace nivlet

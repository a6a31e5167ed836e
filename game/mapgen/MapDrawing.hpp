#pragma once

#include "engine/core/Box.hpp"
#include "engine/core/Vector.hpp"
#include "game/mapgen/GenerationRun.hpp"
#include "game/mapgen/MapGrid.hpp"

#include <cstdint>
#include <utility>
#include <vector>

namespace nivlet {

// Points are whole tile coordinates held in engine vectors: x the column, y the row.
using PointList = std::vector<vq::Vector>;
// Two points; on error both are (0, 0).
using PointPair = std::pair<vq::Vector, vq::Vector>;

// Drawing primitives. Each reports a failure to the run (an error message and
// the GenerationError stage) and returns -1 or an empty result; callers test run.failed().

// Opens every point of the line, in order, stopping at the first point outside the grid.
int32_t drawLine(MapGrid& grid, const PointList& line, GenerationRun& run);
// Opens the box, column by column, stopping where a column is too short.
int32_t drawSquare(MapGrid& grid, const vq::Box& box, GenerationRun& run);
// Opens the two by two tiles whose top-left corner is the point.
int32_t squarePlot(MapGrid& grid, const vq::Vector& point, GenerationRun& run);

// The tiles from one end to the other in edge steps only, so a walker that moves in four
// directions can follow it; straight runs go from the smaller to the larger coordinate.
PointList diagLinePoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A row and a column through the two ends; first and second choose which row and column, and in
// which order.
PointList rightAngleLinePoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool first,
                               bool second);

} // namespace nivlet

#pragma once

#include "engine/core/Vector.hpp"
#include "game/mapgen/GenerationRun.hpp"
#include "game/mapgen/MapDrawing.hpp"
#include "game/mapgen/MapGrid.hpp"
#include "game/mapgen/RandomDraw.hpp"

#include <cstdint>

namespace nivlet {

// Random choice of tiles: trees, seeds, the exit, the owl, and the repair of too little space.
// Failures are reported to the run, as with the drawing routines.

// Turns count random open tiles into trees or seeds.
int32_t sprinkleTrees(MapGrid& grid, RandomEngine& engine, int32_t count, GenerationRun& run);
int32_t sprinkleSeeds(MapGrid& grid, RandomEngine& engine, int32_t count, GenerationRun& run);
// Puts the exit on a random open tile that cuts no part of the map off.
int32_t placeExit(MapGrid& grid, RandomEngine& engine, GenerationRun& run);
// Whether the open and seed tiles other than the candidate stay four-connected.
bool keepsMapConnected(const MapGrid& grid, const vq::Vector& candidate);
int32_t placeOwl(MapGrid& grid, RandomEngine& engine, GenerationRun& run);
// Opens trees, in one of five randomly chosen ways per round, until needed tiles are open.
int32_t ensureSpace(MapGrid& grid, RandomEngine& engine, int32_t needed, GenerationRun& run);

} // namespace nivlet

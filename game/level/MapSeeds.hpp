#pragma once

#include <cstdint>

namespace nivlet {

// The seed of the next map whose settings leave the seed to chance (0): drawn from the engine
// clock, or, after setRunSeed, the next of a sequence that follows from the run's seed, so a run
// started with the same seed goes through the same forests. Never 0. Recorded either way.
uint32_t nextMapSeed();

// Makes the maps of this run follow from seed.
void setRunSeed(uint32_t seed);

} // namespace nivlet

#include "game/level/MapSeeds.hpp"

#include "engine/core/Random.hpp"
#include "engine/core/RunInputs.hpp"

#include <optional>

namespace nivlet {

namespace {

std::optional<vq::Random>& runSequence() {
    static std::optional<vq::Random> sequence;
    return sequence;
}

} // namespace

uint32_t nextMapSeed() {
    std::optional<vq::Random>& sequence = runSequence();
    uint32_t seed = sequence ? vq::keepSeed("map", sequence->next()) : vq::drawClockSeed("map");
    // 0 would have the generator draw a seed of its own, off the record.
    if (seed == 0) {
        seed = 1;
    }
    return seed;
}

void setRunSeed(uint32_t seed) {
    runSequence().emplace(seed);
}

} // namespace nivlet

#pragma once

#include "engine/world/Object.hpp"

namespace nivlet {

inline constexpr const char* seedType = "Seed";

class Seed : public vq::Object {
public:
    Seed();

    // Marks the seed for deletion the first time; false when it was already collected, so a
    // seed met several times in one hop counts once.
    bool collect();
    bool isCollected() const { return collected; }

private:
    bool collected = false;
};

} // namespace nivlet

/*
 * Sets up seeds and lets each be collected once, leaving its removal to the world manager's
 * deletion mark.
 */
#include "game/objects/Seed.hpp"

#include "engine/world/WorldManager.hpp"
#include "game/core/AssetLabels.hpp"

namespace nivlet {

Seed::Seed() {
    setType(seedType);
    setSprite(assets::seedSprite);
}

bool Seed::collect() {
    if (collected) {
        return false;
    }
    collected = true;
    vq::WorldManager::getInstance().markForDelete(this);
    return true;
}

} // namespace nivlet

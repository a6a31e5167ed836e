#include "game/objects/Seed.hpp"

#include "engine/world/WorldManager.hpp"

namespace nivlet {

Seed::Seed() {
    setType(seedType);
    setSprite("seed");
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

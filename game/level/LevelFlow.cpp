#include "game/level/LevelFlow.hpp"

#include "engine/world/WorldManager.hpp"
#include "game/level/MapBuilder.hpp"
#include "game/objects/Enemy.hpp"
#include "game/objects/MapExit.hpp"
#include "game/objects/Seed.hpp"
#include "game/objects/Tree.hpp"

#include <algorithm>

namespace nivlet {

int32_t startNewMap(vq::Object* owl) {
    clearOldMap();
    // Owned by the world; the old builder, marked above, waits for its worker when deleted.
    auto* builder = new MapBuilder();
    return builder->startGenerateMap(gameMapSettings(), owl);
}

void clearOldMap() {
    for (const char* type : {treeType, seedType, mapExitType, enemyType, mapBuilderType}) {
        removeObjectsOfType(type);
    }
}

void removeObjectsOfType(const std::string& type) {
    vq::WorldManager& world = vq::WorldManager::getInstance();
    for (vq::Object* object : world.objectsByType(type)) {
        world.markForDelete(object);
    }
}

int32_t enemiesForLevel(int32_t level) {
    if (level <= 1) {
        return 0;
    }
    return std::min(level / 2, 3);
}

int32_t enemyIntervalForLevel(int32_t level) {
    // Widened so that the lowest levels cannot overflow on the way to their 30 frames.
    const int64_t steps = std::max<int64_t>((static_cast<int64_t>(level) - 2) / 3, 0);
    return static_cast<int32_t>(std::max<int64_t>(30 - 3 * steps, 9));
}

} // namespace nivlet

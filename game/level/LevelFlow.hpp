#pragma once

#include <cstdint>
#include <string>

namespace vq {
class Object;
}

namespace nivlet {

// Clears the old map and starts generating a new one for the owl. Returns the builder's
// startGenerateMap result: 0 started, -1 not (for example without an owl).
int32_t startNewMap(vq::Object* owl);
// Marks every tree, seed, exit, bug and map builder for deletion.
void clearOldMap();
void removeObjectsOfType(const std::string& type);

// Bugs on a level: none on level 1, then one more every two levels up to three.
int32_t enemiesForLevel(int32_t level);
// Frames between two steps of a bug: 30, three fewer every three levels from level 5, at least 9.
int32_t enemyIntervalForLevel(int32_t level);

} // namespace nivlet

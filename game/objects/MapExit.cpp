/*
 * Gives map exits the type string by which the owl recognises them.
 */
#include "game/objects/MapExit.hpp"

#include "game/core/AssetLabels.hpp"

namespace nivlet {

MapExit::MapExit() {
    setType(mapExitType);
    setSprite(assets::exitSprite);
}

} // namespace nivlet

#include "game/objects/MapExit.hpp"

namespace nivlet {

MapExit::MapExit() {
    setType(mapExitType);
    setSprite("exit");
}

} // namespace nivlet

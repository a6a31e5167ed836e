/*
 * Makes trees solid and gives them the type that owl and bugs check.
 */
#include "game/objects/Tree.hpp"

#include "game/core/AssetLabels.hpp"

namespace nivlet {

Tree::Tree() {
    setType(treeType);
    setSprite(assets::treeSprite);
    setSolidness(vq::Solidness::Solid);
}

} // namespace nivlet

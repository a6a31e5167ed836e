#include "game/objects/Tree.hpp"

namespace nivlet {

Tree::Tree() {
    setType(treeType);
    setSprite("tree");
    setSolidness(vq::Solidness::Solid);
}

} // namespace nivlet

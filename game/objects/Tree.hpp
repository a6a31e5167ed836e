#pragma once

#include "engine/world/Object.hpp"

namespace nivlet {

inline constexpr const char* treeType = "Tree";

// A tree kills the owl that flies into it; bugs never step onto one.
class Tree : public vq::Object {
public:
    Tree();
};

} // namespace nivlet

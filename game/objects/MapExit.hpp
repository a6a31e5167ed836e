#pragma once

#include "engine/world/Object.hpp"

namespace nivlet {

inline constexpr const char* mapExitType = "mapExit";

// The way on to a new map; used once.
class MapExit : public vq::Object {
public:
    MapExit();

    bool isUsed() const { return used; }
    void setUsed(bool value) { used = value; }

private:
    bool used = false;
};

} // namespace nivlet

#pragma once

#include "engine/world/Object.hpp"

#include <cstdint>

namespace nivlet {

// How many ShutdownProbe objects have been destroyed since the counter was last reset.
extern int32_t probesDeleted;

// An object that only counts its own destruction, to show that shutting the world down deletes
// every object left in it.
class ShutdownProbe : public vq::Object {
public:
    ~ShutdownProbe() override;
};

} // namespace nivlet

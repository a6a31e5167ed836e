/*
 * Adds one to a global counter whenever a probe is destroyed.
 */
#include "game/selftest/ShutdownProbe.hpp"

namespace nivlet {

int32_t probesDeleted = 0;

ShutdownProbe::~ShutdownProbe() {
    ++probesDeleted;
}

} // namespace nivlet

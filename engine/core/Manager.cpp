/*
 * Flips the started flag; a second startUp without a shutDown between fails.
 */
#include "engine/core/Manager.hpp"

namespace vq {

Manager::~Manager() = default;

int32_t Manager::startUp() {
    if (started) {
        return -1;
    }
    started = true;
    return 0;
}

void Manager::shutDown() {
    started = false;
}

} // namespace vq

/*
 * Adds to frames and frameCount together, refusing once maxFrameCount is reached.
 */
#include "engine/resources/Sprite.hpp"

namespace vq {

int32_t Sprite::addFrame(const Frame& frame) {
    if (frameCount >= maxFrameCount) {
        return -1;
    }
    frames.push_back(frame);
    ++frameCount;
    return 0;
}

} // namespace vq

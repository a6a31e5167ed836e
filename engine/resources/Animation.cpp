/*
 * Draws the current frame of a sprite, then counts the draw and moves on to the next frame when
 * its time is up.
 */
#include "engine/resources/Animation.hpp"

#include "engine/display/DisplayManager.hpp"
#include "engine/resources/Sprite.hpp"

namespace vq {

int32_t Animation::draw(const Vector& position) {
    if (sprite == nullptr) {
        return -1;
    }
    int32_t result = -1;
    if (index >= 0 && index <= sprite->frameCount - 1 &&
        static_cast<size_t>(index) < sprite->frames.size()) {
        DisplayManager& display = DisplayManager::getInstance();
        const Frame& frame = sprite->frames[static_cast<size_t>(index)];
        if (sprite->color == Custom && display.isStarted()) {
            // The display has one custom colour for everything, so it is put back after the draw;
            // otherwise this sprite's colour would stay behind.
            const uint32_t previous = display.getCustomColor();
            display.setCustomColor(sprite->customColor);
            result = frame.draw(position, sprite->color, sprite->transparency);
            display.setCustomColor(previous);
        } else {
            result = frame.draw(position, sprite->color, sprite->transparency);
        }
    }
    // Counts even when no frame was drawn, so an index past the end returns to 0 in time. With a
    // slowdown of 3 the count goes 1, 2, and the third draw changes the frame.
    if (slowdownCount != -1) {
        ++slowdownCount;
        if (slowdownCount >= sprite->slowdown) {
            slowdownCount = 0;
            ++index;
            if (index >= sprite->frameCount) {
                index = 0;
            }
        }
    }
    return result;
}

} // namespace vq

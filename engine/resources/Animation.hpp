#pragma once

#include "engine/core/Vector.hpp"

#include <cstdint>
#include <string>

namespace vq {

class Sprite;

// An object's drawing state: which sprite, which frame, and how long the frame has been shown.
class Animation {
public:
    Animation() = default;
    explicit Animation(const Sprite* spriteValue) : sprite(spriteValue) {}

    const Sprite* getSprite() const { return sprite; }
    void setSprite(const Sprite* value) { sprite = value; }
    const std::string& getName() const { return name; }
    void setName(const std::string& value) { name = value; }
    int32_t getIndex() const { return index; }
    void setIndex(int32_t value) { index = value; }
    // -1 freezes the animation on its current frame.
    int32_t getSlowdownCount() const { return slowdownCount; }
    void setSlowdownCount(int32_t value) { slowdownCount = value; }

    // Draws the current frame and steps the animation; -1 without a sprite or a valid frame.
    int32_t draw(const Vector& position);

private:
    const Sprite* sprite = nullptr;
    std::string name = "undefined_anim";
    int32_t index = 0;
    int32_t slowdownCount = 0;
};

} // namespace vq

#pragma once

#include "engine/core/Vector.hpp"

#include <cstdint>
#include <string>

namespace vq {

class Sprite;

/// An object's drawing state: which sprite, which frame, and how long the frame has been shown.
///
/// Each draw shows the frame at index, then counts one draw: once a frame has been shown for the
/// sprite's slowdown draws (frames of 33 ms), the next frame follows, after the last the first.
/// A slowdown of 0 or 1 changes the frame at every draw. An object that is not drawn does not
/// step.
class Animation {
public:
    /// No sprite: draws nothing.
    Animation() = default;
    /// Starts on the sprite's first frame. The sprite belongs to the resource manager.
    explicit Animation(const Sprite* spriteValue) : sprite(spriteValue) {}

    /// The sprite drawn, owned by the resource manager; none when unset.
    const Sprite* getSprite() const { return sprite; }
    /// Sets the sprite, not owned; index and slowdown count stay as they are.
    void setSprite(const Sprite* value) { sprite = value; }
    /// A name for the game's own use ("undefined_anim" unless set); drawing ignores it.
    const std::string& getName() const { return name; }
    /// Sets the name.
    void setName(const std::string& value) { name = value; }
    /// Index of the frame drawn next, from 0.
    int32_t getIndex() const { return index; }
    /// Sets the frame drawn next; an index outside the sprite's frames draws nothing.
    void setIndex(int32_t value) { index = value; }
    /// Draws since the frame last changed; -1 freezes the animation on its current frame.
    int32_t getSlowdownCount() const { return slowdownCount; }
    /// Sets the count; -1 freezes the animation on its current frame, 0 starts the frame's time
    /// afresh.
    void setSlowdownCount(int32_t value) { slowdownCount = value; }

    /// Draws the current frame centred on position (cells) and steps the animation; -1 without a
    /// sprite or a valid frame.
    int32_t draw(const Vector& position);

private:
    const Sprite* sprite = nullptr;
    std::string name = "undefined_anim";
    int32_t index = 0;
    int32_t slowdownCount = 0;
};

} // namespace vq

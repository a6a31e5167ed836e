#pragma once

#include "engine/core/Vector.hpp"

#include <cstdint>
#include <string>

namespace vq {

// One picture of a sprite: width x height characters, rows joined top row first.
class Frame {
public:
    Frame() = default;
    Frame(int32_t frameWidth, int32_t frameHeight, const std::string& frameText)
        : width(frameWidth), height(frameHeight), text(frameText) {}

    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }
    const std::string& getText() const { return text; }

    // Draws the frame centred on position; transparency 0 means none. -1 when the text is empty.
    int32_t draw(const Vector& position, int32_t color, char transparency) const;

private:
    int32_t width = 0;
    int32_t height = 0;
    std::string text;
};

} // namespace vq

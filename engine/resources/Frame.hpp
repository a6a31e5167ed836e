#pragma once

#include "engine/core/Vector.hpp"

#include <cstdint>
#include <string>

namespace vq {

/// One picture of a sprite: width x height characters, rows joined top row first.
class Frame {
public:
    /// An empty frame, which draws nothing.
    Frame() = default;
    /// A frame of frameWidth x frameHeight cells; frameText holds its rows, top row first, each
    /// frameWidth characters, joined without separators.
    Frame(int32_t frameWidth, int32_t frameHeight, const std::string& frameText)
        : width(frameWidth), height(frameHeight), text(frameText) {}

    /// Width in cells.
    int32_t getWidth() const { return width; }
    /// Height in cells.
    int32_t getHeight() const { return height; }
    /// The rows, top row first, joined.
    const std::string& getText() const { return text; }

    /// Draws the frame centred on position: it starts width / 2 whole columns left of it and
    /// height / 2 rows above, so a 3-wide frame covers x - 1 to x + 1 and a 2-wide one x - 1 and
    /// x. Characters equal to transparency are skipped and leave what lies below; transparency 0
    /// means none, and a drawn space blanks its cell. color is a Color value. -1 when the text is
    /// empty.
    int32_t draw(const Vector& position, int32_t color, char transparency) const;

private:
    int32_t width = 0;
    int32_t height = 0;
    std::string text;
};

} // namespace vq

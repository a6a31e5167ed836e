#pragma once

#include "engine/core/Vector.hpp"

namespace vq {

// A rectangle in cells: top-left corner plus size.
class Box {
public:
    Vector corner;
    float width = 0.0f;
    float height = 0.0f;

    Box() = default;
    Box(const Vector& cornerValue, float widthValue, float heightValue)
        : corner(cornerValue), width(widthValue), height(heightValue) {}

    const Vector& getCorner() const { return corner; }
    float getWidth() const { return width; }
    float getHeight() const { return height; }

    // Strict on every side: boxes that only touch do not overlap, and a 0 x 0 box is a point
    // that overlaps only a box it lies strictly inside.
    bool overlaps(const Box& other) const;

    // This box shifted by an offset (the box of an object placed at a position).
    Box movedBy(const Vector& offset) const;
};

} // namespace vq

#pragma once

#include "engine/core/Vector.hpp"

namespace vq {

/// A rectangle in cells: top-left corner plus size.
///
/// An object's box is relative to its position; collisions compare the boxes placed at the
/// objects' positions. A box w cells wide starting at column x covers x up to, not including,
/// x + w: a 1 x 1 box at corner (0, 0) covers exactly the object's own cell.
class Box {
public:
    Vector corner;       ///< Top-left corner, in cells.
    float width = 0.0f;  ///< Width in cells.
    float height = 0.0f; ///< Height in cells.

    /// A 0 x 0 box at (0, 0).
    Box() = default;
    /// A box with this top-left corner and size, in cells.
    Box(const Vector& cornerValue, float widthValue, float heightValue)
        : corner(cornerValue), width(widthValue), height(heightValue) {}

    /// Top-left corner, in cells.
    const Vector& getCorner() const { return corner; }
    /// Width in cells.
    float getWidth() const { return width; }
    /// Height in cells.
    float getHeight() const { return height; }

    /// Strict on every side: boxes that only touch do not overlap, and a 0 x 0 box is a point
    /// that overlaps only a box it lies strictly inside. Two 0 x 0 boxes never overlap.
    bool overlaps(const Box& other) const;

    /// This box shifted by an offset (the box of an object placed at a position).
    Box movedBy(const Vector& offset) const;
};

} // namespace vq

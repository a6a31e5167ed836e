/*
 * Tests rectangles for overlap and returns shifted copies; 1-wide boxes at x 0 and 1 fail on 1 >
 * 1.
 */
#include "engine/core/Box.hpp"

namespace vq {

bool Box::overlaps(const Box& other) const {
    return corner.x + width > other.corner.x && other.corner.x + other.width > corner.x &&
           corner.y + height > other.corner.y && other.corner.y + other.height > corner.y;
}

Box Box::movedBy(const Vector& offset) const {
    return Box(Vector(corner.x + offset.x, corner.y + offset.y), width, height);
}

} // namespace vq

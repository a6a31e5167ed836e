#pragma once

#include "engine/core/Vector.hpp"
#include "engine/display/CameraManager.hpp"

#include <cstdint>
#include <optional>

// Where a character drawn at a position lands in the window's grid, the same on every platform.
namespace vq::detail {

// Characters that draw only their cell's background.
inline bool isBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n';
}

// The window cell of a drawChar position: shifted by the current camera view when it is a world
// cell (view-relative), none when it lies outside the grid. The far edges are inclusive: column
// `columns` and row `rows` are composed, just off the window.
inline std::optional<Vector> windowCellOf(const Vector& position, bool viewRelative,
                                          int32_t columns, int32_t rows) {
    float x = position.x;
    float y = position.y;
    if (viewRelative) {
        if (const auto offset = CameraManager::getInstance().viewOffset()) {
            x -= offset->x;
            y -= offset->y;
        }
    }
    if (x < 0.0f || x > static_cast<float>(columns) || y < 0.0f || y > static_cast<float>(rows)) {
        return std::nullopt;
    }
    return Vector(x, y);
}

} // namespace vq::detail

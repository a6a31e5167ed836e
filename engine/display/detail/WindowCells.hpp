#pragma once

#include "engine/core/Vector.hpp"
#include "engine/display/CameraManager.hpp"

#include <cstdint>
#include <cstring>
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

// The start of a frame's hash of its drawn cells, and one cell mixed in: its position's bits,
// character and colour, two multiplications a cell, since every drawn character passes through
// here. The same on every platform for the same drawing.
inline constexpr uint64_t cellHashStart = 14695981039346656037ull;
inline uint64_t mixCellHash(uint64_t hash, float x, float y, char ch, int32_t color) {
    uint32_t xBits = 0;
    uint32_t yBits = 0;
    std::memcpy(&xBits, &x, sizeof xBits);
    std::memcpy(&yBits, &y, sizeof yBits);
    const uint64_t place = xBits | (static_cast<uint64_t>(yBits) << 32);
    const uint64_t look =
        static_cast<unsigned char>(ch) | (static_cast<uint64_t>(static_cast<uint32_t>(color)) << 8);
    const uint64_t word = place + look * 0x9e3779b97f4a7c15ull;
    return (((hash << 5) | (hash >> 59)) ^ word) * 0x517cc1b727220a95ull;
}

} // namespace vq::detail

#pragma once

#include "engine/display/Color.hpp"

#include <cstdint>

namespace vq::detail {

// A colour as one 0xRRGGBBAA value, as setCustomColor takes it and the page's script reads it.
inline uint32_t packRgba(const Rgba& rgba) {
    return (static_cast<uint32_t>(rgba.r) << 24) | (static_cast<uint32_t>(rgba.g) << 16) |
           (static_cast<uint32_t>(rgba.b) << 8) | static_cast<uint32_t>(rgba.a);
}

inline Rgba unpackRgba(uint32_t value) {
    return Rgba{static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

} // namespace vq::detail

#pragma once

#include <cstdint>

namespace vq {

// Any value outside Black..Custom (for example -1) draws in the fallback colour.
enum Color : int32_t {
    Black = 0,
    Red = 1,
    Green = 2,
    Yellow = 3,
    Orange = 4,
    Brown = 5,
    Blue = 6,
    Purple = 7,
    Magenta = 8,
    Cyan = 9,
    White = 10,
    Custom = 11,
};

// Unknown values are treated as Left.
enum class Justification : int32_t { Left = 0, Center = 1, Right = 2 };

struct Rgba {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;
    bool operator==(const Rgba&) const = default;
};

// RGB of a colour value; Custom and unknown values are resolved by the caller.
constexpr Rgba fallbackRgba{157, 105, 46, 255};
Rgba rgbaOf(int32_t color, const Rgba& custom);

} // namespace vq

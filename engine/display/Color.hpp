#pragma once

#include <cstdint>

namespace vq {

/// The colours a character is drawn in. Any value outside Black..Custom (for example -1) draws
/// in the fallback colour, fallbackRgba.
enum Color : int32_t {
    Black = 0,   ///< RGB 0, 0, 0.
    Red = 1,     ///< RGB 255, 0, 0.
    Green = 2,   ///< RGB 0, 255, 0.
    Yellow = 3,  ///< RGB 255, 255, 0.
    Orange = 4,  ///< RGB 255, 158, 0.
    Brown = 5,   ///< RGB 135, 95, 0.
    Blue = 6,    ///< RGB 0, 0, 255.
    Purple = 7,  ///< RGB 128, 0, 128.
    Magenta = 8, ///< RGB 255, 0, 255.
    Cyan = 9,    ///< RGB 0, 255, 255.
    White = 10,  ///< RGB 255, 255, 255.
    Custom = 11, ///< The display's custom colour (a sprite's own, while it is drawn).
};

/// Where a line of text starts relative to its position: Left at it, Center half its length
/// (rounded down) before it, Right its whole length before it. Unknown values are treated as Left.
enum class Justification : int32_t { Left = 0, Center = 1, Right = 2 };

/// An RGBA colour, 0 to 255 per channel.
struct Rgba {
    uint8_t r = 0;   ///< Red.
    uint8_t g = 0;   ///< Green.
    uint8_t b = 0;   ///< Blue.
    uint8_t a = 255; ///< Alpha; 255 is opaque.
    /// Same four channels.
    bool operator==(const Rgba&) const = default;
};

/// The colour of values outside Black..Custom: 157, 105, 46.
constexpr Rgba fallbackRgba{157, 105, 46, 255};
/// RGB of a colour value; Custom gives custom, unknown values fallbackRgba.
Rgba rgbaOf(int32_t color, const Rgba& custom);

} // namespace vq

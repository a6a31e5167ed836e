/*
 * Turns a colour number into RGBA channels by table lookup, with separate answers for numbers
 * outside the table.
 */
#include "engine/display/Color.hpp"

#include <array>
#include <cstddef>

namespace vq {

Rgba rgbaOf(int32_t color, const Rgba& custom) {
    static constexpr std::array<Rgba, 11> table{{
        {0, 0, 0, 255},
        {255, 0, 0, 255},
        {0, 255, 0, 255},
        {255, 255, 0, 255},
        {255, 158, 0, 255},
        {135, 95, 0, 255},
        {0, 0, 255, 255},
        {128, 0, 128, 255},
        {255, 0, 255, 255},
        {0, 255, 255, 255},
        {255, 255, 255, 255},
    }};
    // The rows are indexed by enum value, so they must stay in the order Black to White.
    if (color >= Black && color <= White) {
        return table[static_cast<std::size_t>(color)];
    }
    if (color == Custom) {
        return custom;
    }
    return fallbackRgba;
}

} // namespace vq

#pragma once

#include "engine/core/Vector.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace nivlet {

// One map tile in each direction, in window cells, in the order up, right, down, left (the
// owl's facings). A tile is two columns wide and one row high.
constexpr std::array<std::array<int32_t, 2>, 4> tileSteps{{{0, -1}, {2, 0}, {0, 1}, {-2, 0}}};

inline vq::Vector tileStep(std::size_t direction) {
    return vq::Vector(static_cast<float>(tileSteps[direction][0]),
                      static_cast<float>(tileSteps[direction][1]));
}

// Whether a cell lies in the window's grid; nothing does while the display is stopped.
bool insideWindow(int32_t column, int32_t row);
bool insideWindow(const vq::Vector& at);

} // namespace nivlet

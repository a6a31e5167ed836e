#pragma once

#include <cstddef>
#include <cstdint>

namespace nivlet {

// The way the owl faces. The values are the tile directions (see tileSteps) and the order of
// the owl sprite's frames.
enum class Facing : int32_t { Up = 0, Right = 1, Down = 2, Left = 3 };

constexpr int32_t facingValue(Facing facing) {
    return static_cast<int32_t>(facing);
}

constexpr std::size_t facingIndex(Facing facing) {
    return static_cast<std::size_t>(facing);
}

constexpr Facing turnedLeft(Facing facing) {
    return static_cast<Facing>((facingValue(facing) + 3) % 4);
}

constexpr Facing turnedRight(Facing facing) {
    return static_cast<Facing>((facingValue(facing) + 1) % 4);
}

} // namespace nivlet

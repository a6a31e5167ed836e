#pragma once

#include <chrono>
#include <cstdint>

namespace vq {

// Monotonic steady-clock reading in nanoseconds since the clock's own epoch.
inline int64_t steadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace vq

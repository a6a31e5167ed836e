#pragma once

#include <chrono>
#include <cstdint>

namespace vq {

/// The monotonic steady clock's reading in nanoseconds since its own epoch: the clock behind the
/// frame timing, the timers, mouse clicks and the log's time stamps.
inline int64_t steadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace vq

#pragma once

#include <cstdint>

namespace vq {

/// The monotonic steady clock's reading in nanoseconds since its own epoch: the clock behind the
/// frame timing, the timers, mouse clicks and the log's time stamps. On Windows it is the
/// performance counter scaled to nanoseconds, that is the time since the machine started.
int64_t steadyNanos();

} // namespace vq

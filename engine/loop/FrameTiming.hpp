#pragma once

#include <cstdint>

namespace vq {

/// Whole milliseconds left to sleep after a frame whose work took workNanos nanoseconds, for a
/// frame of frameTimeMs milliseconds. A frame that used its whole budget sleeps 0; no time is
/// made up later.
inline int64_t frameSleepMillis(int32_t frameTimeMs, int64_t workNanos) {
    const int64_t elapsedMs = workNanos / 1'000'000;
    const int64_t left = frameTimeMs - elapsedMs;
    return left > 0 ? left : 0;
}

} // namespace vq

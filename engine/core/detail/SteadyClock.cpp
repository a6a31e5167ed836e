/*
 * Reads the standard library's monotonic clock as nanoseconds since its epoch.
 */
#include "engine/core/Clock.hpp"

#include <chrono>

int64_t vq::steadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

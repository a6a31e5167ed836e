/*
 * Sleeps through the standard library; the timer resolution is left as it is.
 */
#include "engine/loop/detail/SystemTimer.hpp"

#include <chrono>
#include <thread>

namespace vq::detail {

void raiseTimerResolution() {}

void restoreTimerResolution() {}

void sleepMillis(int64_t milliseconds) {
    if (milliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

} // namespace vq::detail

/*
 * Raises the Windows timer resolution to 1 ms, restores it and sleeps on it.
 */
#include "engine/loop/detail/SystemTimer.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, which it needs.
#include <timeapi.h>

namespace vq::detail {

void raiseTimerResolution() {
    timeBeginPeriod(1);
}

void restoreTimerResolution() {
    // Has to name the same period as the timeBeginPeriod call it ends.
    timeEndPeriod(1);
}

void sleepMillis(int64_t milliseconds) {
    if (milliseconds > 0) {
        Sleep(static_cast<DWORD>(milliseconds));
    }
}

} // namespace vq::detail

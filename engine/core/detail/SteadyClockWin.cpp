#include "engine/core/Clock.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

int64_t counterFrequency() {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart > 0 ? frequency.QuadPart : 1;
}

} // namespace

int64_t vq::steadyNanos() {
    // Fixed from boot on, so read once.
    static const int64_t frequency = counterFrequency();
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    // Whole seconds and the rest apart, so that counter * 10^9 cannot overflow after some days
    // of uptime at a 10 MHz counter.
    const int64_t seconds = counter.QuadPart / frequency;
    const int64_t rest = counter.QuadPart % frequency;
    return seconds * 1'000'000'000 + rest * 1'000'000'000 / frequency;
}

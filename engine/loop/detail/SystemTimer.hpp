#pragma once

#include <cstdint>

namespace vq::detail {

// The system timer the game loop sleeps on. Windows wakes a sleeping thread only on its timer
// tick (15.6 ms unless raised), so the loop asks for a 1 ms tick while the engine runs; Linux
// sleeps to about a millisecond anyway and needs nothing raised.

// Asks for a 1 ms timer tick; each call is matched by one restoreTimerResolution().
void raiseTimerResolution();
// Gives the 1 ms tick back.
void restoreTimerResolution();
// Sleeps the calling thread for about this many milliseconds (nothing when not positive).
void sleepMillis(int64_t milliseconds);

} // namespace vq::detail

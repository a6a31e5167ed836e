#include "engine/loop/detail/SystemTimer.hpp"

#include <emscripten.h>

namespace vq::detail {

// The browser's timers need nothing raised.
void raiseTimerResolution() {}

void restoreTimerResolution() {}

// The page lives on the same thread as the game: a sleep hands it back to the browser, which
// draws, delivers keys and runs the sound meanwhile. A frame that used its whole budget still
// yields once, or a slow machine would never see the page again.
void sleepMillis(int64_t milliseconds) {
    emscripten_sleep(milliseconds > 0 ? static_cast<unsigned int>(milliseconds) : 0U);
}

} // namespace vq::detail

#pragma once

#include "engine/display/WindowEvent.hpp"
#include "engine/input/InputManager.hpp"

#include <cstdint>

namespace vq::detail {

// The input manager's two halves of a frame's input phase, for tests only: they drive click
// timing and the window's events from outside instead of from the clock and the window's queue.
// Each calls the input manager's private function of the same name (see InputManager.hpp).
struct InputManagerAccess {
    static void expireHeld(InputManager& input, int64_t nowNanos);
    static bool handleEvent(InputManager& input, const WindowEvent& event, int64_t nowNanos);
};

} // namespace vq::detail

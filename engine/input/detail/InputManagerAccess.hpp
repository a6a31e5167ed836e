#pragma once

#include "engine/display/WindowEvent.hpp"

#include <cstdint>

namespace vq {

class InputManager;

// The input manager's two halves of a frame's input phase, for tests only: they drive click
// timing and the window's events from outside instead of from the clock and the window's queue.
struct InputManagerAccess {
    // The first half of getInput at the given time (steady clock, nanoseconds): a button held
    // longer than the click threshold no longer makes a click when it comes up.
    static void expireHeld(InputManager& input, int64_t nowNanos);
    // The second half of getInput for one window event, at the given time in nanoseconds. False
    // once the event closed the game (so the caller stops reading) or while stopped.
    static bool handleEvent(InputManager& input, const WindowEvent& event, int64_t nowNanos);
};

} // namespace vq

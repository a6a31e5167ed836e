#pragma once

#include "engine/core/InputTypes.hpp"

#include <cstdint>

namespace vq {

// The kinds of window event the input phase reacts to; everything else arrives as Other.
enum class WindowEventKind : int32_t {
    Other,
    Closed,
    FocusLost,
    KeyPressed,
    KeyReleased,
    MouseButtonPressed,
    MouseButtonReleased,
    MouseMoved,
};

// One window event in the engine's own terms, already taken out of the window library's event
// type, with the library's key or button turned into the engine's.
struct WindowEvent {
    WindowEventKind kind = WindowEventKind::Other;
    Key key = Key::Undefined;                    // KeyPressed, KeyReleased
    MouseButton button = MouseButton::Undefined; // MouseButtonPressed, MouseButtonReleased
    int32_t x = 0;                               // mouse position in pixels, for MouseMoved
    int32_t y = 0;
};

} // namespace vq

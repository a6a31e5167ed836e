#pragma once

#include "engine/core/InputTypes.hpp"

#include <cstdint>

namespace vq {

/// The kinds of window event the input phase reacts to; everything else arrives as Other.
enum class WindowEventKind : int32_t {
    Other,               ///< Anything the input phase ignores (resizing, the wheel, ...).
    Closed,              ///< The window's close button: the game shuts down.
    FocusLost,           ///< Another window took the focus: held keys and buttons let go.
    FocusGained,         ///< The window has the keyboard focus again.
    KeyPressed,          ///< A key went down.
    KeyReleased,         ///< A key came up.
    MouseButtonPressed,  ///< A mouse button went down.
    MouseButtonReleased, ///< A mouse button came up.
    MouseMoved,          ///< The pointer moved inside the window.
};

/// One window event in the engine's own terms, already taken out of the window library's event
/// type, with the library's key or button turned into the engine's.
struct WindowEvent {
    WindowEventKind kind = WindowEventKind::Other; ///< What happened.
    Key key = Key::Undefined;                      ///< The key, for KeyPressed and KeyReleased.
    MouseButton button = MouseButton::Undefined;   ///< The button, for the two button kinds.
    int32_t x = 0;                                 ///< Pointer column in pixels, for MouseMoved.
    int32_t y = 0;                                 ///< Pointer row in pixels, for MouseMoved.
};

} // namespace vq

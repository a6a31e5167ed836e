#pragma once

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

// One window event, already taken out of the window library's own event type. Key and button
// codes stay in the library's numbering; the input manager maps them to engine values.
struct WindowEvent {
    WindowEventKind kind = WindowEventKind::Other;
    int32_t code = -1; // library key code or mouse button code
    int32_t x = 0;     // mouse position in pixels, for MouseMoved
    int32_t y = 0;
};

} // namespace vq

#pragma once

#include <cstdint>
#include <string>

namespace vq {

/// A key of the keyboard, as keyboard events carry it. Any value outside -1..93 is not a key;
/// handlers treat it like Undefined.
///
/// Undefined (-1) stands for every key the engine does not name. Left, Right, Up and Down are
/// the arrow keys; Subtract, Add and Multiply the keypad's; Slash covers the main keyboard's slash
/// and the keypad's divide key alike; Hyphen is the main keyboard's minus. Num0 to Num9 are the
/// main keyboard's digit row (Num0 after Num9), Numpad0 to Numpad9 the keypad's digits.
// Keys are grouped as on the keyboard, with the first value of each group written out.
// clang-format off
enum class Key : int32_t {
    Undefined = -1,
    Space = 0, Enter, Escape, Tab, Left, Right, Up, Down, Pause,
    Subtract = 9, Add, Grave, Period, Comma, Slash,
    LControl = 15, RControl, LShift, RShift,
    F1 = 19, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    A = 31, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num1 = 57, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9, Num0,
    Backspace = 67, Equal, Backslash, LAlt, RAlt, LBracket, RBracket, Semicolon, Apostrophe,
    Hyphen,
    PageUp = 77, PageDown, End, Home, Insert, Delete, Multiply,
    Numpad0 = 84, Numpad1, Numpad2, Numpad3, Numpad4, Numpad5, Numpad6, Numpad7, Numpad8,
    Numpad9,
};
// clang-format on

/// What happened to a key: Pressed or Released (Undefined until set). There is no repeat: a key
/// held down gives one Pressed and, when let go, one Released.
enum class KeyAction : int32_t { Undefined = -1, Pressed = 0, Released = 1 };

/// What a mouse event reports.
enum class MouseAction : int32_t {
    Undefined = -1, ///< Not set.
    Clicked = 0,    ///< Released less than 198 ms after its press; sent just before Released.
    Moved = 1,      ///< The pointer moved; the event carries its cell.
    Pressed = 2,    ///< A button went down.
    Released = 3    ///< A button came up.
};

/// A mouse button: Left, Right or Middle; Undefined for any other button, and for a move.
enum class MouseButton : int32_t { Undefined = -1, Left = 0, Right = 1, Middle = 2 };

/// A key's name in scripts and records: its vq::Key enumerator ("Left", "Escape", "A", "Num1",
/// "F11"); "Undefined" for anything else.
const char* keyName(Key key);
/// The key with that name, in any letter case ("escape" is Key::Escape); Key::Undefined for a
/// name that is no key's.
Key keyFromName(const std::string& name);
/// A mouse button's name in scripts and records: "Left", "Right" or "Middle"; "Undefined" for
/// anything else.
const char* mouseButtonName(MouseButton button);
/// The mouse button with that name, in any letter case; MouseButton::Undefined for a name that
/// is no button's.
MouseButton mouseButtonFromName(const std::string& name);

} // namespace vq

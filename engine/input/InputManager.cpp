#include "engine/input/InputManager.hpp"

#include "engine/core/Clock.hpp"
#include "engine/core/GameManager.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/display/SfmlAdapter.hpp"
#include "engine/events/EventKeyboard.hpp"
#include "engine/events/EventManager.hpp"
#include "engine/events/EventMouse.hpp"

#include <array>

namespace vq {

namespace {

constexpr int32_t firstLibraryKey = -1;
constexpr int32_t lastLibraryKey = 100;
constexpr int64_t nanosPerMilli = 1'000'000;

// Indexed by the library's key code plus one, in the library's order. Keys the engine does not
// know (system keys, menu, F13 to F15) are Undefined; the keypad's divide reads as Slash.
// clang-format off
constexpr std::array<Key, lastLibraryKey - firstLibraryKey + 1> keyTable{
    Key::Undefined, // unknown
    Key::A,         Key::B,         Key::C,          Key::D,         Key::E,
    Key::F,         Key::G,         Key::H,          Key::I,         Key::J,
    Key::K,         Key::L,         Key::M,          Key::N,         Key::O,
    Key::P,         Key::Q,         Key::R,          Key::S,         Key::T,
    Key::U,         Key::V,         Key::W,          Key::X,         Key::Y,
    Key::Z,
    Key::Num0,      Key::Num1,      Key::Num2,       Key::Num3,      Key::Num4,
    Key::Num5,      Key::Num6,      Key::Num7,       Key::Num8,      Key::Num9,
    Key::Escape,
    Key::LControl,  Key::LShift,    Key::LAlt,
    Key::Undefined, // left system key
    Key::RControl,  Key::RShift,    Key::RAlt,
    Key::Undefined, // right system key
    Key::Undefined, // menu
    Key::LBracket,  Key::RBracket,  Key::Semicolon,  Key::Comma,     Key::Period,
    Key::Apostrophe, Key::Slash,    Key::Backslash,  Key::Grave,     Key::Equal,
    Key::Hyphen,
    Key::Space,     Key::Enter,     Key::Backspace,  Key::Tab,
    Key::PageUp,    Key::PageDown,  Key::End,        Key::Home,      Key::Insert,
    Key::Delete,
    Key::Add,       Key::Subtract,  Key::Multiply,
    Key::Slash, // keypad divide
    Key::Left,      Key::Right,     Key::Up,         Key::Down,
    Key::Numpad0,   Key::Numpad1,   Key::Numpad2,    Key::Numpad3,   Key::Numpad4,
    Key::Numpad5,   Key::Numpad6,   Key::Numpad7,    Key::Numpad8,   Key::Numpad9,
    Key::F1,        Key::F2,        Key::F3,         Key::F4,        Key::F5,
    Key::F6,        Key::F7,        Key::F8,         Key::F9,        Key::F10,
    Key::F11,       Key::F12,
    Key::Undefined, Key::Undefined, Key::Undefined, // F13 to F15
    Key::Pause,
};
// clang-format on
// A missing entry would silently pad the end with Space.
static_assert(keyTable.back() == Key::Pause);

// Slots of pressTime and held: left, middle, right, then every other button.
size_t slotOf(MouseButton button) {
    switch (button) {
    case MouseButton::Left:
        return 0;
    case MouseButton::Middle:
        return 1;
    case MouseButton::Right:
        return 2;
    default:
        return 3;
    }
}

void dispatchMouse(MouseAction action, MouseButton button) {
    EventMouse event;
    event.setMouseAction(action);
    event.setMouseButton(button);
    EventManager::getInstance().dispatch(event);
}

} // namespace

Key keyFromLibraryCode(int32_t code) {
    if (code < firstLibraryKey || code > lastLibraryKey) {
        return Key::Undefined;
    }
    return keyTable[static_cast<size_t>(code - firstLibraryKey)];
}

MouseButton buttonFromLibraryCode(int32_t code) {
    switch (code) {
    case 0:
        return MouseButton::Left;
    case 1:
        return MouseButton::Right;
    case 2:
        return MouseButton::Middle;
    default:
        return MouseButton::Undefined;
    }
}

InputManager::InputManager() {
    setType("InputManager");
    pressTime.fill(steadyNanos());
}

InputManager& InputManager::getInstance() {
    static InputManager instance;
    return instance;
}

void InputManager::resetButtons() {
    pressTime.fill(steadyNanos());
    held.fill(false);
}

int32_t InputManager::startUp() {
    if (isStarted()) {
        return -1;
    }
    DisplayManager& display = DisplayManager::getInstance();
    if (!display.isStarted() || display.getWindow() == nullptr) {
        setFailureReason("the display manager is not running");
        return -1;
    }
    setFailureReason("");
    // A held key is reported once pressed and once released, never repeated.
    setKeyRepeat(*display.getWindow(), false);
    resetButtons();
    clickThresholdMs = defaultClickThresholdMs;
    return Manager::startUp();
}

void InputManager::shutDown() {
    resetButtons();
    clickThresholdMs = 0;
    Manager::shutDown();
}

void InputManager::getInput() {
    if (!isStarted()) {
        return;
    }
    sf::RenderWindow* window = DisplayManager::getInstance().getWindow();
    if (window == nullptr) {
        // Only reachable if the display was stopped on its own; there is no queue to read.
        return;
    }
    expireHeld(steadyNanos());
    while (const auto event = pollWindowEvent(*window)) {
        if (!handleEvent(*event, steadyNanos())) {
            return;
        }
    }
}

int32_t InputManager::discardPendingEvents() {
    sf::RenderWindow* window = DisplayManager::getInstance().getWindow();
    int32_t dropped = 0;
    if (window == nullptr) {
        return dropped;
    }
    while (pollWindowEvent(*window)) {
        ++dropped;
    }
    return dropped;
}

void InputManager::expireHeld(int64_t nowNanos) {
    for (size_t slot = 0; slot < held.size(); ++slot) {
        if ((nowNanos - pressTime[slot]) / nanosPerMilli > clickThresholdMs) {
            held[slot] = false;
        }
    }
}

bool InputManager::handleEvent(const WindowEvent& event, int64_t nowNanos) {
    if (!isStarted()) {
        return false;
    }
    switch (event.kind) {
    case WindowEventKind::Closed:
        // Stops every manager, this one and the window included: nothing queued behind the
        // close may be handled.
        GameManager::getInstance().shutDown();
        return false;
    case WindowEventKind::FocusLost:
        held.fill(false);
        break;
    case WindowEventKind::KeyPressed:
        EventManager::getInstance().dispatch(
            EventKeyboard(keyFromLibraryCode(event.code), KeyAction::Pressed));
        break;
    case WindowEventKind::KeyReleased:
        EventManager::getInstance().dispatch(
            EventKeyboard(keyFromLibraryCode(event.code), KeyAction::Released));
        break;
    case WindowEventKind::MouseButtonPressed:
        pressButton(event.code, nowNanos);
        break;
    case WindowEventKind::MouseButtonReleased:
        releaseButton(event.code, nowNanos);
        break;
    case WindowEventKind::MouseMoved: {
        const DisplayManager& display = DisplayManager::getInstance();
        EventMouse moved;
        moved.setMouseAction(MouseAction::Moved);
        moved.setMousePosition(Vector(static_cast<float>(event.x) / display.charWidth(),
                                      static_cast<float>(event.y) / display.charHeight()));
        EventManager::getInstance().dispatch(moved);
        break;
    }
    case WindowEventKind::Other:
        break;
    }
    return true;
}

void InputManager::pressButton(int32_t code, int64_t nowNanos) {
    const MouseButton button = buttonFromLibraryCode(code);
    const size_t slot = slotOf(button);
    held[slot] = true;
    pressTime[slot] = nowNanos;
    dispatchMouse(MouseAction::Pressed, button);
}

void InputManager::releaseButton(int32_t code, int64_t nowNanos) {
    const MouseButton button = buttonFromLibraryCode(code);
    const size_t slot = slotOf(button);
    if (held[slot] && (nowNanos - pressTime[slot]) / nanosPerMilli < clickThresholdMs) {
        dispatchMouse(MouseAction::Clicked, button);
    }
    held[slot] = false;
    dispatchMouse(MouseAction::Released, button);
}

} // namespace vq

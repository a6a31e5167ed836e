#include "engine/input/InputManager.hpp"

#include "engine/core/RunInputs.hpp"
#include "engine/core/detail/RunTape.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/events/EventKeyboard.hpp"
#include "engine/events/EventManager.hpp"
#include "engine/events/EventMouse.hpp"
#include "engine/input/detail/InputManagerAccess.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vq {

namespace {

constexpr int64_t nanosPerMilli = 1'000'000;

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

InputManager::InputManager() {
    setType("InputManager");
    pressTime.fill(engineNanos());
}

InputManager& InputManager::getInstance() {
    static InputManager instance;
    return instance;
}

void InputManager::resetButtons() {
    pressTime.fill(engineNanos());
    held.fill(false);
    heldKeys.clear();
    focused = true;
}

int32_t InputManager::startUp() {
    if (isStarted()) {
        return -1;
    }
    DisplayManager& display = DisplayManager::getInstance();
    if (!display.isStarted()) {
        setFailureReason("the display manager is not running");
        return -1;
    }
    setFailureReason("");
    // A held key is reported once pressed and once released, never repeated.
    display.setKeyRepeat(false);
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
    DisplayManager& display = DisplayManager::getInstance();
    if (!display.isStarted()) {
        // Only reachable if the display was stopped on its own; there is no queue to read.
        return;
    }
    detail::RunTape& tape = detail::RunTape::get();
    if (tape.mode() == detail::RunMode::Replay) {
        replayInput(tape);
        return;
    }
    if (tape.isChaos()) {
        chaosInput(tape);
        return;
    }
    expireHeld(engineNanos());
    while (const auto event = display.pollEvent()) {
        if (tape.mode() == detail::RunMode::Record) {
            recordEvent(tape, *event);
        }
        if (!handleEvent(*event, engineNanos())) {
            return;
        }
    }
}

void InputManager::recordEvent(detail::RunTape& tape, const WindowEvent& event) const {
    using Kind = detail::RecordEntry::Kind;
    detail::RecordEntry entry;
    switch (event.kind) {
    case WindowEventKind::Other:
        return;
    case WindowEventKind::Closed:
        entry.kind = Kind::Close;
        break;
    case WindowEventKind::FocusLost:
        entry.kind = Kind::FocusLost;
        break;
    case WindowEventKind::FocusGained:
        entry.kind = Kind::FocusGained;
        break;
    case WindowEventKind::KeyPressed:
        entry.kind = Kind::Press;
        entry.key = event.key;
        break;
    case WindowEventKind::KeyReleased:
        entry.kind = Kind::Release;
        entry.key = event.key;
        break;
    case WindowEventKind::MouseButtonPressed:
        entry.kind = Kind::MousePress;
        entry.button = event.button;
        break;
    case WindowEventKind::MouseButtonReleased:
        entry.kind = Kind::MouseRelease;
        entry.button = event.button;
        break;
    case WindowEventKind::MouseMoved: {
        // As the whole cell it points at, so a replay in a window of another size points at the
        // same; handleEvent then passes on that very cell (recordedCell).
        const Vector cell = recordedCell(event);
        entry.kind = Kind::Pointer;
        entry.x = static_cast<int32_t>(cell.x);
        entry.y = static_cast<int32_t>(cell.y);
        break;
    }
    }
    tape.recordInput(entry);
}

Vector InputManager::recordedCell(const WindowEvent& event) {
    const Vector cell = DisplayManager::getInstance().cellAtWindowPixel(event.x, event.y);
    return Vector(std::floor(cell.x), std::floor(cell.y));
}

void InputManager::replayInput(detail::RunTape& tape) {
    // The window's own input is not the run's; only its close button is heeded, to stop watching.
    if (!heedOnlyClose()) {
        return;
    }
    expireHeld(engineNanos());
    while (const std::optional<detail::RecordEntry> input = tape.nextInput()) {
        if (!playEntry(*input)) {
            return;
        }
    }
}

void InputManager::chaosInput(detail::RunTape& tape) {
    if (!heedOnlyClose()) {
        return;
    }
    expireHeld(engineNanos());
    const std::vector<detail::RecordEntry> inputs = tape.chaosInputs();
    for (const detail::RecordEntry& input : inputs) {
        tape.recordInput(input);
        if (!playEntry(input)) {
            return;
        }
    }
}

bool InputManager::heedOnlyClose() {
    DisplayManager& display = DisplayManager::getInstance();
    while (const auto event = display.pollEvent()) {
        if (event->kind == WindowEventKind::Closed) {
            handleEvent(*event, engineNanos());
            return false;
        }
    }
    return true;
}

bool InputManager::playEntry(const detail::RecordEntry& entry) {
    using Kind = detail::RecordEntry::Kind;
    WindowEvent event;
    event.key = entry.key;
    event.button = entry.button;
    switch (entry.kind) {
    case Kind::Press:
        event.kind = WindowEventKind::KeyPressed;
        break;
    case Kind::Release:
        event.kind = WindowEventKind::KeyReleased;
        break;
    case Kind::MousePress:
        event.kind = WindowEventKind::MouseButtonPressed;
        break;
    case Kind::MouseRelease:
        event.kind = WindowEventKind::MouseButtonReleased;
        break;
    case Kind::FocusLost:
        event.kind = WindowEventKind::FocusLost;
        break;
    case Kind::FocusGained:
        event.kind = WindowEventKind::FocusGained;
        break;
    case Kind::Close:
        event.kind = WindowEventKind::Closed;
        break;
    case Kind::Pointer:
        moveTo(Vector(static_cast<float>(entry.x), static_cast<float>(entry.y)));
        return true;
    default:
        return true;
    }
    return handleEvent(event, engineNanos());
}

void InputManager::moveTo(const Vector& cell) {
    EventMouse moved;
    moved.setMouseAction(MouseAction::Moved);
    moved.setMousePosition(cell);
    EventManager::getInstance().dispatch(moved);
}

int32_t InputManager::discardPendingEvents() {
    DisplayManager& display = DisplayManager::getInstance();
    int32_t dropped = 0;
    while (display.pollEvent()) {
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
        // The game loop's action stops every manager, this one and the window included, so
        // nothing queued behind the close is handled.
        if (closeAction) {
            closeAction();
        }
        return false;
    case WindowEventKind::FocusLost:
        loseFocus();
        break;
    case WindowEventKind::FocusGained:
        focused = true;
        break;
    case WindowEventKind::KeyPressed:
        pressKey(event.key);
        break;
    case WindowEventKind::KeyReleased:
        releaseKey(event.key);
        break;
    case WindowEventKind::MouseButtonPressed:
        pressButton(event.button, nowNanos);
        break;
    case WindowEventKind::MouseButtonReleased:
        releaseButton(event.button, nowNanos);
        break;
    case WindowEventKind::MouseMoved: {
        // Through the canvas's scale and the bars around it, so a cell is the same wherever
        // the window shows it.
        const bool recording = detail::RunTape::get().mode() == detail::RunMode::Record;
        moveTo(recording ? recordedCell(event)
                         : DisplayManager::getInstance().cellAtWindowPixel(event.x, event.y));
        break;
    }
    case WindowEventKind::Other:
        break;
    }
    return true;
}

void InputManager::pressKey(Key key) {
    if (std::find(heldKeys.begin(), heldKeys.end(), key) == heldKeys.end()) {
        heldKeys.push_back(key);
    }
    EventManager::getInstance().dispatch(EventKeyboard(key, KeyAction::Pressed));
}

void InputManager::releaseKey(Key key) {
    // A release the window reports after focus came back is still passed on: it is harmless to
    // a subscriber that already had the release made up at the focus loss.
    heldKeys.erase(std::remove(heldKeys.begin(), heldKeys.end(), key), heldKeys.end());
    EventManager::getInstance().dispatch(EventKeyboard(key, KeyAction::Released));
}

void InputManager::loseFocus() {
    focused = false;
    held.fill(false);
    // A key let go in another window never reaches this one, so a subscriber would see it held
    // for good: it gets its release now. Taken out first, as a subscriber may stop the manager.
    const std::vector<Key> keys = std::move(heldKeys);
    heldKeys.clear();
    for (const Key key : keys) {
        if (!isStarted()) {
            return;
        }
        EventManager::getInstance().dispatch(EventKeyboard(key, KeyAction::Released));
    }
}

void InputManager::pressButton(MouseButton button, int64_t nowNanos) {
    const size_t slot = slotOf(button);
    held[slot] = true;
    pressTime[slot] = nowNanos;
    dispatchMouse(MouseAction::Pressed, button);
}

void InputManager::releaseButton(MouseButton button, int64_t nowNanos) {
    const size_t slot = slotOf(button);
    if (held[slot] && (nowNanos - pressTime[slot]) / nanosPerMilli < clickThresholdMs) {
        dispatchMouse(MouseAction::Clicked, button);
    }
    held[slot] = false;
    dispatchMouse(MouseAction::Released, button);
}

void detail::InputManagerAccess::expireHeld(InputManager& input, int64_t nowNanos) {
    input.expireHeld(nowNanos);
}

bool detail::InputManagerAccess::handleEvent(InputManager& input, const WindowEvent& event,
                                             int64_t nowNanos) {
    return input.handleEvent(event, nowNanos);
}

} // namespace vq

#pragma once

#include "engine/core/InputTypes.hpp"
#include "engine/events/Event.hpp"

namespace vq {

/// Type string of EventKeyboard; objects subscribe to it for key presses and releases.
inline constexpr const char* keyboardEvent = "vq::Keyboard";

/// A key pressed or released, sent by the input phase to the subscribers of "vq::Keyboard".
class EventKeyboard : public Event {
public:
    /// Key and action Undefined.
    EventKeyboard() : Event(keyboardEvent) {}
    /// keyValue was pressed or released.
    EventKeyboard(Key keyValue, KeyAction actionValue)
        : Event(keyboardEvent), key(keyValue), action(actionValue) {}

    /// The key; handlers treat a value outside the enumeration like Key::Undefined.
    Key getKey() const { return key; }
    /// Sets the key.
    void setKey(Key value) { key = value; }
    /// Pressed or Released.
    KeyAction getKeyboardAction() const { return action; }
    /// Sets the action.
    void setKeyboardAction(KeyAction value) { action = value; }

private:
    Key key = Key::Undefined;
    KeyAction action = KeyAction::Undefined;
};

} // namespace vq

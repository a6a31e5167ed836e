#pragma once

#include "engine/core/InputTypes.hpp"
#include "engine/events/Event.hpp"

namespace vq {

inline constexpr const char* keyboardEvent = "vq::Keyboard";

class EventKeyboard : public Event {
public:
    EventKeyboard() : Event(keyboardEvent) {}
    EventKeyboard(Key keyValue, KeyAction actionValue)
        : Event(keyboardEvent), key(keyValue), action(actionValue) {}

    Key getKey() const { return key; }
    void setKey(Key value) { key = value; }
    KeyAction getKeyboardAction() const { return action; }
    void setKeyboardAction(KeyAction value) { action = value; }

private:
    Key key = Key::Undefined;
    KeyAction action = KeyAction::Undefined;
};

} // namespace vq

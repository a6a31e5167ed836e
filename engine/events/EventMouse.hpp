#pragma once

#include "engine/core/InputTypes.hpp"
#include "engine/core/Vector.hpp"
#include "engine/events/Event.hpp"

namespace vq {

inline constexpr const char* mouseEvent = "vq::mouse";

class EventMouse : public Event {
public:
    EventMouse() : Event(mouseEvent) {}

    MouseAction getMouseAction() const { return action; }
    void setMouseAction(MouseAction value) { action = value; }
    MouseButton getMouseButton() const { return button; }
    void setMouseButton(MouseButton value) { button = value; }
    const Vector& getMousePosition() const { return position; }
    void setMousePosition(const Vector& value) { position = value; }

private:
    MouseAction action = MouseAction::Undefined;
    MouseButton button = MouseButton::Undefined;
    Vector position{-1.0f, -1.0f};
};

} // namespace vq

#pragma once

#include "engine/core/InputTypes.hpp"
#include "engine/core/Vector.hpp"
#include "engine/events/Event.hpp"

namespace vq {

/// Type string of EventMouse; objects subscribe to it for buttons and moves.
inline constexpr const char* mouseEvent = "vq::mouse";

/// A mouse button or move, sent by the input phase to the subscribers of "vq::mouse".
class EventMouse : public Event {
public:
    /// Action and button Undefined, position (-1, -1).
    EventMouse() : Event(mouseEvent) {}

    /// Clicked, Moved, Pressed or Released.
    MouseAction getMouseAction() const { return action; }
    /// Sets the action.
    void setMouseAction(MouseAction value) { action = value; }
    /// The button; Undefined for a move.
    MouseButton getMouseButton() const { return button; }
    /// Sets the button.
    void setMouseButton(MouseButton value) { button = value; }
    /// For a move, the pointer's window cell, fractional (not shifted by the camera view); (-1, -1)
    /// for the button actions.
    const Vector& getMousePosition() const { return position; }
    /// Sets the position, in window cells.
    void setMousePosition(const Vector& value) { position = value; }

private:
    MouseAction action = MouseAction::Undefined;
    MouseButton button = MouseButton::Undefined;
    Vector position{-1.0f, -1.0f};
};

} // namespace vq

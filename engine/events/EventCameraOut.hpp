#pragma once

#include "engine/events/Event.hpp"

namespace vq {

/// Type string of EventCameraOut.
inline constexpr const char* cameraOutEvent = "vq::CameraOut";

/// Sent by WorldManager::moveObject straight to an object that a move takes out of the window
/// (measured after the camera view's shift, for a view-relative object). No subscription is
/// needed; Object::setPosition sends none.
class EventCameraOut : public Event {
public:
    /// An event of type "vq::CameraOut".
    EventCameraOut() : Event(cameraOutEvent) {}
};

} // namespace vq

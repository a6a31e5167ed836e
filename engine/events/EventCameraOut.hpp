#pragma once

#include "engine/events/Event.hpp"

namespace vq {

inline constexpr const char* cameraOutEvent = "vq::CameraOut";

// Sent to an object whose box has left the window (after the camera view's shift).
class EventCameraOut : public Event {
public:
    EventCameraOut() : Event(cameraOutEvent) {}
};

} // namespace vq

#pragma once

#include "engine/events/Event.hpp"

namespace vq {

inline constexpr const char* outEvent = "vq::out";

// Sent to an object whose box has left the world's boundary.
class EventOut : public Event {
public:
    EventOut() : Event(outEvent) {}
};

} // namespace vq

#pragma once

#include "engine/events/Event.hpp"

namespace vq {

/// Type string of EventOut.
inline constexpr const char* outEvent = "vq::out";

/// Sent by WorldManager::moveObject straight to an object that a move takes out of the world's
/// boundary (its box no longer overlaps it). No subscription is needed; Object::setPosition
/// sends none.
class EventOut : public Event {
public:
    /// An event of type "vq::out".
    EventOut() : Event(outEvent) {}
};

} // namespace vq

#pragma once

#include <cstdint>

namespace vq {

class Event;

/// What the event manager delivers to. The world's objects implement it; the event manager knows
/// nothing else about them.
class EventHandler {
public:
    virtual ~EventHandler() = default;

    /// 1 when the handler acted on the event, 0 otherwise.
    virtual int32_t eventHandler(const Event& event) = 0;

protected:
    /// Only as the base of a handler.
    EventHandler() = default;
    /// Copies nothing: subscriptions belong to the handler object, not to its value.
    EventHandler(const EventHandler&) = default;
    /// Copies nothing: subscriptions belong to the handler object, not to its value.
    EventHandler& operator=(const EventHandler&) = default;
};

} // namespace vq

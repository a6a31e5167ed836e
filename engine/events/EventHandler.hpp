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
    EventHandler() = default;
    EventHandler(const EventHandler&) = default;
    EventHandler& operator=(const EventHandler&) = default;
};

} // namespace vq

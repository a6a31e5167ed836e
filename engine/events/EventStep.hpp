#pragma once

#include "engine/events/Event.hpp"

#include <cstdint>

namespace vq {

/// Type string of EventStep; objects subscribe to it to act once a frame.
inline constexpr const char* stepEvent = "vq::step";

/// Sent at the start of every frame to the subscribers of "vq::step", before input.
class EventStep : public Event {
public:
    /// A step event carrying the frame number count.
    explicit EventStep(int64_t count = 0) : Event(stepEvent), stepCount(count) {}
    /// The frame number: 0 on the first frame of GameManager::run, then one more each frame.
    int64_t getStepCount() const { return stepCount; }
    /// Sets the frame number.
    void setStepCount(int64_t value) { stepCount = value; }

private:
    int64_t stepCount = 0;
};

} // namespace vq

#pragma once

#include "engine/events/Event.hpp"

#include <cstdint>

namespace vq {

inline constexpr const char* stepEvent = "vq::step";

class EventStep : public Event {
public:
    explicit EventStep(int64_t count = 0) : Event(stepEvent), stepCount(count) {}
    int64_t getStepCount() const { return stepCount; }
    void setStepCount(int64_t value) { stepCount = value; }

private:
    int64_t stepCount = 0;
};

} // namespace vq

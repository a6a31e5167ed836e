#pragma once

#include "engine/events/Event.hpp"

#include <cstdint>
#include <string>

namespace vq {

inline constexpr const char* timerEvent = "vq::Timer";

class TimerEvent : public Event {
public:
    TimerEvent() : Event(timerEvent) {}
    TimerEvent(int64_t elapsed, const std::string& timerName)
        : Event(timerEvent), elapsedMs(elapsed), name(timerName) {}

    int64_t getElapsedMs() const { return elapsedMs; }
    const std::string& getName() const { return name; }

private:
    int64_t elapsedMs = 0;
    std::string name;
};

} // namespace vq

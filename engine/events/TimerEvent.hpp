#pragma once

#include "engine/events/Event.hpp"

#include <cstdint>
#include <string>

namespace vq {

/// Type string of TimerEvent; objects subscribe to it to hear from timers.
inline constexpr const char* timerEvent = "vq::Timer";

/// A timer ran out: sent in the frame's timer phase to the subscribers of "vq::Timer", who tell
/// timers apart by name.
class TimerEvent : public Event {
public:
    /// No name, 0 ms.
    TimerEvent() : Event(timerEvent) {}
    /// The timer timerName fired after elapsed milliseconds.
    TimerEvent(int64_t elapsed, const std::string& timerName)
        : Event(timerEvent), elapsedMs(elapsed), name(timerName) {}

    /// Milliseconds measured since the timer was started or last fired.
    int64_t getElapsedMs() const { return elapsedMs; }
    /// The name given to TimerManager::addTimer.
    const std::string& getName() const { return name; }

private:
    int64_t elapsedMs = 0;
    std::string name;
};

} // namespace vq

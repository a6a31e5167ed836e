#pragma once

#include "engine/core/Manager.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vq {

struct Timer {
    int64_t startTime = 0; // steady-clock nanoseconds
    std::string name;
    bool repeating = false;
    bool running = false;
    bool paused = false;
    int64_t period = 0;    // milliseconds
    uint64_t interval = 0; // microseconds waited for before the next firing
    int64_t lastElapsed = 0;
    int64_t offset = 0; // milliseconds
};

// Named timers that send "vq::Timer" events from the frame's timer phase once they run out.
class TimerManager : public Manager {
public:
    static TimerManager& getInstance();

    int32_t startUp() override;
    void shutDown() override;

    // -1 when stopped, otherwise 0.
    int32_t update();

    // Starts a timer that fires after periodMs milliseconds (and every periodMs after that when
    // repeating). -1 when stopped, the name is empty or taken, or periodMs is below 1.
    int32_t addTimer(const std::string& name, int64_t periodMs, bool repeating);
    // Holds or releases a timer; -1 when there is no such timer. A held timer sends nothing but
    // its time keeps running, so once released it fires at the next update that finds it due.
    int32_t pauseTimer(const std::string& name, bool paused);
    // -1 when there is no such timer.
    int32_t removeTimer(const std::string& name);
    // The timer's record, or none.
    const Timer* findTimer(const std::string& name) const;
    int32_t timerCount() const { return static_cast<int32_t>(timers.size()); }

private:
    TimerManager();

    std::vector<Timer> timers;
};

} // namespace vq

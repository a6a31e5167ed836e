#pragma once

#include "engine/core/Manager.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vq {

/// One named timer, as TimerManager keeps it.
struct Timer {
    int64_t startTime = 0;   ///< When it was started or last fired, steady-clock nanoseconds.
    std::string name;        ///< Sent with its events.
    bool repeating = false;  ///< Starts again after firing (true) or stops (false).
    bool running = false;    ///< Counting; a one-shot timer stops once it has fired.
    bool paused = false;     ///< Held: sends nothing while its time keeps running.
    int64_t period = 0;      ///< Its interval, in milliseconds.
    uint64_t interval = 0;   ///< Microseconds waited for before the next firing.
    int64_t lastElapsed = 0; ///< Milliseconds sent with the last event.
    int64_t offset = 0;      ///< Milliseconds taken off the measured time before it is sent.
};

/// Named timers that send "vq::Timer" events from the frame's timer phase once they run out.
class TimerManager : public Manager {
public:
    /// The one timer manager, created on first use.
    static TimerManager& getInstance();

    /// Starts with no timers. 0, or -1 when already started.
    [[nodiscard]] int32_t startUp() override;
    /// Drops every timer.
    void shutDown() override;

    /// The timer phase, run once a frame by the game loop: sends a TimerEvent for every running
    /// timer that is due. A late repeating timer waits that much less for its next firing.
    /// -1 when stopped, otherwise 0.
    int32_t update();

    /// Starts a timer that fires after periodMs milliseconds (and every periodMs after that when
    /// repeating). Its events go to the subscribers of "vq::Timer"; timers are checked once a
    /// frame, so one fires up to about a frame (33 ms) late. -1 when stopped, the name is empty
    /// or taken, or periodMs is below 1.
    ///
    /// A one-shot timer keeps its name after it fires: it stays in the list, stopped, so a second
    /// addTimer with that name returns -1 and starts nothing. Call removeTimer first (for
    /// instance in the handler of its event), or give each one-shot timer a name of its own.
    [[nodiscard]] int32_t addTimer(const std::string& name, int64_t periodMs, bool repeating);
    /// Holds or releases a timer; -1 when there is no such timer. A held timer sends nothing but
    /// its time keeps running, so once released it fires at the next update that finds it due.
    int32_t pauseTimer(const std::string& name, bool paused);
    /// Removes a timer, so it sends nothing more; -1 when there is no such timer.
    int32_t removeTimer(const std::string& name);
    /// The timer's record, owned by the manager and valid until timers are added or removed;
    /// none when there is no such timer.
    const Timer* findTimer(const std::string& name) const;
    /// Number of timers held, running or not.
    int32_t timerCount() const { return static_cast<int32_t>(timers.size()); }

private:
    TimerManager();

    std::vector<Timer> timers;
};

} // namespace vq

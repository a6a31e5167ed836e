/*
 * Measures named timers against the engine clock and announces those that have run out. Adding a
 * timer stamps its start time, update compares the running, unpaused timers with their intervals,
 * and a due one goes out through EventManager::dispatch as a TimerEvent. Periods are in
 * milliseconds, intervals in microseconds and clock readings in nanoseconds. A timer's new state
 * is written before its event goes out, since a handler may remove that very timer.
 */
#include "engine/events/TimerManager.hpp"

#include "engine/core/RunInputs.hpp"
#include "engine/events/EventManager.hpp"
#include "engine/events/TimerEvent.hpp"

namespace vq {

namespace {

constexpr int64_t nanosPerMicro = 1000;
constexpr int64_t nanosPerMilli = 1000000;
constexpr int64_t microsPerMilli = 1000;

} // namespace

TimerManager::TimerManager() {
    setType("TimerManager");
}

TimerManager& TimerManager::getInstance() {
    static TimerManager instance;
    return instance;
}

int32_t TimerManager::startUp() {
    if (isStarted()) {
        return -1;
    }
    timers.clear();
    return Manager::startUp();
}

void TimerManager::shutDown() {
    timers.clear();
    Manager::shutDown();
}

int32_t TimerManager::update() {
    if (!isStarted()) {
        return -1;
    }
    // Indexed, with the size read afresh: a handler may add or remove timers while events go out.
    for (size_t i = 0; i < timers.size(); ++i) {
        Timer& timer = timers[i];
        if (!timer.running || timer.paused) {
            continue;
        }
        const int64_t now = engineNanos();
        const int64_t sinceStart = now - timer.startTime;
        // Whole microseconds are compared and equality fires: an interval of 100000 is due at
        // 100000, not at 99999.
        if (sinceStart / nanosPerMicro < static_cast<int64_t>(timer.interval)) {
            continue;
        }
        const int64_t elapsed = sinceStart / nanosPerMilli - timer.offset;
        if (timer.repeating) {
            timer.startTime = now;
            timer.offset = 0;
            // A timer that fired late waits that much less next time; one that is more than a
            // whole period late fires again at the next update.
            const int64_t nextMs = 2 * timer.period - elapsed;
            // With a period of 100, an elapsed of 130 gives 70 ms, stored as 70000; an elapsed of
            // 250 gives -50, stored as 0, since a negative value would wrap to a huge unsigned
            // interval.
            timer.interval = nextMs > 0 ? static_cast<uint64_t>(nextMs * microsPerMilli) : 0;
        } else {
            // A one-shot timer stops but stays in the list, so its name remains taken until
            // removeTimer or shutDown.
            timer.running = false;
            timer.paused = false;
            timer.startTime = now;
        }
        timer.lastElapsed = elapsed;
        // Copied out first: the handlers may change the timer list.
        const TimerEvent event(elapsed, timer.name);
        EventManager::getInstance().dispatch(event);
    }
    return 0;
}

int32_t TimerManager::addTimer(const std::string& name, int64_t periodMs, bool repeating) {
    // Refusing a name already in the list lets pauseTimer and removeTimer stop at the first match.
    if (!isStarted() || name.empty() || periodMs < 1 || findTimer(name) != nullptr) {
        return -1;
    }
    Timer timer;
    timer.startTime = engineNanos();
    timer.name = name;
    timer.repeating = repeating;
    timer.running = true;
    timer.period = periodMs;
    timer.interval = static_cast<uint64_t>(periodMs * microsPerMilli);
    timers.push_back(timer);
    return 0;
}

int32_t TimerManager::pauseTimer(const std::string& name, bool paused) {
    for (Timer& timer : timers) {
        if (timer.name == name) {
            timer.paused = paused;
            return 0;
        }
    }
    return -1;
}

int32_t TimerManager::removeTimer(const std::string& name) {
    for (auto it = timers.begin(); it != timers.end(); ++it) {
        if (it->name == name) {
            timers.erase(it);
            return 0;
        }
    }
    return -1;
}

const Timer* TimerManager::findTimer(const std::string& name) const {
    for (const Timer& timer : timers) {
        if (timer.name == name) {
            return &timer;
        }
    }
    return nullptr;
}

} // namespace vq

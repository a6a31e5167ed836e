#pragma once

#include "game/mapgen/GenerationLog.hpp"
#include "game/mapgen/MapStage.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace nivlet {

// The shared state of one map's generation and building: its stage, its log, its timer and its
// results. The worker thread (generateMap and the routines) writes it while the game-loop thread
// reads the stage, the timer and the finished flag, so this is the one class that holds locks:
// the stage under stageLock; the timeout, start time, generation time, over-time flag and
// thread-finished flag under dataLock; the log under its own lock; the stopped flag under both,
// dataLock first.
//
// Routines report failure through reportError, which adds a message to the log and sets the stage
// to GenerationError; their callers test failed(), not the return value.
class GenerationRun {
public:
    using Clock = std::chrono::steady_clock;
    // Where the run's timer reads the time; a test may count time in clock reads instead.
    using ClockSource = Clock::time_point (*)();

    GenerationRun();
    GenerationRun(const GenerationRun&) = delete;
    GenerationRun& operator=(const GenerationRun&) = delete;

    // Readies a new run: a fresh log (debug flag as given), the timer started now with no
    // timeout, no generation time and the thread-finished flag cleared. Call it only while no
    // generation is running.
    void reset(bool debugLog);

    // A stopped run reads 0 and ignores writes.
    int32_t getStage() const;
    void setStage(int32_t stage);
    void setStage(MapStage stage) { setStage(stageValue(stage)); }
    // The stage is GenerationError: a routine has reported an error.
    bool failed() const;
    // Adds the message to the log and, unless stopped, sets the stage to GenerationError; -1.
    int32_t reportError(const std::string& message);

    // May be null before the first reset.
    GenerationLog* getGenerationLog() const { return generationLog.get(); }
    // Retires the current log (disabled first, for any late writer) and starts a new one.
    void replaceGenerationLog(bool debug);

    bool isThreadFinished() const;
    // The worker's last act; it also stops watching the clock.
    void setThreadFinished();
    int64_t getGenerationMicros() const;
    void setGenerationMicros(int64_t micros);
    // Whether building took at least the time limit, as 0 or 1.
    int64_t getOverTime() const;
    void setOverTime(bool late);

    // Starts a time measurement against the stored timeout.
    void restartTimer();
    void setTimer(int32_t timeoutSeconds, Clock::time_point start);
    // The time as the timer reads it.
    Clock::time_point now() const { return clockSource(); }
    void setClockSource(ClockSource source) { clockSource = source; }
    // Whole milliseconds since the timer start are at least timeout times 990.
    bool timedOut() const;
    int64_t elapsedMicros() const;

    // Switched on by generateMap, on its thread, for as long as it runs.
    void setWatchClock(bool watch) { watchClock = watch; }
    // Whether a routine running inside generateMap should stop: the run's time is up. Routines
    // called on their own never stop for it.
    bool runOutOfTime() const { return watchClock && timedOut(); }

    // For the builder's destructor, after its worker has ended: from here on stage reads yield 0,
    // stage writes are ignored and the timer reads false and 0.
    void markStopped();
    bool isStopped() const;

private:
    mutable std::mutex dataLock;
    mutable std::mutex stageLock;

    std::unique_ptr<GenerationLog> generationLog;
    // Touched only by the thread that runs generateMap.
    bool watchClock = false;

    // Guarded by dataLock.
    ClockSource clockSource = &Clock::now;
    int32_t timeoutSeconds = 0;
    Clock::time_point startTime;
    int64_t generationMicros = 0;
    int64_t overTime = 0;
    bool threadFinished = false;
    // Written under both locks, so either lock is enough to read it.
    bool stopped = false;
    // Guarded by stageLock.
    int32_t stage = stageValue(MapStage::Ready);
};

// Long loops look at the clock once per clockCheckInterval units of work (tiles drawn, points
// compared, tiles searched): often enough to stop soon after the limit, rarely enough to cost
// nothing next to the work.
class WorkMeter {
public:
    static constexpr int64_t clockCheckInterval = 4096;

    // Adds work; true when enough has gathered since the last time it said so.
    bool due(int64_t units) {
        pending += units;
        if (pending < clockCheckInterval) {
            return false;
        }
        pending = 0;
        return true;
    }

private:
    int64_t pending = 0;
};

} // namespace nivlet

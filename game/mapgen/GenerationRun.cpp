/*
 * Keeps the stage, timer and results of a run behind two mutexes, one for the stage and one for
 * the rest. Each accessor locks only for its own read or write, so two calls in a row may see
 * different moments. The stopped flag is tested under the same lock as the value it guards, so no
 * stage write can slip in after markStopped.
 */
#include "game/mapgen/GenerationRun.hpp"

namespace nivlet {

// now() reads clockSource, which is declared before startTime and therefore already set.
GenerationRun::GenerationRun() : startTime(now()) {}

// The stage, the over-time flag and the stopped flag keep their values.
void GenerationRun::reset(bool debugLog) {
    replaceGenerationLog(debugLog);
    std::lock_guard<std::mutex> guard(dataLock);
    startTime = now();
    timeoutSeconds = 0;
    generationMicros = 0;
    threadFinished = false;
}

void GenerationRun::replaceGenerationLog(bool debug) {
    if (generationLog) {
        generationLog->disable();
    }
    generationLog = std::make_unique<GenerationLog>(debug);
}

int32_t GenerationRun::getStage() const {
    std::lock_guard<std::mutex> guard(stageLock);
    return stopped ? 0 : stage;
}

void GenerationRun::setStage(int32_t value) {
    std::lock_guard<std::mutex> guard(stageLock);
    if (!stopped) {
        stage = value;
    }
}

bool GenerationRun::failed() const {
    return getStage() == stageValue(MapStage::GenerationError);
}

int32_t GenerationRun::reportError(const std::string& message) {
    if (generationLog) {
        generationLog->addError(message);
    }
    // Set after the message is added, so a thread that sees GenerationError finds the message
    // already in the log.
    setStage(MapStage::GenerationError);
    return -1;
}

bool GenerationRun::isThreadFinished() const {
    std::lock_guard<std::mutex> guard(dataLock);
    return threadFinished;
}

void GenerationRun::setThreadFinished() {
    watchClock = false;
    // A reader that sees the flag under this lock also sees everything the worker wrote before it.
    std::lock_guard<std::mutex> guard(dataLock);
    threadFinished = true;
}

int64_t GenerationRun::getGenerationMicros() const {
    std::lock_guard<std::mutex> guard(dataLock);
    return generationMicros;
}

void GenerationRun::setGenerationMicros(int64_t micros) {
    std::lock_guard<std::mutex> guard(dataLock);
    generationMicros = micros;
}

int64_t GenerationRun::getOverTime() const {
    std::lock_guard<std::mutex> guard(dataLock);
    return overTime;
}

void GenerationRun::setOverTime(bool late) {
    std::lock_guard<std::mutex> guard(dataLock);
    overTime = late ? 1 : 0;
}

bool GenerationRun::timedOut() const {
    std::lock_guard<std::mutex> guard(dataLock);
    if (stopped) {
        return false;
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(now() - startTime).count();
    // The limit falls one percent early: a timeout of 2 is up after 1980 ms. A timeout of 0, as
    // reset leaves it, is up at once. The cast keeps large timeouts from overflowing 32 bits.
    return elapsed >= static_cast<int64_t>(timeoutSeconds) * 990;
}

int64_t GenerationRun::elapsedMicros() const {
    std::lock_guard<std::mutex> guard(dataLock);
    if (stopped) {
        return 0;
    }
    return std::chrono::duration_cast<std::chrono::microseconds>(now() - startTime).count();
}

void GenerationRun::restartTimer() {
    std::lock_guard<std::mutex> guard(dataLock);
    startTime = now();
}

// Both values change under one lock, so timedOut never pairs a new timeout with an old start.
void GenerationRun::setTimer(int32_t timeout, Clock::time_point start) {
    std::lock_guard<std::mutex> guard(dataLock);
    timeoutSeconds = timeout;
    startTime = start;
}

void GenerationRun::markStopped() {
    std::lock_guard<std::mutex> dataGuard(dataLock);
    std::lock_guard<std::mutex> stageGuard(stageLock);
    stopped = true;
}

bool GenerationRun::isStopped() const {
    std::lock_guard<std::mutex> guard(stageLock);
    return stopped;
}

} // namespace nivlet

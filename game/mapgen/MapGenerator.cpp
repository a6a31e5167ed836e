#include "game/mapgen/MapGenerator.hpp"

namespace nivlet {

namespace {

// The engine's documented default seed; every run reseeds before its first draw.
constexpr uint32_t defaultSeed = 5489u;

} // namespace

MapGenerator::MapGenerator() : randomEngine(defaultSeed), startTime(Clock::now()) {}

void MapGenerator::prepareRun(const MapSettings& settings) {
    workingSettings = zeroMapSettings();
    replaceGenerationLog(settings.debugMaps != 0);
    {
        std::lock_guard<std::mutex> guard(dataLock);
        startTime = Clock::now();
        timeoutSeconds = 0;
        generationMicros = 0;
    }
    finishedGrid.clear();
    reseed(defaultSeed);
    workingSettings = settings;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        threadFinished = false;
    }
    setStage(MapStage::Generating);
}

void MapGenerator::replaceGenerationLog(bool debug) {
    if (generationLog) {
        generationLog->disable();
    }
    generationLog = std::make_unique<GenerationLog>(debug);
}

int32_t MapGenerator::getStage() const {
    std::lock_guard<std::mutex> guard(stageLock);
    return stopped ? 0 : stage;
}

void MapGenerator::setStage(int32_t value) {
    std::lock_guard<std::mutex> guard(stageLock);
    if (!stopped) {
        stage = value;
    }
}

bool MapGenerator::failed() const {
    return getStage() == stageValue(MapStage::GenerationError);
}

int32_t MapGenerator::reportError(const std::string& message) {
    if (generationLog) {
        generationLog->addError(message);
    }
    setStage(MapStage::GenerationError);
    return -1;
}

bool MapGenerator::isThreadFinished() const {
    std::lock_guard<std::mutex> guard(dataLock);
    return threadFinished;
}

void MapGenerator::setThreadFinished() {
    watchClock = false;
    std::lock_guard<std::mutex> guard(dataLock);
    threadFinished = true;
}

int64_t MapGenerator::getGenerationMicros() const {
    std::lock_guard<std::mutex> guard(dataLock);
    return generationMicros;
}

void MapGenerator::setGenerationMicros(int64_t micros) {
    std::lock_guard<std::mutex> guard(dataLock);
    generationMicros = micros;
}

bool MapGenerator::timedOut() const {
    std::lock_guard<std::mutex> guard(dataLock);
    if (stopped) {
        return false;
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - startTime).count();
    return elapsed >= static_cast<int64_t>(timeoutSeconds) * 990;
}

int64_t MapGenerator::elapsedMicros() const {
    std::lock_guard<std::mutex> guard(dataLock);
    if (stopped) {
        return 0;
    }
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - startTime).count();
}

void MapGenerator::markStopped() {
    std::lock_guard<std::mutex> dataGuard(dataLock);
    std::lock_guard<std::mutex> stageGuard(stageLock);
    stopped = true;
}

bool MapGenerator::isStopped() const {
    std::lock_guard<std::mutex> guard(stageLock);
    return stopped;
}

void MapGenerator::restartTimer() {
    std::lock_guard<std::mutex> guard(dataLock);
    startTime = Clock::now();
}

void MapGenerator::setTimer(int32_t timeout, Clock::time_point start) {
    std::lock_guard<std::mutex> guard(dataLock);
    timeoutSeconds = timeout;
    startTime = start;
}

} // namespace nivlet

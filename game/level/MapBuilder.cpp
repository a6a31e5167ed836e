#include "game/level/MapBuilder.hpp"

#include "engine/core/LogManager.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/events/EventManager.hpp"
#include "engine/events/EventStep.hpp"
#include "game/level/EventMapGenDone.hpp"

namespace nivlet {

MapBuilder::MapBuilder() {
    setType(mapBuilderType);
    setPosition(vq::Vector(57, 15));
    setViewRelative(false);
    vq::EventManager::getInstance().subscribe(this, vq::stepEvent);
}

MapBuilder::~MapBuilder() {
    joinWorker();
    if (GenerationLog* log = getGenerationLog()) {
        log->disable();
    }
    markStopped();
}

void MapBuilder::joinWorker() {
    if (worker.joinable()) {
        worker.join();
    }
}

void MapBuilder::forgetOwl(vq::Object* leaving) {
    if (leaving == nullptr) {
        return;
    }
    if (owl == leaving) {
        owl = nullptr;
    }
    if (buildState.owl == leaving) {
        buildState.owl = nullptr;
    }
    // Added at the end of building, it would otherwise go out with the done event.
    buildState.builtObjects.remove(leaving);
}

int64_t MapBuilder::getOverTime() const {
    std::lock_guard<std::mutex> guard(dataLock);
    return overTime;
}

int32_t MapBuilder::startGenerateMap(const MapSettings& settings, vq::Object* newOwl) {
    if (newOwl == nullptr) {
        vq::LogManager::getInstance().writeLog(
            "startGenerateMap: error, no owl given; map not started");
        return -1;
    }
    const int32_t stage = getStage();
    if (isStopped() ||
        (stage != stageValue(MapStage::Ready) && stage != stageValue(MapStage::Done))) {
        return -1;
    }
    owl = nullptr;
    // A leftover worker has already finished; its handle must go before a new one starts.
    joinWorker();
    doneEventSent = false;
    prepareRun(settings);
    owl = newOwl;
    retrySettings = settings;
    buildState = BuildState();
    worker = std::thread([this] { generateMap(); });
    return 0;
}

int32_t MapBuilder::eventHandler(const vq::Event& event) {
    if (event.getType() != vq::stepEvent) {
        return 0;
    }
    step();
    return 1;
}

int32_t MapBuilder::draw() {
    if (!isVisible()) {
        return 0;
    }
    return vq::DisplayManager::getInstance().drawText(getPosition(), mapStageText(getStage()),
                                                      vq::Justification::Center, vq::White);
}

void MapBuilder::step() {
    const int32_t stage = getStage();
    if (stage == stageValue(MapStage::Done) || stage == stageValue(MapStage::Ready)) {
        return;
    }
    if (stage < 0 || stage > stageValue(MapStage::Done)) {
        setStage(MapStage::StageErrorDone);
        return;
    }
    switch (static_cast<MapStage>(stage)) {
    case MapStage::GenerationError:
        if (isThreadFinished() && !doneEventSent) {
            joinWorker();
            sendErrorAndRetry();
        }
        break;
    case MapStage::BuildError:
        if (!doneEventSent) {
            sendErrorAndRetry();
        }
        break;
    case MapStage::WaitingToGenerate:
        setStage(MapStage::Generating);
        break;
    case MapStage::WaitingForThreadExit:
        if (isThreadFinished()) {
            joinWorker();
            setStage(MapStage::GenerationDone);
        }
        break;
    case MapStage::GenerationDone:
        setStage(MapStage::WaitingForBuildStart);
        break;
    case MapStage::WaitingForBuildStart: {
        const MapSettings settings = getWorkingSettings();
        const MapGrid grid = getFinishedGrid();
        if (buildMap(settings, grid, owl) == 0) {
            setStage(MapStage::Building);
        }
        break;
    }
    case MapStage::Building:
        buildMapV2(buildState);
        if (buildState.complete) {
            setStage(MapStage::BuildingDone);
        }
        break;
    case MapStage::BuildingDone: {
        // The timer was restarted when building began, so this measures the building.
        const bool late = timedOut();
        {
            std::lock_guard<std::mutex> guard(dataLock);
            overTime = late ? 1 : 0;
        }
        GenerationLog* log = getGenerationLog();
        if (log != nullptr && log->isDebug()) {
            log->composeDebugMap2();
            log->writeDebugMap2();
        }
        if (owl != nullptr) {
            buildState.builtObjects.insert(owl);
        }
        setStage(MapStage::SendingEvent);
        break;
    }
    case MapStage::SendingEvent: {
        const int64_t late = getOverTime();
        const EventMapGenDone done(buildState.builtObjects, getGenerationMicros(), late);
        vq::EventManager::getInstance().dispatch(done);
        setStage(MapStage::Done);
        setVisible(false);
        break;
    }
    default:
        break;
    }
}

void MapBuilder::sendErrorAndRetry() {
    GenerationLog* log = getGenerationLog();
    const std::vector<std::string> messages =
        log != nullptr ? log->errors() : std::vector<std::string>{};
    vq::EventManager::getInstance().dispatch(EventMapGenDone(messages));
    doneEventSent = true;
    retry();
}

void MapBuilder::retry() {
    vq::LogManager& engineLog = vq::LogManager::getInstance();
    GenerationLog* log = getGenerationLog();
    if (log != nullptr) {
        for (const std::string& message : log->errors()) {
            engineLog.writeLog("map generation error: %s", message.c_str());
        }
    }
    // A fixed seed would fail the same way again.
    if (retrySettings.seed == 0 && retryCount < maxRetries) {
        ++retryCount;
        engineLog.writeLog("map generation retry %d of %d", retryCount, maxRetries);
        setStage(MapStage::Ready);
        const MapSettings settings = retrySettings;
        startGenerateMap(settings, owl);
        return;
    }
    engineLog.writeLog("map generation failed, not retrying (retries used: %d)", retryCount);
}

} // namespace nivlet

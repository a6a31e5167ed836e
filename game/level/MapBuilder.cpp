/*
 * Turns one map request into a finished map over many frames. startGenerateMap hands the
 * generation to a worker, and from then on each step event runs step(), which does nothing until
 * takeWorker() has joined that worker. Then step() goes by the stage kept in the generator's run:
 * some waiting stages, the building of tiles in portions, and last the event that announces the
 * map. The error stages go to sendErrorAndRetry(), which reports first and may then start over
 * through startGenerateMap.
 */
#include "game/level/MapBuilder.hpp"

#include "engine/core/LogManager.hpp"
#include "engine/core/RunInputs.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/events/EventManager.hpp"
#include "engine/events/EventStep.hpp"
#include "game/core/Subscriptions.hpp"
#include "game/level/EventMapGenDone.hpp"
#include "game/level/MapSeeds.hpp"

#include <memory>
#include <utility>

namespace nivlet {

MapBuilder::MapBuilder() : MapBuilder(std::make_unique<MapGenerator>()) {}

MapBuilder::MapBuilder(std::unique_ptr<MapGenerator> mapGenerator)
    : generator(std::move(mapGenerator)) {
    setType(mapBuilderType);
    setPosition(vq::Vector(57, 15));
    setViewRelative(false);
    subscribeTo(*this, {vq::stepEvent});
}

// The join comes first because the worker reports into the same run and log that are closed down
// here.
MapBuilder::~MapBuilder() {
    joinWorker();
    GenerationRun& run = getRun();
    if (GenerationLog* log = run.getGenerationLog()) {
        log->disable();
    }
    run.markStopped();
}

void MapBuilder::joinWorker() {
    worker.join();
}

bool MapBuilder::takeWorker() {
    if (workerTaken) {
        return true;
    }
    if (!vq::hasArrived("map", getRun().isThreadFinished(), [this] { joinWorker(); })) {
        return false;
    }
    joinWorker();
    workerTaken = true;
    return true;
}

// The owl can be held in three places at once: the builder, its build state and the built objects.
// All three are cleared, since a pointer left in one would outlive the owl.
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

int32_t MapBuilder::startGenerateMap(const MapSettings& settings, vq::Object* newOwl) {
    if (newOwl == nullptr) {
        vq::LogManager::getInstance().writeLog(
            "startGenerateMap: error, no owl given; map not started");
        return -1;
    }
    // Only a run at Ready or Done can start again. An error stage is refused as well, which is why
    // retry() sets Ready first.
    const int32_t stage = getStage();
    if (getRun().isStopped() ||
        (stage != stageValue(MapStage::Ready) && stage != stageValue(MapStage::Done))) {
        return -1;
    }
    owl = nullptr;
    // A leftover worker has already finished; its handle must go before a new one starts.
    joinWorker();
    doneEventSent = false;
    MapSettings chosen = settings;
    if (chosen.seed == 0) {
        // Drawn here rather than by the worker, so that a recorded run holds it.
        chosen.seed = nextMapSeed();
    }
    generator->prepareRun(chosen);
    owl = newOwl;
    // Kept as asked, not as chosen: a seed of 0 must stay 0 here, or retry() would take the drawn
    // seed for a fixed one and give up.
    retrySettings = settings;
    buildState = BuildState();
    workerTaken = false;
    worker.start([this] { generator->generateMap(); });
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
    // While the worker's result is not taken, the map is still being generated as far as the
    // game goes, whatever stage the worker has reached.
    const int32_t stage = workerTaken ? getStage() : stageValue(MapStage::Generating);
    return vq::DisplayManager::getInstance().drawText(getPosition(), mapStageText(stage),
                                                      vq::Justification::Center, vq::White);
}

void MapBuilder::step() {
    GenerationRun& run = getRun();
    if (!takeWorker()) {
        return;
    }
    const int32_t stage = run.getStage();
    if (stage == stageValue(MapStage::Done) || stage == stageValue(MapStage::Ready)) {
        return;
    }
    if (stage < 0 || stage > stageValue(MapStage::Done)) {
        run.setStage(MapStage::StageErrorDone);
        return;
    }
    switch (static_cast<MapStage>(stage)) {
    case MapStage::GenerationError:
        // The step event comes back every frame while the stage stays at the error, so the flag
        // keeps a run that is not retried from being reported again.
        if (!doneEventSent) {
            sendErrorAndRetry();
        }
        break;
    case MapStage::BuildError:
        if (!doneEventSent) {
            sendErrorAndRetry();
        }
        break;
    case MapStage::WaitingToGenerate:
        run.setStage(MapStage::Generating);
        break;
    case MapStage::WaitingForThreadExit:
        run.setStage(MapStage::GenerationDone);
        break;
    case MapStage::GenerationDone:
        run.setStage(MapStage::WaitingForBuildStart);
        break;
    case MapStage::WaitingForBuildStart: {
        const MapSettings settings = getWorkingSettings();
        const MapGrid grid = getFinishedGrid();
        if (buildMap(settings, grid, owl) == 0) {
            run.setStage(MapStage::Building);
        }
        break;
    }
    case MapStage::Building:
        buildMapV2(buildState);
        if (buildState.complete) {
            run.setStage(MapStage::BuildingDone);
        }
        break;
    case MapStage::BuildingDone: {
        // The timer was restarted when building began, so this measures the building.
        run.setOverTime(run.timedOut());
        GenerationLog* log = run.getGenerationLog();
        if (log != nullptr && log->isDebug()) {
            log->composeDebugMap2();
            log->writeDebugMap2();
        }
        if (owl != nullptr) {
            buildState.builtObjects.insert(owl);
        }
        run.setStage(MapStage::SendingEvent);
        break;
    }
    case MapStage::SendingEvent: {
        const int64_t late = run.getOverTime();
        const EventMapGenDone done(buildState.builtObjects, run.getGenerationMicros(), late);
        // Done is set only after the dispatch returns, so a listener that calls startGenerateMap
        // on this builder during it gets -1.
        vq::EventManager::getInstance().dispatch(done);
        run.setStage(MapStage::Done);
        setVisible(false);
        break;
    }
    default:
        break;
    }
}

void MapBuilder::sendErrorAndRetry() {
    GenerationLog* log = getRun().getGenerationLog();
    const std::vector<std::string> messages =
        log != nullptr ? log->errors() : std::vector<std::string>{};
    vq::EventManager::getInstance().dispatch(EventMapGenDone(messages));
    // Set before retry(), not after: a restart clears the flag, and setting it later would silence
    // the report if the new run failed too.
    doneEventSent = true;
    retry();
}

void MapBuilder::retry() {
    vq::LogManager& engineLog = vq::LogManager::getInstance();
    GenerationLog* log = getRun().getGenerationLog();
    if (log != nullptr) {
        for (const std::string& message : log->errors()) {
            engineLog.writeLog("map generation error: %s", message.c_str());
        }
    }
    // A fixed seed would fail the same way again.
    if (retrySettings.seed == 0 && retryCount < maxRetries) {
        // Counts 0 to 4 pass the check, so with maxRetries at 5 there are at most six runs, the
        // first and five retries.
        ++retryCount;
        engineLog.writeLog("map generation retry %d of %d", retryCount, maxRetries);
        getRun().setStage(MapStage::Ready);
        const MapSettings settings = retrySettings;
        // If the owl has left in the meantime, this start is refused and the stage stays at Ready,
        // where step() does nothing.
        startGenerateMap(settings, owl);
        return;
    }
    engineLog.writeLog("map generation failed, not retrying (retries used: %d)", retryCount);
}

} // namespace nivlet

#pragma once

#include "engine/world/Object.hpp"
#include "engine/world/ObjectCollection.hpp"
#include "game/level/detail/GenerationWorker.hpp"
#include "game/mapgen/MapGenerator.hpp"

#include <cstdint>
#include <memory>

namespace nivlet {

inline constexpr const char* mapBuilderType = "mapBuilder";

// Cursor and output of building a finished grid into objects, a set number of tiles per frame.
struct BuildState {
    int32_t cursorX = 0;
    int32_t cursorY = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t perFrameCount = 0;
    int32_t border = 0;
    int32_t totalWidth = 0;
    int32_t totalHeight = 0;
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    int32_t altitude = 0;
    bool complete = false;
    vq::Vector origin;
    vq::Vector offset;
    vq::ObjectCollection builtObjects;
    vq::Object* owl = nullptr;
    MapGrid grid;
};

// Produces one map: generates it on a worker thread while the game keeps drawing, builds the
// finished grid into trees, seeds and the exit, places the owl and announces the map with an
// EventMapGenDone. Failed runs are reported and, unless a fixed seed was asked for, retried.
//
// The generator's run is the builder's shared state as well: the worker reports into it, and the
// builder keeps its stage, log and timer in it while it builds.
class MapBuilder : public vq::Object {
public:
    static constexpr int32_t maxRetries = 5;

    MapBuilder();
    // With a generator of the caller's choosing, such as one whose pipeline fails on purpose.
    explicit MapBuilder(std::unique_ptr<MapGenerator> mapGenerator);
    // Waits for a running worker, so no thread outlives its builder.
    ~MapBuilder() override;

    // 0 when the worker was started; -1 without an owl or while a run is under way.
    int32_t startGenerateMap(const MapSettings& settings, vq::Object* owl);

    int32_t eventHandler(const vq::Event& event) override;
    int32_t draw() override;

    // Checks the settings and the grid and readies the build state; -1 (build error) otherwise.
    int32_t buildMap(const MapSettings& settings, const MapGrid& grid, vq::Object* owl);
    // Builds the next per-frame count of tiles; -1 (build error) on an invalid tile id.
    int32_t buildMapV2(BuildState& state);

    // The owl is leaving the world: a map still in the making must not place or report it.
    void forgetOwl(vq::Object* leaving);

    int32_t getStage() const { return getRun().getStage(); }
    GenerationRun& getRun() { return generator->getRun(); }
    const GenerationRun& getRun() const { return generator->getRun(); }
    // The generator's results; read them only once the worker has finished.
    const MapGrid& getFinishedGrid() const { return generator->getFinishedGrid(); }
    const MapSettings& getWorkingSettings() const { return generator->getWorkingSettings(); }

    const BuildState& getBuildState() const { return buildState; }
    int32_t getRetryCount() const { return retryCount; }

private:
    void step();
    void sendErrorAndRetry();
    void retry();
    void joinWorker();
    // Whether the worker's result is taken in this frame: when it has finished in play, at the
    // recorded frame in a replay.
    bool takeWorker();
    vq::Object* buildTree(const BuildState& state);

    std::unique_ptr<MapGenerator> generator;
    detail::GenerationWorker worker;
    vq::Object* owl = nullptr;
    BuildState buildState;
    bool doneEventSent = false;
    // Whether the main thread has taken the worker's result (or none is running): until then the
    // worker's own stage is not the game's, so the frames go the same however fast it runs.
    bool workerTaken = true;
    MapSettings retrySettings;
    int32_t retryCount = 0;
};

} // namespace nivlet

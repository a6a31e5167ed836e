#pragma once

#include "engine/world/Box.hpp"
#include "engine/world/Vector.hpp"
#include "game/mapgen/GenerationLog.hpp"
#include "game/mapgen/MapGrid.hpp"
#include "game/mapgen/MapSettings.hpp"
#include "game/mapgen/MapStage.hpp"
#include "game/mapgen/RandomDraw.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace nivlet {

// Points are whole tile coordinates held in engine vectors: x the column, y the row.
using PointList = std::vector<vq::Vector>;
// Every open tile of one four-connected open area, in flood-fill order.
using Zone = std::vector<vq::Vector>;
// Two points; on error both are (0, 0).
using PointPair = std::pair<vq::Vector, vq::Vector>;

enum class DistanceMetric { Euclidean, Manhattan };

// The generation context of a map: the routines that carve, analyse and fill a grid, and the
// pipeline that runs them. It is the pure half of the map builder, which adds the world side
// (worker thread, building objects, events) by deriving from it; without that it is used
// directly by the map tool, the tests and the benchmarks.
//
// Threads: generateMap and every routine run on one thread (the builder's worker) and own the
// grid, the working settings and the random engine while they run. What other threads may look at
// is locked: the stage under stageLock; the timer, generation time and thread-finished flag under
// dataLock; the log under its own lock. When both locks are needed, dataLock is taken first.
//
// Routines report failure by adding a message to the log and setting the stage to
// GenerationError; their callers test the stage, not the return value.
class MapGenerator {
public:
    using Clock = std::chrono::steady_clock;

    MapGenerator();
    virtual ~MapGenerator() = default;
    MapGenerator(const MapGenerator&) = delete;
    MapGenerator& operator=(const MapGenerator&) = delete;

    // Readies a run with these settings: a fresh log (debug flag from debugMaps), cleared timer,
    // generation time, finished grid and thread-finished flag, the engine reseeded with 5489, and
    // the stage set to Generating. Call it only while no generateMap is running.
    void prepareRun(const MapSettings& settings);
    // The whole generation run: seed, validate, carve, fill and hand over the finished grid. It
    // leaves the stage at WaitingForThreadExit on success and GenerationError on failure, and
    // sets the thread-finished flag as its last act. An exception thrown inside the run ends it
    // as a generation error instead of leaving the thread.
    void generateMap();

    // Stage accessors; a stopped generator reads 0 and ignores writes.
    int32_t getStage() const;
    void setStage(int32_t stage);
    void setStage(MapStage stage) { setStage(stageValue(stage)); }

    bool isThreadFinished() const;
    int64_t getGenerationMicros() const;
    // Whole milliseconds since the timer start are at least timeout times 990.
    bool timedOut() const;
    int64_t elapsedMicros() const;

    // Written by generateMap before it sets the thread-finished flag; read it only after that.
    const MapGrid& getFinishedGrid() const { return finishedGrid; }
    const MapSettings& getWorkingSettings() const { return workingSettings; }
    // May be null before the first prepareRun.
    GenerationLog* getGenerationLog() const { return generationLog.get(); }
    // Retires the current log (disabled first, for any late writer) and starts a new one.
    void replaceGenerationLog(bool debug);

    // Adds the message to the log and, unless stopped, sets the stage to GenerationError.
    int32_t reportError(const std::string& message);

    void reseed(uint32_t seed) { randomEngine.seed(seed); }
    int32_t randomInt(int32_t lo, int32_t hi) { return nivlet::randomInt(randomEngine, lo, hi); }
    template <typename T> void shuffle(std::vector<T>& list) {
        nivlet::shuffle(randomEngine, list);
    }

    // Drawing primitives and grid queries.
    int32_t drawLine(MapGrid& grid, const PointList& line);
    int32_t drawSquare(MapGrid& grid, const vq::Box& box);
    int32_t squarePlot(MapGrid& grid, const vq::Vector& point);
    static PointList diagLinePoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    static PointList rightAngleLinePoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                          bool first, bool second);
    PointList floodfillReturnCoords(MapGrid& grid, const vq::Vector& start);
    PointList findOpenCoords(const MapGrid& grid, int32_t value);
    int32_t findOpenCoordsCount(const MapGrid& grid);

    // Open areas and joining them.
    std::vector<Zone> findZones(const MapGrid& grid);
    vq::Vector findClosestPointInZone(const vq::Vector& point, const Zone& zone);
    PointPair findSmallestConnectionLine(const Zone& startZone,
                                         const std::vector<Zone>& otherZones);
    int32_t eliminateDisperateZones(MapGrid& grid, const MapSettings& settings);
    PointPair findAngleLineClosestToDistance(const MapGrid& grid, int32_t distance,
                                             DistanceMetric metric);

    // Random placement.
    PointList generateRandomOpenCoordList(const MapGrid& grid, int32_t value);
    vq::Vector generateRandomOpenCoord(const MapGrid& grid);
    int32_t sprinkleTrees(MapGrid& grid, int32_t count);
    int32_t sprinkleSeeds(MapGrid& grid, int32_t count);
    int32_t placeExit(MapGrid& grid);
    // Whether the open and seed tiles other than the candidate stay four-connected.
    static bool keepsMapConnected(const MapGrid& grid, const vq::Vector& candidate);
    int32_t placeOwl(MapGrid& grid);
    int32_t ensureSpace(MapGrid& grid, int32_t needed);

protected:
    // The steps of generateMap; a derived class may replace them to exercise the error path.
    virtual void runPipeline();
    // For the builder's destructor, after its worker has ended: from here on stage reads yield 0,
    // stage writes are ignored and the timer reads false and 0.
    void markStopped();
    bool isStopped() const;
    // Starts a time measurement against the stored timeout.
    void restartTimer();
    void setTimer(int32_t timeoutSeconds, Clock::time_point start);
    std::mt19937& getRandomEngine() { return randomEngine; }

    // Also guards the builder's own timing fields; take it before stageLock.
    mutable std::mutex dataLock;
    mutable std::mutex stageLock;

private:
    // Long loops look at the clock once per this many units of work (tiles drawn, points
    // compared, tiles searched): often enough to stop soon after the limit, rarely enough to cost
    // nothing next to the work.
    static constexpr int64_t clockCheckInterval = 4096;
    struct WorkMeter {
        int64_t pending = 0;
        // Adds work; true when enough has gathered since the last time it said so.
        bool due(int64_t units);
    };
    // Whether a routine running inside generateMap should stop: the run's time is up. Routines
    // called on their own never stop for it.
    bool runOutOfTime() const { return watchClock && timedOut(); }

    bool failed() const;
    void setThreadFinished();
    // findSmallestConnectionLine that gives up once the deadline (when given) or the run's time
    // has passed, with outOfTime set and no error reported.
    PointPair searchConnectionLine(const Zone& startZone, const std::vector<Zone>& otherZones,
                                   const Clock::time_point* deadline, bool& outOfTime);
    void setGenerationMicros(int64_t micros);

    // Pipeline pieces; each returns false after reporting the run's failure.
    bool validateSettings();
    bool checkTimeout(int32_t number);
    bool fail(const std::string& message);
    int32_t structureCount(int32_t minimum, int32_t maximum);
    bool carveOpenSpace(MapGrid& grid, int32_t diagLines, int32_t rightAngleLines, int32_t rooms);
    bool fillMap(MapGrid& grid, int32_t seeds);
    void logDebugMap1(const MapGrid& grid);

    // The messages of one sprinkle routine; the last two start the out-of-grid messages.
    struct SprinkleTexts {
        const char* emptyMap;
        const char* listFailed;
        const char* tooLittleSpace;
        const char* countLabel;
        const char* columnError;
        const char* rowError;
    };
    int32_t sprinkle(MapGrid& grid, int32_t count, int32_t tile, const SprinkleTexts& texts);

    MapSettings workingSettings;
    MapGrid finishedGrid;
    // Set while generateMap runs, on its thread only; cleared before the thread-finished flag.
    bool watchClock = false;
    std::mt19937 randomEngine;
    std::unique_ptr<GenerationLog> generationLog;

    // Guarded by dataLock.
    int32_t timeoutSeconds = 0;
    Clock::time_point startTime;
    int64_t generationMicros = 0;
    bool threadFinished = false;
    // Written under both locks, so either lock is enough to read it.
    bool stopped = false;
    // Guarded by stageLock.
    int32_t stage = stageValue(MapStage::Ready);
};

} // namespace nivlet

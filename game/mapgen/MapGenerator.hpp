#pragma once

#include "game/mapgen/GenerationRun.hpp"
#include "game/mapgen/MapGrid.hpp"
#include "game/mapgen/MapSettings.hpp"
#include "game/mapgen/RandomDraw.hpp"

#include <cstdint>
#include <string>

namespace nivlet {

// The generation pipeline of one map: it checks the settings, then carves, joins and fills a grid
// with the routines of MapDrawing, MapZones and MapPlacement, drawing from its own engine and
// reporting to its own run. The map builder holds one and runs generateMap on its worker thread;
// the map tool, the tests and the benchmarks use it directly.
//
// While generateMap runs it owns the working settings, the grid and the engine; other threads
// look only at the run, which does its own locking.
class MapGenerator {
public:
    MapGenerator();
    virtual ~MapGenerator() = default;
    MapGenerator(const MapGenerator&) = delete;
    MapGenerator& operator=(const MapGenerator&) = delete;

    // Readies a run with these settings: the run reset (a fresh log with the debugMaps flag), the
    // finished grid cleared, the engine reseeded with 5489, and the stage set to Generating. Call
    // it only while no generateMap is running.
    void prepareRun(const MapSettings& settings);
    // The whole generation run: seed, validate, carve, fill and hand over the finished grid. It
    // leaves the stage at WaitingForThreadExit on success and GenerationError on failure, and
    // sets the thread-finished flag as its last act. An exception thrown inside the run ends it
    // as a generation error instead of leaving the thread.
    void generateMap();

    GenerationRun& getRun() { return run; }
    const GenerationRun& getRun() const { return run; }
    // Written by generateMap before it sets the thread-finished flag; read it only after that.
    const MapGrid& getFinishedGrid() const { return finishedGrid; }
    const MapSettings& getWorkingSettings() const { return workingSettings; }
    const RandomEngine& getRandomEngine() const { return randomEngine; }

protected:
    // The steps of generateMap; a derived class may replace them to exercise the error path.
    virtual void runPipeline();

private:
    // Pipeline pieces; each returns false after reporting the run's failure.
    bool validateSettings();
    bool checkTimeout(int32_t number);
    bool fail(const std::string& message);
    int32_t structureCount(int32_t minimum, int32_t maximum);
    bool carveOpenSpace(MapGrid& grid, int32_t diagLines, int32_t rightAngleLines, int32_t rooms);
    bool fillMap(MapGrid& grid, int32_t seeds);
    void logFinishedMapPicture(const MapGrid& grid);

    MapSettings workingSettings;
    MapGrid finishedGrid;
    RandomEngine randomEngine;
    GenerationRun run;
};

} // namespace nivlet

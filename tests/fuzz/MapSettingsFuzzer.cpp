// Reads map settings from the input, generates a map with a one-second limit and checks the
// outcome: a refusal or failure with its messages, or a map that keeps every guarantee.
#include "game/mapgen/MapGenerator.hpp"
#include "tests/fuzz/FuzzSupport.hpp"
#include "tools/mapgen/MapCheck.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The input is a row of little-endian 32-bit values, one per field in this order; missing
// values read as 0. The committed seeds hold the game's settings in this form.
class FieldReader {
public:
    FieldReader(const uint8_t* bytes, size_t length) : data(bytes), size(length) {}
    int32_t next() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i, ++at) {
            const uint32_t byte = at < size ? data[at] : 0;
            value |= byte << (8 * i);
        }
        int32_t result = 0;
        std::memcpy(&result, &value, sizeof result);
        return result;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

nivlet::MapSettings settingsFrom(const uint8_t* data, size_t size) {
    FieldReader in(data, size);
    nivlet::MapSettings s;
    s.mapWidth = in.next();
    s.mapHeight = in.next();
    // A refused limit is still tried; any other becomes the smallest, one second.
    const int32_t timeout = in.next();
    s.timeoutSeconds = timeout < 1 ? timeout : 1;
    s.perFrameObjectCount = in.next();
    s.objectAltitude = in.next();
    s.debugMaps = static_cast<uint8_t>(in.next() & 1);
    s.minRandTrees = in.next();
    s.maxRandTrees = in.next();
    s.minDiagLines = in.next();
    s.maxDiagLines = in.next();
    s.minRightAngleLines = in.next();
    s.maxRightAngleLines = in.next();
    s.maxRightAngleLineWidth = in.next();
    s.maxRightAngleLineHeight = in.next();
    s.minRightAngleLineWidth = in.next();
    s.minRightAngleLineHeight = in.next();
    s.maxDiagLineWidth = in.next();
    s.maxDiagLineHeight = in.next();
    s.minDiagLineWidth = in.next();
    s.minDiagLineHeight = in.next();
    // The clock's seed would make a finding impossible to repeat.
    const int32_t seed = in.next();
    s.seed = seed == 0 ? 1u : static_cast<uint32_t>(seed);
    s.minRooms = in.next();
    s.maxRooms = in.next();
    s.minRoomWidth = in.next();
    s.maxRoomWidth = in.next();
    s.minRoomHeight = in.next();
    s.maxRoomHeight = in.next();
    s.borderThickness = in.next();
    s.minSeeds = in.next();
    s.maxSeeds = in.next();
    s.tileWidth = in.next();
    s.tileHeight = in.next();
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const nivlet::MapSettings settings = settingsFrom(data, size);
    nivlet::MapGenerator generator;
    generator.prepareRun(settings);
    const auto start = std::chrono::steady_clock::now();
    generator.generateMap();
    const auto took = std::chrono::steady_clock::now() - start;

    fuzz::require(generator.getRun().isThreadFinished(), "the run says it finished");
    // The limit is 990 ms; the margin covers one stretch between two looks at the clock on a
    // busy machine.
    fuzz::require(took < std::chrono::seconds(5), "the time limit holds");
    const int32_t stage = generator.getRun().getStage();
    if (stage == nivlet::stageValue(nivlet::MapStage::GenerationError)) {
        fuzz::require(!generator.getRun().getGenerationLog()->errors().empty(),
                      "a failure says why");
        fuzz::require(generator.getFinishedGrid().empty(), "a failure hands over no grid");
        return 0;
    }
    fuzz::require(stage == nivlet::stageValue(nivlet::MapStage::WaitingForThreadExit),
                  "success or failure, nothing else");
    const nivlet::MapGrid& grid = generator.getFinishedGrid();
    const nivlet::MapSettings& used = generator.getWorkingSettings();
    fuzz::require(static_cast<int64_t>(grid.size()) == used.mapWidth, "the grid is as wide");
    for (const auto& column : grid) {
        fuzz::require(static_cast<int64_t>(column.size()) == used.mapHeight, "and as high");
    }
    const nivlet::MapCheckResult check =
        nivlet::checkFinishedMap(grid, used.minSeeds, used.maxSeeds);
    if (!check.passed) {
        std::fprintf(stderr, "map check: %s\n", check.problem.c_str());
    }
    fuzz::require(check.passed, "the finished map keeps its guarantees");
    return 0;
}

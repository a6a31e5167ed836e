#pragma once

#include <cstdint>

namespace nivlet {

// Progress of a map builder. The stage is stored as a plain integer, so values outside this
// list can occur and are shown as unknown.
enum class MapStage : int32_t {
    StageErrorDone = 0,
    GenerationError = 1,
    BuildError = 2,
    Ready = 3,
    WaitingToGenerate = 4,
    Generating = 5,
    WaitingForThreadExit = 6,
    GenerationDone = 7,
    WaitingForBuildStart = 8,
    Building = 9,
    BuildingDone = 10,
    SendingEvent = 11,
    Done = 12,
};

constexpr int32_t stageValue(MapStage stage) {
    return static_cast<int32_t>(stage);
}

// The line the builder shows for a stage; "unknown state!" outside 0..12.
const char* mapStageText(int32_t stage);

} // namespace nivlet

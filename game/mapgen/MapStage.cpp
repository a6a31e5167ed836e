/*
 * Turns a stage number into its display text by indexing a fixed table, whose order must follow
 * the values of MapStage.
 */
#include "game/mapgen/MapStage.hpp"

#include <array>
#include <cstddef>

namespace nivlet {

const char* mapStageText(int32_t stage) {
    static constexpr std::array<const char*, 13> texts = {
        "stage error done!",
        "map generation ERROR!",
        "map build ERROR!",
        "ready!",
        "waiting to generate!",
        "generating map!",
        "waiting for thread exit!",
        "map generation done!",
        "waiting for build start!",
        "building map!",
        "map building done!",
        "sending event!",
        "done!",
    };
    // Checked before the conversion to size_t, so -1 or 13 gives the fallback text instead of a
    // read outside the table.
    if (stage < 0 || stage >= static_cast<int32_t>(texts.size())) {
        return "unknown state!";
    }
    return texts[static_cast<size_t>(stage)];
}

} // namespace nivlet

#pragma once

#include "engine/loop/GameManager.hpp"

#include <cstdint>

namespace vq::detail {

// The game loop cut short, for tests only: a game runs the loop until game over.
struct GameManagerAccess {
    // Runs at most maxFrames frames of the loop (it also ends on game over); a negative count
    // runs until game over, as GameManager::run does.
    static void run(GameManager& game, int64_t maxFrames);
};

} // namespace vq::detail

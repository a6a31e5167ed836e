#pragma once

#include "engine/loop/GameEntry.hpp"

#include <functional>

namespace vq::detail {

// runEngine with a hook between the end of the loop and the shut-down, where the world still
// holds the game's objects and the log is still open: a scripted run checks its expectations of
// the run's end there. afterLoop's result is the exit code of a run that started; an empty hook
// gives 0.
int runEngine(const std::function<StartStatus()>& startGame, const std::function<int()>& afterLoop);

} // namespace vq::detail

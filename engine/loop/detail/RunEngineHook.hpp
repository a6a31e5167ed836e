#pragma once

#include "engine/loop/GameEntry.hpp"

#include <functional>
#include <string>

namespace vq::detail {

// runEngine with a hook between the end of the loop and the shut-down, where the world still
// holds the game's objects and the log is still open: a scripted run checks its expectations of
// the run's end there. afterLoop's result is the exit code of a run that started; an empty hook
// gives 0.
int runEngine(const std::function<StartStatus()>& startGame, const std::function<int()>& afterLoop);

// Whether the game named itself with setGameIdentity.
bool hasGameIdentity();
// recordRun for a scripted run: the clock steps exactly a frame time and the loop does not sleep.
bool recordExactRun(const std::string& fileName, std::string& error);
// The next run is scripted: an exact clock, no sleeping, fixed seeds.
void runExactly();

} // namespace vq::detail

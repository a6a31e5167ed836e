#pragma once

#include <functional>

namespace vq {

/// The one boundary between the engine and a game built on it: the engine's own program entry
/// calls runGame with the command line, and the game defines it, as a rule by returning
/// runEngine(its start function). That entry is built into the project's own program, not into
/// the installed library: a game on the installed engine writes its own main and calls
/// runEngine. The result is the process exit code.
int runGame(int argc, char* argv[]);

/// Starts every manager, lets startGame load assets and create the first objects, runs the game
/// loop until game over and shuts everything down. Returns the process exit code: 0, or 1 when
/// the engine could not start (the reason is printed on the standard error).
///
/// The loop clears game-over when it starts, after startGame, so GameManager::setGameOver(true)
/// called inside startGame does not end the game. A game that wants to stop at once sets it from
/// its first step event instead.
int runEngine(const std::function<void()>& startGame);

} // namespace vq

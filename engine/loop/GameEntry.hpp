#pragma once

#include <functional>

namespace vq {

// The one boundary between the engine and a game built on it. The engine's program entry calls
// runGame, which the game defines; the game hands runEngine what it puts in the world first.
int runGame(int argc, char* argv[]);

// Starts every manager, lets startGame load assets and create the first objects, runs the game
// loop until game over and shuts everything down. Returns the process exit code: 0, or 1 when
// the engine could not start (the reason is printed on the standard error).
int runEngine(const std::function<void()>& startGame);

} // namespace vq

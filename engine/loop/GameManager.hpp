#pragma once

#include "engine/core/Manager.hpp"

#include <cstdint>
#include <functional>

namespace vq {

// Starts the other managers in a fixed order, runs the fixed-rate game loop and shuts
// everything down again.
class GameManager : public Manager {
public:
    static constexpr int32_t targetFrameTimeMs = 33;

    static GameManager& getInstance();
    ~GameManager() override;

    int32_t startUp() override { return startUp(false); }
    // appendLog: add to an existing log instead of starting a new one.
    int32_t startUp(bool appendLog);
    void shutDown() override;

    void run();
    // Runs at most maxFrames frames (the loop also ends on game over); for tests.
    void run(int64_t maxFrames);

    // One frame's work without the wait that follows it: the step event, then inputPhase (in
    // the loop, the window's pending events), timers, world update, drawing and showing. Lets a
    // program that injects its own input run exactly the loop's frame.
    void frameWork(const std::function<void()>& inputPhase);

    void setGameOver(bool value);
    bool isGameOver() const;
    int32_t getFrameTime() const;
    int32_t getLastStepMicros() const { return lastStepMicros; }
    int64_t getLastFrameMicros() const { return lastFrameMicros; }
    // The step number the next frame will deliver in the current (or last) run.
    int64_t getStepCount() const { return stepCount; }

private:
    GameManager();
    void frame();

    bool gameOver = true;
    int32_t frameTimeMs = 0;
    int32_t lastStepMicros = 0;
    int64_t lastFrameMicros = 0;
    int64_t lastFrameEnd;
    int64_t stepCount = 0;
};

} // namespace vq

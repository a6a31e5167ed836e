#pragma once

#include "engine/core/Manager.hpp"

#include <cstdint>
#include <functional>

namespace vq {

namespace detail {
struct GameManagerAccess;
} // namespace detail

/// Starts the other managers in a fixed order, runs the fixed-rate game loop and shuts
/// everything down again.
///
/// One frame runs, in order: the step event, the input phase (keyboard and mouse events), the
/// timers, the world update (deletions, then movement with collision and out events), the
/// drawing by altitude and the showing of the frame; the loop then sleeps for what is left of
/// its 33 ms. Game-over is tested only between frames.
class GameManager : public Manager {
public:
    /// Length of one frame in milliseconds: about 30 frames a second.
    static constexpr int32_t targetFrameTimeMs = 33;

    /// The one game manager, created on first use.
    static GameManager& getInstance();
    ~GameManager() override;

    /// Starts a new log, then every other manager; see startUp(bool).
    [[nodiscard]] int32_t startUp() override { return startUp(false); }
    /// Starts the log manager, then the camera, display, world, event, input, resource and timer
    /// managers. 0 on success; -1 when already started or one of them failed, in which case
    /// those it started are stopped again and getFailureReason() says which one and why.
    /// appendLog: add to an existing log instead of starting a new one.
    [[nodiscard]] int32_t startUp(bool appendLog);
    /// Ends a running loop after its current frame and stops every manager, the log last.
    /// Harmless when stopped; the world destroys every object still in it.
    void shutDown() override;

    /// The game loop: clears game-over, then runs frames until a handler sets it (or the window
    /// is closed). Returns at once when the game manager is not started.
    void run();

    /// One frame's work without the wait that follows it: the step event, then inputPhase (in
    /// the loop, the window's pending events), timers, world update, drawing and showing. Lets a
    /// program that injects its own input run exactly the loop's frame.
    void frameWork(const std::function<void()>& inputPhase);

    /// Ends the loop after the current frame (true); ignored while stopped. run() clears it as
    /// it starts, so setting it before run(), or in the start function of runEngine, has no
    /// effect.
    void setGameOver(bool value);
    /// Whether the loop is to end; false while stopped.
    bool isGameOver() const;
    /// The target frame time in milliseconds (33) while started, -1 otherwise.
    int32_t getFrameTime() const;
    /// How long the last frame's work took, in microseconds, without its sleep.
    int32_t getLastStepMicros() const { return lastStepMicros; }
    /// How long the last whole frame took, work and sleep, in microseconds.
    int64_t getLastFrameMicros() const { return lastFrameMicros; }
    /// The step number the next frame will deliver in the current (or last) run.
    int64_t getStepCount() const { return stepCount; }

private:
    // The engine's own tests run a counted number of frames through it.
    friend struct detail::GameManagerAccess;

    GameManager();
    // The loop, ending after maxFrames frames unless that is negative.
    void run(int64_t maxFrames);
    void frame();
    // Gives back the 1 ms timer tick that startUp asked for, once.
    void restoreTimer();

    bool gameOver = true;
    int32_t frameTimeMs = 0;
    int32_t lastStepMicros = 0;
    int64_t lastFrameMicros = 0;
    int64_t lastFrameEnd;
    int64_t stepCount = 0;
    bool timerRaised = false;
};

} // namespace vq

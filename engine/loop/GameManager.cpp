#include "engine/loop/GameManager.hpp"

#include "engine/core/Clock.hpp"
#include "engine/core/LogManager.hpp"
#include "engine/core/detail/RunTape.hpp"
#include "engine/display/CameraManager.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/events/EventManager.hpp"
#include "engine/events/EventStep.hpp"
#include "engine/events/TimerManager.hpp"
#include "engine/input/InputManager.hpp"
#include "engine/loop/FrameTiming.hpp"
#include "engine/loop/detail/GameManagerAccess.hpp"
#include "engine/loop/detail/SystemTimer.hpp"
#include "engine/resources/ResourceManager.hpp"
#include "engine/world/WorldManager.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace vq {

namespace {

// Shut-down order; the world goes before the event manager so that destroyed objects can still
// leave their subscriptions.
std::array<Manager*, 7> shutDownOrder() {
    return {
        &InputManager::getInstance(),   &WorldManager::getInstance(),
        &DisplayManager::getInstance(), &CameraManager::getInstance(),
        &EventManager::getInstance(),   &ResourceManager::getInstance(),
        &TimerManager::getInstance(),
    };
}

void shutDownManagers() {
    for (Manager* manager : shutDownOrder()) {
        manager->shutDown();
    }
}

// Undoes a failed start-up: only the managers this start-up started are stopped again, in the
// shut-down order. The failing one and those after it may belong to someone else.
void shutDownStarted(const std::vector<Manager*>& started) {
    for (Manager* manager : shutDownOrder()) {
        if (std::find(started.begin(), started.end(), manager) != started.end()) {
            manager->shutDown();
        }
    }
}

} // namespace

GameManager::GameManager() : lastFrameEnd(steadyNanos()) {
    setType("GameManager");
}

GameManager::~GameManager() = default;

GameManager& GameManager::getInstance() {
    static GameManager instance;
    return instance;
}

int32_t GameManager::startUp(bool appendLog) {
    if (isStarted()) {
        return -1;
    }
    setStarted(true);
    gameOver = false;
    frameTimeMs = targetFrameTimeMs;
    stepCount = 0;
    setFailureReason("");
    // The run's clock starts before any manager reads it.
    detail::RunTape::get().begin();
    if (LogManager::getInstance().startUp(appendLog) != 0) {
        setFailureReason(std::string("could not open the log file \"") + LogManager::fileName +
                         "\" for writing");
        setStarted(false);
        return -1;
    }
    // So that the loop's sleep ends within about a millisecond of its time.
    detail::raiseTimerResolution();
    timerRaised = true;

    // Closing the window stops the whole engine at once, in the middle of the frame; the rest of
    // that frame finds every manager stopped.
    InputManager::getInstance().setCloseAction([] { GameManager::getInstance().shutDown(); });

    // The display must run before the input manager, which switches key repeat off on its window.
    const std::array<Manager*, 7> order{
        &CameraManager::getInstance(), &DisplayManager::getInstance(),
        &WorldManager::getInstance(),  &EventManager::getInstance(),
        &InputManager::getInstance(),  &ResourceManager::getInstance(),
        &TimerManager::getInstance(),
    };
    std::vector<Manager*> startedHere;
    for (Manager* manager : order) {
        if (manager->startUp() < 0) {
            const std::string& reason = manager->getFailureReason();
            setFailureReason(manager->getType() + " did not start" +
                             (reason.empty() ? std::string() : ": " + reason));
            shutDownStarted(startedHere);
            setStarted(false);
            LogManager::getInstance().shutDown();
            restoreTimer();
            return -1;
        }
        startedHere.push_back(manager);
    }
    return 0;
}

void GameManager::shutDown() {
    if (isStarted()) {
        gameOver = true;
    }
    shutDownManagers();
    setStarted(false);
    LogManager::getInstance().shutDown();
    restoreTimer();
}

void GameManager::restoreTimer() {
    if (timerRaised) {
        detail::restoreTimerResolution();
        timerRaised = false;
    }
}

void GameManager::run() {
    run(-1);
}

void GameManager::run(int64_t maxFrames) {
    if (!isStarted()) {
        return;
    }
    gameOver = false;
    lastFrameEnd = steadyNanos();
    stepCount = 0;
    for (int64_t done = 0; !gameOver && (maxFrames < 0 || done < maxFrames); ++done) {
        frame();
    }
}

void GameManager::frame() {
    detail::RunTape& tape = detail::RunTape::get();
    const int64_t number = stepCount;
    tape.frameStarts(number);
    const int64_t frameStart = steadyNanos();
    frameWork([] { InputManager::getInstance().getInput(); });

    const int64_t workNanos = steadyNanos() - frameStart;
    lastStepMicros = static_cast<int32_t>(workNanos / 1000);
    if (!tape.frameEnds(number, DisplayManager::getInstance().getFrameHash())) {
        // A replay that diverged or reached its record's end.
        gameOver = true;
    }
    // Scripted runs and replays keep their own time, so they need not wait for the real one.
    if (tape.sleeps()) {
        detail::sleepMillis(frameSleepMillis(tape.frameMillis(frameTimeMs), workNanos));
    }
    const int64_t now = steadyNanos();
    lastFrameMicros = (now - lastFrameEnd) / 1000;
    lastFrameEnd = now;
}

void GameManager::frameWork(const std::function<void()>& inputPhase) {
    EventManager::getInstance().dispatch(EventStep(stepCount));
    ++stepCount;
    inputPhase();
    TimerManager::getInstance().update();
    WorldManager::getInstance().update();
    WorldManager::getInstance().draw();
    DisplayManager::getInstance().swapBuffers();
}

void GameManager::setGameOver(bool value) {
    if (isStarted()) {
        gameOver = value;
    }
}

bool GameManager::isGameOver() const {
    return isStarted() && gameOver;
}

int32_t GameManager::getFrameTime() const {
    return isStarted() ? frameTimeMs : -1;
}

void detail::GameManagerAccess::run(GameManager& game, int64_t maxFrames) {
    game.run(maxFrames);
}

} // namespace vq

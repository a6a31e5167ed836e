#pragma once

#include "engine/core/InputTypes.hpp"
#include "engine/core/Manager.hpp"
#include "engine/display/WindowEvent.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <utility>

namespace vq {

// Once per frame turns the window's pending events into keyboard and mouse events.
class InputManager : public Manager {
public:
    static constexpr int32_t defaultClickThresholdMs = 198;

    static InputManager& getInstance();

    int32_t startUp() override;
    void shutDown() override;
    void getInput();
    // Takes every pending window event out of the queue unhandled (for a program that drives
    // the game itself); returns how many were dropped.
    int32_t discardPendingEvents();

    // The two halves of getInput, with the time passed in so click timing can be driven from
    // outside. handleEvent returns false once the event closed the game, so the caller stops.
    void expireHeld(int64_t nowNanos);
    bool handleEvent(const WindowEvent& event, int64_t nowNanos);

    int32_t getClickThresholdMs() const { return clickThresholdMs; }

    // What closing the window does, called in the middle of the input phase; the game loop sets
    // its shut-down here. Without one a close only ends the input phase. Kept across restarts.
    void setCloseAction(std::function<void()> action) { closeAction = std::move(action); }

private:
    InputManager();
    void resetButtons();
    void pressButton(MouseButton button, int64_t nowNanos);
    void releaseButton(MouseButton button, int64_t nowNanos);

    std::array<int64_t, 4> pressTime{}; // left, middle, right, other
    std::array<bool, 4> held{};
    int32_t clickThresholdMs = 0;
    std::function<void()> closeAction;
};

} // namespace vq

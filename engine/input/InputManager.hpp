#pragma once

#include "engine/core/InputTypes.hpp"
#include "engine/core/Manager.hpp"
#include "engine/core/Vector.hpp"
#include "engine/display/WindowEvent.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace vq {

namespace detail {
struct InputManagerAccess;
class RunTape;
struct RecordEntry;
} // namespace detail

/// Once per frame turns the window's pending events into keyboard and mouse events: an
/// EventKeyboard per key press or release, an EventMouse per button press, release or pointer
/// move (its position in cells), and a click when a button comes up soon enough after it went
/// down. Held keys are reported once pressed and once released, never repeated. When the window
/// loses the focus, every key still held is reported released there and then, since the window
/// will not hear of the real release.
class InputManager : public Manager {
public:
    /// A press shorter than this, in milliseconds, makes a click when the button comes up.
    static constexpr int32_t defaultClickThresholdMs = 198;

    /// The one input manager, created on first use.
    static InputManager& getInstance();

    /// Starts reading the display manager's window, which must be started first (-1 otherwise,
    /// with the reason in getFailureReason); turns key repeat off. 0, or -1 when already started.
    [[nodiscard]] int32_t startUp() override;
    /// Stops reading input and forgets held buttons.
    void shutDown() override;
    /// The game loop's input phase: sends the events for everything that happened in the window
    /// since the last call. Nothing happens while this manager or the display is stopped.
    void getInput();
    /// Takes every pending window event out of the queue unhandled (for a program that drives
    /// the game itself); returns how many were dropped.
    int32_t discardPendingEvents();

    /// The click threshold in milliseconds (defaultClickThresholdMs); 0 while stopped.
    int32_t getClickThresholdMs() const { return clickThresholdMs; }
    /// Whether the window has the keyboard focus, as its focus events last said: true from
    /// startUp until the focus goes to another window (or the window is minimised), and again
    /// once it comes back. Events dropped by discardPendingEvents do not change it.
    bool hasFocus() const { return focused; }

    /// What closing the window does, called in the middle of the input phase; the game loop sets
    /// its shut-down here. Without one a close only ends the input phase. Kept across restarts.
    void setCloseAction(std::function<void()> action) { closeAction = std::move(action); }

private:
    // The engine's own tests drive the two halves of getInput through it.
    friend struct detail::InputManagerAccess;

    InputManager();
    // The first half of getInput, at a time in steady-clock nanoseconds: a button held longer
    // than the click threshold no longer makes a click when it comes up.
    void expireHeld(int64_t nowNanos);
    // The second half of getInput for one window event, at a time in nanoseconds. False once
    // the event closed the game (so the caller stops reading) or while stopped.
    bool handleEvent(const WindowEvent& event, int64_t nowNanos);
    void resetButtons();
    void pressKey(Key key);
    void releaseKey(Key key);
    void loseFocus();
    void pressButton(MouseButton button, int64_t nowNanos);
    void releaseButton(MouseButton button, int64_t nowNanos);
    // A mouse Moved event to a window cell.
    void moveTo(const Vector& cell);
    // A recorded run: what the window sent goes into the record as the input phase handles it.
    void recordEvent(detail::RunTape& tape, const WindowEvent& event) const;
    // The pointer's cell in a recorded run: the whole cell, as the record holds it.
    static Vector recordedCell(const WindowEvent& event);
    // A replay: the record's input of this frame stands for the window's.
    void replayInput(detail::RunTape& tape);
    // A chaos run: random keys stand for the window's input, recorded like it.
    void chaosInput(detail::RunTape& tape);
    // Empties the window's queue, acting only on its close button; false once that closed the
    // game.
    bool heedOnlyClose();
    // Sends one recorded or made-up input as if the window had; false once it closed the game.
    bool playEntry(const detail::RecordEntry& entry);

    std::array<int64_t, 4> pressTime{}; // left, middle, right, other
    std::array<bool, 4> held{};
    int32_t clickThresholdMs = 0;
    std::vector<Key> heldKeys; // keys down, in the order they went down
    bool focused = true;
    std::function<void()> closeAction;
};

} // namespace vq

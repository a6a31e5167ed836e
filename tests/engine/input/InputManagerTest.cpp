/*
 * Feeds hand-built window events with made-up times to the input manager and compares what a
 * subscriber heard with a list of expected deliveries. An event goes in through
 * InputManagerAccess::handleEvent, out through the event manager, and ends up in Recorder::seen,
 * so the checks cover the whole way to a subscriber. The fixture starts the camera, display, event
 * and input managers in that order and stops them in reverse. The managers are singletons, so what
 * one case leaves behind, such as lost focus or a close action, stays until a restart or the test
 * itself resets it.
 */
#include "engine/input/InputManager.hpp"
#include "engine/display/CameraManager.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/events/EventHandler.hpp"
#include "engine/events/EventKeyboard.hpp"
#include "engine/events/EventManager.hpp"
#include "engine/events/EventMouse.hpp"
#include "engine/input/detail/InputManagerAccess.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using vq::InputManager;
using vq::Key;
using vq::MouseAction;
using vq::MouseButton;
using vq::WindowEvent;
using vq::WindowEventKind;

// Times handed to handleEvent and expireHeld are in nanoseconds, and the tables are in
// milliseconds: a release after 198 ms is passed as the press time plus 198'000'000.
constexpr int64_t ms = 1'000'000;

// One delivered input event as a subscriber saw it.
struct Seen {
    std::string type;
    int32_t action = -99;
    int32_t keyOrButton = -99;
    vq::Vector position;
    // All four fields have to match, so the right action with a wrong button or position still
    // fails a test.
    bool operator==(const Seen& other) const {
        return type == other.type && action == other.action && keyOrButton == other.keyOrButton &&
               position == other.position;
    }
};

// gtest finds this operator through the argument's namespace and uses it to print the lists when a
// comparison of Seen vectors fails.
std::ostream& operator<<(std::ostream& out, const Seen& seen) {
    return out << seen.type << " action " << seen.action << " key/button " << seen.keyOrButton
               << " at (" << seen.position.x << ", " << seen.position.y << ")";
}

// Button tests leave the position out and so expect (-1, -1) in the delivered event; the move test
// passes real positions.
Seen mouse(MouseAction action, MouseButton button, vq::Vector position = {-1, -1}) {
    return {vq::mouseEvent, static_cast<int32_t>(action), static_cast<int32_t>(button), position};
}

// The recorder and the expected lists both build key entries here, so the position, which keys
// don't use, is equal on both sides.
Seen keyboard(vq::KeyAction action, Key key) {
    return {vq::keyboardEvent, static_cast<int32_t>(action), static_cast<int32_t>(key), {}};
}

// What the input manager delivers, recorded by a handler of the events' layer: the world is
// above the input and has no part in these tests.
class Recorder : public vq::EventHandler {
public:
    // The event manager must already be started, or both checks fail. They are EXPECT checks
    // because gtest's ASSERT macros return from the function and can't be used in a constructor.
    Recorder() {
        EXPECT_EQ(vq::EventManager::getInstance().subscribe(this, vq::keyboardEvent), 0);
        EXPECT_EQ(vq::EventManager::getInstance().subscribe(this, vq::mouseEvent), 0);
    }
    // Takes back the pointer given to subscribe before this object goes away, so the recorder has
    // to be destroyed while the event manager still runs.
    ~Recorder() override { vq::EventManager::getInstance().removeFromAll(this); }
    // A copy would hold entries without ever having subscribed, so copying is ruled out.
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    // Sorts events by their C++ class, not by their type string. An event of neither class is
    // answered with 1 as well but leaves no entry in seen.
    int32_t eventHandler(const vq::Event& event) override {
        if (const auto* key = dynamic_cast<const vq::EventKeyboard*>(&event)) {
            seen.push_back(keyboard(key->getKeyboardAction(), key->getKey()));
        } else if (const auto* mouseEvent = dynamic_cast<const vq::EventMouse*>(&event)) {
            seen.push_back(mouse(mouseEvent->getMouseAction(), mouseEvent->getMouseButton(),
                                 mouseEvent->getMousePosition()));
        }
        return 1;
    }
    std::vector<Seen> seen;
};

// Fields that a builder doesn't set keep WindowEvent's own defaults, here the button and the
// position.
WindowEvent keyEvent(WindowEventKind kind, Key key) {
    WindowEvent event;
    event.kind = kind;
    event.key = key;
    return event;
}

WindowEvent buttonEvent(WindowEventKind kind, MouseButton button) {
    WindowEvent event;
    event.kind = kind;
    event.button = button;
    return event;
}

// Takes window pixels; the delivered event carries cells, so (64, 48) here arrives as (5, 1.5).
WindowEvent moveEvent(int32_t x, int32_t y) {
    WindowEvent event;
    event.kind = WindowEventKind::MouseMoved;
    event.x = x;
    event.y = y;
    return event;
}

WindowEvent windowEvent(WindowEventKind kind) {
    WindowEvent event;
    event.kind = kind;
    return event;
}

class InputManagerTest : public ::testing::Test {
protected:
    // The input manager refuses to start without a running display, and the recorder comes last
    // because it subscribes as it is built. A failed ASSERT leaves SetUp early; gtest then skips
    // the test body but still calls TearDown.
    void SetUp() override {
        ASSERT_EQ(vq::CameraManager::getInstance().startUp(), 0);
        ASSERT_EQ(vq::DisplayManager::getInstance().startUp(), 0)
            << vq::DisplayManager::getInstance().getFailureReason();
        ASSERT_EQ(vq::EventManager::getInstance().startUp(), 0);
        ASSERT_EQ(input().startUp(), 0);
        recorder = std::make_unique<Recorder>();
    }
    // The recorder goes first, while there is still an event manager to unsubscribe from. Some
    // tests have already stopped the input manager by now, so its shutDown also gets called on a
    // stopped manager.
    void TearDown() override {
        recorder.reset();
        input().shutDown();
        vq::EventManager::getInstance().shutDown();
        vq::DisplayManager::getInstance().shutDown();
        vq::CameraManager::getInstance().shutDown();
    }
    static InputManager& input() { return InputManager::getInstance(); }

    std::unique_ptr<Recorder> recorder;
};

// A plain TEST without the fixture, so no manager has been started here and the refusal comes from
// the missing display. It would fail if an earlier test left the display running.
TEST(InputManagerStartUp, NeedsARunningDisplay) {
    EXPECT_EQ(InputManager::getInstance().startUp(), -1);
    EXPECT_FALSE(InputManager::getInstance().isStarted());
    EXPECT_EQ(InputManager::getInstance().getClickThresholdMs(), 0);
    // Stopped: events are not handled.
    EXPECT_FALSE(vq::detail::InputManagerAccess::handleEvent(
        InputManager::getInstance(), keyEvent(WindowEventKind::KeyPressed, Key::W), 0));
}

TEST_F(InputManagerTest, StartsOnceWithTheClickThreshold) {
    EXPECT_EQ(input().getType(), "InputManager");
    // The click table in QuickReleaseIsAClick tests both sides of this number, with 197 and 198
    // ms, so a new threshold means changing both places.
    EXPECT_EQ(input().getClickThresholdMs(), 198);
    EXPECT_EQ(input().startUp(), -1);
    input().shutDown();
    EXPECT_EQ(input().getClickThresholdMs(), 0);
}

// Five events go in and four come out: the one of kind Other is accepted with true but reaches no
// subscriber, while a key the engine has no name for is still delivered as Undefined.
TEST_F(InputManagerTest, KeysArriveInOrderWithTheirAction) {
    const WindowEvent events[] = {
        keyEvent(WindowEventKind::KeyPressed, Key::W),
        keyEvent(WindowEventKind::KeyPressed, Key::Slash),
        keyEvent(WindowEventKind::KeyReleased, Key::W),
        keyEvent(WindowEventKind::KeyPressed, Key::Undefined),
        windowEvent(WindowEventKind::Other),
    };
    for (const WindowEvent& event : events) {
        EXPECT_TRUE(vq::detail::InputManagerAccess::handleEvent(input(), event, 0));
    }
    const std::vector<Seen> expected{
        keyboard(vq::KeyAction::Pressed, Key::W),
        keyboard(vq::KeyAction::Pressed, Key::Slash),
        keyboard(vq::KeyAction::Released, Key::W),
        keyboard(vq::KeyAction::Pressed, Key::Undefined),
    };
    EXPECT_EQ(recorder->seen, expected);
}

// One row of the focus table: the events fed in order, everything the recorder should have heard
// from the first of them on, and the focus state after the last.
struct FocusCase {
    const char* name;
    std::vector<WindowEvent> events;
    std::vector<Seen> expected;
    bool focusedAtEnd;
};

WindowEvent down(Key key) {
    return keyEvent(WindowEventKind::KeyPressed, key);
}

WindowEvent up(Key key) {
    return keyEvent(WindowEventKind::KeyReleased, key);
}

Seen pressed(Key key) {
    return keyboard(vq::KeyAction::Pressed, key);
}

Seen released(Key key) {
    return keyboard(vq::KeyAction::Released, key);
}

// When focus goes, the manager has to make up a release for each key it still counts as held, in
// the order the keys went down. With W and D down and W let go again, a focus loss releases only
// D.
TEST_F(InputManagerTest, LosingFocusReleasesEveryHeldKey) {
    const WindowEvent lost = windowEvent(WindowEventKind::FocusLost);
    const WindowEvent gained = windowEvent(WindowEventKind::FocusGained);
    // Presses and real releases are passed on whatever the hold list says: a repeated press is
    // delivered twice though the key is held once, and a real release after the made-up one is
    // delivered too, so W appears as released twice.
    const FocusCase cases[] = {
        {"a held key", {down(Key::W), lost}, {pressed(Key::W), released(Key::W)}, false},
        {"several held keys, in the order they went down",
         {down(Key::Space), down(Key::A), down(Key::W), lost},
         {pressed(Key::Space), pressed(Key::A), pressed(Key::W), released(Key::Space),
          released(Key::A), released(Key::W)},
         false},
        {"a key already let go is not released again",
         {down(Key::W), down(Key::D), up(Key::W), lost},
         {pressed(Key::W), pressed(Key::D), released(Key::W), released(Key::D)},
         false},
        {"nothing held",
         {down(Key::Up), up(Key::Up), lost},
         {pressed(Key::Up), released(Key::Up)},
         false},
        {"a second loss releases nothing more",
         {down(Key::W), lost, lost},
         {pressed(Key::W), released(Key::W)},
         false},
        {"a key reported down twice is released once",
         {down(Key::W), down(Key::W), lost},
         {pressed(Key::W), pressed(Key::W), released(Key::W)},
         false},
        {"focus back, then the late real release still arrives",
         {down(Key::W), lost, gained, up(Key::W)},
         {pressed(Key::W), released(Key::W), released(Key::W)},
         true},
        {"a key pressed after focus came back is held anew",
         {down(Key::W), lost, gained, down(Key::Pause), lost},
         {pressed(Key::W), released(Key::W), pressed(Key::Pause), released(Key::Pause)},
         false},
        {"an unknown key is let go too",
         {down(Key::Undefined), lost},
         {pressed(Key::Undefined), released(Key::Undefined)},
         false},
        {"focus gained alone", {gained}, {}, true},
    };
    for (const FocusCase& c : cases) {
        // Adds the case's name to each failure in the loop body, which would otherwise show the
        // same line for every case.
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh start-up: focused, with nothing held.
        input().shutDown();
        ASSERT_EQ(input().startUp(), 0);
        EXPECT_TRUE(input().hasFocus());
        // Only the input manager was restarted. The recorder is still subscribed at the event
        // manager and keeps the entries of the case before until they are cleared here.
        recorder->seen.clear();
        for (const WindowEvent& event : c.events) {
            EXPECT_TRUE(vq::detail::InputManagerAccess::handleEvent(input(), event, 0));
        }
        EXPECT_EQ(recorder->seen, c.expected);
        EXPECT_EQ(input().hasFocus(), c.focusedAtEnd);
    }
}

// W's hold ends with the focus loss, but D goes down after it and is still held at the shutdown.
// If that hold survived the restart, the last focus loss would deliver a release for D and the
// list would not be empty.
TEST_F(InputManagerTest, RestartForgetsHeldKeysAndLostFocus) {
    vq::detail::InputManagerAccess::handleEvent(input(), down(Key::W), 0);
    vq::detail::InputManagerAccess::handleEvent(input(), windowEvent(WindowEventKind::FocusLost), 0);
    vq::detail::InputManagerAccess::handleEvent(input(), down(Key::D), 0);
    input().shutDown();
    // Focus already reads true on the stopped manager, so the shutdown resets it and not just the
    // next start.
    EXPECT_TRUE(input().hasFocus());
    ASSERT_EQ(input().startUp(), 0);
    EXPECT_TRUE(input().hasFocus());
    recorder->seen.clear();
    vq::detail::InputManagerAccess::handleEvent(input(), windowEvent(WindowEventKind::FocusLost), 0);
    EXPECT_TRUE(recorder->seen.empty());
}

// Stops the input manager when it hears the first release, as a game that ends on a key would.
class StoppingRecorder : public Recorder {
public:
    // Records before it stops anything, so the release that causes the stop is in seen. The
    // shutdown runs inside the manager's own delivery of the made-up releases, which must notice
    // it and end.
    int32_t eventHandler(const vq::Event& event) override {
        Recorder::eventHandler(event);
        const auto* key = dynamic_cast<const vq::EventKeyboard*>(&event);
        if (key != nullptr && key->getKeyboardAction() == vq::KeyAction::Released) {
            InputManager::getInstance().shutDown();
        }
        return 1;
    }
};

TEST_F(InputManagerTest, ReleasesAtFocusLossStopWhenTheManagerStops) {
    // The fixture's recorder makes way, so the stopping one is the only recorder subscribed.
    recorder.reset();
    // Destroyed at the end of the test body, before TearDown stops the event manager, so it can
    // still unsubscribe.
    auto stopping = std::make_unique<StoppingRecorder>();
    vq::detail::InputManagerAccess::handleEvent(input(), down(Key::W), 0);
    vq::detail::InputManagerAccess::handleEvent(input(), down(Key::A), 0);
    // W went down first and is released first. Its delivery stops the manager, so the release of
    // A, still waiting, must not follow.
    vq::detail::InputManagerAccess::handleEvent(input(), windowEvent(WindowEventKind::FocusLost), 0);
    const std::vector<Seen> expected{pressed(Key::W), pressed(Key::A), released(Key::W)};
    EXPECT_EQ(stopping->seen, expected);
    EXPECT_FALSE(input().isStarted());
}

// Times in a row count from the press, which the test puts at its own fixed moment.
struct ClickCase {
    const char* name;
    MouseButton button;
    int64_t releaseAfterMs;
    bool focusLostWhileHeld;
    int64_t expireAtMs; // -1: no expiry pass between press and release
    // Whether a Clicked event is expected between the press and the release.
    bool clicked;
};

// A click needs a release less than 198 ms after its press: 197 gives one and 198 does not. The
// expiry limit differs by one step, since a hold of exactly 198 ms is kept and one of 199 ms is
// forgotten. In the two expiry rows the release carries a time of 50 ms, which would make a click
// by itself, so a missing click can only come from the expiry pass.
TEST_F(InputManagerTest, QuickReleaseIsAClick) {
    const ClickCase cases[] = {
        {"quick left", MouseButton::Left, 100, false, -1, true},
        {"just under the threshold", MouseButton::Left, 197, false, -1, true},
        {"exactly the threshold", MouseButton::Left, 198, false, -1, false},
        {"long hold", MouseButton::Left, 250, false, -1, false},
        {"focus lost cancels", MouseButton::Left, 100, true, -1, false},
        {"quick right", MouseButton::Right, 50, false, -1, true},
        {"quick middle", MouseButton::Middle, 50, false, -1, true},
        {"extra button", MouseButton::Undefined, 50, false, -1, true},
        {"expiry forgets an old hold", MouseButton::Left, 50, false, 199, false},
        {"expiry keeps a young hold", MouseButton::Left, 50, false, 198, true},
    };
    // A press time far from zero makes the result depend on the difference of the two times: a
    // release after 197 ms is passed as 5'197'000'000.
    const int64_t pressedAt = 5'000 * ms;
    // The manager is not restarted between cases, so focus stays lost after the focus row, and the
    // rows below it still expect their clicks.
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->seen.clear();
        vq::detail::InputManagerAccess::handleEvent(
            input(), buttonEvent(WindowEventKind::MouseButtonPressed, c.button), pressedAt);
        // Losing focus forgets the held button without delivering anything for it: the expected
        // list has only the press and the real release.
        if (c.focusLostWhileHeld) {
            vq::detail::InputManagerAccess::handleEvent(
                input(), windowEvent(WindowEventKind::FocusLost), pressedAt + ms);
        }
        if (c.expireAtMs >= 0) {
            vq::detail::InputManagerAccess::expireHeld(input(), pressedAt + c.expireAtMs * ms);
        }
        vq::detail::InputManagerAccess::handleEvent(
            input(), buttonEvent(WindowEventKind::MouseButtonReleased, c.button),
            pressedAt + c.releaseAfterMs * ms);

        std::vector<Seen> expected{mouse(MouseAction::Pressed, c.button)};
        if (c.clicked) {
            expected.push_back(mouse(MouseAction::Clicked, c.button));
        }
        // The release comes last and is expected in every case; a click goes in front of it.
        expected.push_back(mouse(MouseAction::Released, c.button));
        EXPECT_EQ(recorder->seen, expected);
    }
}

TEST_F(InputManagerTest, ReleaseWithoutPressIsNoClick) {
    vq::detail::InputManagerAccess::handleEvent(
        input(), buttonEvent(WindowEventKind::MouseButtonPressed, MouseButton::Left), 0);
    // This pair makes a click of its own, which the clear below drops. The second release comes 20
    // ms after the press, well under the threshold, so it would click if the hold were still
    // there.
    vq::detail::InputManagerAccess::handleEvent(
        input(), buttonEvent(WindowEventKind::MouseButtonReleased, MouseButton::Left), 10 * ms);
    recorder->seen.clear();
    // The slot was cleared by the first release; a second one soon after makes no click.
    vq::detail::InputManagerAccess::handleEvent(
        input(), buttonEvent(WindowEventKind::MouseButtonReleased, MouseButton::Left), 20 * ms);
    EXPECT_EQ(recorder->seen, std::vector<Seen>{mouse(MouseAction::Released, MouseButton::Left)});
}

// The numbers fit cells 12.8 pixels wide and 32 high: 64 / 12.8 = 5, 48 / 32 = 1.5 and 959 / 32 =
// 29.96875. Fractions of a cell are kept, not rounded to whole cells.
TEST_F(InputManagerTest, MouseMovesInCellCoordinates) {
    EXPECT_TRUE(vq::detail::InputManagerAccess::handleEvent(input(), moveEvent(64, 48), 0));
    EXPECT_TRUE(vq::detail::InputManagerAccess::handleEvent(input(), moveEvent(0, 959), 0));
    const std::vector<Seen> expected{
        mouse(MouseAction::Moved, MouseButton::Undefined, {5.0f, 1.5f}),
        mouse(MouseAction::Moved, MouseButton::Undefined, {0.0f, 29.96875f}),
    };
    EXPECT_EQ(recorder->seen, expected);
}

TEST_F(InputManagerTest, ClosingTheWindowRunsTheCloseActionAtOnce) {
    int closes = 0;
    // The action stops the manager from inside handleEvent, which must then return false so that
    // its caller takes no further events.
    input().setCloseAction([&closes] {
        ++closes;
        input().shutDown();
    });
    EXPECT_FALSE(vq::detail::InputManagerAccess::handleEvent(
        input(), windowEvent(WindowEventKind::Closed), 0));
    // The lambda refers to the local counter and the manager outlives this test, so the action is
    // taken out before the counter is gone.
    input().setCloseAction({});
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(input().isStarted());
    // Whatever was queued behind the close is not handled.
    EXPECT_FALSE(vq::detail::InputManagerAccess::handleEvent(
        input(), keyEvent(WindowEventKind::KeyPressed, Key::W), 0));
    EXPECT_TRUE(recorder->seen.empty());
    // A frame's input phase on the stopped manager does nothing.
    input().getInput();
}

// Relies on no close action being set. The close still returns false, but the manager stays
// started and handles the next event as usual.
TEST_F(InputManagerTest, CloseWithoutAnActionOnlyEndsTheInputPhase) {
    EXPECT_FALSE(vq::detail::InputManagerAccess::handleEvent(
        input(), windowEvent(WindowEventKind::Closed), 0));
    EXPECT_TRUE(input().isStarted());
    EXPECT_TRUE(vq::detail::InputManagerAccess::handleEvent(
        input(), keyEvent(WindowEventKind::KeyPressed, Key::W), 0));
    EXPECT_EQ(recorder->seen, std::vector<Seen>{keyboard(vq::KeyAction::Pressed, Key::W)});
}

TEST_F(InputManagerTest, InputPhaseReadsTheRealWindowQueue) {
    // The virtual display may queue focus or resize events of its own; none of them is input.
    for (int frame = 0; frame < 3; ++frame) {
        input().getInput();
    }
    EXPECT_TRUE(input().isStarted());
    EXPECT_TRUE(recorder->seen.empty());
}

} // namespace

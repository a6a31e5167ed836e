#include "engine/input/InputManager.hpp"
#include "engine/core/GameManager.hpp"
#include "engine/display/CameraManager.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/events/EventKeyboard.hpp"
#include "engine/events/EventManager.hpp"
#include "engine/events/EventMouse.hpp"
#include "engine/world/Object.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <map>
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

constexpr int64_t ms = 1'000'000;

struct KeyCase {
    int32_t code;
    Key expected;
};

TEST(KeyTable, LibraryCodesMapToEngineKeys) {
    const KeyCase cases[] = {
        {INT_MIN, Key::Undefined},
        {-2, Key::Undefined},
        {-1, Key::Undefined},
        {0, Key::A},
        {22, Key::W},
        {25, Key::Z},
        {26, Key::Num0},
        {27, Key::Num1},
        {35, Key::Num9},
        {36, Key::Escape},
        {37, Key::LControl},
        {38, Key::LShift},
        {39, Key::LAlt},
        {40, Key::Undefined},
        {41, Key::RControl},
        {43, Key::RAlt},
        {44, Key::Undefined},
        {45, Key::Undefined},
        {46, Key::LBracket},
        {51, Key::Apostrophe},
        {52, Key::Slash},
        {53, Key::Backslash},
        {54, Key::Grave},
        {56, Key::Hyphen},
        {57, Key::Space},
        {58, Key::Enter},
        {59, Key::Backspace},
        {60, Key::Tab},
        {61, Key::PageUp},
        {66, Key::Delete},
        {67, Key::Add},
        {68, Key::Subtract},
        {69, Key::Multiply},
        {70, Key::Slash},
        {71, Key::Left},
        {74, Key::Down},
        {75, Key::Numpad0},
        {84, Key::Numpad9},
        {85, Key::F1},
        {96, Key::F12},
        {97, Key::Undefined},
        {98, Key::Undefined},
        {99, Key::Undefined},
        {100, Key::Pause},
        {101, Key::Undefined},
        {INT_MAX, Key::Undefined},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(vq::keyFromLibraryCode(c.code), c.expected) << "library code " << c.code;
    }
}

TEST(KeyTable, EveryEngineKeyIsReachableOnceExceptSlash) {
    std::map<Key, int> hits;
    for (int32_t code = -1; code <= 100; ++code) {
        ++hits[vq::keyFromLibraryCode(code)];
    }
    for (int32_t value = static_cast<int32_t>(Key::Space);
         value <= static_cast<int32_t>(Key::Numpad9); ++value) {
        const Key key = static_cast<Key>(value);
        EXPECT_EQ(hits[key], key == Key::Slash ? 2 : 1) << "engine key " << value;
    }
    // Unknown, both system keys, menu and F13 to F15.
    EXPECT_EQ(hits[Key::Undefined], 7);
}

TEST(ButtonTable, LibraryButtonsMapToEngineButtons) {
    const std::pair<int32_t, MouseButton> cases[] = {
        {0, MouseButton::Left},      {1, MouseButton::Right},     {2, MouseButton::Middle},
        {3, MouseButton::Undefined}, {4, MouseButton::Undefined}, {-1, MouseButton::Undefined},
    };
    for (const auto& [code, expected] : cases) {
        EXPECT_EQ(vq::buttonFromLibraryCode(code), expected) << "library button " << code;
    }
}

// One delivered input event as a subscriber saw it.
struct Seen {
    std::string type;
    int32_t action = -99;
    int32_t keyOrButton = -99;
    vq::Vector position;
    bool operator==(const Seen& other) const {
        return type == other.type && action == other.action && keyOrButton == other.keyOrButton &&
               position == other.position;
    }
};

std::ostream& operator<<(std::ostream& out, const Seen& seen) {
    return out << seen.type << " action " << seen.action << " key/button " << seen.keyOrButton
               << " at (" << seen.position.x << ", " << seen.position.y << ")";
}

Seen mouse(MouseAction action, MouseButton button, vq::Vector position = {-1, -1}) {
    return {vq::mouseEvent, static_cast<int32_t>(action), static_cast<int32_t>(button), position};
}

Seen keyboard(vq::KeyAction action, Key key) {
    return {vq::keyboardEvent, static_cast<int32_t>(action), static_cast<int32_t>(key), {}};
}

// The world is not running in these tests, so the recorder lives on the stack.
class Recorder : public vq::Object {
public:
    Recorder() {
        vq::EventManager::getInstance().subscribe(this, vq::keyboardEvent);
        vq::EventManager::getInstance().subscribe(this, vq::mouseEvent);
    }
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

WindowEvent windowEvent(WindowEventKind kind, int32_t code = -1, int32_t x = 0, int32_t y = 0) {
    return WindowEvent{kind, code, x, y};
}

class InputManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(vq::CameraManager::getInstance().startUp(), 0);
        ASSERT_EQ(vq::DisplayManager::getInstance().startUp(), 0)
            << vq::DisplayManager::getInstance().getFailureReason();
        ASSERT_EQ(vq::EventManager::getInstance().startUp(), 0);
        ASSERT_EQ(input().startUp(), 0);
        recorder = std::make_unique<Recorder>();
    }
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

TEST(InputManagerStartUp, NeedsARunningDisplay) {
    EXPECT_EQ(InputManager::getInstance().startUp(), -1);
    EXPECT_FALSE(InputManager::getInstance().isStarted());
    EXPECT_EQ(InputManager::getInstance().getClickThresholdMs(), 0);
    // Stopped: events are not handled.
    EXPECT_FALSE(
        InputManager::getInstance().handleEvent(windowEvent(WindowEventKind::KeyPressed, 22), 0));
}

TEST_F(InputManagerTest, StartsOnceWithTheClickThreshold) {
    EXPECT_EQ(input().getType(), "InputManager");
    EXPECT_EQ(input().getClickThresholdMs(), 198);
    EXPECT_EQ(input().startUp(), -1);
    input().shutDown();
    EXPECT_EQ(input().getClickThresholdMs(), 0);
}

TEST_F(InputManagerTest, KeysArriveInOrderWithTheirAction) {
    const WindowEvent events[] = {
        windowEvent(WindowEventKind::KeyPressed, 22),  // W
        windowEvent(WindowEventKind::KeyPressed, 70),  // keypad divide
        windowEvent(WindowEventKind::KeyReleased, 22), // W
        windowEvent(WindowEventKind::KeyPressed, 97),  // F13
        windowEvent(WindowEventKind::Other),
    };
    for (const WindowEvent& event : events) {
        EXPECT_TRUE(input().handleEvent(event, 0));
    }
    const std::vector<Seen> expected{
        keyboard(vq::KeyAction::Pressed, Key::W),
        keyboard(vq::KeyAction::Pressed, Key::Slash),
        keyboard(vq::KeyAction::Released, Key::W),
        keyboard(vq::KeyAction::Pressed, Key::Undefined),
    };
    EXPECT_EQ(recorder->seen, expected);
}

struct ClickCase {
    const char* name;
    int32_t button;
    int64_t releaseAfterMs;
    bool focusLostWhileHeld;
    int64_t expireAtMs; // -1: no expiry pass between press and release
    bool clicked;
};

TEST_F(InputManagerTest, QuickReleaseIsAClick) {
    const ClickCase cases[] = {
        {"quick left", 0, 100, false, -1, true},
        {"just under the threshold", 0, 197, false, -1, true},
        {"exactly the threshold", 0, 198, false, -1, false},
        {"long hold", 0, 250, false, -1, false},
        {"focus lost cancels", 0, 100, true, -1, false},
        {"quick right", 1, 50, false, -1, true},
        {"quick middle", 2, 50, false, -1, true},
        {"extra button", 4, 50, false, -1, true},
        {"expiry forgets an old hold", 0, 50, false, 199, false},
        {"expiry keeps a young hold", 0, 50, false, 198, true},
    };
    const int64_t pressedAt = 5'000 * ms;
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->seen.clear();
        const MouseButton button = vq::buttonFromLibraryCode(c.button);
        input().handleEvent(windowEvent(WindowEventKind::MouseButtonPressed, c.button), pressedAt);
        if (c.focusLostWhileHeld) {
            input().handleEvent(windowEvent(WindowEventKind::FocusLost), pressedAt + ms);
        }
        if (c.expireAtMs >= 0) {
            input().expireHeld(pressedAt + c.expireAtMs * ms);
        }
        input().handleEvent(windowEvent(WindowEventKind::MouseButtonReleased, c.button),
                            pressedAt + c.releaseAfterMs * ms);

        std::vector<Seen> expected{mouse(MouseAction::Pressed, button)};
        if (c.clicked) {
            expected.push_back(mouse(MouseAction::Clicked, button));
        }
        expected.push_back(mouse(MouseAction::Released, button));
        EXPECT_EQ(recorder->seen, expected);
    }
}

TEST_F(InputManagerTest, ReleaseWithoutPressIsNoClick) {
    input().handleEvent(windowEvent(WindowEventKind::MouseButtonPressed, 0), 0);
    input().handleEvent(windowEvent(WindowEventKind::MouseButtonReleased, 0), 10 * ms);
    recorder->seen.clear();
    // The slot was cleared by the first release; a second one soon after makes no click.
    input().handleEvent(windowEvent(WindowEventKind::MouseButtonReleased, 0), 20 * ms);
    EXPECT_EQ(recorder->seen, std::vector<Seen>{mouse(MouseAction::Released, MouseButton::Left)});
}

TEST_F(InputManagerTest, MouseMovesInCellCoordinates) {
    EXPECT_TRUE(input().handleEvent(windowEvent(WindowEventKind::MouseMoved, -1, 64, 48), 0));
    EXPECT_TRUE(input().handleEvent(windowEvent(WindowEventKind::MouseMoved, -1, 0, 959), 0));
    const std::vector<Seen> expected{
        mouse(MouseAction::Moved, MouseButton::Undefined, {5.0f, 1.5f}),
        mouse(MouseAction::Moved, MouseButton::Undefined, {0.0f, 29.96875f}),
    };
    EXPECT_EQ(recorder->seen, expected);
}

TEST_F(InputManagerTest, ClosingTheWindowStopsTheGameAtOnce) {
    EXPECT_FALSE(input().handleEvent(windowEvent(WindowEventKind::Closed), 0));
    EXPECT_FALSE(input().isStarted());
    EXPECT_FALSE(vq::DisplayManager::getInstance().isStarted());
    EXPECT_FALSE(vq::EventManager::getInstance().isStarted());
    EXPECT_FALSE(vq::CameraManager::getInstance().isStarted());
    EXPECT_FALSE(vq::GameManager::getInstance().isStarted());
    // Whatever was queued behind the close is not handled.
    EXPECT_FALSE(input().handleEvent(windowEvent(WindowEventKind::KeyPressed, 22), 0));
    EXPECT_TRUE(recorder->seen.empty());
    // A frame's input phase on the stopped manager does nothing.
    input().getInput();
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

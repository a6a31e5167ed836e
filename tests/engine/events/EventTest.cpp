/*
 * Pins down what other code relies on in the event classes: their type strings, the values a new
 * event starts with and the numbers behind the input enumerations. Events are built directly and
 * no manager is started. Since subscribers are matched to events by type string, a changed letter
 * here would silently stop deliveries.
 */
#include "engine/events/Event.hpp"
#include "engine/events/EventCameraOut.hpp"
#include "engine/events/EventCollision.hpp"
#include "engine/events/EventKeyboard.hpp"
#include "engine/events/EventMouse.hpp"
#include "engine/events/EventOut.hpp"
#include "engine/events/EventStep.hpp"
#include "engine/events/TimerEvent.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace {

// Holds a function that makes the event, not the event itself, because the test library copies its
// parameters and a unique_ptr cannot be copied.
struct TypeCase {
    const char* name;
    std::function<std::unique_ptr<vq::Event>()> make;
    const char* type;
};

// Keeps test names readable in listings.
void PrintTo(const TypeCase& c, std::ostream* os) {
    *os << c.name;
}

class EventTypeTest : public ::testing::TestWithParam<TypeCase> {};

// The expected strings are written out in the cases below instead of using the engine's constants,
// so changing a constant makes this fail.
TEST_P(EventTypeTest, ConstructorSetsTheExactTypeString) {
    const std::unique_ptr<vq::Event> event = GetParam().make();
    EXPECT_EQ(event->getType(), GetParam().type);
}

// Builds a T with its default constructor and hands it back as a pointer to the base class, so one
// table can hold every event class.
template <typename T> std::function<std::unique_ptr<vq::Event>()> maker() {
    return [] { return std::make_unique<T>(); };
}

// The name in each case becomes part of the test's name, so it must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    EngineEvents, EventTypeTest,
    ::testing::Values(TypeCase{"Base", maker<vq::Event>(), "vq::undefined"},
                      TypeCase{"Step", maker<vq::EventStep>(), "vq::step"},
                      TypeCase{"Keyboard", maker<vq::EventKeyboard>(), "vq::Keyboard"},
                      TypeCase{"Mouse", maker<vq::EventMouse>(), "vq::mouse"},
                      TypeCase{"Collision", maker<vq::EventCollision>(), "vq::collision"},
                      TypeCase{"Out", maker<vq::EventOut>(), "vq::out"},
                      TypeCase{"CameraOut", maker<vq::EventCameraOut>(), "vq::CameraOut"},
                      TypeCase{"Timer", maker<vq::TimerEvent>(), "vq::Timer"}),
    [](const ::testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.name); });

TEST(Event, TypeCanBeChanged) {
    vq::Event event;
    event.setType("nivlet::mapGenDone");
    EXPECT_EQ(event.getType(), "nivlet::mapGenDone");
}

TEST(Event, NewEventsStartUndefined) {
    const vq::EventStep step;
    EXPECT_EQ(step.getStepCount(), 0);
    EXPECT_EQ(vq::EventStep(41).getStepCount(), 41);

    const vq::EventKeyboard keyboard;
    EXPECT_EQ(keyboard.getKey(), vq::Key::Undefined);
    EXPECT_EQ(keyboard.getKeyboardAction(), vq::KeyAction::Undefined);

    const vq::EventMouse mouse;
    EXPECT_EQ(mouse.getMouseAction(), vq::MouseAction::Undefined);
    EXPECT_EQ(mouse.getMouseButton(), vq::MouseButton::Undefined);
    // An unset mouse position is (-1, -1), unlike a collision's, which starts at (0, 0).
    EXPECT_EQ(mouse.getMousePosition(), vq::Vector(-1.0f, -1.0f));

    const vq::EventCollision collision;
    EXPECT_EQ(collision.getPosition(), vq::Vector(0.0f, 0.0f));
    EXPECT_EQ(collision.getObject1(), nullptr);
    EXPECT_EQ(collision.getObject2(), nullptr);

    const vq::TimerEvent timer;
    EXPECT_EQ(timer.getElapsedMs(), 0);
    EXPECT_TRUE(timer.getName().empty());
}

// Spot checks that fix whole runs of keys. Letters count up from A at 31, so W is 31 + 22 = 53 and
// Z is 31 + 25 = 56. In the digit row Num0 comes last, at 57 + 9 = 66, while on the number pad
// Numpad0 comes first, at 84. A key inserted in the middle shifts those after it and fails here.
TEST(Event, InputEnumerationsHaveTheirNumbers) {
    struct KeyCase {
        vq::Key key;
        int32_t value;
    };
    for (const KeyCase& c :
         {KeyCase{vq::Key::Undefined, -1}, KeyCase{vq::Key::Space, 0}, KeyCase{vq::Key::Pause, 8},
          KeyCase{vq::Key::Slash, 14}, KeyCase{vq::Key::F1, 19}, KeyCase{vq::Key::F12, 30},
          KeyCase{vq::Key::A, 31}, KeyCase{vq::Key::D, 34}, KeyCase{vq::Key::Q, 47},
          KeyCase{vq::Key::S, 49}, KeyCase{vq::Key::W, 53}, KeyCase{vq::Key::Z, 56},
          KeyCase{vq::Key::Num1, 57}, KeyCase{vq::Key::Num0, 66}, KeyCase{vq::Key::Hyphen, 76},
          KeyCase{vq::Key::Multiply, 83}, KeyCase{vq::Key::Numpad0, 84},
          KeyCase{vq::Key::Numpad9, 93}}) {
        EXPECT_EQ(static_cast<int32_t>(c.key), c.value);
    }
    EXPECT_EQ(static_cast<int32_t>(vq::MouseAction::Released), 3);
    EXPECT_EQ(static_cast<int32_t>(vq::MouseButton::Middle), 2);
    EXPECT_EQ(static_cast<int32_t>(vq::KeyAction::Released), 1);
}

} // namespace

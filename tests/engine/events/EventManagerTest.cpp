/*
 * Tests how the event manager records subscribers by event type and passes events on to them. The
 * manager is one object shared by the whole process, so the fixture starts it before each test and
 * shuts it down afterwards, leaving no records for the next. A dispatch gives -1 when the type has
 * no record, and otherwise the sum of the handlers' results, which is 0 for an empty record.
 * Listeners answer 1 unless told otherwise, so that sum also counts deliveries.
 */
#include "Listener.hpp"

#include "engine/events/EventKeyboard.hpp"
#include "engine/events/EventManager.hpp"
#include "engine/events/EventStep.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

using eventstest::Listener;

// Needs the manager to be stopped, so a test that left it running would make this one fail at its
// first assertion.
TEST(EventManagerStopped, RefusesEverything) {
    vq::EventManager& events = vq::EventManager::getInstance();
    ASSERT_FALSE(events.isStarted());
    EXPECT_EQ(events.getType(), "EventManager");
    Listener listener;
    EXPECT_EQ(events.subscribe(&listener, vq::stepEvent), -1);
    EXPECT_EQ(events.dispatch(vq::EventStep(0)), -1);
    EXPECT_TRUE(listener.received.empty());
}

// Listeners local to a test body are destroyed before TearDown, so they leave their subscriptions
// while the manager is still running.
class EventManagerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(events().startUp(), 0); }
    void TearDown() override { events().shutDown(); }
    static vq::EventManager& events() { return vq::EventManager::getInstance(); }
};

TEST_F(EventManagerTest, SecondStartUpFails) {
    EXPECT_EQ(events().startUp(), -1);
}

TEST_F(EventManagerTest, DeliversOnlyToSubscribersOfTheType) {
    Listener stepper;
    Listener keyer;
    Listener idle;
    ASSERT_EQ(events().subscribe(&stepper, vq::stepEvent), 0);
    ASSERT_EQ(events().subscribe(&keyer, vq::keyboardEvent), 0);

    // Both subscribers would answer 1, so a stray delivery to keyer would make this 2.
    EXPECT_EQ(events().dispatch(vq::EventStep(0)), 1);
    EXPECT_EQ(stepper.received, (std::vector<std::string>{vq::stepEvent}));
    EXPECT_TRUE(keyer.received.empty());
    EXPECT_TRUE(idle.received.empty());
}

TEST_F(EventManagerTest, SecondSubscriptionIsRefusedAndDeliversOnce) {
    Listener listener;
    EXPECT_EQ(events().subscribe(&listener, vq::keyboardEvent), 0);
    EXPECT_EQ(events().subscribe(&listener, vq::keyboardEvent), -1);
    // The refused call must not harm the first subscription: 0 here would mean it was lost, 2 that
    // it was doubled.
    EXPECT_EQ(events().dispatch(vq::EventKeyboard(vq::Key::W, vq::KeyAction::Pressed)), 1);
    EXPECT_EQ(listener.received.size(), 1U);
}

TEST_F(EventManagerTest, ResultIsTheSumOfTheHandlers) {
    Listener one(1);
    Listener other(1);
    Listener silent(0);
    for (Listener* listener : {&one, &other, &silent}) {
        ASSERT_EQ(events().subscribe(listener, vq::stepEvent), 0);
    }
    // All three are called, but the silent one adds nothing: 1 + 1 + 0 = 2.
    EXPECT_EQ(events().dispatch(vq::EventStep(0)), 2);
}

TEST_F(EventManagerTest, NullSubscriberLeavesAnEmptyRecord) {
    EXPECT_EQ(events().dispatch(vq::EventStep(0)), -1);
    // The call is refused, yet it still creates the record for the type. That is why the same
    // dispatch gives -1 before it and 0 after it.
    EXPECT_EQ(events().subscribe(nullptr, vq::stepEvent), -1);
    EXPECT_EQ(events().subscriberCount(vq::stepEvent), 0);
    EXPECT_EQ(events().dispatch(vq::EventStep(0)), 0);
    // The record is reused, not duplicated.
    Listener listener;
    EXPECT_EQ(events().subscribe(&listener, vq::stepEvent), 0);
    EXPECT_EQ(events().subscriberCount(vq::stepEvent), 1);
    EXPECT_EQ(events().dispatch(vq::EventStep(0)), 1);
}

TEST_F(EventManagerTest, RecordWhoseSubscribersLeftReturnsZero) {
    auto listener = std::make_unique<Listener>();
    ASSERT_EQ(events().subscribe(listener.get(), vq::stepEvent), 0);
    // The listener's destructor takes it out of the record but leaves the record in place, hence 0
    // below and not -1.
    listener.reset();
    EXPECT_EQ(events().dispatch(vq::EventStep(0)), 0);
}

struct TypeMatchCase {
    const char* subscribed;
    bool delivered;
};

// Keeps test names readable in listings.
void PrintTo(const TypeMatchCase& c, std::ostream* os) {
    *os << c.subscribed;
}

// Adds a parameter to the existing fixture, so the manager is started and stopped around each
// spelling as well.
class TypeMatchTest : public EventManagerTest,
                      public ::testing::WithParamInterface<TypeMatchCase> {};

TEST_P(TypeMatchTest, TypesAreComparedByteForByte) {
    Listener listener;
    ASSERT_EQ(events().subscribe(&listener, GetParam().subscribed), 0);
    // The result is ignored on purpose: a spelling that does not match leaves the keyboard type
    // without a record, which gives -1. What counts is whether the listener was called.
    events().dispatch(vq::EventKeyboard(vq::Key::Space, vq::KeyAction::Pressed));
    EXPECT_EQ(listener.received.size(), GetParam().delivered ? 1U : 0U);
}

// The spellings that must fail differ by case, by a missing last letter, by a trailing space and
// by a missing prefix.
INSTANTIATE_TEST_SUITE_P(Spellings, TypeMatchTest,
                         ::testing::Values(TypeMatchCase{"vq::Keyboard", true},
                                           TypeMatchCase{"vq::keyboard", false},
                                           TypeMatchCase{"vq::Keyboar", false},
                                           TypeMatchCase{"vq::Keyboard ", false},
                                           TypeMatchCase{"Keyboard", false}));

TEST_F(EventManagerTest, SubscriberOrderWithLastTakingAFreedPlace) {
    std::vector<int> order;
    std::vector<std::unique_ptr<Listener>> listeners;
    for (int i = 0; i < 4; ++i) {
        listeners.push_back(std::make_unique<Listener>());
        listeners.back()->onEvent = [&order, i](const vq::Event&) { order.push_back(i); };
        ASSERT_EQ(events().subscribe(listeners.back().get(), vq::stepEvent), 0);
    }
    events().dispatch(vq::EventStep(0));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));

    order.clear();
    // Frees the second place. The last subscriber, 3, moves into it, so {0, 1, 2, 3} becomes {0,
    // 3, 2} and the order of subscription is no longer kept.
    listeners[1].reset();
    events().dispatch(vq::EventStep(1));
    EXPECT_EQ(order, (std::vector<int>{0, 3, 2}));
}

TEST_F(EventManagerTest, SubscriberAddedDuringDeliveryGetsTheSameEvent) {
    Listener late;
    Listener early;
    // Subscribes while the manager is still going through this type's subscribers, so the delivery
    // has to notice that the list has grown. The total of 2 is 1 from early and 1 from late.
    early.onEvent = [&](const vq::Event&) {
        EXPECT_EQ(vq::EventManager::getInstance().subscribe(&late, vq::stepEvent), 0);
    };
    ASSERT_EQ(events().subscribe(&early, vq::stepEvent), 0);
    EXPECT_EQ(events().dispatch(vq::EventStep(0)), 2);
    EXPECT_EQ(late.received.size(), 1U);
}

TEST_F(EventManagerTest, DestroyedObjectLeavesEveryRecord) {
    auto leaving = std::make_unique<Listener>();
    Listener staying;
    // The last type belongs to no engine event class; a plain Event carries it further down.
    for (const char* type : {vq::stepEvent, vq::keyboardEvent, "test::custom"}) {
        ASSERT_EQ(events().subscribe(leaving.get(), type), 0);
        ASSERT_EQ(events().subscribe(&staying, type), 0);
    }
    leaving.reset();
    for (const char* type : {vq::stepEvent, vq::keyboardEvent, "test::custom"}) {
        EXPECT_EQ(events().subscriberCount(type), 1) << type;
    }
    EXPECT_EQ(events().dispatch(vq::EventStep(0)), 1);
    EXPECT_EQ(events().dispatch(vq::Event("test::custom")), 1);
    EXPECT_EQ(staying.received, (std::vector<std::string>{vq::stepEvent, "test::custom"}));
}

TEST_F(EventManagerTest, RestartDiscardsAllRecords) {
    Listener listener;
    ASSERT_EQ(events().subscribe(&listener, vq::stepEvent), 0);
    events().shutDown();
    ASSERT_EQ(events().startUp(), 0);
    // Gives -1 and not 0, which shows that the records themselves are gone and not just their
    // subscribers.
    EXPECT_EQ(events().dispatch(vq::EventStep(0)), -1);
    EXPECT_TRUE(listener.received.empty());
}

} // namespace

/*
 * Runs timers against the real clock. A test adds timers, sleeps past their periods and calls
 * update(), which sends a TimerEvent for those that are due. The events travel through the event
 * manager to the fixture's listener, which stores copies in fired for the test to inspect. Nothing
 * fires during the sleep itself, only inside update().
 */
#include "Listener.hpp"

#include "engine/events/EventManager.hpp"
#include "engine/events/TimerEvent.hpp"
#include "engine/events/TimerManager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace {

using eventstest::Listener;

// May sleep longer than asked but not less, so the tests check lower bounds or work from the
// elapsed time that the event reports.
void waitMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TEST(TimerManagerStopped, UpdateRefusesAndAddingFails) {
    vq::TimerManager& timers = vq::TimerManager::getInstance();
    ASSERT_FALSE(timers.isStarted());
    EXPECT_EQ(timers.getType(), "TimerManager");
    EXPECT_EQ(timers.update(), -1);
    EXPECT_EQ(timers.addTimer("tick", 10, false), -1);
}

// Timers fire into a started event manager, where one listener collects them.
class TimerManagerTest : public ::testing::Test {
protected:
    // The event manager comes first, because the listener subscribes to it and fired timers are
    // sent through it. TearDown goes in the reverse order.
    void SetUp() override {
        ASSERT_EQ(vq::EventManager::getInstance().startUp(), 0);
        ASSERT_EQ(timers().startUp(), 0);
        listener.onEvent = [this](const vq::Event& event) {
            // An event of another class would throw here and fail the test. The copy below lets
            // the test read the event after the delivery has ended.
            const auto& timerEvent = dynamic_cast<const vq::TimerEvent&>(event);
            fired.push_back(timerEvent);
        };
        ASSERT_EQ(vq::EventManager::getInstance().subscribe(&listener, vq::timerEvent), 0);
    }
    void TearDown() override {
        timers().shutDown();
        vq::EventManager::getInstance().shutDown();
    }
    static vq::TimerManager& timers() { return vq::TimerManager::getInstance(); }

    // As a member it outlives TearDown, so its destructor leaves its subscriptions when the event
    // manager is already stopped.
    Listener listener;
    std::vector<vq::TimerEvent> fired;
};

TEST_F(TimerManagerTest, NoTimersSendNothing) {
    EXPECT_EQ(timers().startUp(), -1);
    EXPECT_EQ(timers().update(), 0);
    EXPECT_TRUE(fired.empty());
}

TEST_F(TimerManagerTest, AddingRefusesBadNamesAndPeriods) {
    ASSERT_EQ(timers().addTimer("tick", 10, false), 0);
    EXPECT_EQ(timers().addTimer("tick", 20, true), -1);
    EXPECT_EQ(timers().addTimer("", 10, false), -1);
    EXPECT_EQ(timers().addTimer("zero", 0, false), -1);
    EXPECT_EQ(timers().addTimer("negative", -5, false), -1);
    // Only the first call added anything, and the checks below show that the refused duplicate
    // changed neither its period nor its repeating flag.
    EXPECT_EQ(timers().timerCount(), 1);
    const vq::Timer* tick = timers().findTimer("tick");
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->period, 10);
    // The interval is in microseconds: 10 ms * 1000 = 10000.
    EXPECT_EQ(tick->interval, 10000U);
    EXPECT_TRUE(tick->running);
    EXPECT_FALSE(tick->repeating);
}

TEST_F(TimerManagerTest, OneShotFiresOnceAfterItsPeriod) {
    ASSERT_EQ(timers().addTimer("never", 60000, false), 0);
    ASSERT_EQ(timers().addTimer("once", 10, false), 0);
    waitMs(15);
    // The result is 0 although a timer fires, so it is not a count of fired timers.
    EXPECT_EQ(timers().update(), 0);
    ASSERT_EQ(fired.size(), 1U);
    EXPECT_EQ(fired[0].getName(), "once");
    EXPECT_GE(fired[0].getElapsedMs(), 10);
    // A one-shot stays in the list after firing, stopped, with its last elapsed time kept.
    const vq::Timer* once = timers().findTimer("once");
    ASSERT_NE(once, nullptr);
    EXPECT_FALSE(once->running);
    EXPECT_EQ(once->lastElapsed, fired[0].getElapsedMs());

    waitMs(15);
    timers().update();
    EXPECT_EQ(fired.size(), 1U);
}

TEST_F(TimerManagerTest, RepeatingTimerShortensItsNextWaitByItsLateness) {
    ASSERT_EQ(timers().addTimer("beat", 10, true), 0);
    waitMs(15);
    timers().update();
    ASSERT_EQ(fired.size(), 1U);
    const vq::Timer* beat = timers().findTimer("beat");
    ASSERT_NE(beat, nullptr);
    EXPECT_TRUE(beat->running);
    const int64_t late = fired[0].getElapsedMs();
    // The next wait is the period less the lateness: 10 - (late - 10) = 20 - late. Firing after 15
    // ms leaves 5 ms, or 5000 microseconds. After 27 ms it would be -7, so it stops at 0; a
    // negative value would become a huge unsigned interval.
    const int64_t nextWaitMs = std::max<int64_t>(0, 2 * 10 - late);
    EXPECT_EQ(beat->interval, static_cast<uint64_t>(nextWaitMs * 1000));

    // Longer than the next wait can be, which is at most 10 ms. Even if more than one period has
    // passed, a single update sends one event.
    waitMs(25);
    timers().update();
    EXPECT_EQ(fired.size(), 2U);
}

TEST_F(TimerManagerTest, PausedTimerIsHeldUntilReleased) {
    ASSERT_EQ(timers().addTimer("held", 10, false), 0);
    ASSERT_EQ(timers().pauseTimer("held", true), 0);
    EXPECT_EQ(timers().pauseTimer("missing", true), -1);
    waitMs(15);
    timers().update();
    EXPECT_TRUE(fired.empty());

    ASSERT_EQ(timers().pauseTimer("held", false), 0);
    // Fires without another sleep, so the time spent paused counts towards the period.
    timers().update();
    EXPECT_EQ(fired.size(), 1U);
}

TEST_F(TimerManagerTest, RemovedTimerSendsNothing) {
    ASSERT_EQ(timers().addTimer("gone", 10, true), 0);
    EXPECT_EQ(timers().removeTimer("gone"), 0);
    EXPECT_EQ(timers().removeTimer("gone"), -1);
    EXPECT_EQ(timers().findTimer("gone"), nullptr);
    waitMs(15);
    timers().update();
    EXPECT_TRUE(fired.empty());
}

TEST_F(TimerManagerTest, HandlersMayChangeTheTimerListWhileTimersFire) {
    ASSERT_EQ(timers().addTimer("first", 5, true), 0);
    ASSERT_EQ(timers().addTimer("second", 5, true), 0);
    // Replaces the fixture's hook. Both timers are due, but the first one's handler removes the
    // second before its turn, so one event is sent. A second run of the hook would also fail, as
    // the extra names would already be taken.
    listener.onEvent = [this](const vq::Event& event) {
        fired.push_back(dynamic_cast<const vq::TimerEvent&>(event));
        // Growing the list may move it; emptying it must stop the round cleanly.
        for (int i = 0; i < 32; ++i) {
            EXPECT_EQ(
                vq::TimerManager::getInstance().addTimer("extra" + std::to_string(i), 1000, false),
                0);
        }
        vq::TimerManager::getInstance().removeTimer("first");
        vq::TimerManager::getInstance().removeTimer("second");
    };
    waitMs(10);
    EXPECT_EQ(timers().update(), 0);
    ASSERT_EQ(fired.size(), 1U);
    EXPECT_EQ(fired[0].getName(), "first");
}

TEST_F(TimerManagerTest, RestartDiscardsTimers) {
    ASSERT_EQ(timers().addTimer("tick", 10, true), 0);
    timers().shutDown();
    ASSERT_EQ(timers().startUp(), 0);
    EXPECT_EQ(timers().timerCount(), 0);
}

} // namespace

/*
 * Checks the owl's keys, hops, deaths, status line and clock by sending key events through frames
 * and reading its state afterwards. HeroTest supplies an owl at (40, 12) facing right, on a clock
 * that stands still. HeroPauseTest swaps in a clock moved by hand, so paused time can be told from
 * played time to the second. The clock source is shared by the whole Hero class, so it is set
 * before the owl is created and put back after each test. A hop covers two columns, which is why
 * expected columns go 40, 42, 44.
 */
#include "game/owl/Hero.hpp"

#include "engine/core/Clock.hpp"
#include "engine/events/EventCollision.hpp"
#include "engine/loop/GameManager.hpp"
#include "game/PlayFixture.hpp"
#include "game/level/EventMapGenDone.hpp"
#include "game/level/LevelFlow.hpp"
#include "game/level/MapBuilder.hpp"
#include "game/objects/Enemy.hpp"
#include "game/objects/MapExit.hpp"
#include "game/objects/Seed.hpp"
#include "game/objects/Tree.hpp"
#include "game/screens/GameOver.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vq::Key;
using vq::KeyAction;

// A clock that stands still: the status line's level time must not depend on how long a busy
// machine takes between creating the owl and drawing its first frame.
int64_t frozenClock() {
    return 0;
}

class HeroTest : public vqtest::PlayFixture {
protected:
    // The clock must be in place before the owl is created, because the owl reads its level start
    // from it.
    void SetUp() override {
        PlayFixture::SetUp();
        Hero::setClockSource(frozenClock);
        owl = new Hero();
        owl->setPosition(vq::Vector(40, 12));
    }
    // The clock source outlives the owl; without this reset, later tests would run on a test
    // clock.
    void TearDown() override {
        Hero::setClockSource(vq::steadyNanos);
        PlayFixture::TearDown();
    }
    // Press and release share one frame, so a tap never turns into a held hop and costs exactly
    // one frame.
    void tapHop() { frame({{Key::W, KeyAction::Pressed}, {Key::W, KeyAction::Released}}); }
    float column() const { return owl->getPosition().x; }

    Hero* owl = nullptr;
};

TEST_F(HeroTest, NewOwlShowsZeroTotalsAndTheWholeSeedCount) {
    place<nivlet::Seed>(10, 10);
    place<nivlet::Seed>(12, 10);
    frame();
    EXPECT_EQ(owl->getFacing(), Hero::facingRight);
    EXPECT_EQ(owl->statusText(),
              "seeds: 0    remaining: 2    moves: 0    maps: 0    Level Time: 0.0 second(s)");
}

struct TurnCase {
    int32_t from;
    Key key;
    int32_t to;
};

class HeroTurnTest : public HeroTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(HeroTurnTest, QuarterTurnCountsAMove) {
    // D turns clockwise through right, down, left and up, so facing up takes three presses. These
    // turns count as moves too, hence the count taken after the loop.
    while (owl->getFacing() != GetParam().from) {
        press(Key::D);
    }
    const int32_t movesBefore = owl->getMoves();
    press(GetParam().key);
    EXPECT_EQ(owl->getFacing(), GetParam().to);
    EXPECT_EQ(owl->getMoves(), movesBefore + 1);
    // The facing value doubles as the index of the animation frame shown.
    EXPECT_EQ(owl->getAnimation().getIndex(), GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(Turns, HeroTurnTest,
                         ::testing::Values(TurnCase{Hero::facingRight, Key::D, Hero::facingDown},
                                           TurnCase{Hero::facingDown, Key::A, Hero::facingRight},
                                           TurnCase{Hero::facingUp, Key::A, Hero::facingLeft},
                                           TurnCase{Hero::facingLeft, Key::D, Hero::facingUp}));

TEST_F(HeroTest, HeldHopRepeatsEverySixFramesUntilReleased) {
    press(Key::W);
    EXPECT_EQ(column(), 42);
    // The frame of the press is not counted: five more frames change nothing and the sixth hops.
    frames(5);
    EXPECT_EQ(column(), 42);
    frame();
    EXPECT_EQ(column(), 44);
    frames(6);
    EXPECT_EQ(column(), 46);
    frame({{Key::W, KeyAction::Released}});
    frames(12);
    EXPECT_EQ(column(), 46);
    EXPECT_EQ(owl->getMoves(), 3);
}

TEST_F(HeroTest, TapsWithinThreeFramesOfAHopAreSwallowed) {
    tapHop();
    EXPECT_EQ(column(), 42);
    // If the first hop falls in frame n, these taps fall in n + 1 and n + 2 and are dropped; the
    // one in n + 3 hops again.
    tapHop();
    tapHop();
    EXPECT_EQ(column(), 42);
    tapHop();
    EXPECT_EQ(column(), 44);
    EXPECT_EQ(owl->getMoves(), 2);
}

TEST_F(HeroTest, TwoPressesInOneFrameHopOnceOntoASeedAndCountItOnce) {
    place<nivlet::Seed>(42, 12);
    frame({{Key::W}, {Key::W}});
    EXPECT_EQ(column(), 42);
    EXPECT_EQ(owl->getSeeds(), 1);
    EXPECT_EQ(owl->getMoves(), 1);
    EXPECT_EQ(count(nivlet::seedType), 0);
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(owl->statusText().rfind("seeds: 1    remaining: 0    moves: 1", 0), 0u);
    // Ends the hold before six frames pass, and with the two frames after it clears the
    // three-frame gap, so the next tap is accepted.
    frame({{Key::W, KeyAction::Released}});
    frames(2);
    tapHop();
    EXPECT_EQ(column(), 44);
    EXPECT_EQ(owl->getSeeds(), 1);
}

TEST_F(HeroTest, WindowEdgeStopsTheHopWithoutCountingIt) {
    owl->setPosition(vq::Vector(114, 12));
    press(Key::W);
    // W stays held, so the repeated hops are tried against the edge as well as the first one.
    frames(12);
    EXPECT_EQ(column(), 114);
    EXPECT_EQ(owl->getMoves(), 0);
    EXPECT_FALSE(owl->isDead());

    owl->setPosition(vq::Vector(-20, -20));
    // Four turns try every facing. Even a hop towards the window is refused, since its target is
    // still outside.
    for (Key turn : {Key::D, Key::D, Key::D, Key::D}) {
        press(turn);
        frames(3);
        tapHop();
        EXPECT_EQ(owl->getPosition(), vq::Vector(-20, -20));
    }
}

TEST_F(HeroTest, EscapeEndsTheGameWithoutAMove) {
    press(Key::Escape);
    EXPECT_TRUE(vq::GameManager::getInstance().isGameOver());
    EXPECT_EQ(owl->getMoves(), 0);
}

TEST_F(HeroTest, HoppingIntoATreeKillsOnceAndCountsTheFatalHop) {
    place<nivlet::Tree>(42, 12);
    // Right turn, then left turn: the owl faces the tree again with two moves counted, and the
    // fatal hop makes three.
    press(Key::D);
    press(Key::A);
    // Two hops into the tree in one frame: the second finds the owl already dead.
    owl->hop();
    owl->hop();
    // The dead owl stays in the world until the next frame, so the pointer may still be read here
    // but not after frame().
    EXPECT_TRUE(owl->isDead());
    frame();
    EXPECT_EQ(count(heroType), 0);
    auto screens = vq::WorldManager::getInstance().objectsByType(gameOverType);
    ASSERT_EQ(screens.count(), 1);
    EXPECT_EQ(static_cast<GameOver*>(screens.at(0))->getMoves(), 3);
}

TEST_F(HeroTest, ABugSteppingOntoTheOwlKillsIt) {
    auto* bug = place<nivlet::Enemy>(42, 12);
    // moveObject gives -1 here, whereas a bug entering the cell of a seed or an exit gets 0.
    EXPECT_EQ(vq::WorldManager::getInstance().moveObject(bug, vq::Vector(40, 12)), -1);
    EXPECT_TRUE(owl->isDead());
    frame();
    EXPECT_EQ(count(heroType), 0);
    EXPECT_EQ(count(gameOverType), 1);
}

TEST_F(HeroTest, IgnoresUndefinedKeysActionsAndLonelyCollisions) {
    const std::vector<vqtest::KeyInput> inputs{{Key::Undefined, KeyAction::Pressed},
                                               {Key::W, KeyAction::Undefined},
                                               {static_cast<Key>(500), KeyAction::Pressed},
                                               {static_cast<Key>(-3), KeyAction::Pressed}};
    // A result of 0 means the owl did not take the event. Values outside the named keys must be
    // turned away just like Undefined.
    for (const auto& input : inputs) {
        EXPECT_EQ(owl->eventHandler(vq::EventKeyboard(input.key, input.action)), 0);
    }
    // The second object of a collision may be null, so the handler must cope without it.
    EXPECT_EQ(owl->eventHandler(vq::EventCollision(owl, nullptr, vq::Vector(1, 1))), 0);
    EXPECT_EQ(owl->getMoves(), 0);
    EXPECT_EQ(owl->getPosition(), vq::Vector(40, 12));
}

TEST_F(HeroTest, BeingRunIntoBySomethingHarmlessChangesNothing) {
    auto* seed = place<nivlet::Seed>(42, 12);
    // The seed is named first here, as the one that moved. A pickup needs the owl to do the
    // running.
    EXPECT_EQ(owl->eventHandler(vq::EventCollision(seed, owl, vq::Vector(40, 12))), 0);
    EXPECT_FALSE(seed->isCollected());
}

// Both events leave the forest without bugs, the first because it carries an error, the second
// because level 1 has none. The pause tests below take an exit first to reach a level with a bug.
TEST_F(HeroTest, BugsOfTheLevelAppearOnlyForASuccessfulMap) {
    vq::EventManager::getInstance().dispatch(nivlet::EventMapGenDone({"boom"}));
    EXPECT_EQ(count(nivlet::enemyType), 0);
    vq::EventManager::getInstance().dispatch(nivlet::EventMapGenDone());
    EXPECT_EQ(count(nivlet::enemyType), 0); // level 1
}

// A clock the test moves by hand, to show which stretches of time the owl counts.
int64_t handClockNanos = 0;

int64_t handClock() {
    return handClockNanos;
}

constexpr int64_t second = 1'000'000'000;

class HeroPauseTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        // The variable keeps its value between tests, so it goes back to zero before the event
        // below makes the owl read it.
        handClockNanos = 0;
        Hero::setClockSource(handClock);
        // The owl took its level start from the frozen clock; start it on this one.
        vq::EventManager::getInstance().dispatch(nivlet::EventMapGenDone());
    }
    // Runs one frame before reading, so each call also moves the game on. The 12 is the length of
    // the label; if the label is missing, the whole text is returned and shows up in the failure
    // message.
    std::string levelTime() {
        frame();
        const std::string text = owl->statusText();
        const size_t at = text.find("Level Time: ");
        return at == std::string::npos ? text : text.substr(at + 12);
    }
    // Takes an exit in front of the owl, so the next map is level 2 and has a bug; the map the
    // exit starts is dropped again, the test sends the map-done event itself.
    void takeExit() {
        place<nivlet::MapExit>(42, 12);
        press(Key::W);
        // A failed ASSERT leaves this helper only; the calling test carries on.
        ASSERT_EQ(owl->getMaps(), 1);
        // Gone before its first step, so it never sends a done event of its own.
        nivlet::clearOldMap();
        // Carries out the pending deletions without running a frame, so the map builder gets no
        // step.
        vq::WorldManager::getInstance().update();
        ASSERT_EQ(count(nivlet::mapBuilderType), 0);
        frame({{Key::W, KeyAction::Released}});
        owl->setPosition(vq::Vector(40, 12));
    }
};

TEST_F(HeroPauseTest, PausedTimeCountsNeitherInTheLevelNorInTheRun) {
    handClockNanos = 2 * second;
    EXPECT_EQ(levelTime(), "2.0 second(s)");
    owl->setPaused(true);
    EXPECT_TRUE(owl->isPaused());
    handClockNanos = 342 * second;
    EXPECT_EQ(levelTime(), "2.0 second(s)");
    // The pause runs from 2 s to 400 s, so 398 s are left out and 401.5 s reads as 3.5. Had this
    // call restarted it at 342 s, only 58 s would be left out.
    owl->setPaused(true); // a second pause does not restart the paused stretch
    handClockNanos = 400 * second;
    owl->setPaused(false);
    owl->setPaused(false);
    EXPECT_EQ(levelTime(), "2.0 second(s)");
    handClockNanos = 401 * second + second / 2;
    EXPECT_EQ(levelTime(), "3.5 second(s)");

    place<nivlet::Tree>(42, 12);
    press(Key::W);
    auto screens = vq::WorldManager::getInstance().objectsByType(gameOverType);
    ASSERT_EQ(screens.count(), 1);
    // The run time on the death screen leaves out the same 398 s.
    EXPECT_DOUBLE_EQ(static_cast<GameOver*>(screens.at(0))->getRunTime(), 3.5);
}

TEST_F(HeroPauseTest, APausedOwlNeitherHopsNorTurnsButEscapeStillQuits) {
    press(Key::W);
    EXPECT_EQ(column(), 42);
    owl->setPaused(true);
    frames(30); // W is still held
    EXPECT_EQ(column(), 42);
    const std::vector<Key> ignored{Key::W, Key::Space, Key::A, Key::D};
    for (Key key : ignored) {
        EXPECT_EQ(owl->eventHandler(vq::EventKeyboard(key, KeyAction::Pressed)), 0);
        // Waits out the three-frame gap between taps, so a refused hop can only be due to the
        // pause.
        frames(3);
    }
    EXPECT_FALSE(owl->pressHop());
    EXPECT_FALSE(owl->turnLeft());
    EXPECT_FALSE(owl->turnRight());
    EXPECT_EQ(column(), 42);
    EXPECT_EQ(owl->getFacing(), Hero::facingRight);
    EXPECT_EQ(owl->getMoves(), 1);
    // Letting go while paused is heard, so the owl does not hop on afterwards.
    frame({{Key::W, KeyAction::Released}});
    // Had the release been missed, the hold would resume here and hop within the next 12 frames.
    owl->setPaused(false);
    frames(12);
    EXPECT_EQ(column(), 42);

    owl->setPaused(true);
    press(Key::Escape);
    EXPECT_TRUE(vq::GameManager::getInstance().isGameOver());
}

TEST_F(HeroPauseTest, HeldHopGoesOnFromWhereItStoodAfterAPause) {
    press(Key::W);
    // Four frames of the hold are counted before the pause. The 20 paused ones add nothing, so two
    // more are needed after it.
    frames(4);
    owl->setPaused(true);
    frames(20);
    owl->setPaused(false);
    frame();
    EXPECT_EQ(column(), 42);
    frame(); // the sixth counted frame
    EXPECT_EQ(column(), 44);
}

TEST_F(HeroPauseTest, BugsOfAMapFinishedWhilePausedWaitForPlayToGoOn) {
    takeExit();
    owl->setPaused(true);
    handClockNanos = 10 * second;
    // The level starts during the pause: its bugs are held back and its time stays at zero until
    // play goes on at 50 s, so 51 s reads as 1.0.
    vq::EventManager::getInstance().dispatch(nivlet::EventMapGenDone());
    frames(3);
    EXPECT_EQ(count(nivlet::enemyType), 0);
    handClockNanos = 50 * second;
    EXPECT_EQ(levelTime(), "0.0 second(s)");
    owl->setPaused(false);
    // No frame runs in between: ending the pause spawns the bug at once.
    EXPECT_EQ(count(nivlet::enemyType), 1);
    handClockNanos = 51 * second;
    EXPECT_EQ(levelTime(), "1.0 second(s)");
    // Going on again later spawns nothing more.
    owl->setPaused(true);
    owl->setPaused(false);
    EXPECT_EQ(count(nivlet::enemyType), 1);
}

TEST_F(HeroPauseTest, AFailedMapWhilePausedLeavesNoBugsToSpawn) {
    // Without the exit this would still be level 1, which has no bugs anyway, and the final count
    // would prove nothing.
    takeExit();
    owl->setPaused(true);
    vq::EventManager::getInstance().dispatch(nivlet::EventMapGenDone({"boom"}));
    owl->setPaused(false);
    EXPECT_EQ(count(nivlet::enemyType), 0);
}

} // namespace

#include "game/owl/ForestKeys.hpp"

#include "engine/core/Clock.hpp"
#include "engine/display/detail/DisplayManagerAccess.hpp"
#include "engine/input/InputManager.hpp"
#include "engine/input/detail/InputManagerAccess.hpp"
#include "game/PlayFixture.hpp"
#include "game/level/EventMapGenDone.hpp"
#include "game/objects/Enemy.hpp"
#include "game/objects/Tree.hpp"
#include "game/owl/Hero.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vq::Key;
using vq::KeyAction;
using vq::WindowEvent;
using vq::WindowEventKind;

int64_t handClockNanos = 0;

int64_t handClock() {
    return handClockNanos;
}

constexpr int64_t second = 1'000'000'000;

WindowEvent windowEvent(WindowEventKind kind, Key key = Key::Undefined) {
    WindowEvent event;
    event.kind = kind;
    event.key = key;
    return event;
}

WindowEvent down(Key key) {
    return windowEvent(WindowEventKind::KeyPressed, key);
}

WindowEvent up(Key key) {
    return windowEvent(WindowEventKind::KeyReleased, key);
}

const WindowEvent focusLost = windowEvent(WindowEventKind::FocusLost);
const WindowEvent focusGained = windowEvent(WindowEventKind::FocusGained);

// An owl in an empty forest with its forest keys, on a clock the test moves by hand. Window
// events go through the real input manager, in the input phase of a frame.
class ForestKeysTest : public vqtest::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        handClockNanos = 0;
        Hero::setClockSource(handClock);
        owl = place<Hero>(40, 12);
        keys = new nivlet::ForestKeys(*owl);
    }
    void TearDown() override {
        Hero::setClockSource(vq::steadyNanos);
        PlayFixture::TearDown();
    }

    void windowFrame(const std::vector<WindowEvent>& events) {
        vq::GameManager::getInstance().frameWork([&events] {
            for (const WindowEvent& event : events) {
                vq::detail::InputManagerAccess::handleEvent(vq::InputManager::getInstance(), event,
                                                            0);
            }
        });
    }

    nivlet::Enemy* spawnBug(int32_t interval) {
        EXPECT_EQ(nivlet::spawnEnemies(1, interval, owl), 1);
        auto bugs = vq::WorldManager::getInstance().objectsByType(nivlet::enemyType);
        return bugs.count() == 1 ? static_cast<nivlet::Enemy*>(bugs.at(0)) : nullptr;
    }

    std::string levelTime() const {
        const std::string text = owl->statusText();
        const size_t at = text.find("Level Time: ");
        return at == std::string::npos ? text : text.substr(at + 12);
    }

    Hero* owl = nullptr;
    nivlet::ForestKeys* keys = nullptr;
};

struct PauseCase {
    const char* name;
    std::vector<WindowEvent> pause;
    std::vector<WindowEvent> resume;
};

// Every way into a pause and out of it stops the same things and lets them go on where they
// stood; the key that ends a pause does nothing else.
TEST_F(ForestKeysTest, PauseStopsBugsTimesAndTheOwlUntilPlayGoesOn) {
    const PauseCase cases[] = {
        {"Pause key, then Pause key",
         {down(Key::Pause), up(Key::Pause)},
         {down(Key::Pause), up(Key::Pause)}},
        {"P, then any key", {down(Key::P), up(Key::P)}, {down(Key::D), up(Key::D)}},
        {"focus lost, then focus back and a key",
         {focusLost},
         {focusGained, down(Key::Space), up(Key::Space)}},
        {"focus lost with W held, released elsewhere",
         {down(Key::W), focusLost},
         {focusGained, down(Key::A), up(Key::A)}},
        {"P, then focus lost and back, then a key",
         {down(Key::P), up(Key::P), focusLost, focusGained},
         {down(Key::Up), up(Key::Up)}},
    };
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(c.name);
        vq::WorldManager::getInstance().markForDelete(owl);
        vq::WorldManager::getInstance().markForDelete(keys);
        for (vq::Object* bug : vq::WorldManager::getInstance().objectsByType(nivlet::enemyType)) {
            vq::WorldManager::getInstance().markForDelete(bug);
        }
        frame();
        handClockNanos = 0;
        owl = place<Hero>(40, 12);
        keys = new nivlet::ForestKeys(*owl);
        vq::EventManager::getInstance().dispatch(nivlet::EventMapGenDone());
        nivlet::Enemy* bug = spawnBug(9);
        ASSERT_NE(bug, nullptr);
        frames(4);
        handClockNanos = 3 * second;

        windowFrame(c.pause);
        // A focus loss pauses at the next frame's step, before anything else steps.
        frame();
        ASSERT_TRUE(keys->isPaused());
        EXPECT_TRUE(owl->isPaused());
        EXPECT_TRUE(bug->isPaused());
        EXPECT_FALSE(owl->isHopHeld());
        const vq::Vector owlAt = owl->getPosition();
        const vq::Vector bugAt = bug->getPosition();
        const int32_t moves = owl->getMoves();
        const int32_t facing = owl->getFacing();
        const int32_t bugCount = bug->getStepCounter();
        const std::string timeAtPause = levelTime();

        handClockNanos = 300 * second;
        frames(40);
        EXPECT_EQ(bug->getPosition(), bugAt);
        EXPECT_EQ(bug->getStepCounter(), bugCount);
        EXPECT_EQ(owl->getPosition(), owlAt);
        EXPECT_EQ(levelTime(), timeAtPause);
        EXPECT_TRUE(keys->isPaused());

        windowFrame(c.resume);
        frame();
        EXPECT_FALSE(keys->isPaused());
        EXPECT_FALSE(owl->isPaused());
        EXPECT_FALSE(bug->isPaused());
        EXPECT_EQ(owl->getPosition(), owlAt);
        EXPECT_EQ(owl->getMoves(), moves);
        EXPECT_EQ(owl->getFacing(), facing);
        handClockNanos = 301 * second;
        frame();
        EXPECT_EQ(levelTime(), "4.0 second(s)");
        frames(9);
        EXPECT_NE(bug->getPosition(), bugAt);
    }
}

TEST_F(ForestKeysTest, AfterFocusComesBackOnlyAKeyGoesOn) {
    windowFrame({focusLost});
    frame();
    ASSERT_TRUE(keys->isPaused());
    // A key that reaches the window while it has no focus goes on with nothing.
    windowFrame({down(Key::Q), up(Key::Q)});
    frames(3);
    EXPECT_TRUE(keys->isPaused());
    windowFrame({focusGained});
    frames(30);
    EXPECT_TRUE(keys->isPaused());
    // Escape stays the owl's: it ends the game, and the forest stays paused behind it.
    windowFrame({down(Key::Escape), up(Key::Escape)});
    frame();
    EXPECT_TRUE(vq::GameManager::getInstance().isGameOver());
    EXPECT_TRUE(keys->isPaused());
    vq::GameManager::getInstance().setGameOver(false);
    // Releases and unnamed keys do not count as a key pressed.
    windowFrame({up(Key::W), down(Key::Undefined)});
    frame();
    EXPECT_TRUE(keys->isPaused());
    windowFrame({down(Key::Num5)});
    EXPECT_TRUE(keys->isPaused()); // until the next frame's step
    frame();
    EXPECT_FALSE(keys->isPaused());
}

TEST_F(ForestKeysTest, FocusLostAgainBeforeTheNextFrameKeepsThePause) {
    windowFrame({down(Key::P)});
    windowFrame({down(Key::Space), focusLost});
    frames(3);
    EXPECT_TRUE(keys->isPaused());
}

TEST_F(ForestKeysTest, HeldHopEndsWhenTheFocusGoes) {
    windowFrame({down(Key::W)});
    EXPECT_EQ(owl->getPosition(), vq::Vector(42, 12));
    frames(6);
    EXPECT_EQ(owl->getPosition(), vq::Vector(44, 12));
    windowFrame({focusLost});
    // W is let go in another window: this window never hears of it.
    frames(60);
    EXPECT_EQ(owl->getPosition(), vq::Vector(44, 12));
    EXPECT_FALSE(owl->isHopHeld());
    windowFrame({focusGained, down(Key::Right)});
    frames(60);
    EXPECT_FALSE(keys->isPaused());
    EXPECT_EQ(owl->getPosition(), vq::Vector(44, 12));
    EXPECT_EQ(owl->getMoves(), 2);
}

struct ArrowCase {
    Key arrow;
    Key ownKey;
};

class ForestArrowTest : public ForestKeysTest, public ::testing::WithParamInterface<ArrowCase> {};

// An arrow key does to a fresh owl exactly what its letter does to another fresh owl.
TEST_P(ForestArrowTest, ArrowDoesWhatItsLetterDoes) {
    auto* twin = place<Hero>(40, 20);
    EXPECT_EQ(owl->eventHandler(vq::EventKeyboard(GetParam().arrow, KeyAction::Pressed)), 0);
    frame({{GetParam().arrow}});
    EXPECT_EQ(twin->eventHandler(vq::EventKeyboard(GetParam().ownKey, KeyAction::Pressed)), 1);
    EXPECT_EQ(owl->getPosition() - vq::Vector(40, 12), twin->getPosition() - vq::Vector(40, 20));
    EXPECT_EQ(owl->getFacing(), twin->getFacing());
    EXPECT_EQ(owl->getMoves(), 1);
    EXPECT_EQ(twin->getMoves(), 1);
}

INSTANTIATE_TEST_SUITE_P(Aliases, ForestArrowTest,
                         ::testing::Values(ArrowCase{Key::Up, Key::W}, ArrowCase{Key::Left, Key::A},
                                           ArrowCase{Key::Right, Key::D}));

TEST_F(ForestKeysTest, HeldUpRepeatsLikeWUntilReleased) {
    press(Key::Up);
    EXPECT_EQ(owl->getPosition().x, 42);
    frames(5);
    EXPECT_EQ(owl->getPosition().x, 42);
    frame();
    EXPECT_EQ(owl->getPosition().x, 44);
    frame({{Key::Up, KeyAction::Released}});
    frames(12);
    EXPECT_EQ(owl->getPosition().x, 44);
    EXPECT_EQ(owl->getMoves(), 2);
}

TEST_F(ForestKeysTest, ArrowsWhilePausedOnlyGoOn) {
    press(Key::Pause);
    press(Key::Left);
    frames(2);
    EXPECT_FALSE(keys->isPaused());
    EXPECT_EQ(owl->getFacing(), Hero::facingRight);
    EXPECT_EQ(owl->getMoves(), 0);
}

TEST_F(ForestKeysTest, LeavesWithItsOwlAndActsForNoOther) {
    auto* other = place<Hero>(40, 20);
    place<nivlet::Tree>(42, 12);
    // The owl dies on the tree; the pause key right behind it in the same frame finds it dead.
    frame({{Key::W}, {Key::P}});
    ASSERT_EQ(count(heroType), 1);
    ASSERT_EQ(count(nivlet::forestKeysType), 1);
    EXPECT_FALSE(keys->isPaused());
    // At the next step the keys see their owl gone and leave; meanwhile they act for no other.
    frame({{Key::P}, {Key::Right}});
    EXPECT_EQ(count(nivlet::forestKeysType), 0);
    EXPECT_EQ(other->getFacing(), Hero::facingRight);
    windowFrame({focusLost});
    frames(2);
    EXPECT_FALSE(other->isPaused());
}

TEST_F(ForestKeysTest, ShowsPausedOnlyWhilePaused) {
    vq::DisplayManager& display = vq::DisplayManager::getInstance();
    vq::detail::DisplayManagerAccess::discardFrame(display);
    EXPECT_EQ(keys->draw(), 0);
    EXPECT_EQ(vq::detail::DisplayManagerAccess::vertexCount(display), 0u);

    press(Key::P);
    vq::detail::DisplayManagerAccess::discardFrame(display);
    EXPECT_EQ(keys->draw(), 0);
    size_t yellow = 0;
    const size_t vertices = vq::detail::DisplayManagerAccess::vertexCount(display);
    for (size_t i = 0; i < vertices; ++i) {
        const vq::Rgba color = vq::detail::DisplayManagerAccess::vertexAt(display, i).color;
        yellow += color.r == 255 && color.g == 255 && color.b == 0 ? 1 : 0;
    }
    // Six yellow letters.
    EXPECT_EQ(yellow, 6u * 6u);
    EXPECT_LT(keys->getAltitude(), 4); // under the death screen
    EXPECT_EQ(keys->getSolidness(), vq::Solidness::Intangible);
}

} // namespace

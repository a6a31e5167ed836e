/*
 * Tests that pressing M flips the sound during play, on the title and on the death screen, except
 * while initials are typed, when M is a letter. The fixture creates a MuteToggle, and the tests
 * add a screen or an owl beside it and send keys to both. The mute flag sits in the shared
 * ResourceManager, so it is cleared before and after each test.
 */
#include "game/screens/MuteToggle.hpp"

#include "game/PlayFixture.hpp"

#include "engine/world/WorldManager.hpp"
#include "game/owl/Hero.hpp"
#include "game/screens/GameOver.hpp"
#include "game/screens/HighScores.hpp"
#include "game/screens/TitleScreen.hpp"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using vq::Key;
using vq::KeyAction;

class MuteToggleTest : public vqtest::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        std::remove(nivlet::highScoreFile().c_str());
        resources().setMuted(false);
        new nivlet::MuteToggle();
    }
    void TearDown() override {
        // The flag and the table file are reset after the base teardown, so nothing done there can
        // carry over into the next test.
        PlayFixture::TearDown();
        resources().setMuted(false);
        std::remove(nivlet::highScoreFile().c_str());
    }
    static vq::ResourceManager& resources() { return vq::ResourceManager::getInstance(); }
};

TEST_F(MuteToggleTest, OnlyAPressOfMTogglesTheSound) {
    new TitleScreen();
    struct Step {
        Key key;
        KeyAction action;
        bool mutedAfter;
    };
    // Space picks Play on the title, and that choice is carried out one frame later, so the second
    // press of M falls in the very frame that changes from title to play.
    const Step steps[] = {
        {Key::M, KeyAction::Pressed, true},     {Key::M, KeyAction::Released, true},
        {Key::N, KeyAction::Pressed, true},     {Key::Space, KeyAction::Pressed, true},
        {Key::M, KeyAction::Pressed, false},    {Key::M, KeyAction::Released, false},
        {Key::Num1, KeyAction::Pressed, false}, {Key::M, KeyAction::Pressed, true},
    };
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(index++);
        frame({{step.key, step.action}});
        EXPECT_EQ(resources().isMuted(), step.mutedAfter);
    }
}

TEST_F(MuteToggleTest, TheOwlIgnoresMAndTheMusicPlaysOn) {
    auto* owl = new Hero();
    frames(2);
    const vq::Vector where = owl->getPosition();
    const int32_t facing = owl->getFacing();
    press(Key::M);
    EXPECT_TRUE(resources().isMuted());
    // Muting must leave the track running, not stop it.
    EXPECT_TRUE(resources().isMusicPlaying("outside"));
    // Ten frames give a turn or hop wrongly started by M time to show.
    frames(10);
    EXPECT_EQ(owl->getPosition(), where);
    EXPECT_EQ(owl->getFacing(), facing);
    EXPECT_EQ(owl->getMoves(), 0);
    press(Key::M);
    EXPECT_FALSE(resources().isMuted());
}

TEST_F(MuteToggleTest, MIsALetterWhileTheDeathScreenTakesInitials) {
    auto* screen = new GameOver(40, 5, 2, 61.0);
    ASSERT_TRUE(screen->isAskingInitials());
    // After this wait the next press must already count as input: M becomes the first initial and
    // does not mute.
    frames(GameOver::inputDelayFrames - 1);
    press(Key::M);
    EXPECT_EQ(screen->getInitials(), "M");
    EXPECT_FALSE(resources().isMuted());
    press(Key::A);
    press(Key::M);
    press(Key::Enter);
    ASSERT_FALSE(screen->isAskingInitials());
    EXPECT_FALSE(resources().isMuted());

    // The table is saved; M is no letter any more, and it mutes without leaving the screen.
    press(Key::M);
    // Leaving the screen could take effect a frame after the key, so the test waits before
    // counting.
    frames(2);
    EXPECT_TRUE(resources().isMuted());
    EXPECT_EQ(vq::WorldManager::getInstance().objectsByType("GameOver").count(), 1);
}

TEST_F(MuteToggleTest, MMutesWithoutLeavingTheTitlesViews) {
    struct View {
        Key opens;
        bool (TitleScreen::*showing)() const;
    };
    // Pairing the opening key with a pointer to the matching getter lets one loop test both views.
    const View views[] = {{Key::C, &TitleScreen::isShowingControls},
                          {Key::H, &TitleScreen::isShowingHighScores}};
    for (const View& view : views) {
        SCOPED_TRACE(static_cast<int>(view.opens));
        auto* title = new TitleScreen();
        press(view.opens);
        frames(2);
        ASSERT_TRUE((title->*view.showing)());
        // The flag carries over from one pass to the next: the first M mutes and the second
        // unmutes. The check therefore compares with the earlier state, not with a fixed value.
        const bool mutedBefore = resources().isMuted();
        press(Key::M);
        frames(2);
        EXPECT_NE(resources().isMuted(), mutedBefore);
        EXPECT_TRUE((title->*view.showing)());
        press(Key::Space);
        frames(2);
        EXPECT_FALSE((title->*view.showing)());
        // The old title must be gone before the next pass, or two titles would receive the same
        // keys.
        vq::WorldManager::getInstance().markForDelete(title);
        frames(1);
    }
}

} // namespace

#include "game/screens/TitleScreen.hpp"

#include "engine/core/GameManager.hpp"
#include "game/play/Hero.hpp"
#include "support/EngineFixture.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vq::Key;
using vq::KeyAction;

class TitleScreenTest : public vqtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        title = new TitleScreen();
    }
    TitleScreen* title = nullptr;
};

TEST_F(TitleScreenTest, StartsOnPlayWithNothingPending) {
    EXPECT_EQ(title->getSelectedOption(), TitleScreen::optionPlay);
    EXPECT_EQ(title->getPendingChoice(), -1);
    EXPECT_FALSE(title->isShowingControls());
    EXPECT_FALSE(title->isShowingHighScores());
}

struct HighlightCase {
    std::vector<Key> keys;
    int32_t selected;
};

class TitleHighlightTest : public TitleScreenTest,
                           public ::testing::WithParamInterface<HighlightCase> {};

TEST_P(TitleHighlightTest, HighlightMovesAndWraps) {
    for (Key key : GetParam().keys) {
        press(key);
    }
    EXPECT_EQ(title->getSelectedOption(), GetParam().selected);
    EXPECT_EQ(title->getPendingChoice(), -1);
    EXPECT_FALSE(vq::GameManager::getInstance().isGameOver());
}

INSTANTIATE_TEST_SUITE_P(Keys, TitleHighlightTest,
                         ::testing::Values(HighlightCase{{Key::S}, 1},
                                           HighlightCase{{Key::S, Key::W}, 0},
                                           HighlightCase{{Key::W}, 3}, HighlightCase{{Key::Up}, 3},
                                           HighlightCase{{Key::Down, Key::Down}, 2},
                                           HighlightCase{{Key::S, Key::S, Key::S, Key::S}, 0},
                                           HighlightCase{{Key::W, Key::S}, 0}));

TEST_F(TitleScreenTest, ChoiceIsCarriedOutInTheFrameAfterTheKey) {
    frame({{Key::C}});
    EXPECT_EQ(title->getSelectedOption(), TitleScreen::optionControls);
    EXPECT_EQ(title->getPendingChoice(), TitleScreen::optionControls);
    EXPECT_FALSE(title->isShowingControls());
    frame();
    EXPECT_TRUE(title->isShowingControls());
    EXPECT_EQ(title->getPendingChoice(), -1);
}

TEST_F(TitleScreenTest, AnyKeyClosesAViewAndQuitThereOnlyCloses) {
    press(Key::H);
    frame();
    ASSERT_TRUE(title->isShowingHighScores());
    EXPECT_EQ(title->getSelectedOption(), TitleScreen::optionHighScores);
    press(Key::Q);
    EXPECT_FALSE(title->isShowingHighScores());
    frame();
    EXPECT_FALSE(vq::GameManager::getInstance().isGameOver());

    press(Key::C);
    frame();
    ASSERT_TRUE(title->isShowingControls());
    press(Key::Undefined);
    EXPECT_FALSE(title->isShowingControls());
}

TEST_F(TitleScreenTest, EnterAndSpaceSelectTheHighlightedOption) {
    press(Key::S);
    press(Key::Enter);
    frame();
    EXPECT_TRUE(title->isShowingControls());
    press(Key::Escape); // closes the guide
    press(Key::S);
    press(Key::Space);
    frame();
    EXPECT_TRUE(title->isShowingHighScores());
}

TEST_F(TitleScreenTest, OnlyTheLastChoiceOfAFrameIsCarriedOut) {
    frame({{Key::C}, {Key::H}});
    frame();
    EXPECT_TRUE(title->isShowingHighScores());
    EXPECT_FALSE(title->isShowingControls());
}

TEST_F(TitleScreenTest, QuitAndEscapeEndTheGameLoop) {
    for (Key key : {Key::Q, Key::Escape}) {
        vq::GameManager::getInstance().setGameOver(false);
        press(key);
        EXPECT_FALSE(vq::GameManager::getInstance().isGameOver());
        frame();
        EXPECT_TRUE(vq::GameManager::getInstance().isGameOver());
    }
}

TEST_F(TitleScreenTest, IgnoresReleasesUndefinedActionsAndStrayKeys) {
    const std::vector<vqtest::KeyInput> ignored{
        {Key::Q, KeyAction::Released},
        {Key::S, KeyAction::Undefined},
        {Key::Undefined, KeyAction::Pressed},
        {Key::Z, KeyAction::Pressed},
        {static_cast<Key>(200), KeyAction::Pressed},
        {static_cast<Key>(-7), KeyAction::Pressed},
    };
    for (const auto& input : ignored) {
        EXPECT_EQ(title->eventHandler(vq::EventKeyboard(input.key, input.action)), 0);
    }
    frame();
    EXPECT_EQ(title->getSelectedOption(), TitleScreen::optionPlay);
    EXPECT_EQ(title->getPendingChoice(), -1);
    EXPECT_FALSE(vq::GameManager::getInstance().isGameOver());
}

TEST_F(TitleScreenTest, PlayCreatesTheOwlStartsAMapAndRemovesTheTitle) {
    press(Key::P);
    EXPECT_EQ(count(heroType), 0);
    frame();
    EXPECT_EQ(count(heroType), 1);
    EXPECT_EQ(count("mapBuilder"), 1);
    EXPECT_EQ(count(titleScreenType), 0);
}

} // namespace

/*
 * Tests the title screen in two halves: how keys change its highlight, pending choice and open
 * view, and what it draws in those states. A key that chooses an option just records it, and the
 * next frame carries it out, which is why many tests run an extra frame before checking. For the
 * drawing half, helper functions spell out the expected texts of a picture, which are laid out as
 * cells and compared with the cells the display composed.
 */
#include "game/screens/TitleScreen.hpp"

#include "ComposedCells.hpp"

#include "engine/loop/GameManager.hpp"
#include "game/owl/Hero.hpp"
#include "game/screens/HighScores.hpp"
#include "support/EngineFixture.hpp"

#include <gtest/gtest.h>

#include <string>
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
    // Play takes the screen out of the world, so this pointer must not be used once that choice
    // has been carried out.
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

// Combines the title fixture with a key list as parameter, so each list runs as a test of its own
// on a new title.
class TitleHighlightTest : public TitleScreenTest,
                           public ::testing::WithParamInterface<HighlightCase> {};

TEST_P(TitleHighlightTest, HighlightMovesAndWraps) {
    for (Key key : GetParam().keys) {
        press(key);
    }
    EXPECT_EQ(title->getSelectedOption(), GetParam().selected);
    // Moving the highlight is not a choice, so nothing may become pending.
    EXPECT_EQ(title->getPendingChoice(), -1);
    EXPECT_FALSE(vq::GameManager::getInstance().isGameOver());
}

// The options are numbered 0 to 3 and the highlight wraps both ways. From 0, W gives 3, and four
// presses of S go through 1, 2 and 3 back to 0.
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
    // The frame that takes the key moves the highlight and records the choice. The guide opens in
    // the next frame, which also resets the pending choice to -1.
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
    // Closing happens at once, but quitting would take a frame more. This frame would bring out a
    // quit wrongly left pending by Q.
    frame();
    EXPECT_FALSE(vq::GameManager::getInstance().isGameOver());

    press(Key::C);
    frame();
    ASSERT_TRUE(title->isShowingControls());
    // With a view open even an undefined key counts as a key press, whereas the menu ignores it.
    press(Key::Undefined);
    EXPECT_FALSE(title->isShowingControls());
}

TEST_F(TitleScreenTest, EnterAndSpaceSelectTheHighlightedOption) {
    press(Key::S);
    press(Key::Enter);
    frame();
    EXPECT_TRUE(title->isShowingControls());
    press(Key::Escape); // closes the guide
    // The highlight stayed on the controls, option 1, while the guide was open, so one S is enough
    // to reach the high scores, option 2.
    press(Key::S);
    press(Key::Space);
    frame();
    EXPECT_TRUE(title->isShowingHighScores());
}

TEST_F(TitleScreenTest, OnlyTheLastChoiceOfAFrameIsCarriedOut) {
    // There is room for one pending choice, so H replaces C before either is carried out.
    frame({{Key::C}, {Key::H}});
    frame();
    EXPECT_TRUE(title->isShowingHighScores());
    EXPECT_FALSE(title->isShowingControls());
}

TEST_F(TitleScreenTest, QuitAndEscapeEndTheGameLoop) {
    for (Key key : {Key::Q, Key::Escape}) {
        // The game-over flag belongs to the shared GameManager and is still set from the pass
        // before. Without the reset, the check right after the second key would fail.
        vq::GameManager::getInstance().setGameOver(false);
        press(key);
        EXPECT_FALSE(vq::GameManager::getInstance().isGameOver());
        frame();
        EXPECT_TRUE(vq::GameManager::getInstance().isGameOver());
    }
}

TEST_F(TitleScreenTest, IgnoresReleasesUndefinedActionsAndStrayKeys) {
    // The last two are values outside the keys used elsewhere here, one large and one negative;
    // the handler must turn them down like any stray key.
    const std::vector<vqtest::KeyInput> ignored{
        {Key::Q, KeyAction::Released},
        {Key::S, KeyAction::Undefined},
        {Key::Undefined, KeyAction::Pressed},
        {Key::Z, KeyAction::Pressed},
        {static_cast<Key>(200), KeyAction::Pressed},
        {static_cast<Key>(-7), KeyAction::Pressed},
    };
    for (const auto& input : ignored) {
        // The events go straight to the handler so that its return value can be checked: 0 means
        // the event was not used.
        EXPECT_EQ(title->eventHandler(vq::EventKeyboard(input.key, input.action)), 0);
    }
    // A choice wrongly recorded above would be carried out in this frame, where a quit would show
    // in the game-over flag.
    frame();
    EXPECT_EQ(title->getSelectedOption(), TitleScreen::optionPlay);
    EXPECT_EQ(title->getPendingChoice(), -1);
    EXPECT_FALSE(vq::GameManager::getInstance().isGameOver());
}

TEST_F(TitleScreenTest, PlayCreatesTheOwlStartsAMapAndRemovesTheTitle) {
    press(Key::P);
    // The key alone creates nothing. The next frame brings in the owl and the map builder and
    // removes the title.
    EXPECT_EQ(count(heroType), 0);
    frame();
    EXPECT_EQ(count(heroType), 1);
    EXPECT_EQ(count("mapBuilder"), 1);
    EXPECT_EQ(count(titleScreenType), 0);
}

// ---- drawing ------------------------------------------------------------------------------

using screentest::ScreenText;

// Column 57 is the middle that centred lines share, the same one the empty table's notice uses.
ScreenText centred(float row, const std::string& text, int32_t color = vq::White) {
    return {57, row, text, vq::Justification::Center, color};
}

ScreenText left(float column, float row, const std::string& text) {
    return {column, row, text, vq::Justification::Left, vq::White};
}

// Builds the expected menu for a given highlight: the owl on rows 2 to 13, the name on 15, the
// options on 18, 20, 22 and 24, and the hint on 26.
std::vector<ScreenText> menuTexts(int32_t selected) {
    // Raw strings keep the backslashes as drawn. All rows start at column 28, so the leading
    // spaces shape the picture and must stay.
    const char* const owl[] = {
        R"(__________-------____                 ____-------__________)",
        R"(\------____-------___--__---------__--___-------____------/)",
        R"( \//////// / / / / / \   _-------_   / \ \ \ \ \ \\\\\\\\/)",
        R"(   \////-/-/------/_/_| /___   ___\ |_\_\------\-\-\\\\/)",
        R"(     --//// / /  /  //|| (O)\ /(O) ||\\  \  \ \ \\\\--)",
        R"(          ---__/  // /| \_  /V\  _/ |\ \\  \__---)",
        R"(               -//  / /\_ ------- _/\ \  \\-)",
        R"(                 \_/_/ /\---------/\ \_\_/)",
        R"(                     ----\   |   /----)",
        R"(                          | -|- |)",
        R"(                         /   |   \)",
        R"(                         ---- \___|)",
    };
    std::vector<ScreenText> texts;
    for (int row = 0; row < 12; ++row) {
        texts.push_back(left(28, static_cast<float>(2 + row), owl[row]));
    }
    texts.push_back(centred(15, "n i v l e t", vq::Yellow));
    const char* const options[] = {"[P]lay", "[C]ontrols", "[H]igh scores", "[Q]uit"};
    for (int32_t option = 0; option < 4; ++option) {
        const auto row = static_cast<float>(18 + 2 * option);
        // The markers add two characters on each side, so the centred option keeps its place:
        // "[P]lay" grows from 6 to 10 characters around the same middle.
        texts.push_back(option == selected
                            ? centred(row, std::string("> ") + options[option] + " <", vq::Yellow)
                            : centred(row, options[option]));
    }
    texts.push_back(centred(26, "w/s or arrow keys to choose, enter to select"));
    return texts;
}

std::vector<ScreenText> controlsTexts() {
    return {
        centred(4, "controls", vq::Yellow),
        left(39, 7, "w or space    hop forward one tile"),
        left(39, 8, "a             turn left"),
        left(39, 9, "d             turn right"),
        left(39, 10, "esc           quit"),
        centred(13, "you are the owl (^ > v <), pointing the way you face."),
        centred(14, "you can only hop forward one tile, or turn on the spot."),
        centred(16, "collect the seeds (@) and avoid the trees (#) and poisonous bugs ( }{ ): "
                    "flying into either is fatal."),
        centred(17, "reach the exit (E) to move on to a new forest."),
        centred(22, "press any key to return"),
    };
}

std::vector<ScreenText> highScoreViewTexts() {
    std::vector<ScreenText> texts{
        centred(4, "high scores", vq::Yellow),
        centred(5, "ranked by seeds, then levels, then fastest time"),
    };
    // The table itself is checked with the high-score module; here only its place counts.
    for (const nivlet::HighScoreText& text : nivlet::highScoreTableTexts(8, -1)) {
        // These texts come from the table file as it stands, so the expected picture does not
        // depend on particular scores.
        texts.push_back(
            {text.position.x, text.position.y, text.text, text.justification, text.color});
    }
    texts.push_back(centred(22, "press any key to return"));
    return texts;
}

// The expected picture is a plain function pointer. Lambdas without captures convert to it, which
// is how menuTexts gets its argument in the cases below.
struct PictureCase {
    const char* what;
    std::vector<Key> keys;
    std::vector<ScreenText> (*expected)();
};

TEST_F(TitleScreenTest, DrawsEachPictureExactly) {
    const PictureCase cases[] = {
        {"menu", {}, [] { return menuTexts(TitleScreen::optionPlay); }},
        {"menu on high scores", {Key::S, Key::S}, [] { return menuTexts(2); }},
        {"controls guide", {Key::C}, controlsTexts},
        {"high-score view", {Key::H}, highScoreViewTexts},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new title starts on Play with no view open, so a case inherits nothing from the one
        // before. The frame in between lets the old title go first; otherwise both would take the
        // keys and draw over each other.
        vq::WorldManager::getInstance().markForDelete(title);
        frame();
        title = new TitleScreen();
        for (Key key : c.keys) {
            press(key);
        }
        frame(); // carries out a pending choice and leaves an empty frame to compose
        vq::WorldManager::getInstance().draw();
        const screentest::Cells drawn = screentest::composedCells();
        // The differences come back as text, so an empty string means a match and a failure prints
        // what differs.
        EXPECT_EQ(screentest::differences(drawn, screentest::cellsOf(c.expected())), "");
    }
}

} // namespace

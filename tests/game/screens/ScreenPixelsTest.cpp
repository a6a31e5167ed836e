// The screens as the window shows them, read back from the X server: no glyph loses the part of
// it that hangs below the baseline, and the death panel hides the forest behind it.
#include "ComposedCells.hpp"

#include "engine/world/WorldManager.hpp"
#include "game/PlayFixture.hpp"
#include "game/objects/Tree.hpp"
#include "game/screens/GameOver.hpp"
#include "game/screens/HighScores.hpp"
#include "game/screens/TitleScreen.hpp"
#include "support/WindowPixels.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using screentest::Cell;
using screentest::CellLook;
using vqtest::WindowPixels;

// Below the baseline (25 pixels down the cell) sit the underscore and the tails of p and g.
constexpr float belowBaseline = 26.0f;

class ScreenPixelsTest : public vqtest::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        std::remove(nivlet::highScoreFile().c_str());
    }
    void TearDown() override {
        PlayFixture::TearDown();
        std::remove(nivlet::highScoreFile().c_str());
    }

    // Shows the world's current picture; returns its cells, as composed, and its pixels.
    std::pair<screentest::Cells, WindowPixels> showWorld() {
        frame();
        vq::WorldManager::getInstance().draw();
        screentest::Cells cells = screentest::composedCells();
        vq::DisplayManager::getInstance().swapBuffers();
        WindowPixels pixels = WindowPixels::read();
        EXPECT_TRUE(pixels.valid()) << "the window could not be read back";
        return {cells, pixels};
    }

    // The cells that show the given character (told by its place in the glyph texture).
    static std::vector<Cell> cellsShowing(const screentest::Cells& cells, char ch) {
        const screentest::Cells alone =
            screentest::cellsOf({{0, 0, std::string(1, ch), vq::Justification::Left, vq::White}});
        const CellLook glyph = alone.at({0, 0});
        std::vector<Cell> found;
        for (const auto& [cell, look] : cells) {
            if (!look.blank && look.u == glyph.u && look.v == glyph.v) {
                found.push_back(cell);
            }
        }
        return found;
    }

    // Cells of the character whose part below the baseline shows fewer than `minimum` lit pixels.
    static std::string cutBelowBaseline(const WindowPixels& pixels, const std::vector<Cell>& cells,
                                        int minimum) {
        std::string report;
        for (const Cell& cell : cells) {
            const int ink = pixels.inkIn(cell.first, cell.second, 0, belowBaseline,
                                         WindowPixels::cellWidth, WindowPixels::cellHeight);
            if (ink < minimum) {
                report += '(';
                report += std::to_string(cell.first);
                report += ", ";
                report += std::to_string(cell.second);
                report += ") shows ";
                report += std::to_string(ink);
                report += " pixels\n";
            }
        }
        return report;
    }
};

TEST_F(ScreenPixelsTest, TitleOwlShowsEveryUnderscore) {
    new TitleScreen();
    const auto [cells, pixels] = showWorld();
    const std::vector<Cell> underscores = cellsShowing(cells, '_');
    ASSERT_GT(underscores.size(), 30u);
    EXPECT_EQ(cutBelowBaseline(pixels, underscores, 12), "");
}

TEST_F(ScreenPixelsTest, ControlsGuideShowsTheTailOfEveryP) {
    new TitleScreen();
    press(vq::Key::C);
    const auto [cells, pixels] = showWorld();
    // "hop forward one tile", "w or space" and "press any key to return".
    const std::vector<Cell> ps = cellsShowing(cells, 'p');
    ASSERT_GE(ps.size(), 3u);
    EXPECT_EQ(cutBelowBaseline(pixels, ps, 8), "");
}

TEST_F(ScreenPixelsTest, DeathScreenShowsAllThreeInitialsSlots) {
    new GameOver(12, 3, 1, 20.0);
    const auto [cells, pixels] = showWorld();
    std::vector<Cell> slots;
    for (const Cell& cell : cellsShowing(cells, '_')) {
        if (cell.second == 11) {
            slots.push_back(cell);
        }
    }
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(cutBelowBaseline(pixels, slots, 12), "");
}

TEST_F(ScreenPixelsTest, DeathPanelHidesTheForestBehindIt) {
    for (int row = 1; row < 30; ++row) {
        for (int column = 1; column < 115; column += 2) {
            place<nivlet::Tree>(static_cast<float>(column), static_cast<float>(row));
        }
    }
    const auto forest = showWorld();
    ASSERT_GT(forest.second.inkIn(31, 2, 0, 0, 52 * WindowPixels::cellWidth, 32), 1000);

    new GameOver(12, 3, 1, 20.0);
    const auto [cells, pixels] = showWorld();
    // The panel covers columns 31 to 82 of rows 2 to 27; no tree green may show inside it.
    std::string green;
    for (int y = 2 * 32; y < 28 * 32; ++y) {
        for (int x = static_cast<int>(31 * WindowPixels::cellWidth); x < WindowPixels::width; ++x) {
            const float centre = static_cast<float>(x) + 0.5f;
            if (centre >= 31 * WindowPixels::cellWidth && centre < 83 * WindowPixels::cellWidth &&
                pixels.isPureGreen(x, y)) {
                green += '(';
                green += std::to_string(x);
                green += ", ";
                green += std::to_string(y);
                green += ") ";
            }
        }
    }
    EXPECT_EQ(green, "");
}

} // namespace

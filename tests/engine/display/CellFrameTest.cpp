// The cell frame the browser's canvas is drawn from: what a frame hands out to draw after the one
// shown, where each cell's background lies, and when a frame must be drawn whole.
#include "engine/display/detail/CellFrame.hpp"

#include "engine/display/detail/CanvasPlacement.hpp"
#include "engine/display/detail/PackedRgba.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using vq::detail::CellDrawing;
using vq::detail::CellFrame;
using vq::detail::CellRecord;

constexpr int32_t columns = 115;
constexpr int32_t rows = 30;
constexpr float cellWidth = 1472.0f / 115.0f;
constexpr float cellHeight = 32.0f;
constexpr uint32_t red = 0xff0000ffU;
constexpr uint32_t green = 0x00ff00ffU;

class CellFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame.reset(columns, rows);
        frame.layOut(cellWidth, cellHeight, 1.0f);
    }

    CellDrawing take() { return frame.takeChanges(records); }

    // The frame handed out one record alone, of this character and colour.
    void expectOnly(char ch, uint32_t rgba) {
        ASSERT_EQ(records.size(), 1U);
        EXPECT_EQ(records[0].code, ch);
        EXPECT_EQ(records[0].rgba, rgba);
    }

    // Shows a first frame, so that what follows is drawn over it.
    void showFrame(char ch, float x, float y, uint32_t rgba) {
        frame.draw(x, y, ch, rgba);
        ASSERT_EQ(take(), CellDrawing::Cleared);
    }

    CellFrame frame;
    std::vector<CellRecord> records;
};

TEST_F(CellFrameTest, PackedColourIsRedGreenBlueAlphaFromTheTop) {
    EXPECT_EQ(vq::detail::packRgba(vq::Rgba{0x12, 0x34, 0x56, 0x78}), 0x12345678U);
    EXPECT_EQ(vq::detail::packRgba(vq::fallbackRgba), 0x9d692eFFU);
    EXPECT_EQ(vq::detail::unpackRgba(0x9d692eFFU), vq::fallbackRgba);
    EXPECT_EQ(vq::detail::unpackRgba(0x12345678U), (vq::Rgba{0x12, 0x34, 0x56, 0x78}));
}

TEST_F(CellFrameTest, FirstFrameClearsTheCanvasAndDrawsOnlyItsCharacters) {
    frame.draw(3.0f, 4.0f, '@', red);
    frame.draw(5.0f, 4.0f, ' ', red);
    EXPECT_EQ(take(), CellDrawing::Cleared);
    expectOnly('@', red);
}

TEST_F(CellFrameTest, FrameLikeTheOneShownDrawsNothing) {
    showFrame('@', 3.0f, 4.0f, red);
    frame.draw(3.0f, 4.0f, '@', red);
    EXPECT_EQ(take(), CellDrawing::Changed);
    EXPECT_TRUE(records.empty());
}

TEST_F(CellFrameTest, OnlyChangedCellsAreDrawnAndAVanishedOneBecomesBackground) {
    showFrame('@', 3.0f, 4.0f, red);
    struct Case {
        const char* what;
        char ch;
        uint32_t rgba;
        float x;
        float y;
        // The records expected, as (column, row, code) in order.
        std::vector<std::array<int32_t, 3>> expected;
    };
    const Case cases[] = {
        {"same character, another colour", '@', green, 3.0f, 4.0f, {{3, 4, '@'}}},
        {"moved one cell right", '@', green, 4.0f, 4.0f, {{3, 4, ' '}, {4, 4, '@'}}},
        {"moved down", '@', green, 4.0f, 5.0f, {{4, 4, ' '}, {4, 5, '@'}}},
        {"another character", '#', green, 4.0f, 5.0f, {{4, 5, '#'}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame.draw(c.x, c.y, c.ch, c.rgba);
        ASSERT_EQ(take(), CellDrawing::Changed);
        ASSERT_EQ(records.size(), c.expected.size());
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].left,
                      static_cast<int32_t>(vq::detail::pixelEdge(
                          cellWidth * static_cast<float>(c.expected[i][0]), 1.0f)));
            EXPECT_EQ(records[i].top, c.expected[i][1] * 32);
            EXPECT_EQ(records[i].code, c.expected[i][2]);
        }
    }
}

TEST_F(CellFrameTest, LastDrawInACellWinsAndBlanksLeaveOnlyBackground) {
    showFrame('@', 3.0f, 4.0f, red);
    // Drawn over by a blank of any kind: the cell shows background, so it changes.
    for (const char blank : {' ', '\t', '\n'}) {
        SCOPED_TRACE(static_cast<int>(blank));
        frame.draw(3.0f, 4.0f, '@', red);
        ASSERT_EQ(take(), CellDrawing::Changed);
        frame.draw(3.0f, 4.0f, '@', red);
        frame.draw(3.0f, 4.0f, blank, green);
        ASSERT_EQ(take(), CellDrawing::Changed);
        expectOnly(' ', 0);
    }
    // A blank whose colour differs from the background's is still the same background.
    frame.draw(3.0f, 4.0f, ' ', red);
    EXPECT_EQ(take(), CellDrawing::Changed);
    EXPECT_TRUE(records.empty());
    // A later character over a blank wins too.
    frame.draw(3.0f, 4.0f, ' ', red);
    frame.draw(3.0f, 4.0f, 'x', green);
    EXPECT_EQ(take(), CellDrawing::Changed);
    expectOnly('x', green);
}

TEST_F(CellFrameTest, CharactersAboveCode127KeepTheirCode) {
    frame.draw(0.0f, 0.0f, static_cast<char>(0xe9), red);
    take();
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].code, 0xe9);
}

TEST_F(CellFrameTest, BackgroundsCoverTheCellsWholePixelsAtAnyScale) {
    for (const float scale : {1.0f, 0.75f, 1.125f, 2.25f, 0.3f}) {
        SCOPED_TRACE(scale);
        frame.layOut(cellWidth, cellHeight, scale);
        for (int32_t column = 0; column < columns; ++column) {
            frame.draw(static_cast<float>(column), 7.0f, 'm', red);
        }
        ASSERT_EQ(take(), CellDrawing::Cleared);
        ASSERT_EQ(records.size(), static_cast<size_t>(columns));
        // Neighbours share their edges, with neither gap nor overlap, and the row ends where the
        // canvas does.
        for (size_t i = 1; i < records.size(); ++i) {
            EXPECT_EQ(records[i].left, records[i - 1].right);
            EXPECT_EQ(records[i].top, records[i - 1].top);
        }
        EXPECT_EQ(records.front().left, 0);
        EXPECT_EQ(records.back().right,
                  static_cast<int32_t>(vq::detail::pixelEdge(1472.0f, scale)));
        EXPECT_EQ(records.front().top,
                  static_cast<int32_t>(vq::detail::pixelEdge(cellHeight * 7.0f, scale)));
        EXPECT_EQ(records.front().bottom,
                  static_cast<int32_t>(vq::detail::pixelEdge(cellHeight * 8.0f, scale)));
        EXPECT_FLOAT_EQ(records[10].cellLeft, cellWidth * scale * 10.0f);
        EXPECT_FLOAT_EQ(records[10].cellTop, cellHeight * scale * 7.0f);
    }
}

TEST_F(CellFrameTest, NewLayoutOrForgottenCanvasDrawsTheNextFrameWhole) {
    showFrame('@', 3.0f, 4.0f, red);
    frame.draw(3.0f, 4.0f, '@', red);
    frame.layOut(cellWidth, cellHeight, 2.0f);
    EXPECT_EQ(take(), CellDrawing::Cleared);
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].left, static_cast<int32_t>(vq::detail::pixelEdge(cellWidth * 3, 2.0f)));

    frame.draw(3.0f, 4.0f, '@', red);
    frame.forgetShown();
    EXPECT_EQ(take(), CellDrawing::Cleared);
    EXPECT_EQ(records.size(), 1U);
}

TEST_F(CellFrameTest, FractionalCellDrawsTheWholeFrameInOrderAndTheNextOneCleared) {
    showFrame('@', 3.0f, 4.0f, red);
    frame.draw(3.0f, 4.0f, '@', red);
    frame.draw(3.5f, 4.0f, 'x', green);
    frame.draw(6.0f, 4.25f, ' ', green);
    EXPECT_EQ(take(), CellDrawing::InOrder);
    ASSERT_EQ(records.size(), 3U);
    EXPECT_EQ(records[0].code, '@');
    EXPECT_EQ(records[1].code, 'x');
    EXPECT_EQ(records[2].code, ' ');
    // Across cells, each background lies on the whole pixels of its own rectangle.
    EXPECT_EQ(records[1].left, static_cast<int32_t>(vq::detail::pixelEdge(cellWidth * 3.5f, 1.0f)));
    EXPECT_EQ(records[1].right,
              static_cast<int32_t>(vq::detail::pixelEdge(cellWidth * 4.5f, 1.0f)));
    EXPECT_EQ(records[2].top,
              static_cast<int32_t>(vq::detail::pixelEdge(cellHeight * 4.25f, 1.0f)));
    EXPECT_FLOAT_EQ(records[1].cellLeft, cellWidth * 3.5f);

    // What the canvas shows is no grid of cells any more: the next frame starts from a cleared
    // canvas, even if it is the same as the one before the fractional one.
    frame.draw(3.0f, 4.0f, '@', red);
    EXPECT_EQ(take(), CellDrawing::Cleared);
    EXPECT_EQ(records.size(), 1U);
}

TEST_F(CellFrameTest, ColumnAndRowJustOffTheCanvasAreComposedButNeverDrawn) {
    showFrame('@', 3.0f, 4.0f, red);
    frame.draw(3.0f, 4.0f, '@', red);
    frame.draw(static_cast<float>(columns), 2.0f, '#', red);
    frame.draw(2.0f, static_cast<float>(rows), '#', red);
    frame.draw(static_cast<float>(columns), static_cast<float>(rows), '#', red);
    EXPECT_EQ(take(), CellDrawing::Changed);
    EXPECT_TRUE(records.empty());
}

TEST_F(CellFrameTest, PositionsOutsideTheGridAreLeftOut) {
    showFrame('@', 3.0f, 4.0f, red);
    const float outside[][2] = {{-1.0f, 0.0f},
                                {0.0f, -0.5f},
                                {static_cast<float>(columns) + 0.5f, 0.0f},
                                {0.0f, static_cast<float>(rows) + 1.0f},
                                {std::nanf(""), 0.0f}};
    frame.draw(3.0f, 4.0f, '@', red);
    for (const auto& position : outside) {
        frame.draw(position[0], position[1], '#', red);
    }
    EXPECT_EQ(take(), CellDrawing::Changed);
    EXPECT_TRUE(records.empty());
}

TEST_F(CellFrameTest, ResetEmptiesTheFrameAndForgetsTheCanvas) {
    showFrame('@', 3.0f, 4.0f, red);
    frame.draw(1.0f, 1.0f, 'q', red);
    frame.reset(columns, rows);
    EXPECT_EQ(take(), CellDrawing::Cleared);
    EXPECT_TRUE(records.empty());
}

} // namespace

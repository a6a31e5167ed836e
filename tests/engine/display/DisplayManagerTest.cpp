/*
 * Exercises the display singleton by drawing characters and text, then reading the composed
 * vertices back through DisplayManagerAccess and comparing positions, texture coordinates and
 * colours. A character inside the bounds adds six background vertices, followed by six glyph
 * vertices unless it is blank, so the fixed vertex indices used here depend on what was drawn
 * before them. Vertices pile up until the frame is discarded, swapped or dropped by a shut-down,
 * which is why the table-driven tests discard it before a case. The camera manager is started
 * before the display and shut down after it. Settings changed on the singleton are put back so
 * that they cannot reach a later test.
 */
#include "engine/display/DisplayManager.hpp"
#include "engine/core/LogManager.hpp"
#include "engine/display/CameraManager.hpp"
#include "engine/display/detail/DisplayManagerAccess.hpp"
#include "engine/display/detail/SfmlAdapter.hpp"

#include <SFML/Graphics/Font.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using vq::DisplayManager;
using vq::Justification;
using vq::Vector;

// The grid of 115 by 30 such cells spans 1472 by 960 pixels. Because a cell is not a whole number
// of pixels wide, background edges and glyph positions have to be compared differently.
constexpr float cellW = 12.8f;
constexpr float cellH = 32.0f;
// Absorbs float rounding in products such as 12.8f * 10; it applies to pixels and texels alike and
// is far too small to hide a one-pixel shift.
constexpr float tolerance = 1e-3f;

DisplayManager& display() {
    return DisplayManager::getInstance();
}

// Null while the display is stopped, including after a failed start-up, so tests compare it with
// nullptr to see that no window was left behind.
sf::RenderWindow* window() {
    return vq::detail::DisplayManagerAccess::window(display());
}

// The whole cell a character was drawn in, read back from the top-left corner of its
// background, which lies on the whole pixel nearest the cell's corner.
Vector cellOfBackground(size_t firstVertex) {
    // Rounding the quotient undoes the snapping to whole pixels: column 3 begins at 38.4, its
    // background at 38, and 38 / 12.8 = 2.97 gives 3 again. Snapping shifts a corner by at most
    // half a pixel, about 0.04 of a cell, so it cannot change the column.
    const vq::detail::ComposedVertex corner =
        vq::detail::DisplayManagerAccess::vertexAt(display(), firstVertex);
    return Vector(std::round(corner.x / cellW), std::round(corner.y / cellH));
}

// Cells of a frame made only of glyphs (12 vertices per character).
std::vector<Vector> glyphCells() {
    std::vector<Vector> cells;
    // The stride holds only without blanks. A space adds just six vertices, after which these
    // reads would land on a glyph instead of a background; the test for spaces therefore passes
    // explicit offsets.
    for (size_t i = 0; i < vq::detail::DisplayManagerAccess::vertexCount(display()); i += 12) {
        cells.push_back(cellOfBackground(i));
    }
    return cells;
}

// The six vertices of one rectangle, in the order (left, top), (right, top), (left, bottom),
// (left, bottom), (right, top), (right, bottom), all in one colour.
void expectQuad(size_t first, float left, float top, float right, float bottom,
                const vq::Rgba& color, float texLeft, float texTop, float texRight,
                float texBottom) {
    // Entry i of the four arrays describes one vertex. Entries 0 and 5 are opposite corners, so
    // other tests recover a whole rectangle from its first and last vertex, for instance 6 and 11
    // for the first character's glyph.
    const float xs[6] = {left, right, left, left, right, right};
    const float ys[6] = {top, top, bottom, bottom, top, bottom};
    const float us[6] = {texLeft, texRight, texLeft, texLeft, texRight, texRight};
    const float vs[6] = {texTop, texTop, texBottom, texBottom, texTop, texBottom};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE("vertex " + std::to_string(first + i));
        const vq::detail::ComposedVertex vertex =
            vq::detail::DisplayManagerAccess::vertexAt(display(), first + i);
        EXPECT_NEAR(vertex.x, xs[i], tolerance);
        EXPECT_NEAR(vertex.y, ys[i], tolerance);
        EXPECT_NEAR(vertex.u, us[i], tolerance);
        EXPECT_NEAR(vertex.v, vs[i], tolerance);
        EXPECT_EQ(vertex.color, color);
    }
}

// Gives a test a running display with an empty frame and the default settings.
class DisplayManagerTest : public ::testing::Test {
protected:
    // A failed assertion here skips the test body, but TearDown still runs, so a half-finished
    // start is shut down as well.
    void SetUp() override {
        ASSERT_EQ(vq::CameraManager::getInstance().startUp(), 0);
        ASSERT_EQ(display().startUp(), 0) << display().getFailureReason();
    }
    // Stops in the reverse order of SetUp. The font file, view mode and custom colour belong to
    // the singleton, which outlives the test, so they are set back explicitly.
    void TearDown() override {
        display().shutDown();
        vq::CameraManager::getInstance().shutDown();
        display().setFontFile(DisplayManager::defaultFontFile);
        display().setViewRelative(true);
        display().setCustomColor(0);
    }
};

// Uses no fixture because the display must be stopped. The first assertion guards that: a display
// left running by another test would make the remaining expectations meaningless.
TEST(DisplayManagerStopped, QueriesAndDrawingReportStopped) {
    ASSERT_FALSE(display().isStarted());
    EXPECT_EQ(display().getColumns(), -1);
    EXPECT_EQ(display().getRows(), -1);
    EXPECT_EQ(display().charWidth(), 1.0f);
    EXPECT_EQ(display().charHeight(), 1.0f);
    EXPECT_EQ(display().drawChar(Vector(1, 1), 'A', vq::White), -1);
    EXPECT_EQ(display().drawText(Vector(1, 1), "AB", Justification::Left, vq::White), -1);
    // Empty text succeeds even when stopped: the result is that of the last character drawn, and
    // here no character is there to fail.
    EXPECT_EQ(display().drawText(Vector(1, 1), "", Justification::Left, vq::White), 0);
    EXPECT_EQ(display().swapBuffers(), -1);
    EXPECT_EQ(vq::detail::DisplayManagerAccess::vertexCount(display()), 0u);
    EXPECT_EQ(window(), nullptr);
    // No window, so no queue to read and no key repeat to switch.
    vq::detail::DisplayManagerAccess::setKeyRepeat(display(), true);
    EXPECT_FALSE(vq::detail::DisplayManagerAccess::pollEvent(display()).has_value());
}

TEST_F(DisplayManagerTest, GridIsSetWhileStartedAndClearedByShutDown) {
    EXPECT_EQ(display().getType(), "DisplayManager");
    EXPECT_EQ(display().getColumns(), 115);
    EXPECT_EQ(display().getRows(), 30);
    EXPECT_FLOAT_EQ(display().charWidth(), 12.8f);
    EXPECT_FLOAT_EQ(display().charHeight(), 32.0f);
    ASSERT_NE(window(), nullptr);

    // A second start keeps the running window.
    sf::RenderWindow* const running = window();
    EXPECT_EQ(display().startUp(), 0);
    EXPECT_EQ(window(), running);

    // Leaves twelve vertices pending, so the zero count after the shut-down proves that the
    // unfinished frame was dropped rather than carried into the next start.
    display().drawChar(Vector(1, 1), 'A', vq::White);
    display().shutDown();
    EXPECT_EQ(display().getColumns(), -1);
    EXPECT_EQ(display().getRows(), -1);
    EXPECT_EQ(display().charWidth(), 1.0f);
    EXPECT_EQ(display().charHeight(), 1.0f);
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(vq::detail::DisplayManagerAccess::vertexCount(display()), 0u);

    ASSERT_EQ(display().startUp(), 0);
    EXPECT_EQ(display().getColumns(), 115);
}

TEST_F(DisplayManagerTest, CharacterIsItsCellsBackgroundAndAGlyphFittedToTheCell) {
    // A font of our own, asked for the same first glyph, packs it at the same texture spot.
    sf::Font font;
    ASSERT_TRUE(vq::detail::openFontFile(font, DisplayManager::defaultFontFile));
    // Size 25 must match the size the display chose, which is checked below; otherwise the metrics
    // and texture coordinates of the two fonts could not be compared.
    const vq::detail::GlyphMetrics glyph = vq::detail::boldGlyph(font, 'A', 25);
    ASSERT_GT(glyph.textureWidth, 0.0f);
    // The advance has to exceed the 12.8 pixel cell, or the glyph would need no narrowing and the
    // scale check further down would prove nothing.
    ASSERT_GT(glyph.advance, cellW);

    ASSERT_EQ(display().drawChar(Vector(10, 5), 'A', vq::Yellow), 0);
    ASSERT_EQ(vq::detail::DisplayManagerAccess::vertexCount(display()), 12u);
    EXPECT_EQ(vq::detail::DisplayManagerAccess::characterSize(display()), 25);

    // The background's edges on whole pixels: 128 to 141 across, 160 to 192 down.
    const float left = cellW * 10;
    const float top = cellH * 5;
    // The right edge is 11 * 12.8 = 140.8, rounded to 141. All six vertices share one texture
    // point, so the rectangle is a single flat colour.
    expectQuad(0, 128, 160, 141, 192, vq::Rgba{0, 0, 0, 255}, 1, 1, 1, 1);

    // The glyph's texels with a margin of one, on the baseline 25 pixels below the cell's top,
    // unscaled from top to bottom and narrowed across to fit the cell.
    const vq::detail::ComposedVertex glyphLeftTop =
        vq::detail::DisplayManagerAccess::vertexAt(display(), 6);
    const vq::detail::ComposedVertex glyphRightBottom =
        vq::detail::DisplayManagerAccess::vertexAt(display(), 11);
    // These horizontal edges are read from the result and passed back in as expectations, so the
    // quad check only shows that the six vertices agree on them. Where the glyph really lies
    // across the cell is tested by the inequalities that follow.
    const float glyphLeft = glyphLeftTop.x;
    const float glyphRight = glyphRightBottom.x;
    expectQuad(
        6, glyphLeft, top + 25 + glyph.top - 1, glyphRight, top + 25 + glyph.top + glyph.height + 1,
        vq::Rgba{255, 255, 0, 255}, glyph.textureLeft - 1, glyph.textureTop - 1,
        glyph.textureLeft + glyph.textureWidth + 1, glyph.textureTop + glyph.textureHeight + 1);
    // The rectangle covers the glyph plus one margin texel on either side, hence the 2. Half of
    // each margin texel may overhang the cell, so the bounds below move inwards by half a texel's
    // width.
    const float pixelsPerTexel = (glyphRight - glyphLeft) / (glyph.textureWidth + 2);
    EXPECT_LT(pixelsPerTexel, 1.0f);
    EXPECT_GE(glyphLeft + pixelsPerTexel / 2, left - tolerance);
    EXPECT_LE(glyphRight - pixelsPerTexel / 2, left + cellW + tolerance);
    // 'A' is nearly as wide as its advance: it fills most of the cell, not shrunk further.
    EXPECT_GT(glyphRight - glyphLeft - pixelsPerTexel, 0.9f * cellW);
}

TEST_F(DisplayManagerTest, EveryGlyphOfTheFontLiesInsideItsCell) {
    // Code points 32 to 255 at (3, 4). The glyph rectangle has a margin of one texel around the
    // glyph; the glyph and the half texel around it that smooth sampling still reaches must lie
    // inside the cell.
    for (int code = 32; code < 256; ++code) {
        // Without this, vertices 6 and 11 would still belong to the first character drawn.
        vq::detail::DisplayManagerAccess::discardFrame(display());
        display().drawChar(Vector(3, 4), static_cast<char>(code), vq::White);
        // Blanks have a background but no glyph rectangle to measure, and reading vertex 6 would
        // go past the end of the frame.
        if (vq::detail::DisplayManagerAccess::vertexCount(display()) < 12u) {
            continue;
        }
        SCOPED_TRACE(code);
        const vq::detail::ComposedVertex topLeft =
            vq::detail::DisplayManagerAccess::vertexAt(display(), 6);
        const vq::detail::ComposedVertex bottomRight =
            vq::detail::DisplayManagerAccess::vertexAt(display(), 11);
        // Narrowing may differ from glyph to glyph, so the horizontal scale is worked out from
        // this rectangle's own width in pixels and in texels.
        const float pixelsPerTexel = (bottomRight.x - topLeft.x) / (bottomRight.u - topLeft.u);
        EXPECT_GE(topLeft.x + pixelsPerTexel / 2, cellW * 3 - tolerance);
        EXPECT_LE(bottomRight.x - pixelsPerTexel / 2, cellW * 4 + tolerance);
        // Glyphs are not scaled vertically, so half a texel is half a pixel here. Cell (3, 4)
        // spans 38.4 to 51.2 across and 128 to 160 down.
        EXPECT_GE(topLeft.y + 0.5f, cellH * 4 - tolerance);
        EXPECT_LE(bottomRight.y - 0.5f, cellH * 5 + tolerance);
    }
}

TEST_F(DisplayManagerTest, SameCharacterElsewhereIsTheSameGlyphMoved) {
    display().drawChar(Vector(3, 2), 'g', vq::White);
    display().drawChar(Vector(4, 2), 'M', vq::White);
    display().drawChar(Vector(7.5f, 9), 'g', vq::White);
    ASSERT_EQ(vq::detail::DisplayManagerAccess::vertexCount(display()), 36u);

    // From (3, 2) to (7.5, 9) is 4.5 columns and 7 rows, that is 57.6 and 224 pixels.
    const float dx = cellW * 4.5f;
    const float dy = cellH * 7;
    // Compares glyph vertices only, since backgrounds snap to whole pixels: theirs begin at 38 and
    // 96, which is 58 apart and not 57.6. The second 'g' follows two characters of twelve
    // vertices, hence the offset of 24.
    for (size_t i = 6; i < 12; ++i) {
        const vq::detail::ComposedVertex first =
            vq::detail::DisplayManagerAccess::vertexAt(display(), i);
        const vq::detail::ComposedVertex again =
            vq::detail::DisplayManagerAccess::vertexAt(display(), i + 24);
        EXPECT_NEAR(again.x - first.x, dx, tolerance);
        EXPECT_NEAR(again.y - first.y, dy, tolerance);
        EXPECT_EQ(again.u, first.u);
        EXPECT_EQ(again.v, first.v);
    }
    // A different character uses a different part of the glyph texture.
    EXPECT_NE(vq::detail::DisplayManagerAccess::vertexAt(display(), 18).u,
              vq::detail::DisplayManagerAccess::vertexAt(display(), 6).u);
}

// The expected count tells the outcomes apart: 0 for a character left out, 6 for a background
// alone, 12 for a background with a glyph.
struct CountCase {
    const char* name;
    Vector position;
    char ch;
    size_t vertices;
};

// Both ends of the range are inclusive: x from 0 to 115 and y from 0 to 30. Position (115, 30) is
// therefore still composed, although its cell starts where the grid ends, while 115.01 is left
// out.
TEST_F(DisplayManagerTest, VertexCountsFollowCharacterAndBounds) {
    const CountCase cases[] = {
        {"space", {5, 5}, ' ', 6},
        {"tab", {5, 5}, '\t', 6},
        {"line feed", {5, 5}, '\n', 6},
        {"letter", {5, 5}, 'A', 12},
        {"left of the window", {-1, 5}, 'A', 0},
        {"below the last row", {5, 31}, 'A', 0},
        {"just above the window", {5, -0.01f}, 'A', 0},
        {"just past the last column", {115.01f, 5}, 'A', 0},
        {"far corner itself", {115, 30}, 'A', 12},
        {"origin", {0, 0}, 'A', 12},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        vq::detail::DisplayManagerAccess::discardFrame(display());
        // A position out of bounds is no error: the call returns 0 and merely adds nothing, so the
        // vertex count is what reveals it.
        EXPECT_EQ(display().drawChar(c.position, c.ch, vq::White), 0);
        EXPECT_EQ(vq::detail::DisplayManagerAccess::vertexCount(display()), c.vertices);
    }
}

struct ColorCase {
    int32_t color;
    vq::Rgba expected;
};

// The custom colour is packed with red in the highest byte, so 0x11223344 unpacks to red 0x11 and
// alpha 0x44. Indices 12 and -1 have no table entry and both give the fallback colour.
TEST_F(DisplayManagerTest, GlyphColourComesFromTheTableWithFallbackAndCustom) {
    display().setCustomColor(0x11223344u);
    EXPECT_EQ(display().getCustomColor(), 0x11223344u);
    const ColorCase cases[] = {
        {vq::Black, {0, 0, 0, 255}},       {vq::Red, {255, 0, 0, 255}},
        {vq::Orange, {255, 158, 0, 255}},  {vq::Brown, {135, 95, 0, 255}},
        {vq::Purple, {128, 0, 128, 255}},  {vq::Cyan, {0, 255, 255, 255}},
        {vq::White, {255, 255, 255, 255}}, {vq::Custom, {0x11, 0x22, 0x33, 0x44}},
        {12, {157, 105, 46, 255}},         {-1, {157, 105, 46, 255}},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(c.color);
        vq::detail::DisplayManagerAccess::discardFrame(display());
        display().drawChar(Vector(1, 1), '#', c.color);
        ASSERT_EQ(vq::detail::DisplayManagerAccess::vertexCount(display()), 12u);
        // Vertex 0 is in the background, which stays opaque black whatever colour is asked for;
        // vertex 11 is in the glyph, which takes that colour.
        EXPECT_EQ(vq::detail::DisplayManagerAccess::vertexAt(display(), 0).color,
                  (vq::Rgba{0, 0, 0, 255}));
        EXPECT_EQ(vq::detail::DisplayManagerAccess::vertexAt(display(), 11).color, c.expected);
    }
}

// The cells are listed in drawing order, one per visible character; line feeds contribute none.
struct TextCase {
    const char* name;
    std::string text;
    Justification justification;
    Vector position;
    std::vector<Vector> cells;
};

// A centred line of n characters starts n / 2 columns before the position, rounded down: three at
// 10 start at 9, four at 57 start at 55. A right-justified line starts n columns before it, so
// "abc" at 10 fills 7 to 9 and stops short of the position. In the two-line case, lengths 2 and 4
// at column 20 start at 19 and 18.
TEST_F(DisplayManagerTest, TextLinesAreJustifiedOneByOne) {
    const TextCase cases[] = {
        {"center odd", "abc", Justification::Center, {10, 4}, {{9, 4}, {10, 4}, {11, 4}}},
        {"right", "abc", Justification::Right, {10, 4}, {{7, 4}, {8, 4}, {9, 4}}},
        {"left", "abc", Justification::Left, {10, 4}, {{10, 4}, {11, 4}, {12, 4}}},
        {"unknown is left", "ab", static_cast<Justification>(7), {10, 4}, {{10, 4}, {11, 4}}},
        {"center five",
         "abcde",
         Justification::Center,
         {57, 1},
         {{55, 1}, {56, 1}, {57, 1}, {58, 1}, {59, 1}}},
        {"center four",
         "abcd",
         Justification::Center,
         {57, 1},
         {{55, 1}, {56, 1}, {57, 1}, {58, 1}}},
        {"two lines centred each",
         "ab\ncdef",
         Justification::Center,
         {20, 3},
         {{19, 3}, {20, 3}, {18, 4}, {19, 4}, {20, 4}, {21, 4}}},
        {"empty line keeps its row", "a\n\nb", Justification::Left, {2, 2}, {{2, 2}, {2, 4}}},
        {"trailing line feed adds nothing", "ab\n", Justification::Right, {5, 0}, {{3, 0}, {4, 0}}},
        {"empty text", "", Justification::Left, {5, 5}, {}},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        vq::detail::DisplayManagerAccess::discardFrame(display());
        EXPECT_EQ(display().drawText(c.position, c.text, c.justification, vq::White), 0);
        const std::vector<Vector> cells = glyphCells();
        // Has to be fatal, because the loop indexes the expected cells by the number of cells
        // actually drawn.
        ASSERT_EQ(cells.size(), c.cells.size());
        for (size_t i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(cells[i], c.cells[i])
                << "character " << i << " at (" << cells[i].x << ", " << cells[i].y << ")";
        }
    }
}

TEST_F(DisplayManagerTest, SpacesInTextPaintBackgroundOnly) {
    EXPECT_EQ(display().drawText(Vector(0, 0), "a  b", Justification::Left, vq::White), 0);
    ASSERT_EQ(vq::detail::DisplayManagerAccess::vertexCount(display()), 12u + 6u + 6u + 12u);
    // The 'a' occupies vertices 0 to 11, so the two spaces begin at 12 and 18 and the 'b' at 24.
    EXPECT_EQ(cellOfBackground(12), Vector(1, 0));
    EXPECT_EQ(cellOfBackground(18), Vector(2, 0));
    EXPECT_EQ(cellOfBackground(24), Vector(3, 0));
}

TEST_F(DisplayManagerTest, TextReportsTheLastCharacterResult) {
    // Every character lies outside the window: each drawChar returns 0 and draws nothing.
    EXPECT_EQ(display().drawText(Vector(-10, 2), "abc", Justification::Left, vq::White), 0);
    EXPECT_EQ(vq::detail::DisplayManagerAccess::vertexCount(display()), 0u);
    // TearDown will call shutDown again on the display stopped here, so a repeated shut-down has
    // to be harmless.
    display().shutDown();
    EXPECT_EQ(display().drawText(Vector(1, 2), "abc", Justification::Left, vq::White), -1);
}

// The shown cell is compared only when the character is expected to be drawn, so a case that is
// left out can keep it empty.
struct CameraCase {
    const char* name;
    bool viewRelative;
    Vector position;
    bool drawn;
    Vector shownAt;
};

TEST_F(DisplayManagerTest, ViewRelativeCharactersAreShiftedByTheCurrentView) {
    // Without a view nothing moves, relative or not.
    for (bool relative : {true, false}) {
        vq::detail::DisplayManagerAccess::discardFrame(display());
        display().setViewRelative(relative);
        display().drawChar(Vector(10, 5), 'x', vq::White);
        ASSERT_EQ(vq::detail::DisplayManagerAccess::vertexCount(display()), 12u);
        EXPECT_EQ(cellOfBackground(0), Vector(10, 5));
    }

    // From here on the view's (20, 0) is subtracted from relative positions: (30, 5) shows at (10,
    // 5), while (10, 5) becomes (-10, 5) and is left out. This must follow the loop above, which
    // needs a camera without a view.
    ASSERT_EQ(vq::CameraManager::getInstance().addView("main", Vector(20, 0)), 0);
    const CameraCase cases[] = {
        {"relative inside the view", true, {30, 5}, true, {10, 5}},
        {"relative left of the view", true, {10, 5}, false, {}},
        {"fixed stays in its cell", false, {30, 5}, true, {30, 5}},
    };
    for (const CameraCase& c : cases) {
        SCOPED_TRACE(c.name);
        vq::detail::DisplayManagerAccess::discardFrame(display());
        display().setViewRelative(c.viewRelative);
        EXPECT_EQ(display().drawChar(c.position, 'x', vq::White), 0);
        ASSERT_EQ(vq::detail::DisplayManagerAccess::vertexCount(display()), c.drawn ? 12u : 0u);
        if (c.drawn) {
            EXPECT_EQ(cellOfBackground(0), c.shownAt);
        }
    }
}

TEST_F(DisplayManagerTest, SwapShowsTheFrameAndStartsAnEmptyOne) {
    // Swapping before anything was drawn succeeds too; an empty frame is not an error.
    EXPECT_EQ(display().swapBuffers(), 0);
    display().drawText(Vector(0, 0), "frame one", Justification::Left, vq::Green);
    EXPECT_GT(vq::detail::DisplayManagerAccess::vertexCount(display()), 0u);
    EXPECT_EQ(display().swapBuffers(), 0);
    EXPECT_EQ(vq::detail::DisplayManagerAccess::vertexCount(display()), 0u);
    // Only blanks: the frame still draws with the glyph texture of the one size.
    display().drawText(Vector(0, 0), "   ", Justification::Left, vq::Green);
    EXPECT_EQ(display().swapBuffers(), 0);
    EXPECT_EQ(vq::detail::DisplayManagerAccess::vertexCount(display()), 0u);
}

// Uses no fixture, since its SetUp insists on a successful start. The camera is started first so
// that the font is the one thing that can fail, and the file name is set before startUp, which is
// where it is opened.
TEST(DisplayManagerFont, MissingFontClosesTheWindowAndSaysWhy) {
    auto& camera = vq::CameraManager::getInstance();
    ASSERT_EQ(camera.startUp(), 0);
    display().setFontFile("no-such-font.ttf");
    EXPECT_EQ(display().startUp(), -1);
    EXPECT_FALSE(display().isStarted());
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(display().getColumns(), -1);
    EXPECT_EQ(display().getFailureReason(), "could not open the font file \"no-such-font.ttf\"");

    // The failure leaves nothing behind: with the font back the display starts normally.
    display().setFontFile(DisplayManager::defaultFontFile);
    EXPECT_EQ(display().startUp(), 0);
    EXPECT_TRUE(display().getFailureReason().empty());
    display().shutDown();
    camera.shutDown();
}

} // namespace

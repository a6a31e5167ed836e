/*
 * Exercises animation stepping and the drawing of frames as composed vertices. The stepping tests
 * build small sprites in memory, draw an animation repeatedly and read its index and slowdown
 * count around each draw, with no display started by them. The drawing tests start the shared
 * display manager, discard whatever is already composed, draw, and then decode the vertices back
 * into cells and colours. Vertices pile up from one draw to the next, so each measured draw must
 * follow a discard.
 */
#include "engine/resources/Animation.hpp"
#include "engine/display/Color.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/display/detail/DisplayManagerAccess.hpp"
#include "engine/resources/Frame.hpp"
#include "engine/resources/Sprite.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A sprite of one-character frames "a", "b", "c", ... as the loader would build it.
vq::Sprite makeSprite(int32_t frameCount, int32_t slowdown) {
    // The constructor argument is the capacity that addFrame enforces, so it has to match the
    // number of frames added below.
    vq::Sprite sprite(frameCount);
    sprite.width = 1;
    sprite.height = 1;
    sprite.slowdown = slowdown;
    sprite.color = vq::White;
    for (int32_t i = 0; i < frameCount; ++i) {
        // The letter follows from the index, so a count of 3 gives "a", "b" and "c"; counts above
        // 26 would run past "z".
        sprite.addFrame(vq::Frame(1, 1, std::string(1, static_cast<char>('a' + i))));
    }
    return sprite;
}

// A refused frame must leave both the counter and the vector as they were, which is why both are
// checked after the third add.
TEST(SpriteTest, HoldsNoMoreFramesThanDeclared) {
    vq::Sprite sprite(2);
    EXPECT_EQ(sprite.color, -1);
    EXPECT_EQ(sprite.addFrame(vq::Frame(1, 1, "a")), 0);
    EXPECT_EQ(sprite.addFrame(vq::Frame(1, 1, "b")), 0);
    EXPECT_EQ(sprite.addFrame(vq::Frame(1, 1, "c")), -1);
    EXPECT_EQ(sprite.frameCount, 2);
    EXPECT_EQ(sprite.frames.size(), 2u);
}

// The display is not needed for stepping: a frame drawn while it is stopped still counts.
TEST(AnimationTest, StepsThroughFramesAtTheSpritesPace) {
    struct Case {
        int32_t frames;
        int32_t slowdown;
        std::vector<int32_t> indexes;
    };
    // A slowdown of 2 holds each frame for two draws before moving on, and the index wraps to 0
    // after the last frame. Slowdowns 0 and 1 both advance on each draw, and a single frame wraps
    // onto itself.
    const Case cases[] = {
        {3, 2, {0, 0, 1, 1, 2, 2, 0, 0}}, {3, 1, {0, 1, 2, 0, 1}}, {3, 0, {0, 1, 2, 0, 1}},
        {2, 3, {0, 0, 0, 1, 1, 1, 0}},    {1, 2, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("frames " + std::to_string(c.frames) + " slowdown " +
                     std::to_string(c.slowdown));
        const vq::Sprite sprite = makeSprite(c.frames, c.slowdown);
        vq::Animation animation(&sprite);
        std::vector<int32_t> seen;
        for (size_t i = 0; i < c.indexes.size(); ++i) {
            // The index is read before the draw because the draw may advance it. For 3 frames at
            // slowdown 2 the reads are 0, 0, 1, 1, 2, 2, 0, 0.
            seen.push_back(animation.getIndex());
            EXPECT_EQ(animation.draw(vq::Vector(5, 5)), 0);
        }
        EXPECT_EQ(seen, c.indexes);
    }
}

// With a count of -1 a draw still succeeds but touches neither the index nor the count, so the
// freeze lasts over repeated draws.
TEST(AnimationTest, MinusOneSlowdownCountFreezesTheFrame) {
    const vq::Sprite sprite = makeSprite(3, 1);
    vq::Animation animation(&sprite);
    animation.setIndex(1);
    animation.setSlowdownCount(-1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(animation.draw(vq::Vector(5, 5)), 0);
        EXPECT_EQ(animation.getIndex(), 1);
        EXPECT_EQ(animation.getSlowdownCount(), -1);
    }
}

TEST(AnimationTest, NothingToDrawGivesMinusOne) {
    vq::Animation empty;
    EXPECT_EQ(empty.getName(), "undefined_anim");
    EXPECT_EQ(empty.draw(vq::Vector(5, 5)), -1);
    EXPECT_EQ(empty.getIndex(), 0);

    const vq::Sprite sprite = makeSprite(3, 1);
    // The valid indexes are 0 to 2 here, so these are one below, one past the end and far past it.
    for (int32_t index : {-1, 3, 40}) {
        vq::Animation animation(&sprite);
        animation.setIndex(index);
        EXPECT_EQ(animation.draw(vq::Vector(5, 5)), -1) << "index " << index;
    }
    EXPECT_EQ(vq::Frame(1, 1, "").draw(vq::Vector(5, 5), vq::White, 0), -1);
}

// One composed character: its cell (from the background rectangle) and whether a glyph follows.
struct DrawnCell {
    int32_t column;
    int32_t row;
    bool glyph;
    // Lets EXPECT_EQ compare whole vectors of cells, order included.
    bool operator==(const DrawnCell&) const = default;
};

// GoogleTest uses this to print mismatching cells, for example "(9, 5, glyph)" or "(10, 5)".
std::ostream& operator<<(std::ostream& out, const DrawnCell& cell) {
    return out << "(" << cell.column << ", " << cell.row << (cell.glyph ? ", glyph)" : ")");
}

class FrameDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running against a display that did not
        // start.
        ASSERT_EQ(display.startUp(), 0) << display.getFailureReason();
        vq::detail::DisplayManagerAccess::discardFrame(display);
    }
    void TearDown() override { display.shutDown(); }

    // Decodes the composed vertices: each character is a black background rectangle at its
    // cell, followed by a coloured glyph rectangle unless it was a blank.
    std::vector<DrawnCell> drawnCells() const {
        std::vector<DrawnCell> cells;
        const vq::Rgba black{0, 0, 0, 255};
        size_t i = 0;
        while (i < vq::detail::DisplayManagerAccess::vertexCount(display)) {
            const vq::detail::ComposedVertex corner =
                vq::detail::DisplayManagerAccess::vertexAt(display, i);
            EXPECT_EQ(corner.color, black) << "vertex " << i;
            // The rectangle's corner lies a tenth of a character width left of its cell and a
            // fifth of a height above it. Adding that back before dividing gives a near-whole
            // number, which lround then settles: a corner at 8.9 widths gives column 9.
            const float column = (corner.x + display.charWidth() / 10) / display.charWidth();
            const float row = (corner.y + display.charHeight() / 5) / display.charHeight();
            // A rectangle takes six vertices, so the one six further on starts the next rectangle.
            // If it is not black it is this cell's glyph; black means the next cell's background.
            // A glyph drawn in black would be misread, so these tests use other colours.
            const bool glyph =
                i + 6 < vq::detail::DisplayManagerAccess::vertexCount(display) &&
                !(vq::detail::DisplayManagerAccess::vertexAt(display, i + 6).color == black);
            cells.push_back({static_cast<int32_t>(std::lround(column)),
                             static_cast<int32_t>(std::lround(row)), glyph});
            i += glyph ? 12 : 6;
        }
        return cells;
    }

    vq::DisplayManager& display = vq::DisplayManager::getInstance();
};

TEST_F(FrameDrawingTest, FrameIsCentredAndSkipsTheTransparencyCharacter) {
    struct Case {
        const char* name;
        vq::Frame frame;
        char transparency;
        std::vector<DrawnCell> cells;
    };
    // Frames are drawn at (10, 5), and the expected first cell is that position less half the size
    // in whole numbers: width 2 or 3 starts at column 9, width 1 at column 10. Even sizes
    // therefore lean left and up. A frame whose characters are all transparent still succeeds,
    // with no cells.
    const Case cases[] = {
        {"two wide", vq::Frame(2, 1, "ab"), 0, {{9, 5, true}, {10, 5, true}}},
        {"two wide, a transparent", vq::Frame(2, 1, "ab"), 'a', {{10, 5, true}}},
        {"one wide", vq::Frame(1, 1, "a"), 0, {{10, 5, true}}},
        {"three wide", vq::Frame(3, 1, "abc"), 0, {{9, 5, true}, {10, 5, true}, {11, 5, true}}},
        {"three high", vq::Frame(1, 3, "abc"), 0, {{10, 4, true}, {10, 5, true}, {10, 6, true}}},
        {"two high", vq::Frame(1, 2, "ab"), 0, {{10, 4, true}, {10, 5, true}}},
        {"three by two",
         vq::Frame(3, 2, "abcdef"),
         0,
         {{9, 4, true}, {10, 4, true}, {11, 4, true}, {9, 5, true}, {10, 5, true}, {11, 5, true}}},
        {"space blanks its cell",
         vq::Frame(3, 1, "a b"),
         0,
         {{9, 5, true}, {10, 5, false}, {11, 5, true}}},
        {"transparent space", vq::Frame(3, 1, "a b"), ' ', {{9, 5, true}, {11, 5, true}}},
        {"all transparent", vq::Frame(2, 1, "aa"), 'a', {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vq::detail::DisplayManagerAccess::discardFrame(display);
        EXPECT_EQ(c.frame.draw(vq::Vector(10, 5), vq::White, c.transparency), 0);
        EXPECT_EQ(drawnCells(), c.cells);
    }
}

TEST_F(FrameDrawingTest, GlyphsTakeTheSpritesColourAndCustomColourIsRestored) {
    vq::Sprite sprite = makeSprite(1, 0);
    sprite.color = vq::Custom;
    sprite.customColor = 0x11223344u;
    // Differs from the sprite's own custom colour, so a draw that left its colour behind in the
    // display would show up below.
    display.setCustomColor(0xAABBCCFFu);

    vq::Animation animation(&sprite);
    ASSERT_EQ(animation.draw(vq::Vector(10, 5)), 0);
    ASSERT_EQ(vq::detail::DisplayManagerAccess::vertexCount(display), 12u);
    // Vertex 6 is the first of the glyph, after the six of the background. The colour's bytes run
    // red, green, blue, alpha from the highest down.
    EXPECT_EQ(vq::detail::DisplayManagerAccess::vertexAt(display, 6).color,
              (vq::Rgba{0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ(display.getCustomColor(), 0xAABBCCFFu);

    // The same animation must pick up this change, so the colour has to be taken from the sprite
    // at draw time.
    sprite.color = vq::Green;
    vq::detail::DisplayManagerAccess::discardFrame(display);
    ASSERT_EQ(animation.draw(vq::Vector(10, 5)), 0);
    ASSERT_EQ(vq::detail::DisplayManagerAccess::vertexCount(display), 12u);
    EXPECT_EQ(vq::detail::DisplayManagerAccess::vertexAt(display, 6).color,
              (vq::Rgba{0, 255, 0, 255}));
}

} // namespace

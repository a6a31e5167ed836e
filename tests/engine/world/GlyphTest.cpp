/*
 * Checks that an object showing a single character draws and collides as one showing a 1 x 1
 * sprite does. Drawing is compared by composing the world into the display's vertex buffer,
 * copying the vertices out and emptying the buffer, once per look. Collisions are compared by
 * sending a solid mover at a wall of either look and reading return codes, positions and the
 * journal the probes share. The display and the resource manager must both run before a test body
 * starts, since sprites load through one and are composed through the other.
 */
#include "WorldTestSupport.hpp"

#include "engine/display/detail/DisplayManagerAccess.hpp"

#include <vector>

namespace {

using worldtest::countOf;
using worldtest::Probe;
using worldtest::SpriteFiles;
using worldtest::WorldFixture;

// A glyph stands in for a 1 x 1 sprite: the same pixels and the same collisions, without a file.
class GlyphTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        ASSERT_EQ(display().startUp(), 0) << "needs an X display and vq-font.ttf";
        ASSERT_EQ(vq::ResourceManager::getInstance().startUp(), 0);
        // Leaves the vertex buffer empty, so the first drawnFrame() holds only what the world
        // drew.
        vq::detail::DisplayManagerAccess::discardFrame(display());
    }
    // The world is torn down while both managers still run; they then stop in the reverse of their
    // start order.
    void TearDown() override {
        WorldFixture::TearDown();
        vq::ResourceManager::getInstance().shutDown();
        display().shutDown();
    }
    static vq::DisplayManager& display() { return vq::DisplayManager::getInstance(); }

    // Everything the world's drawing composed, then a fresh frame.
    std::vector<vq::detail::ComposedVertex> drawnFrame() {
        world().draw();
        std::vector<vq::detail::ComposedVertex> vertices;
        for (size_t i = 0; i < vq::detail::DisplayManagerAccess::vertexCount(display()); ++i) {
            vertices.push_back(vq::detail::DisplayManagerAccess::vertexAt(display(), i));
        }
        vq::detail::DisplayManagerAccess::discardFrame(display());
        return vertices;
    }

    SpriteFiles files;
};

TEST_F(GlyphTest, DrawsExactlyAsAOneCellSpriteDoes) {
    ASSERT_EQ(files.load("x", {"x"}, "cyan"), 0);
    auto* sprited = new Probe;
    sprited->setPosition(vq::Vector(30.0f, 10.0f));
    ASSERT_EQ(sprited->setSprite("x"), 0);
    const std::vector<vq::detail::ComposedVertex> bySprite = drawnFrame();
    // Two empty frames would compare equal, so the reference must hold something.
    ASSERT_FALSE(bySprite.empty());
    ASSERT_EQ(world().markForDelete(sprited), 0);
    // Deletion waits for this update; without it the sprite's object would still be drawn along
    // with the glyph's and the vertex counts would differ.
    world().update();

    auto* glyph = new Probe;
    glyph->setPosition(vq::Vector(30.0f, 10.0f));
    ASSERT_EQ(glyph->setGlyph('x', vq::Cyan), 0);
    const std::vector<vq::detail::ComposedVertex> byGlyph = drawnFrame();
    ASSERT_EQ(byGlyph.size(), bySprite.size());
    for (size_t i = 0; i < byGlyph.size(); ++i) {
        EXPECT_EQ(byGlyph[i].x, bySprite[i].x) << "vertex " << i;
        EXPECT_EQ(byGlyph[i].y, bySprite[i].y) << "vertex " << i;
        EXPECT_EQ(byGlyph[i].color, bySprite[i].color) << "vertex " << i;
        EXPECT_EQ(byGlyph[i].u, bySprite[i].u) << "vertex " << i;
        EXPECT_EQ(byGlyph[i].v, bySprite[i].v) << "vertex " << i;
    }
    EXPECT_EQ(glyph->getBox().getCorner(), vq::Vector(0.0f, 0.0f));
    EXPECT_EQ(glyph->getBox().getWidth(), 1.0f);
    EXPECT_EQ(glyph->getBox().getHeight(), 1.0f);

    glyph->setVisible(false);
    EXPECT_TRUE(drawnFrame().empty());
}

TEST_F(GlyphTest, CollidesInItsCellAsAOneCellSpriteDoes) {
    ASSERT_EQ(files.load("wall", {"#"}), 0);
    // Two rows alike but for how the obstacle got its look; the glyph's object was a sprite's
    // before, so a glyph also replaces a sprite's box.
    for (const bool glyph : {false, true}) {
        // The first pass's wall and mover stay in the world, so the second pass works ten rows
        // away from them.
        const float row = glyph ? 20.0f : 10.0f;
        auto* wall = new Probe(&journal);
        wall->setSolidness(vq::Solidness::Solid);
        wall->setPosition(vq::Vector(12.0f, row));
        ASSERT_EQ(wall->setSprite("wall"), 0);
        if (glyph) {
            ASSERT_EQ(wall->setGlyph('#', vq::White), 0);
        }
        auto* mover = new Probe(&journal);
        mover->setSolidness(vq::Solidness::Solid);
        mover->setPosition(vq::Vector(10.0f, row));
        ASSERT_EQ(mover->setGlyph('@', vq::Yellow), 0);

        EXPECT_EQ(world().moveObject(mover, vq::Vector(11.0f, row)), 0) << "glyph " << glyph;
        // The wall covers columns 12 to 13. At 11 the mover ends exactly at 12 and passes; at 12
        // the boxes overlap, so the move fails and the mover keeps column 11.
        EXPECT_EQ(world().moveObject(mover, vq::Vector(12.0f, row)), -1) << "glyph " << glyph;
        EXPECT_EQ(mover->getPosition(), vq::Vector(11.0f, row)) << "glyph " << glyph;
        EXPECT_EQ(countOf(journal, wall->getId(), vq::collisionEvent), 1) << "glyph " << glyph;
        // A neighbour's cell only touches the glyph's box: not a collision.
        EXPECT_EQ(world().collisionsAt(mover, vq::Vector(11.0f, row)).count(), 0);
        EXPECT_EQ(world().collisionsAt(mover, vq::Vector(12.0f, row)).count(), 1);
    }
}

TEST_F(GlyphTest, ControlCharactersAreRefusedAndASpriteTakesOver) {
    ASSERT_EQ(files.load("wide", {"<->"}), 0);
    auto* object = new Probe;
    ASSERT_EQ(object->setGlyph('o', vq::Red), 0);
    const size_t oneCell = drawnFrame().size();
    ASSERT_GT(oneCell, 0U);
    // Refusal is whole: neither the character nor the green passed with it replaces the earlier
    // red 'o'.
    for (const char bad : {'\0', '\n', '\t', '\x1f', '\x7f'}) {
        EXPECT_EQ(object->setGlyph(bad, vq::Green), -1) << static_cast<int>(bad);
    }
    EXPECT_EQ(object->getGlyph(), 'o');
    EXPECT_EQ(object->getGlyphColor(), vq::Red);

    ASSERT_EQ(object->setSprite("wide"), 0);
    EXPECT_EQ(object->getGlyph(), 0);
    EXPECT_EQ(object->getBox().getWidth(), 3.0f);
    EXPECT_GT(drawnFrame().size(), oneCell); // the sprite's three cells, no longer the glyph
}

} // namespace

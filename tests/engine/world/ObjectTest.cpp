/*
 * Covers a single object's life: its defaults, its id, its entry into the world, its removal, and
 * how a sprite gives it a box and a picture. Objects created with new while the world runs
 * register themselves and belong to it, so the tests do not delete them; markForDelete() followed
 * by update() does. The fixtures build on one another, the world first, then the resource manager
 * for sprites, then the display, and drawing is judged by the vertices left in the display's
 * buffer.
 */
#include "WorldTestSupport.hpp"

#include "engine/display/detail/CanvasPlacement.hpp"
#include "engine/display/detail/DisplayManagerAccess.hpp"
#include "engine/events/EventStep.hpp"
#include "engine/resources/Sprite.hpp"

#include <memory>
#include <ostream>

namespace {

using worldtest::Probe;
using worldtest::SpriteFiles;
using worldtest::WorldFixture;

using ObjectTest = WorldFixture;

TEST_F(ObjectTest, NewObjectHasDefaultsAndJoinsTheWorld) {
    auto* object = new vq::Object;
    EXPECT_EQ(object->getType(), "object");
    EXPECT_EQ(object->getPosition(), vq::Vector(0.0f, 0.0f));
    EXPECT_TRUE(object->isVisible());
    EXPECT_EQ(object->getAltitude(), 2);
    EXPECT_EQ(object->getDirection(), vq::Vector(0.0f, 0.0f));
    EXPECT_EQ(object->getSpeed(), 0.0f);
    EXPECT_EQ(object->getSolidness(), vq::Solidness::Soft);
    EXPECT_FALSE(object->getNoSoft());
    EXPECT_TRUE(object->isViewRelative());
    EXPECT_EQ(object->getAnimation().getSprite(), nullptr);
    EXPECT_EQ(object->getAnimation().getName(), "undefined_anim");
    EXPECT_EQ(object->getAnimation().getIndex(), 0);
    EXPECT_EQ(object->getAnimation().getSlowdownCount(), 0);
    EXPECT_EQ(object->getBox().getCorner(), vq::Vector(0.0f, 0.0f));
    EXPECT_EQ(object->getBox().getWidth(), 0.0f);
    EXPECT_EQ(object->getBox().getHeight(), 0.0f);
    EXPECT_EQ(object->eventHandler(vq::EventStep(0)), 0);

    // The constructor has already added the object; nothing here inserts it.
    EXPECT_EQ(world().objectCount(), 1);
    EXPECT_TRUE(world().allObjects().contains(object));
}

TEST_F(ObjectTest, IdsCountUpAndAreNeverReused) {
    auto* first = new vq::Object;
    auto* second = new vq::Object;
    // Ids are compared with each other, not with fixed numbers, so the test does not depend on
    // where the counter stands. Deleting the second object does not give its id back: the third
    // gets the next one.
    EXPECT_EQ(second->getId(), first->getId() + 1);
    const int64_t secondId = second->getId();
    ASSERT_EQ(world().markForDelete(second), 0);
    world().update();
    auto* third = new vq::Object;
    EXPECT_EQ(third->getId(), secondId + 1);
}

TEST(ObjectWithoutWorld, IsNotInTheWorldAndBelongsToItsCreator) {
    // A running world would own the object as well, and the unique_ptr would then destroy it a
    // second time. Starting the world later does not adopt it, hence the count of 0.
    ASSERT_FALSE(vq::WorldManager::getInstance().isStarted());
    auto object = std::make_unique<vq::Object>();
    ASSERT_EQ(vq::WorldManager::getInstance().startUp(), 0);
    EXPECT_EQ(vq::WorldManager::getInstance().objectCount(), 0);
    vq::WorldManager::getInstance().shutDown();
    // The creator's unique_ptr destroys it; the stopped world is not touched.
}

TEST_F(ObjectTest, DestroyedObjectLeavesWorldAndEverySubscription) {
    auto& events = vq::EventManager::getInstance();
    std::vector<worldtest::Received> seen;
    auto* leaving = new Probe(&seen);
    auto* staying = new Probe(&seen);
    for (Probe* probe : {leaving, staying}) {
        ASSERT_EQ(events.subscribe(probe, vq::stepEvent), 0);
        ASSERT_EQ(events.subscribe(probe, "test::other"), 0);
    }
    ASSERT_EQ(world().markForDelete(leaving), 0);
    world().update();

    EXPECT_EQ(world().objectCount(), 1);
    EXPECT_EQ(events.subscriberCount(vq::stepEvent), 1);
    EXPECT_EQ(events.subscriberCount("test::other"), 1);
    // dispatch() returns how many objects were told. A subscription left behind would here reach a
    // deleted object.
    EXPECT_EQ(events.dispatch(vq::EventStep(1)), 1);
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen.front().receiver, staying->getId());
}

// Sprites come from files loaded through the resource manager.
class ObjectSpriteTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        ASSERT_EQ(vq::ResourceManager::getInstance().startUp(), 0);
    }
    // The world is torn down first, because an object's animation points at the resource manager's
    // own sprite.
    void TearDown() override {
        WorldFixture::TearDown();
        vq::ResourceManager::getInstance().shutDown();
    }
    SpriteFiles files;
};

struct BoxCase {
    int width;
    int height;
    // An offset from the position, not a world coordinate: half the size rounded down and negated,
    // so width 5 gives -2 and width 1 gives 0. The box thus stays on whole cells.
    float cornerX;
    float cornerY;
};

// Keeps test names readable in listings.
void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height;
}

class SpriteBoxTest : public ObjectSpriteTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(SpriteBoxTest, BoxIsCentredOnThePosition) {
    const BoxCase& c = GetParam();
    ASSERT_EQ(files.load("shape", std::vector<std::string>(static_cast<size_t>(c.height),
                                                           std::string(c.width, 'x'))),
              0);
    auto* object = new vq::Object;
    object->setPosition(vq::Vector(20.0f, 7.0f));
    // Index and count start non-zero so that the checks below prove setSprite() resets both.
    object->getAnimation().setIndex(3);
    object->getAnimation().setSlowdownCount(5);

    ASSERT_EQ(object->setSprite("shape"), 0);
    const vq::Box& box = object->getBox();
    EXPECT_EQ(box.getCorner(), vq::Vector(c.cornerX, c.cornerY));
    EXPECT_EQ(box.getWidth(), static_cast<float>(c.width));
    EXPECT_EQ(box.getHeight(), static_cast<float>(c.height));
    const vq::Animation& animation = object->getAnimation();
    EXPECT_EQ(animation.getSprite(), vq::ResourceManager::getInstance().getSprite("shape"));
    EXPECT_EQ(animation.getIndex(), 0);
    EXPECT_EQ(animation.getSlowdownCount(), 0);
    EXPECT_EQ(animation.getName(), "undefined_anim");
}

INSTANTIATE_TEST_SUITE_P(Sizes, SpriteBoxTest,
                         ::testing::Values(BoxCase{1, 1, 0.0f, 0.0f}, BoxCase{2, 1, -1.0f, 0.0f},
                                           BoxCase{4, 1, -2.0f, 0.0f}, BoxCase{3, 3, -1.0f, -1.0f},
                                           BoxCase{5, 2, -2.0f, -1.0f}));

TEST_F(ObjectSpriteTest, UnknownLabelChangesNothing) {
    ASSERT_EQ(files.load("Owl", {"ab"}), 0);
    auto* object = new vq::Object;
    ASSERT_EQ(object->setSprite("Owl"), 0);
    // A successful setSprite() would put the index back to 0, so finding 1 afterwards shows that a
    // failed lookup touched nothing. Labels must match exactly, including case and trailing
    // blanks.
    object->getAnimation().setIndex(1);

    for (const char* label : {"owl", "Owl ", "Ow", ""}) {
        EXPECT_EQ(object->setSprite(label), -1) << label;
    }
    EXPECT_EQ(object->getAnimation().getSprite(),
              vq::ResourceManager::getInstance().getSprite("Owl"));
    EXPECT_EQ(object->getAnimation().getIndex(), 1);
    EXPECT_EQ(object->getBox().getCorner(), vq::Vector(-1.0f, 0.0f));
    EXPECT_EQ(object->getBox().getWidth(), 2.0f);
}

TEST_F(ObjectSpriteTest, StoppedResourceManagerRefuses) {
    ASSERT_EQ(files.load("Owl", {"ab"}), 0);
    // Stopping the manager makes its sprites unavailable, and the refused object keeps the state
    // of a new one. TearDown() then stops the manager a second time.
    vq::ResourceManager::getInstance().shutDown();
    auto* object = new vq::Object;
    EXPECT_EQ(object->setSprite("Owl"), -1);
    EXPECT_EQ(object->getAnimation().getSprite(), nullptr);
    EXPECT_EQ(object->getBox().getWidth(), 0.0f);
}

// Drawing goes through a real window under a virtual X display.
class ObjectDrawTest : public ObjectSpriteTest {
protected:
    void SetUp() override {
        ObjectSpriteTest::SetUp();
        ASSERT_EQ(display().startUp(), 0) << "needs an X display and vq-font.ttf";
        // The vertex count has to start from 0, as the tests compare it with exact totals.
        vq::detail::DisplayManagerAccess::discardFrame(display());
    }
    void TearDown() override {
        display().shutDown();
        ObjectSpriteTest::TearDown();
    }
    static vq::DisplayManager& display() { return vq::DisplayManager::getInstance(); }

    // Left edge of the background of the character composed n-th in this frame.
    static float cellLeft(size_t n, size_t verticesPerChar) {
        return vq::detail::DisplayManagerAccess::vertexAt(display(), n * verticesPerChar).x;
    }
};

// Each character composes 12 vertices: the first six are its background, the next six its glyph,
// so offset 6 is where the glyph's colour can be read.
constexpr size_t glyphVertices = 12;

TEST_F(ObjectDrawTest, ObjectWithoutSpriteShowsCentredPlaceholder) {
    auto* object = new vq::Object;
    object->setPosition(vq::Vector(10.0f, 5.0f));
    EXPECT_EQ(object->draw(), 0);

    ASSERT_EQ(vq::detail::DisplayManagerAccess::vertexCount(display()), 4 * glyphVertices);
    // "<UO>" is four wide, so centring on column 10 starts it at column 8.
    const float cellWidth = display().charWidth();
    for (size_t n = 0; n < 4; ++n) {
        // A cell's background begins on the whole pixel at its left edge.
        EXPECT_EQ(cellLeft(n, glyphVertices),
                  vq::detail::pixelEdge(cellWidth * (8.0f + static_cast<float>(n)),
                                        display().getScale()));
        // The glyph half of every character carries the fallback colour.
        EXPECT_EQ(
            vq::detail::DisplayManagerAccess::vertexAt(display(), n * glyphVertices + 6).color,
            vq::fallbackRgba);
    }
}

TEST_F(ObjectDrawTest, SpriteIsDrawnInsteadOfPlaceholder) {
    ASSERT_EQ(files.load("pair", {"ab"}, "green"), 0);
    auto* object = new vq::Object;
    object->setPosition(vq::Vector(10.0f, 5.0f));
    ASSERT_EQ(object->setSprite("pair"), 0);
    EXPECT_EQ(object->draw(), 0);
    // Two characters give 24 vertices; the placeholder would give 48.
    ASSERT_EQ(vq::detail::DisplayManagerAccess::vertexCount(display()), 2 * glyphVertices);
    EXPECT_EQ(vq::detail::DisplayManagerAccess::vertexAt(display(), 6).color,
              vq::rgbaOf(vq::Green, {}));
}

TEST_F(ObjectDrawTest, FrameIndexOutsideTheSpriteFallsBackToPlaceholder) {
    ASSERT_EQ(files.load("pair", {"ab"}), 0);
    auto* object = new vq::Object;
    object->setPosition(vq::Vector(10.0f, 5.0f));
    ASSERT_EQ(object->setSprite("pair"), 0);
    // The setter accepts the index and draw() decides: the sprite has no frame 4, so the
    // placeholder's 48 vertices appear instead of the sprite's 24.
    object->getAnimation().setIndex(4);
    object->draw();
    EXPECT_EQ(vq::detail::DisplayManagerAccess::vertexCount(display()), 4 * glyphVertices);
}

TEST_F(ObjectDrawTest, InvisibleObjectDrawsNothing) {
    auto* object = new vq::Object;
    object->setVisible(false);
    // Being hidden counts as success, unlike a stopped display, which gives -1.
    EXPECT_EQ(object->draw(), 0);
    EXPECT_EQ(vq::detail::DisplayManagerAccess::vertexCount(display()), 0U);
}

TEST_F(ObjectDrawTest, PlaceholderReportsTheStoppedDisplay) {
    // The object is created after the stop, while the world still runs; only the drawing fails.
    display().shutDown();
    auto* object = new vq::Object;
    EXPECT_EQ(object->draw(), -1);
}

} // namespace

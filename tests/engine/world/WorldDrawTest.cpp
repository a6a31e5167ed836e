/*
 * Checks the order in which the world draws its objects, which ones it skips, and how it decides
 * that an object is in view. The draw order tests leave the display stopped and record ids through
 * the probes' draw hooks, while the display tests start a real window and read back the vertices a
 * draw produced. A probe made with plain `new` joins the running world, which destroys it at
 * shutdown, so no test deletes one itself.
 */
#include "WorldTestSupport.hpp"

#include "engine/display/detail/DisplayManagerAccess.hpp"
#include "engine/events/EventCameraOut.hpp"
#include "engine/events/EventOut.hpp"

#include <algorithm>
#include <ostream>
#include <utility>

namespace {

using worldtest::countOf;
using worldtest::Probe;
using worldtest::SpriteFiles;
using worldtest::WorldFixture;

using WorldDrawOrderTest = WorldFixture;

// For these altitudes the probes must be drawn in the order second, seventh, fifth, first, fourth,
// sixth, third, eighth: lowest layer first, and creation order inside a layer.
TEST_F(WorldDrawOrderTest, LayersRiseByAltitudeAndKeepWorldOrder) {
    std::vector<int64_t> drawn;
    std::vector<std::pair<int32_t, int64_t>> expected;
    for (const int32_t altitude : {2, 0, 4, 2, 1, 3, 0, 4}) {
        auto* probe = new Probe;
        ASSERT_EQ(probe->setAltitude(altitude), 0);
        probe->onDraw = [&](Probe& self) { drawn.push_back(self.getId()); };
        expected.emplace_back(altitude, probe->getId());
    }
    // The sort has to be stable, since probes of equal altitude are expected in the order they
    // were created.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    world().draw();
    // A fatal check, because the loop below indexes `expected` by the size of `drawn`.
    ASSERT_EQ(drawn.size(), expected.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i], expected[i].second) << "position " << i;
    }
}

TEST_F(WorldDrawOrderTest, InvisibleObjectsAreSkipped) {
    int drawn = 0;
    auto* hidden = new Probe;
    hidden->setVisible(false);
    hidden->onDraw = [&](Probe&) { ++drawn; };
    world().draw();
    EXPECT_EQ(drawn, 0);
}

TEST_F(WorldDrawOrderTest, ObjectsCreatedWhileDrawingWaitForTheNextFrame) {
    std::vector<int64_t> drawn;
    auto record = [&](Probe& self) { drawn.push_back(self.getId()); };
    auto* spawner = new Probe;
    spawner->setAltitude(0);
    int64_t childId = -1;
    spawner->onDraw = [&](Probe& self) {
        record(self);
        // Spawns only once; otherwise the second frame would add another child.
        if (childId < 0) {
            auto* child = new Probe; // altitude 2, a layer still to come
            child->onDraw = record;
            childId = child->getId();
        }
    };
    world().draw();
    EXPECT_EQ(drawn, (std::vector<int64_t>{spawner->getId()}));
    drawn.clear();
    world().draw();
    EXPECT_EQ(drawn, (std::vector<int64_t>{spawner->getId(), childId}));
}

// `draw` sets the display's flag for each object only while the display runs. Here the probe is
// not view-relative, so a draw that touched the flag would turn it to false.
TEST_F(WorldDrawOrderTest, StoppedDisplayKeepsItsViewFlag) {
    vq::DisplayManager& display = vq::DisplayManager::getInstance();
    ASSERT_FALSE(display.isStarted());
    display.setViewRelative(true);
    auto* fixed = new Probe;
    fixed->setViewRelative(false);
    world().draw();
    EXPECT_TRUE(display.getViewRelative());
}

// A real window under a virtual X display, with the camera running (without a view until a
// test adds one).
class WorldDisplayTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        ASSERT_EQ(vq::CameraManager::getInstance().startUp(), 0);
        ASSERT_EQ(display().startUp(), 0) << "needs an X display and vq-font.ttf";
        ASSERT_EQ(vq::ResourceManager::getInstance().startUp(), 0);
        // The tests compare exact vertex counts, so they must begin with an empty frame.
        vq::detail::DisplayManagerAccess::discardFrame(display());
    }
    void TearDown() override {
        // The world goes first, so the probes are destroyed while resources, display and camera
        // are still running; those then stop in the reverse order of their start.
        WorldFixture::TearDown();
        vq::ResourceManager::getInstance().shutDown();
        display().shutDown();
        vq::CameraManager::getInstance().shutDown();
    }
    static vq::DisplayManager& display() { return vq::DisplayManager::getInstance(); }

    // Uses EXPECT rather than ASSERT because a fatal assertion can only stand in a function that
    // returns void. The world owns the returned probe.
    Probe* spriteAt(const std::string& label, float x, float y, int32_t altitude) {
        auto* probe = new Probe(&journal);
        probe->setPosition(vq::Vector(x, y));
        EXPECT_EQ(probe->setSprite(label), 0);
        EXPECT_EQ(probe->setAltitude(altitude), 0);
        return probe;
    }

    SpriteFiles files;
};

// Vertices produced by one drawn character. Two sprites of one character each give 24, with the
// second starting at index 12.
constexpr size_t glyphVertices = 12;

// The red sprite is created first, so creation order alone would paint it first. Altitude must put
// the green one at vertices 0 to 11 and the red one at 12 to 23; the colours are read at 6 and 18.
TEST_F(WorldDisplayTest, HigherAltitudeIsPaintedLast) {
    ASSERT_EQ(files.load("high", {"H"}, "red"), 0);
    ASSERT_EQ(files.load("low", {"L"}, "green"), 0);
    spriteAt("high", 30.0f, 10.0f, 3); // first in world order
    spriteAt("low", 30.0f, 10.0f, 1);

    world().draw();
    ASSERT_EQ(vq::detail::DisplayManagerAccess::vertexCount(display()), 2 * glyphVertices);
    // Later vertices cover earlier ones: the red glyph of the altitude-3 object ends on top.
    EXPECT_EQ(vq::detail::DisplayManagerAccess::vertexAt(display(), 6).color,
              vq::rgbaOf(vq::Green, {}));
    EXPECT_EQ(vq::detail::DisplayManagerAccess::vertexAt(display(), glyphVertices + 6).color,
              vq::rgbaOf(vq::Red, {}));
}

// The flag is read inside the draw hook, which shows that it is set before the object draws. The
// third probe shows that it is also taken back to false after a view-relative one.
TEST_F(WorldDisplayTest, EachObjectSetsTheDisplaysViewFlag) {
    std::vector<bool> flags;
    for (const bool relative : {false, true, false}) {
        auto* probe = new Probe;
        probe->setViewRelative(relative);
        probe->onDraw = [&](Probe&) { flags.push_back(display().getViewRelative()); };
    }
    world().draw();
    EXPECT_EQ(flags, (std::vector<bool>{false, true, false}));
}

// The view starts at x = 100, so the object at 150 lands in column 50, while the fixed one stays
// in column 20. Columns are multiplied by the cell width to compare with vertex positions.
TEST_F(WorldDisplayTest, CameraShiftsOnlyViewRelativeObjects) {
    ASSERT_EQ(files.load("dot", {"o"}), 0);
    ASSERT_GE(vq::CameraManager::getInstance().addView("map", vq::Vector(100.0f, 0.0f)), 0);
    spriteAt("dot", 150.0f, 5.0f, 2);
    Probe* status = spriteAt("dot", 20.0f, 5.0f, 2);
    status->setViewRelative(false);

    world().draw();
    ASSERT_EQ(vq::detail::DisplayManagerAccess::vertexCount(display()), 2 * glyphVertices);
    const float cellWidth = display().charWidth();
    EXPECT_NEAR(vq::detail::DisplayManagerAccess::vertexAt(display(), 0).x, 50.0f * cellWidth,
                0.01f);
    EXPECT_NEAR(vq::detail::DisplayManagerAccess::vertexAt(display(), glyphVertices).x,
                20.0f * cellWidth, 0.01f);
}

struct ViewCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char* name;
    float x;
    float y;
    bool relative;
    bool inView;
};

// Keeps test names readable in listings.
void PrintTo(const ViewCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes the parameter through `WithParamInterface` because the fixture already derives from
// `Test`; `TestWithParam` would bring in a second `Test` base.
class IsInViewTest : public WorldDisplayTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(IsInViewTest, BoxMustOverlapTheWindow) {
    const ViewCase& c = GetParam();
    auto* probe = new Probe;
    // A 1 by 1 box at offset 0, so an object tried at x covers x to x + 1. The position goes
    // straight to `isInView` and the probe itself is never moved.
    probe->setBox(vq::Box(vq::Vector(0.0f, 0.0f), 1.0f, 1.0f));
    probe->setViewRelative(c.relative);
    ASSERT_GE(vq::CameraManager::getInstance().addView("map", vq::Vector(100.0f, 10.0f)), 0);
    EXPECT_EQ(world().isInView(probe, vq::Vector(c.x, c.y)), c.inView);
}

// The rows put the window's edges at 115 and 30. A box at 114 covers 114 to 115 and is in; one at
// 115 merely touches the edge and is out. For view-relative rows the view's origin (100, 10) is
// taken off first: (150, 15) becomes (50, 5) and is in, (50, 5) becomes (-50, -5) and is out.
INSTANTIATE_TEST_SUITE_P(
    Window, IsInViewTest,
    ::testing::Values(ViewCase{"TopLeft", 0.0f, 0.0f, false, true},
                      ViewCase{"BottomRight", 114.0f, 29.0f, false, true},
                      ViewCase{"RightOfWindow", 115.0f, 0.0f, false, false},
                      ViewCase{"LeftOfWindow", -1.0f, 0.0f, false, false},
                      ViewCase{"BelowWindow", 0.0f, 30.0f, false, false},
                      ViewCase{"HalfIn", -0.5f, 0.0f, false, true},
                      ViewCase{"ShiftedIntoView", 150.0f, 15.0f, true, true},
                      ViewCase{"ShiftedOutOfView", 50.0f, 5.0f, true, false},
                      ViewCase{"FixedIgnoresCamera", 50.0f, 5.0f, false, true},
                      ViewCase{"FixedOutsideWindow", 150.0f, 15.0f, false, false}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

// No view is added, so world and window positions agree. The step from 100 to 110 stays inside the
// window and sends nothing. The step to 200 leaves the window but not the 500 wide boundary, hence
// a camera-out event and no out event.
TEST_F(WorldDisplayTest, MoveOutOfTheWindowSendsCameraOutOnly) {
    auto* mover = new Probe(&journal);
    mover->setBox(vq::Box(vq::Vector(0.0f, 0.0f), 1.0f, 1.0f));
    mover->setPosition(vq::Vector(100.0f, 10.0f));
    ASSERT_EQ(world().moveObject(mover, vq::Vector(110.0f, 10.0f)), 0);
    EXPECT_EQ(countOf(journal, mover->getId(), vq::cameraOutEvent), 0);
    ASSERT_EQ(world().moveObject(mover, vq::Vector(200.0f, 10.0f)), 0);
    EXPECT_EQ(countOf(journal, mover->getId(), vq::cameraOutEvent), 1);
    EXPECT_EQ(countOf(journal, mover->getId(), vq::outEvent), 0);
}

// The box spans -1000 to 2000 on both axes and would cover the window, so only the stopped display
// can explain the answer. Without a fixture the test starts the world itself and must shut it down
// again, which also destroys the probe.
TEST(IsInViewWithoutDisplay, NothingIsInView) {
    ASSERT_EQ(vq::WorldManager::getInstance().startUp(), 0);
    ASSERT_FALSE(vq::DisplayManager::getInstance().isStarted());
    auto* huge = new Probe;
    huge->setBox(vq::Box(vq::Vector(-1000.0f, -1000.0f), 3000.0f, 3000.0f));
    EXPECT_FALSE(vq::WorldManager::getInstance().isInView(huge, vq::Vector(0.0f, 0.0f)));
    vq::WorldManager::getInstance().shutDown();
}

} // namespace

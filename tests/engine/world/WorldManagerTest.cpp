/*
 * Follows objects through the world manager, from creation and lookup to their destruction.
 * Deletion takes two steps: `markForDelete` only records the object, and the next `update` or
 * `shutDown` destroys it, during which destructors may mark or create further objects. Objects
 * made while the world runs belong to it. The hooks capture locals by reference, so every probe
 * with a destruction hook has to die before its test body returns, not in the fixture's teardown.
 */
#include "WorldTestSupport.hpp"

#include "engine/events/EventStep.hpp"

#include <memory>

namespace {

using worldtest::Probe;
using worldtest::WorldFixture;

// A stopped world answers -1 where a number is asked for and an empty collection where objects
// are. The probe sits in a `unique_ptr` because no running world is there to destroy it.
TEST(WorldStopped, QueriesReportStoppedAndNothingHappens) {
    vq::WorldManager& world = vq::WorldManager::getInstance();
    ASSERT_FALSE(world.isStarted());
    EXPECT_EQ(world.getType(), "WorldManager");
    auto object = std::make_unique<Probe>();
    // Speed and direction are set so that an `update` which did run would move the probe off (0,
    // 0), and the last check would notice.
    object->setSpeed(1.0f);
    object->setDirection(vq::Vector(1.0f, 0.0f));

    EXPECT_EQ(world.markForDelete(object.get()), -1);
    EXPECT_EQ(world.moveObject(object.get(), vq::Vector(3.0f, 0.0f)), -1);
    EXPECT_EQ(world.countByType("object"), -1);
    EXPECT_EQ(world.objectCount(), -1);
    EXPECT_TRUE(world.objectsByType("object").empty());
    EXPECT_TRUE(world.allObjects().empty());
    EXPECT_TRUE(world.collisionsAt(object.get(), vq::Vector(0.0f, 0.0f)).empty());
    world.update();
    world.draw();
    EXPECT_EQ(object->getPosition(), vq::Vector(0.0f, 0.0f));
}

using WorldManagerTest = WorldFixture;

TEST_F(WorldManagerTest, SecondStartUpFails) {
    EXPECT_EQ(world().startUp(), -1);
}

TEST_F(WorldManagerTest, MarkingIsRefusedForNullAndRepeats) {
    auto* object = new Probe;
    EXPECT_EQ(world().markForDelete(nullptr), -1);
    EXPECT_EQ(world().markForDelete(object), 0);
    EXPECT_EQ(world().markForDelete(object), -1);
    EXPECT_TRUE(world().isMarkedForDelete(object));
}

// Marking changes nothing until `update`: the object is still drawn and still gets its step event.
// The dispatch gives 1 because the marked probe is the one subscriber.
TEST_F(WorldManagerTest, MarkedObjectLivesUntilTheNextUpdate) {
    int destroyed = 0;
    auto* object = new Probe(&journal);
    object->onDestroy = [&](Probe&) { ++destroyed; };
    ASSERT_EQ(vq::EventManager::getInstance().subscribe(object, vq::stepEvent), 0);
    ASSERT_EQ(world().markForDelete(object), 0);

    int drawn = 0;
    object->onDraw = [&](Probe&) { ++drawn; };
    world().draw();
    EXPECT_EQ(vq::EventManager::getInstance().dispatch(vq::EventStep(0)), 1);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(destroyed, 0);

    world().update();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(world().objectCount(), 0);
    EXPECT_FALSE(world().isMarkedForDelete(object));
}

// One frame in the loop's order, without input and timers.
void runFrame(int64_t step) {
    vq::EventManager::getInstance().dispatch(vq::EventStep(step));
    vq::WorldManager::getInstance().update();
    vq::WorldManager::getInstance().draw();
}

TEST_F(WorldManagerTest, MarkedInStepHandlerIsGoneBeforeThatFrameDraws) {
    int destroyed = 0;
    int drawn = 0;
    auto* object = new Probe;
    object->onDestroy = [&](Probe&) { ++destroyed; };
    object->onDraw = [&](Probe&) { ++drawn; };
    object->onEvent = [&](Probe& self, const vq::Event& event) {
        if (event.getType() == vq::stepEvent) {
            // An object may mark itself in its own handler, since it is destroyed only in
            // `update`, after the handler has returned.
            vq::WorldManager::getInstance().markForDelete(&self);
        }
    };
    ASSERT_EQ(vq::EventManager::getInstance().subscribe(object, vq::stepEvent), 0);

    runFrame(0);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(world().objectCount(), 0);
}

// Objects die in the order they were marked, and marks made during the pass join the end of the
// queue. It starts as marker, later; the marker's destructor adds child and then survivor, which
// gives the four ids expected below.
TEST_F(WorldManagerTest, DestructorsMayMarkAndCreateDuringTheDeletionPass) {
    std::vector<int64_t> order;
    // Created before `marker` but marked after it, so the result shows that marking order counts
    // and not creation order.
    auto* later = new Probe;
    auto* marker = new Probe;
    auto* survivor = new Probe;
    later->onDestroy = [&](Probe& self) { order.push_back(self.getId()); };
    marker->onDestroy = [&](Probe& self) {
        order.push_back(self.getId());
        // Already marked objects and the dying object itself cannot be marked again.
        EXPECT_EQ(vq::WorldManager::getInstance().markForDelete(later), -1);
        EXPECT_EQ(vq::WorldManager::getInstance().markForDelete(&self), -1);
        // A fresh object marked here still goes in this same pass.
        auto* child = new Probe;
        child->onDestroy = [&](Probe& dying) { order.push_back(dying.getId()); };
        EXPECT_EQ(vq::WorldManager::getInstance().markForDelete(child), 0);
        // One that is only created stays in the world.
        new Probe;
        // An unmarked object marked from a destructor goes too.
        EXPECT_EQ(vq::WorldManager::getInstance().markForDelete(survivor), 0);
    };
    survivor->onDestroy = [&](Probe& self) { order.push_back(self.getId()); };
    // The ids are copied now because the probes are gone by the time the order is compared.
    const int64_t markerId = marker->getId();
    const int64_t laterId = later->getId();
    const int64_t survivorId = survivor->getId();
    // Ids are handed out in sequence and `survivor` is the newest object, so the first probe
    // created in the marker's destructor gets the next one.
    const int64_t childId = survivorId + 1;

    ASSERT_EQ(world().markForDelete(marker), 0);
    ASSERT_EQ(world().markForDelete(later), 0);
    world().update();

    EXPECT_EQ(order, (std::vector<int64_t>{markerId, laterId, childId, survivorId}));
    // What remains is the probe that the marker's destructor created without marking.
    EXPECT_EQ(world().objectCount(), 1);
    // The pass is over: marking starts afresh.
    auto* next = world().allObjects().at(0);
    EXPECT_EQ(world().markForDelete(next), 0);
    world().update();
    EXPECT_EQ(world().objectCount(), 0);
}

// Shutdown has to go on until no object is left. A single sweep over the objects present at the
// start would count 5 + 1 + 1 = 7 and miss the child and the grandchild.
TEST_F(WorldManagerTest, ShutDownDestroysEverythingIncludingObjectsMadeByDestructors) {
    int destroyed = 0;
    auto countDestruction = [&](Probe&) { ++destroyed; };
    for (int i = 0; i < 5; ++i) {
        auto* probe = new Probe;
        probe->onDestroy = countDestruction;
    }
    auto* marked = new Probe;
    marked->onDestroy = countDestruction;
    ASSERT_EQ(world().markForDelete(marked), 0);
    auto* parent = new Probe;
    parent->onDestroy = [&](Probe&) {
        ++destroyed;
        // A chain: each destructor leaves one more object behind, three deep.
        auto* child = new Probe;
        child->onDestroy = [&](Probe&) {
            ++destroyed;
            auto* grandChild = new Probe;
            grandChild->onDestroy = [&](Probe&) {
                ++destroyed;
                // The innermost destructor marks what it creates, so marking is also tried in the
                // middle of a shutdown.
                vq::WorldManager::getInstance().markForDelete(new Probe);
            };
        };
    };

    // Called here rather than left to the teardown, because the hooks write to `destroyed`, which
    // ends with this body.
    world().shutDown();
    EXPECT_FALSE(world().isStarted());
    EXPECT_EQ(world().objectCount(), -1);
    // 5 plain, 1 marked, the parent, its child and grandchild; the last Probe has no counter.
    EXPECT_EQ(destroyed, 9);
}

// The type must match in full and in case: "tree", "Tre", "Trees" and the empty string find
// nothing. Matches come back in creation order, and a probe whose type was not set counts as
// "object".
TEST_F(WorldManagerTest, FindsObjectsByExactType) {
    std::vector<vq::Object*> trees;
    for (int i = 0; i < 3; ++i) {
        trees.push_back(new Probe);
        trees.back()->setType("Tree");
    }
    auto* seed = new Probe;
    seed->setType("Seed");
    new Probe; // "object"

    const vq::ObjectCollection found = world().objectsByType("Tree");
    ASSERT_EQ(found.count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(found.at(i), trees[static_cast<size_t>(i)]);
    }
    struct CountCase {
        const char* type;
        int32_t count;
    };
    for (const CountCase& c :
         {CountCase{"Tree", 3}, CountCase{"Seed", 1}, CountCase{"object", 1}, CountCase{"tree", 0},
          CountCase{"Tre", 0}, CountCase{"Trees", 0}, CountCase{"", 0}}) {
        EXPECT_EQ(world().countByType(c.type), c.count) << c.type;
        EXPECT_EQ(world().objectsByType(c.type).count(), c.count) << c.type;
    }
    EXPECT_EQ(world().objectCount(), 5);
    EXPECT_EQ(world().allObjects().count(), 5);
}

// Emptying a returned collection must not take objects out of the world.
TEST_F(WorldManagerTest, QueriesReturnCopies) {
    auto* object = new Probe;
    vq::ObjectCollection all = world().allObjects();
    all.clear();
    EXPECT_TRUE(world().allObjects().contains(object));
}

} // namespace

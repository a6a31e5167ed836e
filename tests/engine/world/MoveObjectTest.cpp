/*
 * Exercises how the world moves objects, by velocity during update() or directly through
 * moveObject(), with collisions, blocking and boundary events on the way. Probes placed by the
 * fixture log the events they receive in a shared journal, so a test sets a scene, makes a move,
 * then compares the return code, the final position and the journal, filtered by receiver or event
 * type. Tables cover one mover against one obstacle or against the boundary; single tests cover
 * several obstacles, diagonals, deletion during a move and the collisionsAt() query, which takes a
 * trial position instead of moving anything.
 */
#include "WorldTestSupport.hpp"

#include "engine/events/EventCameraOut.hpp"
#include "engine/events/EventOut.hpp"
#include <ostream>

namespace {

using vq::Solidness;
using worldtest::countOf;
using worldtest::Probe;
using worldtest::Received;
using worldtest::WorldFixture;

// Keeps the order of arrival, which the tests index into. The filter is needed because a move that
// changes the position also logs a camera-out event when no display runs.
std::vector<Received> collisionsOnly(const std::vector<Received>& journal) {
    std::vector<Received> result;
    for (const Received& entry : journal) {
        if (entry.type == vq::collisionEvent) {
            result.push_back(entry);
        }
    }
    return result;
}

using VelocityTest = WorldFixture;

TEST_F(VelocityTest, UpdateMovesBySpeedTimesDirection) {
    Probe* walker = place(10.0f, 4.0f, Solidness::Soft);
    walker->setDirection(vq::Vector(1.0f, 0.0f));
    walker->setSpeed(1.0f);
    Probe* slow = place(50.0f, 4.0f, Solidness::Soft);
    slow->setDirection(vq::Vector(0.0f, 1.0f));
    slow->setSpeed(0.5f);
    // Three updates carry the first from column 10 to 13 and the second from row 4 to 5.5, since 3
    // x 0.5 is 1.5; fractions of a cell are kept.
    for (int frame = 0; frame < 3; ++frame) {
        world().update();
    }
    EXPECT_EQ(walker->getPosition(), vq::Vector(13.0f, 4.0f));
    EXPECT_EQ(slow->getPosition(), vq::Vector(50.0f, 5.5f));
}

// Zero speed means that no move is attempted at all. An attempted one would test the target and
// report the overlapping neighbour, so the empty journal tells the two apart.
TEST_F(VelocityTest, StillObjectIsNeverMovedNorTold) {
    Probe* still = place(10.0f, 4.0f, Solidness::Solid);
    still->setDirection(vq::Vector(1.0f, 0.0f)); // direction without speed
    place(10.0f, 4.0f, Solidness::Solid);        // overlapping it already
    world().update();
    EXPECT_EQ(still->getPosition(), vq::Vector(10.0f, 4.0f));
    EXPECT_TRUE(journal.empty());
}

TEST_F(VelocityTest, MovementIsBlockedLikeAnyMove) {
    Probe* walker = place(10.0f, 4.0f, Solidness::Solid);
    walker->setDirection(vq::Vector(1.0f, 0.0f));
    walker->setSpeed(1.0f);
    Probe* wall = place(12.0f, 4.0f, Solidness::Solid);
    // The first update reaches column 11, touching the wall; the second and third each try 12 and
    // fail, which gives the wall two events.
    world().update();
    world().update();
    world().update();
    EXPECT_EQ(walker->getPosition(), vq::Vector(11.0f, 4.0f));
    EXPECT_EQ(countOf(journal, wall->getId(), vq::collisionEvent), 2);
}

// A mover at column 10 moves along its row toward one obstacle.
struct MoveCase {
    const char* name;
    Solidness mover;
    // When set, a soft obstacle blocks as well, even for a soft mover. A solid obstacle still
    // blocks only a solid mover.
    bool noSoft;
    Solidness obstacle;
    float obstacleX;
    float targetX;
    int32_t result;
    // A blocked mover does not end up next to the obstacle: from 10 to a wall at 12, cell 11 is
    // free, yet the position stays 10 because free cells are not stored during the walk.
    float endX;
    int moverCollisions;
    // Counted per receiver. A soft mover going from 10 to 12 over an obstacle at 11 meets it once,
    // since at 12 the boxes only touch. Going from 10 to 10.5 covers no whole cell, so only the
    // target is tested.
    int obstacleCollisions;
};

// Keeps test names readable in listings.
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

class MoveCaseTest : public WorldFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveCaseTest, EndsWhereExpectedAndTellsBoth) {
    const MoveCase& c = GetParam();
    Probe* mover = place(10.0f, 5.0f, c.mover);
    mover->setNoSoft(c.noSoft);
    Probe* obstacle = place(c.obstacleX, 5.0f, c.obstacle);

    EXPECT_EQ(world().moveObject(mover, vq::Vector(c.targetX, 5.0f)), c.result);
    EXPECT_EQ(mover->getPosition(), vq::Vector(c.endX, 5.0f));
    EXPECT_EQ(countOf(journal, mover->getId(), vq::collisionEvent), c.moverCollisions);
    EXPECT_EQ(countOf(journal, obstacle->getId(), vq::collisionEvent), c.obstacleCollisions);
    EXPECT_EQ(obstacle->getPosition(), vq::Vector(c.obstacleX, 5.0f));
}

// The walk tests every whole cell, then the target once more, so a mover that lands on an
// object after a whole number of cells meets it twice.
INSTANTIATE_TEST_SUITE_P(
    Solidness, MoveCaseTest,
    ::testing::Values(MoveCase{"SolidHopStopsBeforeSolid", Solidness::Solid, false,
                               Solidness::Solid, 12.0f, 12.0f, -1, 10.0f, 1, 1},
                      MoveCase{"SolidHopBlockedAtFirstCell", Solidness::Solid, false,
                               Solidness::Solid, 11.0f, 12.0f, -1, 10.0f, 1, 1},
                      MoveCase{"SoftOntoSoft", Solidness::Soft, false, Solidness::Soft, 11.0f,
                               11.0f, 0, 11.0f, 2, 2},
                      MoveCase{"SolidOntoSoft", Solidness::Solid, false, Solidness::Soft, 11.0f,
                               11.0f, 0, 11.0f, 2, 2},
                      MoveCase{"SoftOntoSolid", Solidness::Soft, false, Solidness::Solid, 11.0f,
                               11.0f, 0, 11.0f, 2, 2},
                      MoveCase{"NoSoftBlockedBySoft", Solidness::Soft, true, Solidness::Soft, 11.0f,
                               11.0f, -1, 10.0f, 1, 1},
                      MoveCase{"NoSoftPassesSolidWhenSoft", Solidness::Soft, true, Solidness::Solid,
                               11.0f, 11.0f, 0, 11.0f, 2, 2},
                      MoveCase{"NoSoftSolidBlockedBySolid", Solidness::Solid, true,
                               Solidness::Solid, 11.0f, 11.0f, -1, 10.0f, 1, 1},
                      MoveCase{"IntangibleMoverPassesEverything", Solidness::Intangible, true,
                               Solidness::Solid, 11.0f, 12.0f, 0, 12.0f, 0, 0},
                      MoveCase{"IntangibleObstacleIsNotThere", Solidness::Solid, true,
                               Solidness::Intangible, 12.0f, 12.0f, 0, 12.0f, 0, 0},
                      MoveCase{"SoftHopOntoSoftMeetsTwice", Solidness::Soft, false, Solidness::Soft,
                               12.0f, 12.0f, 0, 12.0f, 2, 2},
                      MoveCase{"SoftHopOverSoftMeetsOnce", Solidness::Soft, false, Solidness::Soft,
                               11.0f, 12.0f, 0, 12.0f, 1, 1},
                      MoveCase{"HalfCellTestsOnlyTheTarget", Solidness::Soft, false,
                               Solidness::Soft, 11.0f, 10.5f, 0, 10.5f, 1, 1},
                      MoveCase{"HalfCellBlockedStays", Solidness::Solid, false, Solidness::Solid,
                               11.0f, 10.5f, -1, 10.0f, 1, 1},
                      MoveCase{"TouchingIsNoCollision", Solidness::Solid, false, Solidness::Solid,
                               12.0f, 11.0f, 0, 11.0f, 0, 0}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

using MoveObjectTest = WorldFixture;

// A block ends the walk but not the round of notices for that cell: all three objects at column 11
// hear of it, in the order they were placed. The target is not tested again afterwards, so there
// are six entries, not twelve.
TEST_F(MoveObjectTest, EveryObjectMetHearsOfItEvenAfterTheBlock) {
    Probe* mover = place(10.0f, 5.0f, Solidness::Solid);
    Probe* first = place(11.0f, 5.0f, Solidness::Solid);
    Probe* second = place(11.0f, 5.0f, Solidness::Soft);
    Probe* third = place(11.0f, 5.0f, Solidness::Solid);

    EXPECT_EQ(world().moveObject(mover, vq::Vector(11.0f, 5.0f)), -1);

    const std::vector<Received> seen = collisionsOnly(journal);
    ASSERT_EQ(seen.size(), 6U);
    const Probe* others[] = {first, second, third};
    for (size_t i = 0; i < 3; ++i) {
        // The mover's handler runs first, then the other's, with one shared event.
        EXPECT_EQ(seen[2 * i].receiver, mover->getId());
        EXPECT_EQ(seen[2 * i + 1].receiver, others[i]->getId());
        for (const Received& entry : {seen[2 * i], seen[2 * i + 1]}) {
            EXPECT_EQ(entry.object1, mover);
            EXPECT_EQ(entry.object2, others[i]);
            EXPECT_EQ(entry.position, vq::Vector(11.0f, 5.0f));
        }
    }
}

TEST_F(MoveObjectTest, PositionFollowsTheWalkOnlyWhereSomethingWasMet) {
    Probe* mover = place(10.0f, 5.0f, Solidness::Solid);
    Probe* grass = place(11.0f, 5.0f, Solidness::Soft);
    Probe* wall = place(13.0f, 5.0f, Solidness::Solid);

    EXPECT_EQ(world().moveObject(mover, vq::Vector(13.0f, 5.0f)), -1);
    // Stepped onto the grass at 11, walked 12 unseen, stopped by the wall at 13.
    EXPECT_EQ(mover->getPosition(), vq::Vector(11.0f, 5.0f));
    const std::vector<Received> seen = collisionsOnly(journal);
    // Two meetings with two receivers each; the odd entries are the obstacles'.
    ASSERT_EQ(seen.size(), 4U);
    EXPECT_EQ(seen[1].receiver, grass->getId());
    EXPECT_EQ(seen[1].position, vq::Vector(11.0f, 5.0f));
    EXPECT_EQ(seen[3].receiver, wall->getId());
    EXPECT_EQ(seen[3].position, vq::Vector(13.0f, 5.0f));
}

TEST_F(MoveObjectTest, DiagonalWalkUsesUnitSteps) {
    Probe* mover = place(10.0f, 10.0f, Solidness::Solid);
    // A 3-4-5 triangle: five unit steps of (0.6, 0.8). Only the third step's box, at
    // (11.8, 12.4), reaches the small wall.
    Probe* wall = place(12.5f, 13.0f, Solidness::Solid, 0.1f, 0.1f);
    // The second step's box, from (11.2, 11.6) to (12.2, 12.6), still ends short of the wall. Both
    // steps before the block were free, so the mover is left at its start.
    EXPECT_EQ(world().moveObject(mover, vq::Vector(13.0f, 14.0f)), -1);
    EXPECT_EQ(mover->getPosition(), vq::Vector(10.0f, 10.0f));
    const std::vector<Received> seen = collisionsOnly(journal);
    ASSERT_EQ(seen.size(), 2U);
    EXPECT_EQ(seen[1].receiver, wall->getId());
    EXPECT_EQ(seen[0].position, vq::Vector(11.8f, 12.4f));
}

TEST_F(MoveObjectTest, ObjectMarkedByHandlerIsStillMetInTheSameMove) {
    Probe* mover = place(10.0f, 5.0f, Solidness::Soft);
    Probe* seed = place(12.0f, 5.0f, Solidness::Soft);
    // Marking does not remove the object at once: it stays in the world until update(). The step
    // onto column 12 and the final test of the target therefore both meet it, giving two events
    // although the first one already marked it.
    seed->onEvent = [](Probe& self, const vq::Event& event) {
        if (event.getType() == vq::collisionEvent) {
            vq::WorldManager::getInstance().markForDelete(&self);
        }
    };
    EXPECT_EQ(world().moveObject(mover, vq::Vector(12.0f, 5.0f)), 0);
    EXPECT_EQ(countOf(journal, seed->getId(), vq::collisionEvent), 2);
    world().update();
    EXPECT_EQ(world().countByType("object"), 1);
}

// Null yields the ordinary failure values, -1 and an empty collection.
TEST_F(MoveObjectTest, NullObjectIsRefused) {
    EXPECT_EQ(world().moveObject(nullptr, vq::Vector(1.0f, 1.0f)), -1);
    EXPECT_TRUE(world().collisionsAt(nullptr, vq::Vector(0.0f, 0.0f)).empty());
}

// Without a display nothing is in view, so every move that changes the position is also out of
// the camera.
struct OutCase {
    const char* name;
    Solidness mover;
    float targetX;
    float targetY;
    // Leaving the boundary is reported but does not stop the move, which returns 0 in each case.
    int outs;
    int cameraOuts;
};

// Keeps test names readable in listings.
void PrintTo(const OutCase& c, std::ostream* os) {
    *os << c.name;
}

class OutTest : public WorldFixture, public ::testing::WithParamInterface<OutCase> {};

TEST_P(OutTest, BoundaryDecidesTheOutEvent) {
    const OutCase& c = GetParam();
    Probe* mover = place(10.0f, 10.0f, c.mover);
    EXPECT_EQ(world().moveObject(mover, vq::Vector(c.targetX, c.targetY)), 0);
    EXPECT_EQ(mover->getPosition(), vq::Vector(c.targetX, c.targetY));
    EXPECT_EQ(countOf(journal, mover->getId(), vq::outEvent), c.outs);
    EXPECT_EQ(countOf(journal, mover->getId(), vq::cameraOutEvent), c.cameraOuts);
}

// Touching the edge counts as outside. A 1 x 1 box at 499 reaches to 500 and is still in, while at
// 500 it shares just the edge and is out; at -1 it ends at 0 and is out too. A shift of 0.0005 is
// too small to count as a move, so neither event follows.
INSTANTIATE_TEST_SUITE_P(
    Boundary, OutTest,
    ::testing::Values(OutCase{"FarOutside", Solidness::Soft, 600.0f, 10.0f, 1, 1},
                      OutCase{"LastInsideCell", Solidness::Soft, 499.0f, 499.0f, 0, 1},
                      OutCase{"TouchingRightEdge", Solidness::Soft, 500.0f, 10.0f, 1, 1},
                      OutCase{"TouchingTopEdge", Solidness::Soft, 10.0f, -1.0f, 1, 1},
                      OutCase{"Inside", Solidness::Soft, 20.0f, 10.0f, 0, 1},
                      OutCase{"IntangibleToo", Solidness::Intangible, -5.0f, 10.0f, 1, 1},
                      OutCase{"SamePlace", Solidness::Soft, 10.0f, 10.0f, 0, 0},
                      OutCase{"WithinTolerance", Solidness::Soft, 10.0005f, 10.0f, 0, 0}),
    [](const ::testing::TestParamInfo<OutCase>& info) { return std::string(info.param.name); });

TEST_F(MoveObjectTest, BlockedWalkChecksOutAtTheLastFreeCell) {
    world().setBoundary(vq::Box(vq::Vector(0.0f, 0.0f), 12.0f, 20.0f));
    Probe* mover = place(10.0f, 5.0f, Solidness::Solid);
    place(13.0f, 5.0f, Solidness::Solid);
    // Cells 11 and 12 are free; the box at 12 lies outside the shrunken boundary.
    EXPECT_EQ(world().moveObject(mover, vq::Vector(13.0f, 5.0f)), -1);
    // The event is judged at column 12, where the box begins exactly at the boundary's right edge,
    // though the stored position ends as 10.
    EXPECT_EQ(countOf(journal, mover->getId(), vq::outEvent), 1);
    EXPECT_EQ(mover->getPosition(), vq::Vector(10.0f, 5.0f));
}

// A shift of 0.4 contains no whole cell, so the target is the only place tested and no free cell
// is left to judge for out events. The boxes overlap from the start, rows 5 to 6 against 5.5 to
// 6.5, and that does not exempt the move.
TEST_F(MoveObjectTest, BlockAtTheTargetSendsNoOutEvents) {
    Probe* mover = place(10.0f, 5.0f, Solidness::Solid);
    place(10.0f, 5.5f, Solidness::Solid);
    EXPECT_EQ(world().moveObject(mover, vq::Vector(10.0f, 5.4f)), -1);
    EXPECT_EQ(countOf(journal, mover->getId(), vq::outEvent), 0);
    EXPECT_EQ(countOf(journal, mover->getId(), vq::cameraOutEvent), 0);
}

using CollisionsAtTest = WorldFixture;

// The mover covers columns 10 to 12 and rows 5 to 6. Sharing an edge is not a hit, and an object
// of zero size is found only when its point lies inside. Results come in the order of placement.
TEST_F(CollisionsAtTest, FindsOverlapsInWorldOrderSkippingSelfAndIntangible) {
    Probe* mover = place(10.0f, 5.0f, Solidness::Intangible, 2.0f, 1.0f);
    Probe* a = place(11.0f, 5.0f, Solidness::Soft);
    place(11.0f, 5.0f, Solidness::Intangible);
    Probe* b = place(10.5f, 4.5f, Solidness::Solid);
    place(12.0f, 5.0f, Solidness::Solid);                           // touches the right edge
    place(10.0f, 6.0f, Solidness::Solid);                           // touches the bottom edge
    Probe* point = place(11.5f, 5.5f, Solidness::Soft, 0.0f, 0.0f); // strictly inside
    place(10.0f, 5.0f, Solidness::Soft, 0.0f, 0.0f);                // on the corner

    // The mover's own solidness does not matter, and it never finds itself.
    const vq::ObjectCollection found = world().collisionsAt(mover, vq::Vector(10.0f, 5.0f));
    // at() throws past the end, so a wrong count has to stop the test here.
    ASSERT_EQ(found.count(), 3);
    EXPECT_EQ(found.at(0), a);
    EXPECT_EQ(found.at(1), b);
    EXPECT_EQ(found.at(2), point);

    // Placed elsewhere, the mover's box moves with it.
    EXPECT_TRUE(world().collisionsAt(mover, vq::Vector(40.0f, 5.0f)).empty());
}

} // namespace

/*
 * Drives bugs through spawning, pacing, random steps and pausing in a world that also holds an
 * owl, trees, seeds and an exit. The tests place what they need and get bugs from spawnEnemies or
 * by direct placement. They then run frames and watch for a change of position, or call
 * moveRandomly and check the cell reached. Neighbouring cells lie two columns or one row apart, so
 * a bug at (50, 10) borders on (48, 10), (52, 10), (50, 9) and (50, 11). Spawn cells and steps are
 * random, so the tests check distances, bounds and timing instead of exact cells.
 */
#include "game/objects/Enemy.hpp"

#include "game/PlayFixture.hpp"
#include "game/objects/MapExit.hpp"
#include "game/objects/Seed.hpp"
#include "game/objects/Tree.hpp"
#include "game/owl/Hero.hpp"

#include <gtest/gtest.h>

namespace {

class EnemyTest : public vqtest::PlayFixture {
protected:
    // Records a failure and returns null unless exactly one bug exists, so callers assert on the
    // pointer before using it.
    nivlet::Enemy* onlyBug() {
        auto bugs = vq::WorldManager::getInstance().objectsByType(nivlet::enemyType);
        EXPECT_EQ(bugs.count(), 1);
        return bugs.count() == 1 ? static_cast<nivlet::Enemy*>(bugs.at(0)) : nullptr;
    }
    // Frames until the bug first leaves its cell (0 when it does not within the limit).
    int framesUntilMove(nivlet::Enemy* bug, int limit) {
        // The start cell is taken anew on each call, so a call made right after a move measures
        // the next full interval.
        const vq::Vector start = bug->getPosition();
        for (int i = 1; i <= limit; ++i) {
            frame();
            if (bug->getPosition() != start) {
                return i;
            }
        }
        return 0;
    }
};

TEST_F(EnemyTest, NothingSpawnsWithoutCountOrOwl) {
    auto* owl = place<Hero>(40, 12);
    EXPECT_EQ(nivlet::spawnEnemies(0, 30, owl), 0);
    EXPECT_EQ(nivlet::spawnEnemies(-2, 30, owl), 0);
    EXPECT_EQ(nivlet::spawnEnemies(3, 30, nullptr), 0);
    EXPECT_EQ(count(nivlet::enemyType), 0);
}

TEST_F(EnemyTest, BugSpawnsFarFromTheOwlOnAFreeCellAndKeepsItsPace) {
    auto* owl = place<Hero>(40, 12);
    place<nivlet::Seed>(60, 12);
    place<nivlet::MapExit>(20, 20);
    ASSERT_EQ(nivlet::spawnEnemies(1, 30, owl), 1);
    auto* bug = onlyBug();
    ASSERT_NE(bug, nullptr);
    EXPECT_GE(hopDistance(bug->getPosition(), owl->getPosition()), 10);
    for (const vq::Object* other : vq::WorldManager::getInstance().allObjects()) {
        if (other != bug) {
            EXPECT_NE(other->getPosition(), bug->getPosition()) << other->getType();
        }
    }
    EXPECT_EQ(bug->getMoveInterval(), 30);
    EXPECT_EQ(framesUntilMove(bug, 40), 30);
    // A second count of 30 shows that the counter starts over after a step.
    EXPECT_EQ(framesUntilMove(bug, 40), 30);
}

struct PaceCase {
    int32_t interval;
    int expectedFrames;
};

class EnemyPaceTest : public EnemyTest, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(EnemyPaceTest, StepsOnItsIntervalFrame) {
    auto* owl = place<Hero>(40, 12);
    ASSERT_EQ(nivlet::spawnEnemies(1, GetParam().interval, owl), 1);
    auto* bug = onlyBug();
    ASSERT_NE(bug, nullptr);
    EXPECT_EQ(framesUntilMove(bug, 40), GetParam().expectedFrames);
}

// Intervals of 0 and -5 fall back to 30 frames; the search limit of 40 leaves room for that
// longest case.
INSTANTIATE_TEST_SUITE_P(Intervals, EnemyPaceTest,
                         ::testing::Values(PaceCase{9, 9}, PaceCase{24, 24}, PaceCase{0, 30},
                                           PaceCase{-5, 30}));

TEST_F(EnemyTest, BoxedInOrOutsideTheWindowItStaysPut) {
    auto* outside = place<nivlet::Enemy>(-10, -10);
    EXPECT_FALSE(outside->moveRandomly());
    EXPECT_EQ(outside->getPosition(), vq::Vector(-10, -10));

    auto* boxed = place<nivlet::Enemy>(50, 10);
    // The blockers close the four side cells and leave the diagonals open, so a refused step also
    // shows that bugs move along one axis. One blocker is itself a bug, because bugs stop each
    // other too.
    place<nivlet::Tree>(50, 9);
    place<nivlet::Tree>(52, 10);
    place<nivlet::Enemy>(50, 11);
    place<nivlet::Tree>(48, 10);
    EXPECT_FALSE(boxed->moveRandomly());
    EXPECT_EQ(boxed->getPosition(), vq::Vector(50, 10));
}

TEST_F(EnemyTest, RandomStepsNeverEnterTreesOrLeaveTheWindow) {
    // A corner pocket: window edges above and left, trees around a small area.
    auto* bug = place<nivlet::Enemy>(0, 0);
    for (float row = 0; row <= 3; ++row) {
        place<nivlet::Tree>(6, row);
    }
    // With column 6 closed above, this row leaves columns 0, 2 and 4 and rows 0 to 3. The cell (6,
    // 4) can stay open because it is reachable from the pocket only diagonally.
    for (float column = 0; column <= 4; column += 2) {
        place<nivlet::Tree>(column, 4);
    }
    for (int i = 0; i < 50; ++i) {
        bug->moveRandomly();
        const vq::Vector at = bug->getPosition();
        EXPECT_GE(at.x, 0);
        EXPECT_GE(at.y, 0);
        EXPECT_LE(at.x, 4);
        EXPECT_LE(at.y, 3);
    }
}

TEST_F(EnemyTest, SeedsAndTheExitDoNotReactToBugs) {
    auto* bug = place<nivlet::Enemy>(50, 10);
    auto* seed = place<nivlet::Seed>(52, 10);
    auto* exit = place<nivlet::MapExit>(50, 11);
    auto& world = vq::WorldManager::getInstance();
    EXPECT_EQ(world.moveObject(bug, vq::Vector(52, 10)), 0);
    // Goes back first, so the exit is entered from the cell directly above it.
    EXPECT_EQ(world.moveObject(bug, vq::Vector(50, 10)), 0);
    EXPECT_EQ(world.moveObject(bug, vq::Vector(50, 11)), 0);
    frame();
    EXPECT_FALSE(seed->isCollected());
    EXPECT_FALSE(exit->isUsed());
    EXPECT_EQ(count(nivlet::seedType), 1);
}

TEST_F(EnemyTest, SpawnerCreatesOnlyAsManyAsFit) {
    // The owl between two free cells in a pocket at the window's top edge.
    auto* owl = place<Hero>(2, 0);
    place<nivlet::Tree>(0, 1);
    place<nivlet::Tree>(2, 1);
    place<nivlet::Tree>(4, 1);
    place<nivlet::Tree>(6, 0);
    // Much of the window is empty, yet three requested bugs give two, at (0, 0) and (4, 0): cells
    // cut off from the owl do not count. Both are one hop away, so distance from the owl is a
    // preference that yields when space is short.
    EXPECT_EQ(nivlet::spawnEnemies(3, 30, owl), 2);
    EXPECT_EQ(count(nivlet::enemyType), 2);
    for (const vq::Object* bug : vq::WorldManager::getInstance().objectsByType(nivlet::enemyType)) {
        EXPECT_NE(bug->getPosition(), owl->getPosition());
    }
}

TEST_F(EnemyTest, APausedBugKeepsItsCountAndGoesOnWhereItStood) {
    auto* owl = place<Hero>(40, 12);
    ASSERT_EQ(nivlet::spawnEnemies(1, 9, owl), 1);
    auto* bug = onlyBug();
    ASSERT_NE(bug, nullptr);
    frames(5);
    bug->setPaused(true);
    // Pausing twice must not replace the state kept by the first pause, or the wriggle could not
    // go on later.
    bug->setPaused(true);
    EXPECT_TRUE(bug->isPaused());
    const int32_t wriggleFrame = bug->getAnimation().getIndex();
    EXPECT_EQ(framesUntilMove(bug, 60), 0);
    EXPECT_EQ(bug->getStepCounter(), 5);
    EXPECT_EQ(bug->getAnimation().getIndex(), wriggleFrame);
    EXPECT_EQ(bug->getAnimation().getSlowdownCount(), -1);
    bug->setPaused(false);
    // Five of the nine frames were counted before the pause, so four remain.
    EXPECT_EQ(framesUntilMove(bug, 20), 4);
    // Its wriggle goes on too: both frames show within two slowdowns.
    bool otherFrame = false;
    for (int i = 0; i < 20 && !otherFrame; ++i) {
        frame();
        otherFrame = bug->getAnimation().getIndex() != wriggleFrame;
    }
    EXPECT_TRUE(otherFrame);
}

} // namespace

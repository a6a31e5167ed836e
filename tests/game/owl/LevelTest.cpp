// Whole levels through the real engine: maps generated on the builder's worker, the owl placed
// on them, and the exit leading on to the next map.
#include "engine/core/Clock.hpp"
#include "game/PlayFixture.hpp"
#include "game/level/LevelFlow.hpp"
#include "game/level/MapBuilder.hpp"
#include "game/objects/Enemy.hpp"
#include "game/objects/MapExit.hpp"
#include "game/objects/Seed.hpp"
#include "game/objects/Tree.hpp"
#include "game/owl/Hero.hpp"
#include "game/screens/GameOver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace {

int64_t fakeNanos = 0;

int64_t fakeClock() {
    return fakeNanos;
}

class LevelTest : public vqtest::PlayFixture {
protected:
    // The owl's times come from a clock the test moves on, so no test waits for them.
    void SetUp() override {
        vqtest::PlayFixture::SetUp();
        fakeNanos = 0;
        Hero::setClockSource(fakeClock);
    }
    void TearDown() override {
        Hero::setClockSource(vq::steadyNanos);
        vqtest::PlayFixture::TearDown();
    }

    // Frames until the current builder has built its map and announced it.
    bool frameUntilMapIsBuilt() {
        for (int i = 0; i < 3000; ++i) {
            auto builders = vq::WorldManager::getInstance().objectsByType(nivlet::mapBuilderType);
            if (builders.count() == 1 &&
                static_cast<nivlet::MapBuilder*>(builders.at(0))->getStage() ==
                    nivlet::stageValue(nivlet::MapStage::Done)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            frame();
        }
        return false;
    }
    bool onAnyObject(const vq::Object* owl) const {
        for (const vq::Object* other :
             vq::WorldManager::getInstance().collisionsAt(owl, owl->getPosition())) {
            if (other != owl) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(LevelTest, ExitStartsExactlyOneNewMapAndTheOwlCarriesItsTotalsOver) {
    auto* owl = new Hero();
    ASSERT_EQ(nivlet::startNewMap(owl), 0);
    ASSERT_TRUE(frameUntilMapIsBuilt());
    EXPECT_EQ(count(nivlet::enemyType), 0); // level 1
    EXPECT_FALSE(onAnyObject(owl));
    int64_t lastOldId = -1;
    for (const vq::Object* object : vq::WorldManager::getInstance().allObjects()) {
        lastOldId = std::max(lastOldId, object->getId());
    }

    // Put a seed and the exit right in front of the owl: one hop takes the seed, the next
    // meets the exit several times in one move.
    auto exits = vq::WorldManager::getInstance().objectsByType(nivlet::mapExitType);
    ASSERT_EQ(exits.count(), 1);
    auto* exit = static_cast<nivlet::MapExit*>(exits.at(0));
    const vq::Vector start(40, 12);
    for (vq::Object* other : vq::WorldManager::getInstance().collisionsAt(owl, start)) {
        vq::WorldManager::getInstance().markForDelete(other);
    }
    for (vq::Object* other :
         vq::WorldManager::getInstance().collisionsAt(owl, vq::Vector(42, 12))) {
        vq::WorldManager::getInstance().markForDelete(other);
    }
    for (vq::Object* other :
         vq::WorldManager::getInstance().collisionsAt(owl, vq::Vector(44, 12))) {
        if (other != exit) {
            vq::WorldManager::getInstance().markForDelete(other);
        }
    }
    frame();
    owl->setPosition(start);
    place<nivlet::Seed>(42, 12);
    exit->setPosition(vq::Vector(44, 12));

    // Long enough on this level that a level time carried over would show.
    fakeNanos += 1'500'000'000;
    press(vq::Key::W);
    frame({{vq::Key::W, vq::KeyAction::Released}});
    EXPECT_EQ(owl->getSeeds(), 1);
    frames(2);
    press(vq::Key::W);
    EXPECT_EQ(owl->getMaps(), 1);
    // The old builder is gone and exactly one new one works on the next map.
    EXPECT_EQ(count(nivlet::mapBuilderType), 1);
    EXPECT_EQ(count(nivlet::mapExitType), 0);

    // The level time restarts when the new map is ready.
    ASSERT_TRUE(frameUntilMapIsBuilt());
    const std::string status = owl->statusText();
    const size_t levelTime = status.find("Level Time: ");
    ASSERT_NE(levelTime, std::string::npos);
    EXPECT_LT(std::stod(status.substr(levelTime + 12)), 1.0) << status;
    // The held key does not carry the owl on across the new map.
    const vq::Vector placed = owl->getPosition();
    frames(12);
    EXPECT_EQ(owl->getPosition(), placed);

    EXPECT_EQ(count(nivlet::mapBuilderType), 1);
    EXPECT_EQ(count(nivlet::mapExitType), 1);
    for (const char* type : {nivlet::treeType, nivlet::seedType, nivlet::mapExitType}) {
        for (const vq::Object* object : vq::WorldManager::getInstance().objectsByType(type)) {
            EXPECT_GT(object->getId(), lastOldId) << type;
        }
    }
    EXPECT_FALSE(onAnyObject(owl));
    EXPECT_EQ(owl->getSeeds(), 1);
    EXPECT_EQ(owl->getMaps(), 1);
    // Level 2 has one bug.
    EXPECT_EQ(count(nivlet::enemyType), 1);
}

TEST_F(LevelTest, OwlKilledInTheFrameItTakesTheExitIsLeftAloneByTheNextMap) {
    // A held hop takes the owl onto the exit in the step phase; in the same step a bug whose only
    // way out is the exit tile walks into the owl.
    auto* owl = new Hero();
    owl->setPosition(vq::Vector(40, 12));
    place<nivlet::MapExit>(44, 12);
    auto* bug = place<nivlet::Enemy>(46, 12);
    place<nivlet::Tree>(46, 11);
    place<nivlet::Tree>(48, 12);
    place<nivlet::Tree>(46, 13);
    // The press frame and the six held frames after it: the bug's step comes with the held hop.
    bug->setMoveInterval(7);
    press(vq::Key::W);
    frames(5);
    ASSERT_EQ(owl->getPosition(), vq::Vector(42, 12));
    ASSERT_EQ(owl->getMaps(), 0);
    frame();
    ASSERT_EQ(count(heroType), 0);
    auto screens = vq::WorldManager::getInstance().objectsByType(gameOverType);
    ASSERT_EQ(screens.count(), 1);
    EXPECT_EQ(static_cast<GameOver*>(screens.at(0))->getMaps(), 1);
    ASSERT_EQ(count(nivlet::mapBuilderType), 1);

    // The new map is still built and announced, without the owl that is gone.
    ASSERT_TRUE(frameUntilMapIsBuilt());
    EXPECT_EQ(count(nivlet::mapExitType), 1);
    EXPECT_GT(count(nivlet::treeType), 0);
}

} // namespace

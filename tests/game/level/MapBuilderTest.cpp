/*
 * Runs the map builder against a live world and checks stages, events, log text and placed
 * objects. One group starts real runs: a worker thread generates the grid, then repeated step()
 * calls move the builder from stage to stage while a recorder standing in for the owl collects the
 * events. A second group skips generation and passes hand-made grids to buildMap, which has to
 * succeed before buildMapV2 is called repeatedly to place the objects. The last tests cover the
 * level rules and startNewMap, which must replace an earlier builder and map.
 */
#include "game/level/MapBuilder.hpp"

#include "game/level/BuilderFixture.hpp"
#include "game/level/LevelFlow.hpp"
#include "game/objects/MapExit.hpp"
#include "game/objects/Seed.hpp"
#include "game/objects/Tree.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using nivlet::MapBuilder;
using nivlet::MapStage;
using nivlet::stageValue;

class MapBuilderTest : public vqtest::BuilderFixture {
protected:
    int32_t count(const char* type) const {
        return vq::WorldManager::getInstance().countByType(type);
    }
};

TEST_F(MapBuilderTest, WithoutAnOwlNothingStarts) {
    auto* builder = new MapBuilder();
    EXPECT_EQ(builder->startGenerateMap(nivlet::gameMapSettings(), nullptr), -1);
    EXPECT_EQ(builder->getStage(), stageValue(MapStage::Ready));
    EXPECT_EQ(occurrences(logText(), "startGenerateMap: error, no owl given; map not started"), 1);
}

TEST_F(MapBuilderTest, GameMapIsBuiltSixStepsAfterTheWorkerFinishes) {
    auto* owl = new vqtest::DoneRecorder();
    auto* builder = new MapBuilder();
    ASSERT_EQ(builder->startGenerateMap(nivlet::gameMapSettings(), owl), 0);
    // A second start while the first run is under way is refused, and the checks below show that
    // the first run carries on undisturbed.
    EXPECT_EQ(builder->startGenerateMap(nivlet::gameMapSettings(), owl), -1);
    ASSERT_TRUE(waitForWorker(*builder));
    // The worker is finished, but no step has been taken since, so the builder still waits. The
    // later stages are reached only through step(), which makes the sequence below repeatable.
    ASSERT_EQ(builder->getStage(), stageValue(MapStage::WaitingForThreadExit));
    // One entry per step. The success count is checked before each step, so the event must come
    // with the sixth one, the move from SendingEvent to Done, and not earlier.
    const std::vector<MapStage> expected{MapStage::GenerationDone, MapStage::WaitingForBuildStart,
                                         MapStage::Building,       MapStage::BuildingDone,
                                         MapStage::SendingEvent,   MapStage::Done};
    for (MapStage stage : expected) {
        EXPECT_EQ(owl->successes, 0);
        step();
        EXPECT_EQ(builder->getStage(), stageValue(stage));
    }
    EXPECT_FALSE(builder->isVisible());
    EXPECT_EQ(owl->successes, 1);
    EXPECT_EQ(owl->failures, 0);

    const int32_t seeds = count(nivlet::seedType);
    EXPECT_GE(seeds, 15);
    EXPECT_LE(seeds, 30);
    EXPECT_EQ(count(nivlet::mapExitType), 1);
    const int32_t trees = count(nivlet::treeType);
    // The two single objects are the exit and the owl. The owl existed before the map but is
    // handed over together with the objects built for it.
    EXPECT_EQ(owl->lastObjects.count(), trees + seeds + 1 + 1);
    EXPECT_TRUE(owl->lastObjects.contains(owl));

    int32_t gridTrees = 0;
    for (const auto& column : builder->getFinishedGrid()) {
        for (int32_t tile : column) {
            gridTrees += tile == nivlet::tileValue(nivlet::TileId::Tree) ? 1 : 0;
        }
    }
    // The constant is the number of border trees, which are not part of the finished grid. The
    // window checked below has 57 columns (x from 2 to 114 in steps of 2) and 30 rows (y from 0 to
    // 29), so 1710 tiles. A 53 by 26 grid fills 1378 of them, which leaves 332.
    EXPECT_EQ(trees, 332 + gridTrees);

    // Every map object on its own tile inside the window; the owl on a free tile.
    std::set<std::pair<int, int>> tiles;
    for (const vq::Object* object : owl->lastObjects) {
        const vq::Vector at = object->getPosition();
        EXPECT_EQ(static_cast<int>(at.x) % 2, 0);
        EXPECT_GE(at.x, 2);
        EXPECT_LE(at.x, 114);
        EXPECT_GE(at.y, 0);
        EXPECT_LE(at.y, 29);
        // insert() reports false for a pair that is already in the set, so two objects on one tile
        // fail here. The owl is in the list too, which is how its tile is shown to be free.
        EXPECT_TRUE(tiles.insert({static_cast<int>(at.x), static_cast<int>(at.y)}).second);
    }
    const vq::Vector owlAt = owl->getPosition();
    // The owl must stand inside the border, which is two tiles thick. Rows 0 to 29 shrink to 2 to
    // 27. A tile is two units wide, so x from 2 to 114 shrinks by four at each end, to 6 and 110.
    EXPECT_GE(owlAt.y, 2);
    EXPECT_LE(owlAt.y, 27);
    EXPECT_GE(owlAt.x, 6);
    EXPECT_LE(owlAt.x, 110);
}

TEST_F(MapBuilderTest, RefusedSettingsAreRetriedFiveTimesUnlessTheSeedIsFixed) {
    // Seed 0 leaves the seed open, so a failed run is tried again: one first attempt and five
    // retries give six error events. With a fixed seed the same input would fail the same way, so
    // there is one event and no retry.
    struct Case {
        uint32_t seed;
        int errorEvents;
        int retries;
    };
    for (const Case& c : {Case{0, 6, 5}, Case{77, 1, 0}}) {
        auto* owl = new vqtest::DoneRecorder();
        auto* builder = new MapBuilder();
        nivlet::MapSettings settings = nivlet::gameMapSettings();
        // A width of zero makes every attempt fail in the generator's settings check, whatever the
        // seed.
        settings.mapWidth = 0;
        settings.seed = c.seed;
        ASSERT_EQ(builder->startGenerateMap(settings, owl), 0);
        // The loop asks for one failure more than the case expects, so when the counts are right
        // it uses up all 400 rounds. That gives an unwanted extra event time to arrive; stopping
        // at the expected count would hide it.
        for (int i = 0; i < 400 && owl->failures < c.errorEvents + 1; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            step();
        }
        EXPECT_EQ(owl->failures, c.errorEvents);
        EXPECT_EQ(builder->getRetryCount(), c.retries);
        ASSERT_FALSE(owl->lastMessages.empty());
        EXPECT_EQ(owl->lastMessages.back(),
                  "generate map error:4 invalid configured map width. must be at least 1. "
                  "value is: 0");
        const std::string log = logText();
        EXPECT_EQ(occurrences(log, "map generation failed, not retrying (retries used: " +
                                       std::to_string(c.retries) + ")"),
                  1);
        // Marked objects leave the world during the next step, so the second case starts without
        // the builder and recorder of the first.
        vq::WorldManager::getInstance().markForDelete(builder);
        vq::WorldManager::getInstance().markForDelete(owl);
        step();
    }
    const std::string log = logText();
    // Both cases write to the same log. Each retry line may appear just once because only the case
    // with seed 0 retries.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(occurrences(log, "map generation retry " + std::to_string(i) + " of 5"), 1);
    }
    // Six errors from the case with seed 0 and one from the case with the fixed seed.
    EXPECT_EQ(occurrences(log, "map generation error: generate map error:4 invalid configured "
                               "map width. must be at least 1. value is: 0"),
              7);
}

TEST_F(MapBuilderTest, NoObjectsPerFrameIsABuildErrorWithoutAMap) {
    auto* owl = new vqtest::DoneRecorder();
    auto* builder = new MapBuilder();
    nivlet::MapSettings settings = nivlet::gameMapSettings();
    // Generation does not object to this value. It is refused later, when the builder hands the
    // finished grid to buildMap, so the run ends in BuildError and not in GenerationError.
    settings.perFrameObjectCount = 0;
    settings.seed = 5;
    ASSERT_EQ(builder->startGenerateMap(settings, owl), 0);
    ASSERT_TRUE(waitForWorker(*builder));
    // Ten steps are more than the builder needs to reach the error. The spare ones show that the
    // failure event is sent once and not repeated while the stage stays at BuildError.
    for (int i = 0; i < 10; ++i) {
        step();
    }
    EXPECT_EQ(builder->getStage(), stageValue(MapStage::BuildError));
    EXPECT_EQ(owl->failures, 1);
    EXPECT_EQ(owl->lastMessages.back(),
              "buildMap: error 8 invalid per frame object construction count, must be at least "
              "one, give count of: 0!");
    EXPECT_EQ(count(nivlet::treeType), 0);
}

TEST_F(MapBuilderTest, DeletingABuilderMidRunWaitsForItsWorker) {
    auto* owl = new vqtest::DoneRecorder();
    auto* builder = new MapBuilder();
    nivlet::MapSettings settings = nivlet::gameMapSettings();
    // A large map keeps the worker busy for a while.
    settings.mapWidth = 400;
    settings.mapHeight = 300;
    settings.maxRooms = 60;
    settings.minRooms = 50;
    ASSERT_EQ(builder->startGenerateMap(settings, owl), 0);
    vq::WorldManager::getInstance().markForDelete(builder);
    // This step removes the marked builder while its worker may still be generating, so removal
    // has to wait for the thread to end. The run is dropped silently: the owl gets neither a
    // success nor a failure event.
    step();
    EXPECT_EQ(count(nivlet::mapBuilderType), 0);
    EXPECT_EQ(owl->successes + owl->failures, 0);
}

TEST_F(MapBuilderTest, OwlLeavingAfterBuildingIsLeftOutOfTheDoneEvent) {
    auto* owl = new vqtest::DoneRecorder();
    auto* builder = new MapBuilder();
    nivlet::MapSettings settings = nivlet::gameMapSettings();
    settings.seed = 8;
    ASSERT_EQ(builder->startGenerateMap(settings, owl), 0);
    ASSERT_TRUE(waitForWorker(*builder));
    // Stops one step before the event goes out. The bound turns a builder that never gets there
    // into a failed assertion instead of an endless loop.
    for (int i = 0; i < 10 && builder->getStage() != stageValue(MapStage::SendingEvent); ++i) {
        step();
    }
    ASSERT_EQ(builder->getStage(), stageValue(MapStage::SendingEvent));
    // Without this check the test could pass with an owl that had never been in the list.
    ASSERT_TRUE(builder->getBuildState().builtObjects.contains(owl));

    // What the owl's destructor does when it leaves the world at this point.
    builder->forgetOwl(owl);
    step();

    EXPECT_EQ(builder->getStage(), stageValue(MapStage::Done));
    // The recorder itself is still in the world, so it receives the event and can show that the
    // list no longer names it.
    ASSERT_EQ(owl->successes, 1);
    EXPECT_FALSE(owl->lastObjects.contains(owl));
    EXPECT_EQ(owl->lastObjects.count(),
              count(nivlet::treeType) + count(nivlet::seedType) + count(nivlet::mapExitType));
}

// A generator whose pipeline throws, as a failed allocation would.
class ThrowingGenerator : public nivlet::MapGenerator {
protected:
    // Runs on the worker thread. An exception that left the thread's function would end the whole
    // program, so it has to be caught there and turned into an ordinary generation error.
    void runPipeline() override { throw std::bad_alloc(); }
};

TEST_F(MapBuilderTest, ExceptionInTheWorkerIsAGenerationError) {
    auto* owl = new vqtest::DoneRecorder();
    auto* builder = new MapBuilder(std::make_unique<ThrowingGenerator>());
    nivlet::MapSettings settings = nivlet::gameMapSettings();
    settings.seed = 8; // no retries
    ASSERT_EQ(builder->startGenerateMap(settings, owl), 0);
    ASSERT_TRUE(waitForWorker(*builder));
    // The worker sets this stage itself, before any step. The step below only reports the error to
    // the owl and the log.
    EXPECT_EQ(builder->getStage(), stageValue(MapStage::GenerationError));
    step();

    // The end of the text comes from the exception's what(), whose wording the C++ standard leaves
    // to the library.
    const std::string message =
        "generate map error: 0 generation stopped by an exception: std::bad_alloc";
    EXPECT_EQ(owl->failures, 1);
    // Comparing the whole list also shows that no second message was added.
    EXPECT_EQ(owl->lastMessages, std::vector<std::string>{message});
    const std::string log = logText();
    EXPECT_EQ(occurrences(log, "map generation error: " + message), 1) << log;
    EXPECT_EQ(occurrences(log, "map generation failed, not retrying (retries used: 0)"), 1);
}

class BuildMapTest : public vqtest::BuilderFixture {
protected:
    // A builder that has not generated anything: tests hand it grids directly.
    MapBuilder* builder = nullptr;
    // A run has no generation log until it is given one, and these tests read their errors from
    // it. Debug recording is switched on because the picture test needs the recorded cells.
    void SetUp() override {
        BuilderFixture::SetUp();
        builder = new MapBuilder();
        builder->getRun().replaceGenerationLog(true);
    }
    // Takes the game's settings and changes only the size and the border, which is counted in
    // tiles on each side.
    static nivlet::MapSettings smallSettings(int32_t width, int32_t height, int32_t border) {
        nivlet::MapSettings settings = nivlet::gameMapSettings();
        settings.mapWidth = width;
        settings.mapHeight = height;
        settings.borderThickness = border;
        return settings;
    }
    // Repeats buildMapV2 on the caller's state until the builder reports success or an error, and
    // returns the number of calls. buildMap must have succeeded first. The limit keeps a builder
    // that makes no progress from hanging the test.
    int buildAll(nivlet::BuildState& state, int maxCalls = 10000) {
        int calls = 0;
        while (builder->getStage() != stageValue(MapStage::BuildingDone) &&
               builder->getStage() != stageValue(MapStage::BuildError) && calls < maxCalls) {
            builder->buildMapV2(state);
            ++calls;
        }
        return calls;
    }
};

TEST_F(BuildMapTest, WrongColumnLengthFailsBeforeAnyObjectIsCreated) {
    nivlet::MapGrid grid = nivlet::makeGrid(3, 2, 2);
    // Column 1 now has one row where the settings promise two. buildMap compares the sizes up
    // front, so the error comes before the first tree.
    grid[1].pop_back();
    EXPECT_EQ(builder->buildMap(smallSettings(3, 2, 1), grid, nullptr), -1);
    EXPECT_EQ(builder->getStage(), stageValue(MapStage::BuildError));
    // rfind with position 0 can only match at the start, so this tests for a prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(builder->getRun().getGenerationLog()->errors().back().rfind(
                  "buildMap: error 9 invalid map y "
                  "size of: 1 at map x: 1",
                  0),
              0u);
    EXPECT_EQ(vq::WorldManager::getInstance().countByType(nivlet::treeType), 0);
}

TEST_F(BuildMapTest, BorderlessMapStartsAtTheOriginAndPlacesTheOwl) {
    // Column-major: grid[x][y].
    const nivlet::MapGrid grid{{1, 3}, {4, 5}, {2, 1}};
    auto* owl = new vqtest::DoneRecorder();
    nivlet::MapSettings settings = smallSettings(3, 2, 0);
    // With one tile per call, the six tiles of the 3 by 2 map take six calls, free tiles included.
    // One more call finds nothing left and sets BuildingDone.
    settings.perFrameObjectCount = 1;
    ASSERT_EQ(builder->buildMap(settings, grid, owl), 0);
    nivlet::BuildState state = builder->getBuildState();
    EXPECT_EQ(buildAll(state), 6 + 1);
    // Seed, exit and tree. The owl is moved to its tile but is not in the list at this point.
    EXPECT_EQ(state.builtObjects.count(), 3);
    // Without a border, column c and row r land at x = 2 + 2c and y = r. The owl's value 4 is in
    // column 1, row 0, so it stands at (4, 0); the tree in column 2, row 0 stands at (6, 0).
    EXPECT_EQ(owl->getPosition(), vq::Vector(4, 0));
    auto& world = vq::WorldManager::getInstance();
    ASSERT_EQ(world.countByType(nivlet::treeType), 1);
    EXPECT_EQ(world.objectsByType(nivlet::treeType).at(0)->getPosition(), vq::Vector(6, 0));
    EXPECT_EQ(world.objectsByType(nivlet::seedType).at(0)->getPosition(), vq::Vector(2, 1));
    EXPECT_EQ(world.objectsByType(nivlet::mapExitType).at(0)->getPosition(), vq::Vector(4, 1));
    EXPECT_EQ(world.objectsByType(nivlet::treeType).at(0)->getAltitude(), 0);
}

TEST_F(BuildMapTest, InvalidTileRemovesThePartialMap) {
    const nivlet::MapGrid grid{{2, 2}, {2, 9}, {2, 2}};
    // buildMap accepts this grid because it checks the sizes, not the tile values. The 9 in column
    // 1, row 1 is found only when buildMapV2 reaches it.
    ASSERT_EQ(builder->buildMap(smallSettings(3, 2, 1), grid, nullptr), 0);
    nivlet::BuildState state = builder->getBuildState();
    EXPECT_EQ(builder->buildMapV2(state), -1);
    EXPECT_EQ(builder->getStage(), stageValue(MapStage::BuildError));
    EXPECT_EQ(builder->getRun().getGenerationLog()->errors().back(),
              "buildMapV2: error 0 invalid tile id! values: id Value: 9!");
    // Some objects must exist already, or the loop below would check nothing.
    ASSERT_GT(state.builtObjects.count(), 0);
    // The objects are only marked here, so the pointers in the list can still be used. They must
    // not be followed after the step below.
    for (vq::Object* built : state.builtObjects) {
        EXPECT_TRUE(vq::WorldManager::getInstance().isMarkedForDelete(built));
    }
    step();
    EXPECT_EQ(vq::WorldManager::getInstance().countByType(nivlet::treeType), 0);
}

TEST_F(BuildMapTest, DebugPictureHasOneLinePerColumnFramedByTheBorder) {
    const nivlet::MapGrid grid{{1, 3}, {4, 5}, {2, 1}};
    ASSERT_EQ(builder->buildMap(smallSettings(3, 2, 2), grid, nullptr), 0);
    nivlet::BuildState state = builder->getBuildState();
    buildAll(state);
    nivlet::GenerationLog* log = builder->getRun().getGenerationLog();
    ASSERT_EQ(log->composeDebugMap2(), 0);
    // Each tile is two characters and each line is one column from top to bottom. Two border
    // tiles, two map tiles and two border tiles make 12 characters; two border columns on either
    // side of three map columns make seven lines. Column 1 holds the owl and the exit, which gives
    // "/\EE" in the middle, the backslash being escaped in the source.
    EXPECT_EQ(log->debugMap2Text(), "############\n"
                                    "############\n"
                                    "####..@@####\n"
                                    "####/\\EE####\n"
                                    "######..####\n"
                                    "############\n"
                                    "############\n");
}

TEST(LevelRules, EnemiesAndIntervalsPerLevel) {
    // Half the level, rounded down and kept between 0 and 3: level 5 gives 2, level 40 gives 3.
    // The two extreme integers make sure that the arithmetic copes with the full range.
    const std::vector<std::pair<int32_t, int32_t>> enemies{
        {INT32_MIN, 0}, {-3, 0}, {0, 0}, {1, 0}, {2, 1},  {3, 1},
        {4, 2},         {5, 2},  {6, 3}, {7, 3}, {40, 3}, {INT32_MAX, 3}};
    for (const auto& [level, expected] : enemies) {
        EXPECT_EQ(nivlet::enemiesForLevel(level), expected) << level;
    }
    // The interval starts at 30 and drops by 3 at level 5 and at every third level after it, down
    // to 9 at level 23. Level 10 is in the second group, 8 to 10, and gives 24.
    const std::vector<std::pair<int32_t, int32_t>> intervals{
        {INT32_MIN, 30}, {-5, 30}, {0, 30},  {1, 30},  {2, 30}, {4, 30},  {5, 27},       {7, 27},
        {8, 24},         {10, 24}, {11, 21}, {22, 12}, {23, 9}, {100, 9}, {INT32_MAX, 9}};
    for (const auto& [level, expected] : intervals) {
        EXPECT_EQ(nivlet::enemyIntervalForLevel(level), expected) << level;
    }
}

class LevelFlowTest : public vqtest::BuilderFixture {};

TEST_F(LevelFlowTest, NewMapWhileGeneratingLeavesExactlyOneBuilderAndOneMap) {
    auto* owl = new vqtest::DoneRecorder();
    ASSERT_EQ(nivlet::startNewMap(owl), 0);
    // The second call comes before any step, so the first builder has not placed anything yet. It
    // must be replaced, and only the second run may send a success event.
    ASSERT_EQ(nivlet::startNewMap(owl), 0);
    step();
    auto& world = vq::WorldManager::getInstance();
    auto builders = world.objectsByType(nivlet::mapBuilderType);
    ASSERT_EQ(builders.count(), 1);
    // The world's lists hold base class pointers. The cast is valid because the list was filtered
    // by the builder's type.
    runUntilSettled(*static_cast<MapBuilder*>(builders.at(0)));
    EXPECT_EQ(owl->successes, 1);
    EXPECT_EQ(world.countByType(nivlet::mapExitType), 1);
    // Objects made later have larger ids, so the old exit's id serves to tell objects of the next
    // map from those of this one.
    const int64_t firstMapId = world.objectsByType(nivlet::mapExitType).at(0)->getId();

    ASSERT_EQ(nivlet::startNewMap(owl), 0);
    step();
    builders = world.objectsByType(nivlet::mapBuilderType);
    ASSERT_EQ(builders.count(), 1);
    runUntilSettled(*static_cast<MapBuilder*>(builders.at(0)));
    ASSERT_EQ(world.countByType(nivlet::mapExitType), 1);
    for (const char* type : {nivlet::treeType, nivlet::seedType, nivlet::mapExitType}) {
        for (const vq::Object* object : world.objectsByType(type)) {
            EXPECT_GT(object->getId(), firstMapId);
        }
    }
}

TEST_F(LevelFlowTest, WithoutAnOwlTheBuilderWaitsAndTheOldMapIsCleared) {
    new nivlet::Tree();
    new nivlet::Seed();
    // The call fails, yet it still clears the old map and leaves a new builder behind in its first
    // stage.
    EXPECT_EQ(nivlet::startNewMap(nullptr), -1);
    step();
    auto& world = vq::WorldManager::getInstance();
    EXPECT_EQ(world.countByType(nivlet::treeType), 0);
    EXPECT_EQ(world.countByType(nivlet::seedType), 0);
    auto builders = world.objectsByType(nivlet::mapBuilderType);
    ASSERT_EQ(builders.count(), 1);
    EXPECT_EQ(static_cast<MapBuilder*>(builders.at(0))->getStage(), stageValue(MapStage::Ready));

    // Clearing removes the waiting builder as well as map objects, so the world ends up empty. A
    // second call with nothing to clear must do no harm.
    nivlet::clearOldMap();
    step();
    EXPECT_EQ(world.objectCount(), 0);
    nivlet::clearOldMap();
    EXPECT_EQ(world.objectCount(), 0);
}

} // namespace

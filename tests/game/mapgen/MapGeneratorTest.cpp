/*
 * Runs the map generator from settings to result and checks the stage it ends in, the errors it
 * logs and the tiles it lays. A test fills in a MapSettings, hands it to prepareRun, calls
 * generateMap, then reads the stage, log and finished grid back from the generator. One group of
 * cases breaks the settings in a single respect and expects one exact error message. Others cover
 * threads, time limits and the engine log, the last through a process-wide manager that has to be
 * started before a run and shut down afterwards.
 */
#include "game/mapgen/MapGenerator.hpp"

#include "engine/core/LogManager.hpp"
#include "game/mapgen/MapZones.hpp"
#include "tests/game/mapgen/MapGenTestSupport.hpp"
#include "tools/mapgen/MapCheck.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using nivlet::MapGenerator;
using nivlet::MapSettings;
using nivlet::MapStage;
using nivlet::stageValue;

// Takes the game's settings and changes only the seed. Zero does not fix the map, because the
// generator then picks a seed itself, so tests that need a repeatable map pass another number.
MapSettings gameSettingsWithSeed(uint32_t seed) {
    MapSettings settings = nivlet::gameMapSettings();
    settings.seed = seed;
    return settings;
}

// Runs the whole pipeline on the calling thread, so the result can be read as soon as this
// returns. prepareRun has to come first: it stores the settings and drops the previous run's grid
// and errors, which is what lets tests reuse one generator for many seeds.
void run(MapGenerator& generator, const MapSettings& settings) {
    generator.prepareRun(settings);
    generator.generateMap();
}

// Call this only after prepareRun, since the log is dereferenced without a null check.
std::vector<std::string> errorsOf(const MapGenerator& generator) {
    return generator.getRun().getGenerationLog()->errors();
}

// The grid is a list of columns, so the total is built column by column. Tile numbers are those of
// tileOf in the test support header, for example 3 for a seed.
int32_t countTiles(const nivlet::MapGrid& grid, int32_t tile) {
    int32_t count = 0;
    for (const auto& column : grid) {
        count += static_cast<int32_t>(std::count(column.begin(), column.end(), tile));
    }
    return count;
}

// The map of seed 12345 with the game's settings, as this generator made it; it also passes
// checkFinishedMap (below). A change to any routine's draws or results shows up here.
std::string pinnedMap12345() {
    // VQ_MAPGEN_FIXTURES has to be defined by the build as the directory that holds the pinned
    // map.
    const auto path = std::filesystem::path(VQ_MAPGEN_FIXTURES) / "map_seed_12345.txt";
    std::ifstream in(path);
    // EXPECT is used because ASSERT returns without a value and so does not compile in a function
    // that returns a string. If the file cannot be opened, the test goes on with an empty text and
    // the comparison fails too.
    EXPECT_TRUE(in.good()) << path;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(GenerateMapTest, FixedSeedGivesThePinnedMap) {
    MapGenerator generator;
    run(generator, gameSettingsWithSeed(12345));
    // The lambda runs only when the assertion fails, because the streamed message is not evaluated
    // otherwise. It joins the logged errors so the failure shows why the run stopped.
    ASSERT_EQ(generator.getRun().getStage(), stageValue(MapStage::WaitingForThreadExit)) << [&] {
        std::string all;
        for (const auto& e : errorsOf(generator)) {
            all += e + "\n";
        }
        return all;
    }();
    // Comparing text instead of grids lets a failure print both maps. The fixture must therefore
    // match the output of debugMapText character for character, line ends included.
    EXPECT_EQ(nivlet::debugMapText(generator.getFinishedGrid()), pinnedMap12345());
    // 15 and 30 are the game's minimum and maximum seed counts, which also appear in the
    // validation messages below. They are written out here, so a change to those settings has to
    // be repeated in these calls.
    const nivlet::MapCheckResult check =
        nivlet::checkFinishedMap(generator.getFinishedGrid(), 15, 30);
    EXPECT_TRUE(check.passed) << check.problem;
}

TEST(GenerateMapTest, SuccessfulRunHandsOverTheGridAndItsTime) {
    MapGenerator generator;
    run(generator, gameSettingsWithSeed(99));
    // WaitingForThreadExit is the stage of a successful run even when no worker thread is used, as
    // here.
    EXPECT_EQ(generator.getRun().getStage(), stageValue(MapStage::WaitingForThreadExit));
    EXPECT_TRUE(generator.getRun().isThreadFinished());
    EXPECT_TRUE(errorsOf(generator).empty());
    EXPECT_GT(generator.getRun().getGenerationMicros(), 0);
    const nivlet::MapGrid& grid = generator.getFinishedGrid();
    // The outer size is the width and the inner size the height: 53 columns of 26 tiles, which
    // gives the map area of 1378 quoted in the validation messages.
    ASSERT_EQ(grid.size(), 53u);
    for (const auto& column : grid) {
        ASSERT_EQ(column.size(), 26u);
    }
}

TEST(GenerateMapTest, PrepareRunStartsAFreshRun) {
    MapGenerator generator;
    run(generator, gameSettingsWithSeed(4));
    // Makes sure the first run left a grid behind; otherwise the check below that the grid is
    // empty would prove nothing.
    ASSERT_FALSE(generator.getFinishedGrid().empty());

    MapSettings settings = nivlet::gameMapSettings();
    settings.seed = 77;
    settings.debugMaps = 1;
    // generateMap is deliberately not called afterwards, so the checks see the state between
    // preparing and generating.
    generator.prepareRun(settings);

    EXPECT_EQ(generator.getRun().getStage(), stageValue(MapStage::Generating));
    EXPECT_FALSE(generator.getRun().isThreadFinished());
    EXPECT_EQ(generator.getRun().getGenerationMicros(), 0);
    EXPECT_TRUE(generator.getFinishedGrid().empty());
    EXPECT_EQ(generator.getWorkingSettings().seed, 77u);
    // Stops the test here if there is no log, because the next two lines dereference it.
    ASSERT_NE(generator.getRun().getGenerationLog(), nullptr);
    EXPECT_TRUE(generator.getRun().getGenerationLog()->isDebug());
    EXPECT_TRUE(errorsOf(generator).empty());
    // The previous run's draws are gone: the engine starts again from its default seed.
    EXPECT_TRUE(generator.getRandomEngine() == std::mt19937(5489u));
}

// With the game's settings every map must keep the promises the game relies on.
TEST(GenerateMapTest, GameSettingsKeepTheirGuaranteesOverManySeeds) {
    // The same generator serves all 300 runs, so state leaking from one run into the next could
    // show up here as well.
    MapGenerator generator;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        run(generator, gameSettingsWithSeed(seed));
        // back() needs at least one logged error. It is evaluated only when the stage is wrong,
        // and a successful run, whose error list is empty, never reaches it.
        ASSERT_EQ(generator.getRun().getStage(), stageValue(MapStage::WaitingForThreadExit))
            << "seed " << seed << ": " << errorsOf(generator).back();
        const nivlet::MapCheckResult check =
            nivlet::checkFinishedMap(generator.getFinishedGrid(), 15, 30);
        ASSERT_TRUE(check.passed) << "seed " << seed << ": " << check.problem;
    }
}

TEST(GenerateMapTest, SeedZeroIsReplacedByOneThatReproducesTheMap) {
    MapGenerator first;
    run(first, gameSettingsWithSeed(0));
    ASSERT_EQ(first.getRun().getStage(), stageValue(MapStage::WaitingForThreadExit));
    // The working settings hold the seed that replaced zero, not the zero passed in. Feeding that
    // number to a second generator shows that the recorded seed is the one the draws really came
    // from.
    const uint32_t chosen = first.getWorkingSettings().seed;
    MapGenerator second;
    run(second, gameSettingsWithSeed(chosen));
    EXPECT_EQ(second.getFinishedGrid(), first.getFinishedGrid());
}

// Equal limits leave the draw a single possible result. They pass validation, because error 28 is
// raised for a minimum above the maximum, such as 31 against 30 in the cases below.
TEST(GenerateMapTest, EqualMinAndMaxSeedsGiveExactlyThatMany) {
    MapSettings settings = gameSettingsWithSeed(0);
    settings.minSeeds = 20;
    settings.maxSeeds = 20;
    MapGenerator generator;
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        // Replaces the zero from the setup above, so each round has a fixed seed and a failure can
        // be repeated.
        settings.seed = seed;
        run(generator, settings);
        ASSERT_EQ(generator.getRun().getStage(), stageValue(MapStage::WaitingForThreadExit));
        EXPECT_EQ(countTiles(generator.getFinishedGrid(), 3), 20);
    }
}

// One way to spoil valid settings, together with the error it must cause.
struct ValidationCase {
    // Becomes part of the test's name, so it must be unique among the cases and consist of
    // letters, digits and underscores.
    const char* name;
    // Edits settings that start out as the game's own, so a case sets only the values it needs,
    // including any that keep an earlier check from answering first.
    std::function<void(MapSettings&)> change;
    // The complete error text, compared exactly; spelling and spacing must match what the
    // generator writes.
    std::string message;
};

// Parameters print as their case name in failure messages.
void PrintTo(const ValidationCase& c, std::ostream* out) {
    *out << c.name;
}

// Adds nothing of its own; it only ties the parameter type to the test below.
class ValidationTest : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(ValidationTest, FailsWithTheCheckMessage) {
    const ValidationCase& c = GetParam();
    MapSettings settings = gameSettingsWithSeed(5);
    c.change(settings);
    MapGenerator generator;
    run(generator, settings);
    EXPECT_EQ(generator.getRun().getStage(), stageValue(MapStage::GenerationError));
    EXPECT_TRUE(generator.getRun().isThreadFinished());
    EXPECT_TRUE(generator.getFinishedGrid().empty());
    // Comparing the whole list also checks that validation stops at the first failed check, since
    // a second error would make the lists differ.
    EXPECT_EQ(errorsOf(generator), std::vector<std::string>{c.message});
}

// The order of the generator's checks matters to these cases. Where a change breaks several rules,
// the expected message belongs to the check that comes first, so moving a check in the generator
// can alter which message a case gets.
INSTANTIATE_TEST_SUITE_P(
    Checks, ValidationTest,
    ::testing::Values(
        ValidationCase{"timeout", [](MapSettings& s) { s.timeoutSeconds = 0; },
                       "generate map error:1 invalid configured timeout. must be at least 1 "
                       "second. value is: 0"},
        ValidationCase{"border", [](MapSettings& s) { s.borderThickness = 0; },
                       "generate map error:1invalid configured map border thickeness.must be at "
                       "least 1. value is : 0"},
        ValidationCase{"negative_height", [](MapSettings& s) { s.mapHeight = -3; },
                       "generate map error:2 invalid configured map height. must be at least 1. "
                       "value is: -3"},
        ValidationCase{"altitude", [](MapSettings& s) { s.objectAltitude = 5; },
                       "generate map error:3 invalid configured map object altitude. must be "
                       "between 0 and 4. value is: 5"},
        ValidationCase{"zero_width", [](MapSettings& s) { s.mapWidth = 0; },
                       "generate map error:4 invalid configured map width. must be at least 1. "
                       "value is: 0"},
        ValidationCase{"max_seeds", [](MapSettings& s) { s.maxSeeds = 0; },
                       "generate map error:15 invalid configured max seeds. must be at least 1. "
                       "value is: 0"},
        ValidationCase{"min_seeds_above_max", [](MapSettings& s) { s.minSeeds = 31; },
                       "generate map error:28 invalid configured seeds. min seeds must be less "
                       "than max seeds. min seeds is: 31 max seeds is: 30"},
        ValidationCase{"rooms", [](MapSettings& s) { s.minRooms = 7; },
                       "generate map error:29 invalid configured rooms. min must not be more than "
                       "max. min is: 7 max is: 6"},
        ValidationCase{"room_width", [](MapSettings& s) { s.minRoomWidth = 13; },
                       "generate map error:29 invalid configured room width. min must not be more "
                       "than max. min is: 13 max is: 12"},
        ValidationCase{"random_trees", [](MapSettings& s) { s.minRandTrees = 151; },
                       "generate map error:29 invalid configured random trees. min must not be "
                       "more than max. min is: 151 max is: 150"},
        ValidationCase{"min_seeds_fill_a_small_map",
                       [](MapSettings& s) {
                           // The area becomes 4 x 4 = 16, so seeds must stay below 14. The game's
                           // minimum of 15 is already too many, and error 30 comes before the one
                           // for the maximum.
                           s.mapWidth = 4;
                           s.mapHeight = 4;
                       },
                       "generate map error:30 invalid configured seeds. must be less than map area "
                       "-2. min seeds is: 15 map area is: 16"},
        ValidationCase{"max_seeds_fill_a_small_map",
                       [](MapSettings& s) {
                           s.mapWidth = 4;
                           s.mapHeight = 4;
                           // 10 is below the limit of 14, so the minimum passes and the maximum of
                           // 30 is what fails.
                           s.minSeeds = 10;
                       },
                       "generate map error:31 invalid configured seeds. must be less than map area "
                       "-2. max seeds is: 30 map area is: 16"},
        ValidationCase{"trees_fill_the_map",
                       [](MapSettings& s) {
                           // The limit is 1378 - 30 - 2 = 1346, and 1347 is not below it.
                           s.minRandTrees = 1347;
                           // Raised along with the minimum, because 1347 against the usual maximum
                           // of 150 would stop at error 29.
                           s.maxRandTrees = 1400;
                       },
                       "generate map error:32 invalid configured random trees. min random trees "
                       "must be less than map area-maxSeeds-2. map area is: 1378 max seeds is: 30 "
                       "min rand trees is: 1347"},
        ValidationCase{"right_angle_line_as_wide_as_the_map",
                       [](MapSettings& s) { s.maxRightAngleLineWidth = 53; },
                       "generate map error:36 invalid configured max right angle line width.max "
                       "right angle line width must be less than map width. max right angle lines "
                       "width is: 53 map width is: 53"},
        ValidationCase{"right_angle_line_as_high_as_the_map",
                       [](MapSettings& s) { s.maxRightAngleLineHeight = 26; },
                       "generate map error:39 invalid configured max right angle line hieght. must "
                       "be less than map heigth. max right angle lines height is: 26 map hieght "
                       "is: 26"},
        ValidationCase{"shortest_diag_line_as_wide_as_the_map",
                       [](MapSettings& s) { s.minDiagLineWidth = s.maxDiagLineWidth = 53; },
                       "generate map error:43 invalid configured diag lines width. mindiag lines "
                       "width must be less than map width. min daig lines width is: 53 map width "
                       "is: 53"},
        ValidationCase{
            "diag_line_as_high_as_the_map", [](MapSettings& s) { s.maxDiagLineHeight = 26; },
            "generate map error:46 invalid configured max diag line hieght. must be less "
            "than map heigth. max daig lines height is: 26 map hieght is: 26"},
        ValidationCase{"narrowest_room_as_wide_as_the_map",
                       [](MapSettings& s) { s.minRoomWidth = s.maxRoomWidth = 53; },
                       "generate map error:50 invalid configured min rooms width. min rooms width "
                       "must be less than map width. min rooms width is: 53 map width is: 53"},
        ValidationCase{"room_as_wide_as_the_map", [](MapSettings& s) { s.maxRoomWidth = 53; },
                       "generate map error:51 invalid configured max room width. must be less than "
                       "map width. max rooms width is: 53 map width is: 53"},
        ValidationCase{"diag_line_as_wide_as_the_map",
                       [](MapSettings& s) { s.maxDiagLineWidth = 53; },
                       "generate map error:44 invalid configured max diag line width. must be less "
                       "than map width. max daig lines width is: 53 map width is: 53"},
        ValidationCase{"room_as_high_as_the_map", [](MapSettings& s) { s.maxRoomHeight = 26; },
                       "generate map error:53 invalid configured max room hieght. must be less "
                       "than map heigth. max room height is: 26 map hieght is: 26"},
        // Upper bounds come after every other check.
        ValidationCase{"map_area_beyond_the_bound",
                       [](MapSettings& s) {
                           // With the width of 53 the area is 53 x 16973850 = 899614050, which
                           // still fits in 32 bits, so the message shows the true product.
                           s.mapHeight = 16973850;
                           // Large, but still far below the area, so the seed checks pass and the
                           // area bound is the one to answer.
                           s.maxSeeds = 16711886;
                       },
                       "generate map error:54 invalid configured map area. map width times map "
                       "height must be at most 1000000. map area is: 899614050"},
        ValidationCase{"just_beyond_the_area_bound",
                       [](MapSettings& s) {
                           // 1001 x 1000 = 1001000 is one column more than the bound of 1000000
                           // allows.
                           s.mapWidth = 1001;
                           s.mapHeight = 1000;
                       },
                       "generate map error:54 invalid configured map area. map width times map "
                       "height must be at most 1000000. map area is: 1001000"},
        ValidationCase{"rooms_beyond_the_bound", [](MapSettings& s) { s.maxRooms = 10001; },
                       "generate map error:54 invalid configured max rooms. must be at most 10000. "
                       "value is: 10001"},
        ValidationCase{"diag_lines_beyond_the_bound",
                       [](MapSettings& s) { s.maxDiagLines = INT32_MAX; },
                       "generate map error:54 invalid configured max diag lines. must be at most "
                       "10000. value is: 2147483647"},
        ValidationCase{"right_angle_lines_beyond_the_bound",
                       [](MapSettings& s) { s.maxRightAngleLines = 10001; },
                       "generate map error:54 invalid configured max right angle line. must be at "
                       "most 10000. value is: 10001"},
        ValidationCase{"area_bound_after_the_other_checks",
                       [](MapSettings& s) {
                           // The area of 4000000 breaks the bound too, yet error 53 is expected,
                           // which shows that the bounds are checked after the room height.
                           s.mapWidth = 2000;
                           s.mapHeight = 2000;
                           s.maxRoomHeight = 2000;
                       },
                       "generate map error:53 invalid configured max room hieght. must be less "
                       "than map heigth. max room height is: 2000 map hieght is: 2000"},
        ValidationCase{"nothing_to_carve",
                       [](MapSettings& s) {
                           // Minimum and maximum both go to zero for the three kinds of structure.
                           // Lowering only the minimum would still let a count above zero be
                           // drawn, and lowering only the maximum would stop at error 29.
                           s.minRooms = s.maxRooms = 0;
                           s.minDiagLines = s.maxDiagLines = 0;
                           s.minRightAngleLines = s.maxRightAngleLines = 0;
                       },
                       "generate map error:57 invalid open area. collective generated number of "
                       "open structure (right angle lines, rooms, diag lines) must be greater than "
                       "0!"}),
    [](const ::testing::TestParamInfo<ValidationCase>& info) {
        // Names each test after its case, giving for example
        // Checks/ValidationTest.FailsWithTheCheckMessage/timeout instead of a running number.
        return std::string(info.param.name);
    });

// The builder runs the pipeline on a worker thread while the game loop reads the stage and the
// finished flag; the run must end as it does on one thread.
TEST(GenerateMapTest, RunOnAWorkerWhileAnotherThreadWatches) {
    MapGenerator expected;
    run(expected, gameSettingsWithSeed(4242));

    MapGenerator generator;
    // Prepared before the worker starts, so the first look at the stage already finds Generating
    // and the two threads never race over the setup.
    generator.prepareRun(gameSettingsWithSeed(4242));
    std::thread worker([&generator] { generator.generateMap(); });
    int32_t stage = 0;
    while (!generator.getRun().isThreadFinished()) {
        stage = generator.getRun().getStage();
        // Both stages are possible, since the worker may finish between the flag check and the
        // stage read. This must stay an EXPECT: an ASSERT would leave the test while the worker is
        // still joinable, and destroying such a thread ends the program.
        EXPECT_TRUE(stage == stageValue(MapStage::Generating) ||
                    stage == stageValue(MapStage::WaitingForThreadExit))
            << stage;
        // The results of this call and the next are ignored. They are made so that these reads
        // overlap with the worker's writes, as they may in the game loop.
        generator.getRun().timedOut();
        generator.getRun().getGenerationMicros();
        std::this_thread::yield();
    }
    // The grid is read only after the join, which guarantees that the worker's writes to it are
    // complete and visible here.
    worker.join();
    EXPECT_EQ(generator.getRun().getStage(), stageValue(MapStage::WaitingForThreadExit));
    EXPECT_EQ(generator.getFinishedGrid(), expected.getFinishedGrid());
}

// Settings at every upper bound, which take far longer than a second to generate.
MapSettings largestSettings() {
    MapSettings settings = gameSettingsWithSeed(31);
    // One second is the shortest timeout that validation accepts.
    settings.timeoutSeconds = 1;
    // 1000 x 1000 is exactly the permitted area of 1000000.
    settings.mapWidth = 1000;
    settings.mapHeight = 1000;
    settings.minRooms = settings.maxRooms = nivlet::maxStructureCount;
    settings.minRoomWidth = 1;
    // A room must be narrower than the map, so 999 is the widest allowed for a width of 1000; the
    // height below follows the same rule.
    settings.maxRoomWidth = 999;
    settings.minRoomHeight = 1;
    settings.maxRoomHeight = 999;
    settings.minDiagLines = settings.maxDiagLines = nivlet::maxStructureCount;
    settings.minRightAngleLines = settings.maxRightAngleLines = nivlet::maxStructureCount;
    return settings;
}

// The seconds a timeout message reports, or -1 when the message is no timeout.
double reportedSeconds(const std::string& message) {
    const std::string marker = "timer elapsed: ";
    const size_t at = message.find(marker);
    // stod reads the number after the marker and ignores what follows it, so "timer elapsed: 0.991
    // seconds" gives 0.991. The result -1 lies below any real duration and so fails a lower bound
    // check.
    return at == std::string::npos ? -1.0 : std::stod(message.substr(at + marker.size()));
}

// The stage is not checked, because a run this large may well end in a timeout. Only error 54, the
// one for the upper bounds, would mean that a value exactly on a bound was refused.
TEST(GenerateMapTest, SettingsAtTheBoundsPassValidation) {
    MapGenerator generator;
    run(generator, largestSettings());
    for (const std::string& message : errorsOf(generator)) {
        EXPECT_EQ(message.find("generate map error:54"), std::string::npos) << message;
    }
}

// A clock that moves on one millisecond each time it is read, so a run notices its limit only
// if its loops keep looking, however fast the machine draws.
std::atomic<int64_t> clockReads{0};
nivlet::GenerationRun::Clock::time_point readCountingClock() {
    return nivlet::GenerationRun::Clock::time_point(std::chrono::milliseconds(++clockReads));
}

TEST(GenerateMapTest, TimeLimitHoldsInsideTheLongLoops) {
    MapGenerator generator;
    clockReads = 0;
    // Set before run, so the clock source has to survive prepareRun.
    generator.getRun().setClockSource(&readCountingClock);
    // Ten thousand rooms of up to 999 x 999 tiles: only looking at the clock while drawing them
    // can reach the limit before the check that follows the rooms (error 60).
    run(generator, largestSettings());
    ASSERT_EQ(generator.getRun().getStage(), stageValue(MapStage::GenerationError));
    const std::vector<std::string> errors = errorsOf(generator);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("generate map error:60 generation timeout! timer setting: 1 "
                                      "seconds, timer elapsed: "))
        << errors[0];
    // The limit is 990 reads; the loop stops at the first look past it.
    const double seconds = reportedSeconds(errors[0]);
    // Since each read adds a millisecond, this range means roughly 900 to 1100 reads, whatever the
    // speed of the machine. Work done without looking at the clock adds nothing to it.
    EXPECT_GT(seconds, 0.9);
    EXPECT_LT(seconds, 1.1);
}

TEST(GenerateMapTest, JoiningPassStopsAtTheTimeLimit) {
    // One large open area on the right, found last and so joined first, and 30,000 single open
    // tiles on the left: one joining pass weighs every tile of the large area against every
    // small one, far more work than fits in the one-second limit.
    std::vector<std::string> rows(400, std::string(600, '#'));
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) {
            // The even coordinates give 150 x 200 = 30000 tiles that do not touch even diagonally.
            // Columns 300 and 301 stay trees and keep them apart from the large area, which has
            // 298 x 400 = 119200 tiles, so one pass faces over 3.5 billion pairs.
            if (x >= 302 || (x < 300 && x % 2 == 0 && y % 2 == 0)) {
                rows[y][x] = '.';
            }
        }
    }
    nivlet::MapGrid grid = nivlet::test::gridFromRows(rows);
    // The routine is called directly, without a generator, so this supplies the engine and the log
    // it reports into.
    nivlet::test::TestRun t;
    MapSettings settings = nivlet::gameMapSettings();
    settings.timeoutSeconds = 1;
    // Real time is measured here, unlike in the test with the counting clock.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(nivlet::eliminateDisperateZones(grid, t.engine, settings, t.run), -1);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(t.errors(),
              std::vector<std::string>{"eliminateDisperateZones: error 3 process timeout!"});
    // The limit is 990 ms; the first pass alone takes far longer.
    EXPECT_LT(took, std::chrono::seconds(5));
}

// The log manager is one object shared by the whole process, so it is started and shut down around
// each test to keep entries from carrying over.
class DebugMapTest : public ::testing::Test {
protected:
    // If starting fails, the test body is skipped but TearDown still runs.
    void SetUp() override { ASSERT_EQ(vq::LogManager::getInstance().startUp(false), 0); }
    void TearDown() override { vq::LogManager::getInstance().shutDown(); }

    static std::string readEngineLog() {
        // Closes the log before the file is read, so nothing more can be logged afterwards.
        // TearDown will call shutDown a second time, which the manager has to tolerate.
        vq::LogManager::getInstance().shutDown();
        std::ifstream in(vq::LogManager::fileName);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(DebugMapTest, DebugMap1IsLoggedOnlyWhenSwitchedOn) {
    MapGenerator quiet;
    run(quiet, gameSettingsWithSeed(12345));
    // Zero entries here also means that the single entry counted below comes from the second run.
    EXPECT_EQ(vq::LogManager::getInstance().getEntryCount(), 0u);

    MapSettings settings = gameSettingsWithSeed(12345);
    settings.debugMaps = 1;
    MapGenerator generator;
    run(generator, settings);
    ASSERT_EQ(generator.getRun().getStage(), stageValue(MapStage::WaitingForThreadExit));
    EXPECT_EQ(vq::LogManager::getInstance().getEntryCount(), 1u);
    // The map goes to the engine log only; the run's own log keeps no copy.
    EXPECT_EQ(generator.getRun().getGenerationLog()->debugText(), "");

    // Comes after the entry count check because reading the log shuts the manager down.
    const std::string logged = readEngineLog();
    // The heading must be followed directly by the same text as the pinned finished map. It is
    // searched for as a substring, so other text may surround the entry in the file.
    const std::string entry = "> debug map 1:\n" + pinnedMap12345();
    EXPECT_NE(logged.find(entry), std::string::npos) << logged;
}

} // namespace

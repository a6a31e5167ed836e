/*
 * Turns one set of map settings into a finished tile grid, or into a numbered error on the run.
 * prepareRun stores the settings, then generateMap validates them, draws the structure counts,
 * carves openings into a grid of solid trees and fills it with trees, seeds, the exit and the owl.
 * The draws share one engine and a fixed order, so adding, dropping or moving a draw changes the
 * map a given seed yields. Steps return false once fail has reported the problem, and the grid is
 * published only after the last check has passed.
 */
#include "game/mapgen/MapGenerator.hpp"

#include "game/mapgen/GridAccess.hpp"
#include "game/mapgen/MapDrawing.hpp"
#include "game/mapgen/MapPlacement.hpp"
#include "game/mapgen/MapZones.hpp"
#include "game/mapgen/OpenTiles.hpp"

#include <chrono>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace nivlet {

namespace {

// The engine's documented default seed; every run reseeds before its first draw.
constexpr uint32_t defaultSeed = 5489u;

// The whole grid starts as this tile; the rooms and lines are then opened out of it.
constexpr int32_t treeTile = tileValue(TileId::Tree);

// The numbered start of a pipeline message. Settings checks and time-outs put the number right
// after the colon; failed pipeline steps put a blank before it.
std::string checkErrorPrefix(int32_t number) {
    return "generate map error:" + std::to_string(number);
}
std::string stepErrorPrefix(int32_t number) {
    return "generate map error: " + std::to_string(number);
}

std::string str(int64_t value) {
    return std::to_string(value);
}

// Keeps the low 32 bits of the nanosecond count, which wrap about every 4.3 seconds. That is
// enough to vary the seed between runs, but the value can't be read as a time.
uint32_t clockSeed() {
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// A setting that must lie in minimum..maximum; the text comes before the value.
struct RangeCheck {
    // Printed in the message prefix, so it identifies the check to whoever reads the error.
    int32_t number;
    int32_t value;
    // Both bounds are inclusive; INT32_MAX as the maximum means there is no upper limit.
    int32_t minimum;
    int32_t maximum;
    const char* text;
};

// The first setting outside its own range (checks 1 to 26), as its message; "" when none is.
std::string rangeProblem(const MapSettings& s) {
    // The first failing row supplies the message, so the row order decides what is reported when
    // several settings are out of range.
    const RangeCheck checks[] = {
        {1, s.borderThickness, 1, INT32_MAX,
         "invalid configured map border thickeness.must be at least 1. value is : "},
        {2, s.mapHeight, 1, INT32_MAX,
         " invalid configured map height. must be at least 1. value is: "},
        {3, s.objectAltitude, 0, 4,
         " invalid configured map object altitude. must be between 0 and 4. value is: "},
        {4, s.mapWidth, 1, INT32_MAX,
         " invalid configured map width. must be at least 1. value is: "},
        {5, s.maxRightAngleLines, 0, INT32_MAX,
         " invalid configured max right angle line. must be at least 0. value is: "},
        {6, s.maxRightAngleLineHeight, 1, INT32_MAX,
         " invalid configured max right angle line height. must be at least 1. value is: "},
        {7, s.maxRightAngleLineWidth, 1, INT32_MAX,
         " invalid configured max right angle line width. must be at least 1. value is: "},
        {8, s.maxDiagLineHeight, 1, INT32_MAX,
         " invalid configured max diag line height. must be at least 1. value is: "},
        {9, s.maxDiagLines, 0, INT32_MAX,
         " invalid configured max diag lines. must be at least 0. value is: "},
        {10, s.maxDiagLineWidth, 1, INT32_MAX,
         " invalid configured max diag line width. must be at least 1. value is: "},
        {11, s.maxRandTrees, 0, INT32_MAX,
         " invalid configured max rand trees. must be at least 0. value is: "},
        {12, s.maxRoomHeight, 1, INT32_MAX,
         " invalid configured room height. must be at least 1. value is: "},
        {13, s.maxRooms, 0, INT32_MAX,
         " invalid configured max rooms. must be at least 0. value is: "},
        {14, s.maxRoomWidth, 1, INT32_MAX,
         " invalid configured max room width. must be at least 1. value is: "},
        {15, s.maxSeeds, 1, INT32_MAX,
         " invalid configured max seeds. must be at least 1. value is: "},
        {16, s.minRightAngleLines, 0, INT32_MAX,
         " invalid configured min angle lines. must be at least 0. value is: "},
        {17, s.minRightAngleLineHeight, 1, INT32_MAX,
         " invalid configured min right angle lines height. must be at least 1. value is: "},
        {18, s.minRightAngleLineWidth, 1, INT32_MAX,
         " invalid configured min angle line width. must be at least 1. value is: "},
        {19, s.minDiagLineHeight, 1, INT32_MAX,
         " invalid configured min diag line height. must be at least 1. value is: "},
        {20, s.minDiagLines, 0, INT32_MAX,
         " invalid configured min diag lines. must be at least 0. value is: "},
        {21, s.minDiagLineWidth, 1, INT32_MAX,
         " invalid configured min diag line width. must be at least 1. value is: "},
        {22, s.minRandTrees, 0, INT32_MAX,
         " invalid configured min randTrees. must be at least 0. value is: "},
        {23, s.minRoomHeight, 1, INT32_MAX,
         " invalid configured min room height. must be at least 1. value is: "},
        {24, s.minRooms, 0, INT32_MAX,
         " invalid configured min rooms. must be at least 0. value is: "},
        {25, s.minRoomWidth, 1, INT32_MAX,
         " invalid configured min room width. must be at least 1. value is: "},
        {26, s.minSeeds, 1, INT32_MAX,
         " invalid configured min seeds. must be at least 1. value is: "},
    };
    for (const auto& check : checks) {
        // An object altitude of 4 passes, while 5 returns "generate map error:3" followed by the
        // row's text and the 5.
        if (check.value < check.minimum || check.value > check.maximum) {
            return checkErrorPrefix(check.number) + check.text + str(check.value);
        }
    }
    return {};
}

// Minimums above their maximums (checks 28 and 29).
std::string minMaxProblem(const MapSettings& s) {
    // Equal counts pass; runPipeline then takes that number without a draw.
    if (s.minSeeds > s.maxSeeds) {
        return checkErrorPrefix(28) +
               " invalid configured seeds. min seeds must be less than max seeds. min seeds is: " +
               str(s.minSeeds) + " max seeds is: " + str(s.maxSeeds);
    }
    struct PairCheck {
        const char* name;
        int32_t minimum;
        int32_t maximum;
    };
    const PairCheck checks[] = {
        {"rooms", s.minRooms, s.maxRooms},
        {"room width", s.minRoomWidth, s.maxRoomWidth},
        {"room height", s.minRoomHeight, s.maxRoomHeight},
        {"random trees", s.minRandTrees, s.maxRandTrees},
        {"right angle lines", s.minRightAngleLines, s.maxRightAngleLines},
        {"right angle line width", s.minRightAngleLineWidth, s.maxRightAngleLineWidth},
        {"right angle line height", s.minRightAngleLineHeight, s.maxRightAngleLineHeight},
        {"diag lines", s.minDiagLines, s.maxDiagLines},
        {"diag line width", s.minDiagLineWidth, s.maxDiagLineWidth},
        {"diag line height", s.minDiagLineHeight, s.maxDiagLineHeight},
    };
    for (const auto& check : checks) {
        // These pairs become the lower and upper bounds of random draws, so a reversed pair must
        // be refused here. Equal values are allowed.
        if (check.maximum < check.minimum) {
            return checkErrorPrefix(29) + " invalid configured " + check.name +
                   ". min must not be more than max. min is: " + str(check.minimum) +
                   " max is: " + str(check.maximum);
        }
    }
    return {};
}

// Seeds and trees that would not fit on the map beside the exit and the owl (checks 30 to 33).
std::string areaProblem(const MapSettings& s) {
    // Both sizes are at least 1 here, and 64 bits keep the area of any valid size exact.
    const int64_t area = static_cast<int64_t>(s.mapWidth) * s.mapHeight;
    // What is left after the largest seed count, the exit and the owl. A 10 by 10 map with
    // maxSeeds 20 leaves 100 - 20 - 2 = 78, so 78 trees pass and 79 are refused. It may be
    // negative here, but checks 30 and 31 return before it is used.
    const int64_t spareForTrees = area - s.maxSeeds - 2;
    // At least one tile must remain beyond the seeds, the exit and the owl: on a 4 by 4 map 13
    // seeds pass (15 < 16) and 14 do not. Widening before adding 2 keeps a count near INT32_MAX
    // from overflowing.
    if (static_cast<int64_t>(s.minSeeds) + 2 >= area) {
        return checkErrorPrefix(30) +
               " invalid configured seeds. must be less than map area -2. min seeds is: " +
               str(s.minSeeds) + " map area is: " + str(area);
    }
    if (static_cast<int64_t>(s.maxSeeds) + 2 >= area) {
        return checkErrorPrefix(31) +
               " invalid configured seeds. must be less than map area -2. max seeds is: " +
               str(s.maxSeeds) + " map area is: " + str(area);
    }
    if (spareForTrees < s.minRandTrees) {
        return checkErrorPrefix(32) +
               " invalid configured random trees. min random trees must be less than map "
               "area-maxSeeds-2. map area is: " +
               str(area) + " max seeds is: " + str(s.maxSeeds) +
               " min rand trees is: " + str(s.minRandTrees);
    }
    if (spareForTrees < s.maxRandTrees) {
        return checkErrorPrefix(33) +
               " invalid configured random trees. max random trees must be less than map "
               "area-maxSeeds-2. map area is: " +
               str(area) + " max seeds is: " + str(s.maxSeeds) +
               " max rand trees is: " + str(s.maxRandTrees);
    }
    return {};
}

// A structure size that must stay below the map's width or height; the text comes before the
// value, the map's size after it.
struct SizeCheck {
    // Selects both the map dimension to compare with and the wording of the message.
    enum class Side { Width, Height };
    int32_t number;
    int32_t value;
    Side side;
    const char* text;
};

// Structures as wide or as high as the map (checks 36 to 53).
std::string mapSizeProblem(const MapSettings& s) {
    using Side = SizeCheck::Side;
    // Minimums without a row here are still bounded: minMaxProblem has already shown that they do
    // not exceed their maximums, and the maximums are in the table.
    const SizeCheck checks[] = {
        {36, s.maxRightAngleLineWidth, Side::Width,
         " invalid configured max right angle line width.max right angle line width must be less "
         "than map width. max right angle lines width is: "},
        {39, s.maxRightAngleLineHeight, Side::Height,
         " invalid configured max right angle line hieght. must be less than map heigth. max "
         "right angle lines height is: "},
        {43, s.minDiagLineWidth, Side::Width,
         " invalid configured diag lines width. mindiag lines width must be less than map width. "
         "min daig lines width is: "},
        {44, s.maxDiagLineWidth, Side::Width,
         " invalid configured max diag line width. must be less than map width. max daig lines "
         "width is: "},
        {46, s.maxDiagLineHeight, Side::Height,
         " invalid configured max diag line hieght. must be less than map heigth. max daig lines "
         "height is: "},
        {50, s.minRoomWidth, Side::Width,
         " invalid configured min rooms width. min rooms width must be less than map width. min "
         "rooms width is: "},
        {51, s.maxRoomWidth, Side::Width,
         " invalid configured max room width. must be less than map width. max rooms width is: "},
        {53, s.maxRoomHeight, Side::Height,
         " invalid configured max room hieght. must be less than map heigth. max room height "
         "is: "},
    };
    for (const auto& check : checks) {
        const bool width = check.side == Side::Width;
        const int32_t limit = width ? s.mapWidth : s.mapHeight;
        // Equality is refused too. On a map 20 wide a line width of 19 passes, and its start is
        // then drawn with an upper bound of 20 - 19 - 1 = 0; a width of 20 would make that bound
        // negative.
        if (check.value >= limit) {
            return checkErrorPrefix(check.number) + check.text + str(check.value) +
                   (width ? " map width is: " : " map hieght is: ") + str(limit);
        }
    }
    return {};
}

// Maps and structure counts beyond what the generator accepts (check 54). It comes after every
// other check so that settings refused for another reason keep their message; the counts of
// trees and seeds are already below the area.
std::string upperBoundProblem(const MapSettings& s) {
    const int64_t area = static_cast<int64_t>(s.mapWidth) * s.mapHeight;
    if (area > maxMapArea) {
        return checkErrorPrefix(54) + " invalid configured map area. map width times map height " +
               "must be at most " + str(maxMapArea) + ". map area is: " + str(area);
    }
    // Reuses RangeCheck, but the text is followed by the maximum and then the value. The minimum
    // is not tested again, since rangeProblem has already refused negative counts.
    const RangeCheck checks[] = {
        {54, s.maxRooms, 0, maxStructureCount, " invalid configured max rooms. must be at most "},
        {54, s.maxDiagLines, 0, maxStructureCount,
         " invalid configured max diag lines. must be at most "},
        {54, s.maxRightAngleLines, 0, maxStructureCount,
         " invalid configured max right angle line. must be at most "},
    };
    for (const auto& check : checks) {
        if (check.value > check.maximum) {
            return checkErrorPrefix(check.number) + check.text + str(check.maximum) +
                   ". value is: " + str(check.value);
        }
    }
    return {};
}

// The settings' relations to each other and to the map, checked once each setting is in range.
std::string consistencyProblem(const MapSettings& s) {
    // The order matters: the later checks rely on minimums not exceeding maximums, and the first
    // problem found is the one reported.
    for (const auto check : {minMaxProblem, areaProblem, mapSizeProblem, upperBoundProblem}) {
        std::string problem = check(s);
        if (!problem.empty()) {
            return problem;
        }
    }
    return {};
}

} // namespace

MapGenerator::MapGenerator() : randomEngine(defaultSeed) {}

// Clears the previous run's grid as well, so a run that fails leaves an empty finished grid and
// not an older map.
void MapGenerator::prepareRun(const MapSettings& settings) {
    workingSettings = zeroMapSettings();
    run.reset(settings.debugMaps != 0);
    finishedGrid.clear();
    randomEngine.seed(defaultSeed);
    workingSettings = settings;
    run.setStage(MapStage::Generating);
}

void MapGenerator::generateMap() {
    run.setWatchClock(true);
    // Nothing may leave the worker thread: an escaping exception would end the whole process.
    try {
        runPipeline();
    } catch (const std::exception& error) {
        // Number 0 belongs to no numbered check, so it marks a run ended by an exception. fail
        // also sets the thread-finished flag, which the interrupted pipeline may not have reached.
        fail(stepErrorPrefix(0) + " generation stopped by an exception: " + error.what());
    } catch (...) {
        fail(stepErrorPrefix(0) + " generation stopped by an unknown exception");
    }
}

// A step that returns false has already reported its error and set the finished flag, so the
// pipeline just returns.
void MapGenerator::runPipeline() {
    if (!validateSettings() || !checkTimeout(55)) {
        return;
    }
    const MapSettings& s = workingSettings;
    const int32_t seeds =
        s.minSeeds == s.maxSeeds ? s.minSeeds : randomInt(randomEngine, s.minSeeds, s.maxSeeds);
    if (!checkTimeout(56)) {
        return;
    }
    // These three draws come in this order, although the rooms are carved first. Reordering them
    // would give the same seed different counts.
    const int32_t diagLines = structureCount(s.minDiagLines, s.maxDiagLines);
    const int32_t rightAngleLines = structureCount(s.minRightAngleLines, s.maxRightAngleLines);
    const int32_t rooms = structureCount(s.minRooms, s.maxRooms);
    // With no structure the grid would stay solid trees. The sum is taken in 64 bits so that it
    // can't overflow.
    if (static_cast<int64_t>(diagLines) + rightAngleLines + rooms < 1) {
        fail(checkErrorPrefix(57) +
             " invalid open area. collective generated number of open structure "
             "(right angle lines, rooms, diag lines) must be greater than 0!");
        return;
    }
    // Built in a local grid, so an early return discards a partly carved map and finishedGrid
    // stays empty.
    MapGrid grid = makeGrid(s.mapWidth, s.mapHeight, treeTile);
    if (!checkTimeout(58) || !carveOpenSpace(grid, diagLines, rightAngleLines, rooms) ||
        !fillMap(grid, seeds)) {
        return;
    }
    finishedGrid = std::move(grid);
    const GenerationLog* log = run.getGenerationLog();
    // The picture is written before the time is taken, so a debug run's generation time includes
    // it.
    if (log != nullptr && log->isDebug()) {
        logFinishedMapPicture(finishedGrid);
    }
    run.setGenerationMicros(run.elapsedMicros());
    run.setStage(MapStage::WaitingForThreadExit);
    // Must stay last: other threads may read finishedGrid once this flag is set, so the grid, the
    // time and the stage have to be in place before it.
    run.setThreadFinished();
}

// Expects bounds that passed validation, with 0 <= minimum <= maximum. A maximum of 0 gives 0
// without a draw.
int32_t MapGenerator::structureCount(int32_t minimum, int32_t maximum) {
    if (maximum < 1) {
        return 0;
    }
    // Equal bounds take no draw, so they leave the rest of the run's draws where they were.
    if (minimum == maximum) {
        return minimum;
    }
    return randomInt(randomEngine, minimum, maximum);
}

// Returns false in all cases so that a step can report and leave in one statement. As it also sets
// the thread-finished flag, the caller must stop work on the run at once.
bool MapGenerator::fail(const std::string& message) {
    run.reportError(message);
    run.setThreadFinished();
    return false;
}

// Returns true while there is time left. The number tells which point of the pipeline noticed the
// time-out, not which step used up the time.
bool MapGenerator::checkTimeout(int32_t number) {
    if (!run.timedOut()) {
        return true;
    }
    // Elapsed milliseconds are shown counted in 33 ms frames, 30 frames to the second.
    const double elapsed = static_cast<double>(run.elapsedMicros() / 1000) / 33.0 / 30.0;
    return fail(checkErrorPrefix(number) +
                " generation timeout! timer setting: " + str(workingSettings.timeoutSeconds) +
                " seconds, timer elapsed: " + formatFixed(elapsed) + " seconds!");
}

// The seed and the timer are set before the bulk of the checks, because checkTimeout(27) needs a
// running timer.
bool MapGenerator::validateSettings() {
    MapSettings& s = workingSettings;
    if (s.seed == 0) {
        // Stored back into the working settings, so the seed actually used can be read through
        // getWorkingSettings after the run.
        s.seed = clockSeed();
    }
    randomEngine.seed(s.seed);

    // Tested ahead of the other ranges because the timer is started from this value. It shares
    // number 1 with the border thickness check, so only the text tells the two apart.
    if (s.timeoutSeconds < 1) {
        return fail(checkErrorPrefix(1) +
                    " invalid configured timeout. must be at least 1 second. value is: " +
                    str(s.timeoutSeconds));
    }
    // The time allowed counts from this point, not from prepareRun.
    run.setTimer(s.timeoutSeconds, run.now());

    if (const std::string problem = rangeProblem(s); !problem.empty()) {
        return fail(problem);
    }
    if (!checkTimeout(27)) {
        return false;
    }
    // Needs the range checks first: the area and size comparisons assume map sizes of at least 1.
    if (const std::string problem = consistencyProblem(s); !problem.empty()) {
        return fail(problem);
    }
    return true;
}

// Opens rooms, then diagonal lines, then right angle lines; they may overlap. The validated sizes
// keep the position bounds from going negative.
bool MapGenerator::carveOpenSpace(MapGrid& grid, int32_t diagLines, int32_t rightAngleLines,
                                  int32_t rooms) {
    const MapSettings& s = workingSettings;
    // Each loop stops early once the time is up, leaving the timeout to the check after it;
    // until then it makes exactly the draws it always made.
    WorkMeter meter;
    for (int32_t i = 0; i < rooms; ++i) {
        // Separate statements fix the order of the draws: width, height, x, y. As arguments of one
        // call their order would be unspecified in C++, and a seed could give different maps on
        // different compilers.
        const int32_t w = randomInt(randomEngine, s.minRoomWidth, s.maxRoomWidth);
        const int32_t h = randomInt(randomEngine, s.minRoomHeight, s.maxRoomHeight);
        // On a map 20 wide a room of width 5 starts at 15 at the latest, so its five columns end
        // at column 19, the last one.
        const int32_t x = randomInt(randomEngine, 0, s.mapWidth - w);
        const int32_t y = randomInt(randomEngine, 0, s.mapHeight - h);
        drawSquare(grid,
                   vq::Box(vq::Vector(static_cast<float>(x), static_cast<float>(y)),
                           static_cast<float>(w), static_cast<float>(h)),
                   run);
        // The drawing routine has already reported its own error to the run; this adds which room
        // failed and where.
        if (run.failed()) {
            return fail(stepErrorPrefix(59) + " room draw failed! box number: " + str(i) +
                        " out of " + str(rooms) + "x: " + str(x) + " y: " + str(y) +
                        " width: " + str(w) + "height" + str(h) +
                        " map height: " + str(s.mapHeight) + " map width:" + str(s.mapWidth));
        }
        // Passes the tiles in the box plus one as the amount of work. The clock is consulted only
        // when the meter says a check is due.
        if (meter.due(static_cast<int64_t>(w) * h + 1) && run.timedOut()) {
            break;
        }
    }
    if (!checkTimeout(60)) {
        return false;
    }
    for (int32_t j = 0; j < diagLines; ++j) {
        const int32_t w = randomInt(randomEngine, s.minDiagLineWidth, s.maxDiagLineWidth);
        const int32_t h = randomInt(randomEngine, s.minDiagLineHeight, s.maxDiagLineHeight);
        // The extra 1 is there because x + w is the line's end column, not a count. With map width
        // 20 and w 5, x is at most 14 and the end at most 19.
        const int32_t x = randomInt(randomEngine, 0, s.mapWidth - w - 1);
        const int32_t y = randomInt(randomEngine, 0, s.mapHeight - h - 1);
        const PointList points = diagLinePoints(x, y, x + w, y + h);
        drawLine(grid, points, run);
        if (run.failed()) {
            return fail(stepErrorPrefix(61) + " diag line draw failed! diag line number: " +
                        str(j) + " out of " + str(diagLines));
        }
        if (meter.due(static_cast<int64_t>(points.size()) + 1) && run.timedOut()) {
            break;
        }
    }
    if (!checkTimeout(62)) {
        return false;
    }
    for (int32_t j = 0; j < rightAngleLines; ++j) {
        const int32_t w =
            randomInt(randomEngine, s.minRightAngleLineWidth, s.maxRightAngleLineWidth);
        const int32_t h =
            randomInt(randomEngine, s.minRightAngleLineHeight, s.maxRightAngleLineHeight);
        const int32_t x = randomInt(randomEngine, 0, s.mapWidth - w - 1);
        const int32_t y = randomInt(randomEngine, 0, s.mapHeight - h - 1);
        // Both choices are drawn into variables before the call, which keeps their order fixed.
        const bool first = randomInt(randomEngine, 0, 1) == 0;
        const bool second = randomInt(randomEngine, 0, 1) == 0;
        const PointList points = rightAngleLinePoints(x, y, x + w, y + h, first, second);
        drawLine(grid, points, run);
        if (run.failed()) {
            return fail(stepErrorPrefix(63) +
                        " right angle line draw failed! right angle line number: " + str(j) +
                        " out of " + str(rightAngleLines));
        }
        if (meter.due(static_cast<int64_t>(points.size()) + 1) && run.timedOut()) {
            break;
        }
    }
    return checkTimeout(64);
}

// Thins the open space with trees, makes sure there is room, joins separate zones and then places
// the seeds, the exit and the owl. The order matters: placing comes after the steps that may still
// change which tiles are open.
bool MapGenerator::fillMap(MapGrid& grid, int32_t seeds) {
    const MapSettings& s = workingSettings;
    // A tile for every seed, the exit and the owl.
    const int32_t needed = seeds + 2;
    int32_t open = findOpenCoordsCount(grid, run);
    if (run.failed()) {
        return fail(stepErrorPrefix(65) + " open space count failed!");
    }
    if (!checkTimeout(66)) {
        return false;
    }
    // Later check numbers count on from k, so they differ by one between maps that sprinkled
    // trees and maps that did not.
    int32_t k = 66;
    if (open > needed) {
        const int32_t trees = randomInt(randomEngine, s.minRandTrees, s.maxRandTrees);
        // Caps the trees so that the needed tiles stay open. With 50 open, 12 needed and 45 drawn,
        // 5 would remain, so 50 - 12 = 38 are sprinkled; a draw of 30 leaves 20 and is used as it
        // is.
        sprinkleTrees(grid, randomEngine, open - trees < needed ? open - needed : trees, run);
        if (run.failed()) {
            return fail(stepErrorPrefix(67) + " tree sprinkle failed!");
        }
        // The next time-out check is then 68 and a failure to ensure space 69; without sprinkling
        // they are 67 and 68.
        k = 67;
    }
    if (!checkTimeout(k + 1)) {
        return false;
    }
    ensureSpace(grid, randomEngine, needed, run);
    if (run.failed()) {
        return fail(stepErrorPrefix(k + 2) + " space ensurance failed!");
    }
    if (!checkTimeout(k + 3)) {
        return false;
    }
    const std::vector<Zone> zones = findZones(grid, run);
    if (run.failed()) {
        return fail(stepErrorPrefix(k + 4) + " zone search failed!");
    }
    if (!checkTimeout(k + 5)) {
        return false;
    }
    // Tested before the join, which is needed only for two or more zones; a single zone goes
    // straight on.
    if (zones.empty()) {
        return fail(stepErrorPrefix(k + 6) +
                    "map gen failed! invalid zone count zone must be at least 1! zone count: " +
                    str(static_cast<int64_t>(zones.size())));
    }
    if (zones.size() > 1) {
        eliminateDisperateZones(grid, randomEngine, s, run);
        if (run.failed()) {
            // From here on numbers repeat: k + 5 was also the time-out check above, and k + 6
            // serves several steps below, so the text has to tell them apart.
            return fail(stepErrorPrefix(k + 5) + " zone search failed!");
        }
    }
    if (!checkTimeout(k + 6)) {
        return false;
    }
    // Counted afresh, because the steps since the first count may have changed the number of open
    // tiles.
    open = findOpenCoordsCount(grid, run);
    if (open < needed) {
        return fail(stepErrorPrefix(k + 6) +
                    "map gen failed! too few emtpy spaces! empty space count: " + str(open) +
                    " needed oepn spaces: " + str(needed) + "!");
    }
    // Seeds, exit and owl draw from the same engine in turn, so swapping the calls would move them
    // for a given seed.
    sprinkleSeeds(grid, randomEngine, seeds, run);
    if (run.failed()) {
        return fail(stepErrorPrefix(k + 6) + " seed sprinkle failed!");
    }
    placeExit(grid, randomEngine, run);
    if (run.failed()) {
        return fail(stepErrorPrefix(k + 6) + " exit place failed!");
    }
    placeOwl(grid, randomEngine, run);
    if (run.failed()) {
        return fail(stepErrorPrefix(k + 6) + " owl place failed!");
    }
    // A map completed after the time limit still counts as a failure and is not published.
    return checkTimeout(k + 6);
}

// Call it only when the run has a log, as the pointer is used without a test; runPipeline checks
// that first.
void MapGenerator::logFinishedMapPicture(const MapGrid& grid) {
    GenerationLog* generationLog = run.getGenerationLog();
    generationLog->setDebugText("");
    // Uneven columns are written to the log as an error, but the run itself still finishes as a
    // success.
    if (!hasUniformColumns(grid)) {
        generationLog->addError("map gen debug log failed: map y sizes inconsitent!");
        generationLog->flushErrors();
        return;
    }
    generationLog->appendDebugText(debugMapText(grid));
    generationLog->writeDebugMap1();
}

} // namespace nivlet

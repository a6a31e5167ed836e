/*
 * Plays the game from test code: frames are stepped by hand in place of the engine's own loop,
 * keys are injected as events, and results are read back from world objects, the status line and
 * the high-score file. The engine must be started first, since the helpers reach it through its
 * manager singletons. A frame may delete objects, so they are looked up again by type or id after
 * stepping, and pointers should not be kept across frames. The map checks round positions to
 * integer cells and search over those, with trees as walls and exits as ends.
 */
#include "game/selftest/Fixture.hpp"

#include "engine/core/Clock.hpp"
#include "engine/core/LogManager.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/events/EventKeyboard.hpp"
#include "engine/events/EventManager.hpp"
#include "engine/events/EventStep.hpp"
#include "engine/events/TimerManager.hpp"
#include "engine/input/InputManager.hpp"
#include "engine/loop/GameManager.hpp"
#include "engine/resources/ResourceManager.hpp"
#include "engine/world/Object.hpp"
#include "engine/world/WorldManager.hpp"
#include "game/core/AssetLabels.hpp"
#include "game/level/LevelFlow.hpp"
#include "game/level/MapBuilder.hpp"
#include "game/objects/Enemy.hpp"
#include "game/objects/MapExit.hpp"
#include "game/objects/Seed.hpp"
#include "game/objects/Tree.hpp"
#include "game/owl/Hero.hpp"
#include "game/screens/GameOver.hpp"
#include "game/screens/HighScores.hpp"
#include "game/screens/TitleScreen.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <queue>
#include <set>
#include <sstream>
#include <thread>
#include <utility>

namespace nivlet {

// No helper here resets it, not even startSuite, so the count runs on when another suite starts.
int64_t testFrameCount = 0;

namespace {

constexpr int64_t nanosPerMilli = 1'000'000;
constexpr int32_t measuredFrames = 30;
constexpr int32_t mapWaitFrames = 300;
using expected::builtStage;
using expected::generatedStage;
// Must equal the type string that ground objects carry, or countMapObjects and mapIdRange silently
// pass them by.
constexpr const char* groundType = "Ground";

using Tile = std::pair<long, long>;

// Rounding gives exact keys for sets and maps: a position of 11.9996 and one of 12 both become 12.
// The numbers are still window cells, so tiles side by side differ by 2 in the first part.
Tile tileOf(const vq::Vector& p) {
    return {std::lround(p.getX()), std::lround(p.getY())};
}

int32_t windowColumns() {
    return vq::DisplayManager::getInstance().getColumns();
}

int32_t windowRows() {
    return vq::DisplayManager::getInstance().getRows();
}

// Row 0 counts as inside here, unlike in isInsidePlayArea, which starts at row 1.
bool insideGrid(const Tile& tile) {
    return tile.first >= 0 && tile.second >= 0 && tile.first < windowColumns() &&
           tile.second < windowRows();
}

// The direction must be below 4 and is not checked. From {10, 5}, direction 1 gives {12, 5}.
// Sideways steps are two columns, so a search that starts on an even column never visits an odd
// one.
Tile neighbour(const Tile& tile, size_t direction) {
    return {tile.first + expected::tileSteps[direction][0],
            tile.second + expected::tileSteps[direction][1]};
}

// A copy of the positions at this moment; it goes stale as soon as a frame moves or removes an
// object.
std::set<Tile> tilesOfType(const std::string& type) {
    std::set<Tile> tiles;
    for (const vq::Object* object : vq::WorldManager::getInstance().objectsByType(type)) {
        tiles.insert(tileOf(object->getPosition()));
    }
    return tiles;
}

// Trees, seeds and exits in world order, as the map checks see them.
std::vector<const vq::Object*> mapPieces() {
    // These are borrowed pointers, to be used before the next frame is stepped.
    std::vector<const vq::Object*> pieces;
    for (vq::Object* object : vq::WorldManager::getInstance().allObjects()) {
        const std::string& type = object->getType();
        if (type == treeType || type == seedType || type == mapExitType) {
            pieces.push_back(object);
        }
    }
    return pieces;
}

// Sleeps in whole milliseconds, rounded up, until the deadline has passed.
void waitUntil(int64_t deadlineNanos) {
    for (int64_t now = vq::steadyNanos(); now < deadlineNanos; now = vq::steadyNanos()) {
        // With 2.3 ms left this sleeps 3 ms. Rounding down would turn a rest below one millisecond
        // into a sleep of zero and make the loop spin.
        const int64_t millis = (deadlineNanos - now + nanosPerMilli - 1) / nanosPerMilli;
        std::this_thread::sleep_for(std::chrono::milliseconds(millis));
    }
}

void dispatchStep() {
    // Shared by stepFrame and measureFrames, so step counts stay consecutive across both. The
    // counter has already moved on when handlers run; they get the earlier value in the event.
    const int64_t count = testFrameCount++;
    vq::EventManager::getInstance().dispatch(vq::EventStep(count));
}

int32_t builderStage() {
    const MapBuilder* builder = newestMapBuilder();
    // -1 lies below both stage limits, so having no builder reads as neither generated nor built.
    return builder == nullptr ? -1 : builder->getStage();
}

std::string yesNo(bool flag) {
    return flag ? "yes" : "no";
}

} // namespace

bool startSuite(SuiteResult& suite, bool appendLog) {
    const bool started = startEngineForTests(appendLog);
    recordCheck(suite, started, "engine starts and the game sprites load");
    if (!started) {
        // Needed because the start can also fail after the engine is up, when a sprite does not
        // load.
        vq::GameManager::getInstance().shutDown();
        return false;
    }
    // Reached only on success; a failed start leaves an existing file alone.
    deleteHighScoreFile();
    return true;
}

// Asks each manager separately, so one that is still running after the game manager has stopped is
// noticed.
bool anyManagerStarted() {
    return vq::GameManager::getInstance().isStarted() ||
           vq::WorldManager::getInstance().isStarted() ||
           vq::DisplayManager::getInstance().isStarted() ||
           vq::EventManager::getInstance().isStarted() ||
           vq::ResourceManager::getInstance().isStarted() ||
           vq::LogManager::getInstance().isStarted();
}

std::string numberText(int64_t value) {
    return std::to_string(value);
}

std::string fixedText(double value) {
    char text[64];
    // 1.5 becomes "1.500000". A value too long for the buffer is cut off by snprintf instead of
    // running past its end.
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

bool startEngineForTests(bool appendLog) {
    if (vq::GameManager::getInstance().startUp(appendLog) != 0) {
        return false;
    }
    vq::LogManager::getInstance().setFlushEachEntry(true);
    bool allLoaded = true;
    for (const auto& [label, file, music] : nivlet::assets::spriteFiles) {
        // The load stands left of the && so that it runs for each sprite even after one has
        // failed; the other way round, the first failure would skip the rest.
        allLoaded = vq::ResourceManager::getInstance().loadSprite(file, label) == 0 && allLoaded;
    }
    return allLoaded;
}

// The order fixes what a key can affect: it arrives after this frame's step event but before
// timers, world update and drawing, so its result can show in the same frame. Pending real input
// is dropped before the scripted key goes out.
void stepFrame(vq::Key key, vq::KeyAction action, int32_t repeats) {
    const int64_t start = vq::steadyNanos();
    dispatchStep();
    // Whatever arrives from the real keyboard or window must not disturb a scripted run.
    vq::InputManager::getInstance().discardPendingEvents();
    if (key != vq::Key::Undefined) {
        for (int32_t i = 0; i < repeats; ++i) {
            sendKey(key, action);
        }
    }
    vq::TimerManager::getInstance().update();
    vq::WorldManager::getInstance().update();
    vq::WorldManager::getInstance().draw();
    vq::DisplayManager::getInstance().swapBuffers();

    const vq::GameManager& game = vq::GameManager::getInstance();
    if (game.isStarted()) {
        // The deadline counts from the start of the frame, so work is part of the frame time: with
        // 30 ms frames and 5 ms of work, about 25 ms are waited. A frame that overruns does not
        // wait at all.
        waitUntil(start + game.getFrameTime() * nanosPerMilli);
    }
}

void stepFrames(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // With an undefined key, the action and repeat count have no effect.
        stepFrame(vq::Key::Undefined, vq::KeyAction::Pressed, 1);
    }
}

// Costs exactly one frame, which matters when a check counts frames. The release is handled before
// the next frame's step event, so a key is never held across two frames.
void tapKey(vq::Key key) {
    stepFrame(key, vq::KeyAction::Pressed, 1);
    sendKey(key, vq::KeyAction::Released);
}

void sendKey(vq::Key key, vq::KeyAction action) {
    vq::EventManager::getInstance().dispatch(vq::EventKeyboard(key, action));
}

// Follows stepFrame's order but leaves timers out, so timer events do not advance during the
// measurement, while the step count does.
FrameTimes measureFrames() {
    int64_t stepMicros = 0;
    int64_t updateMicros = 0;
    int64_t drawMicros = 0;
    int64_t showMicros = 0;
    for (int32_t i = 0; i < measuredFrames; ++i) {
        const int64_t t0 = vq::steadyNanos();
        dispatchStep();
        const int64_t t1 = vq::steadyNanos();
        vq::WorldManager::getInstance().update();
        const int64_t t2 = vq::steadyNanos();
        vq::WorldManager::getInstance().draw();
        const int64_t t3 = vq::steadyNanos();
        vq::DisplayManager::getInstance().swapBuffers();
        const int64_t t4 = vq::steadyNanos();
        // Each phase is cut to whole microseconds per frame before it is summed.
        stepMicros += (t1 - t0) / 1000;
        updateMicros += (t2 - t1) / 1000;
        drawMicros += (t3 - t2) / 1000;
        showMicros += (t4 - t3) / 1000;
    }
    // Turns a sum of microseconds into milliseconds per frame: 75000 over 30 frames gives 2.5.
    const auto average = [](int64_t micros) {
        return static_cast<double>(micros) / 1000.0 / measuredFrames;
    };
    return {average(stepMicros), average(updateMicros), average(drawMicros), average(showMicros)};
}

vq::Object* newestOfType(const std::string& type) {
    vq::Object* newest = nullptr;
    for (vq::Object* object : vq::WorldManager::getInstance().objectsByType(type)) {
        // Compares ids instead of relying on list order; "newest" therefore holds only as long as
        // later objects get higher ids.
        if (newest == nullptr || object->getId() > newest->getId()) {
            newest = object;
        }
    }
    return newest;
}

// An id is compared, not an address, so a pointer to a deleted object never has to be touched to
// learn whether it is gone.
vq::Object* objectWithId(const std::string& type, int64_t id) {
    for (vq::Object* object : vq::WorldManager::getInstance().objectsByType(type)) {
        if (object->getId() == id) {
            return object;
        }
    }
    return nullptr;
}

Hero* newestOwl() {
    // Yields null both when no such object exists and when the object found is of another class,
    // so callers have one case to test. The three lookups below work the same way.
    return dynamic_cast<Hero*>(newestOfType(heroType));
}

TitleScreen* newestTitleScreen() {
    return dynamic_cast<TitleScreen*>(newestOfType(titleScreenType));
}

GameOver* newestGameOver() {
    return dynamic_cast<GameOver*>(newestOfType(gameOverType));
}

MapBuilder* newestMapBuilder() {
    return dynamic_cast<MapBuilder*>(newestOfType(mapBuilderType));
}

int32_t titleSelectedOption() {
    const TitleScreen* title = newestTitleScreen();
    return title == nullptr ? -1 : title->getSelectedOption();
}

bool titleShowingControls() {
    const TitleScreen* title = newestTitleScreen();
    return title != nullptr && title->isShowingControls();
}

bool titleShowingHighScores() {
    const TitleScreen* title = newestTitleScreen();
    return title != nullptr && title->isShowingHighScores();
}

int32_t countMapObjects() {
    const vq::WorldManager& world = vq::WorldManager::getInstance();
    int32_t count = 0;
    for (const char* type : {enemyType, mapExitType, seedType, groundType, treeType}) {
        count += world.countByType(type);
    }
    return count;
}

IdRange mapIdRange() {
    IdRange range{std::numeric_limits<int64_t>::max(), 0};
    // Enemies are left out here, although countMapObjects includes them.
    for (const char* type : {treeType, groundType, seedType, mapExitType}) {
        for (const vq::Object* object : vq::WorldManager::getInstance().objectsByType(type)) {
            range.lowest = std::min(range.lowest, object->getId());
            range.highest = std::max(range.highest, object->getId());
        }
    }
    return range;
}

bool waitForMap() {
    for (int32_t i = 0; i < mapWaitFrames; ++i) {
        // Tested before stepping, so a map that is already built costs only the two extra frames.
        // Without a builder the wait runs its full length and fails.
        if (builderStage() > builtStage) {
            stepFrames(2);
            return true;
        }
        stepFrames(1);
    }
    return false;
}

std::string describeMapBuilder() {
    const int32_t stage = builderStage();
    if (newestMapBuilder() == nullptr) {
        return "no map builder in the world";
    }
    // Stage 7, for example, reads as generation finished but build not finished, since it is above
    // 6 and not above 9.
    return "map builder: generation finished: " + yesNo(stage > generatedStage) +
           ", build finished: " + yesNo(stage > builtStage);
}

bool settingsAreRefused(const MapSettings& settings, std::vector<std::string>* messages) {
    // A refusal requires a count of zero map objects at the end, so leftovers of the old map would
    // be mistaken for a built one.
    clearOldMap();
    stepFrames(1);
    // Stands where the owl would, so that the builder has someone to place.
    auto* standIn = new vq::Object();
    auto* started = new MapBuilder();
    // Taken while the pointer is certainly valid; later lookups go through this id.
    const int64_t builderId = started->getId();
    // The return value plays no part: refusal is judged by what stands in the world after the
    // frames.
    started->startGenerateMap(MapSettings(settings), standIn);
    // Found afresh after every frame: nothing but this function should remove the builder, but
    // a game that does must not make the harness read a deleted object.
    const auto builder = [builderId] {
        return dynamic_cast<MapBuilder*>(objectWithId(mapBuilderType, builderId));
    };
    for (int32_t frame = 0; frame < 30; ++frame) {
        stepFrames(1);
        const MapBuilder* live = builder();
        // Read again in each frame because a retry replaces the log, which would leave a kept
        // pointer dangling.
        const GenerationLog* log = live == nullptr ? nullptr : live->getRun().getGenerationLog();
        if (messages == nullptr || log == nullptr) {
            continue;
        }
        for (const std::string& message : log->errors()) {
            // The same error stays in the log over several frames, so it is added once, in the
            // order first seen. Messages the caller had already put in the vector count as seen
            // too.
            if (std::find(messages->begin(), messages->end(), message) == messages->end()) {
                messages->push_back(message);
            }
        }
    }
    MapBuilder* live = builder();
    // Both parts are needed: a builder that stopped at stage 9 but left a few trees behind has not
    // refused cleanly.
    const bool refused =
        (live == nullptr || live->getStage() <= builtStage) && countMapObjects() == 0;
    vq::WorldManager::getInstance().markForDelete(live);
    vq::WorldManager::getInstance().markForDelete(standIn);
    // Marked objects go away during a frame; without this one, the next lookup of the newest
    // builder could still find this one.
    stepFrames(1);
    return refused;
}

bool buildMapWith(const MapSettings& settings, vq::Object* owl) {
    clearOldMap();
    stepFrames(1);
    auto* builder = new MapBuilder();
    // A start that is turned down returns at once instead of waiting out all the frames. The
    // builder stays in the world on either path.
    if (builder->startGenerateMap(settings, owl) != 0) {
        return false;
    }
    return waitForMap();
}

std::vector<std::string> mapSnapshot(const vq::Object* owl) {
    std::vector<std::string> texts;
    for (const vq::Object* piece : mapPieces()) {
        const Tile tile = tileOf(piece->getPosition());
        texts.push_back(piece->getType() + " " + std::to_string(tile.first) + " " +
                        std::to_string(tile.second));
    }
    // Sorting makes two maps with the same pieces compare equal whatever their order in the world.
    // It comes before the owl is appended, so the owl stays last. The order is by text, so "10"
    // comes before "8".
    std::sort(texts.begin(), texts.end());
    if (owl != nullptr) {
        const Tile tile = tileOf(owl->getPosition());
        texts.push_back("owl " + std::to_string(tile.first) + " " + std::to_string(tile.second));
    }
    return texts;
}

int32_t countSharedTiles() {
    std::set<Tile> taken;
    int32_t shared = 0;
    for (const vq::Object* piece : mapPieces()) {
        // insert reports false for a tile already taken, so three pieces on one tile count as two.
        if (!taken.insert(tileOf(piece->getPosition())).second) {
            ++shared;
        }
    }
    return shared;
}

int32_t countOutsideWindow() {
    int32_t outside = 0;
    for (const vq::Object* piece : mapPieces()) {
        if (!insideGrid(tileOf(piece->getPosition()))) {
            ++outside;
        }
    }
    return outside;
}

// Flood fill with a stack. The start tile is accepted unchecked and marked visited at once, so an
// exit under the start itself does not set exitReached. Seeds do not block the walk.
int32_t countUnreachableSeeds(const vq::Vector& start, bool& exitReached) {
    exitReached = false;
    const std::set<Tile> trees = tilesOfType(treeType);
    const std::set<Tile> exits = tilesOfType(mapExitType);
    std::set<Tile> visited{tileOf(start)};
    std::vector<Tile> stack{tileOf(start)};
    while (!stack.empty()) {
        const Tile tile = stack.back();
        stack.pop_back();
        for (size_t direction = 0; direction < expected::tileSteps.size(); ++direction) {
            const Tile next = neighbour(tile, direction);
            // The insert must come last: only tiles that can be entered are marked, and each is
            // handled once, which is what ends the walk.
            if (!insideGrid(next) || trees.count(next) != 0 || !visited.insert(next).second) {
                continue;
            }
            // Touching the exit ends a map, so the walk goes no further from there.
            if (exits.count(next) != 0) {
                exitReached = true;
                continue;
            }
            stack.push_back(next);
        }
    }
    int32_t unreachable = 0;
    for (const vq::Object* seed : vq::WorldManager::getInstance().objectsByType(seedType)) {
        if (visited.count(tileOf(seed->getPosition())) == 0) {
            ++unreachable;
        }
    }
    return unreachable;
}

int32_t hopDistance(const vq::Vector& from, const vq::Vector& to) {
    const std::set<Tile> trees = tilesOfType(treeType);
    const std::set<Tile> exits = tilesOfType(mapExitType);
    const Tile goal = tileOf(to);
    // Doubles as the visited set: a tile with an entry is never queued again, so its first
    // distance stands.
    std::map<Tile, int32_t> distance{{tileOf(from), 0}};
    std::queue<Tile> queue;
    queue.push(tileOf(from));
    while (!queue.empty()) {
        const Tile tile = queue.front();
        queue.pop();
        const int32_t hops = distance[tile];
        // The queue hands out tiles in order of distance, so the first arrival is by a shortest
        // path. Equal start and goal give 0.
        if (tile == goal) {
            return hops;
        }
        for (size_t direction = 0; direction < expected::tileSteps.size(); ++direction) {
            const Tile next = neighbour(tile, direction);
            if (!insideGrid(next) || trees.count(next) != 0 || distance.count(next) != 0) {
                continue;
            }
            distance[next] = hops + 1;
            if (exits.count(next) == 0) {
                queue.push(next);
            }
        }
    }
    return -1;
}

// A negative count steps backwards: from (10, 5) in direction 1, a count of -1 gives (8, 5). The
// direction is used as an index unchecked, so a -1 from freeNeighbour must be caught before it
// gets here.
vq::Vector tileFrom(const vq::Vector& p, int32_t direction, int32_t count) {
    const auto& step = expected::tileSteps[static_cast<size_t>(direction)];
    return p + vq::Vector(static_cast<float>(step[0] * count), static_cast<float>(step[1] * count));
}

bool isInsidePlayArea(const vq::Vector& p) {
    return p.getX() >= 0 && p.getY() >= 1 && p.getX() < static_cast<float>(windowColumns()) &&
           p.getY() < static_cast<float>(windowRows());
}

bool isFreeTile(const vq::Object* owl, const vq::Vector& p) {
    return isInsidePlayArea(p) && vq::WorldManager::getInstance().collisionsAt(owl, p).empty();
}

Approach findApproach(const vq::Object* owl, const std::string& type) {
    for (vq::Object* object : vq::WorldManager::getInstance().objectsByType(type)) {
        for (int32_t direction = 0; direction < 4; ++direction) {
            // One step back from the object, so that a hop in this direction lands on it. For an
            // object at (20, 8) and direction 1 the owl stands at (18, 8).
            const vq::Vector stand = tileFrom(object->getPosition(), direction, -1);
            if (isFreeTile(owl, stand)) {
                return {true, object, stand, direction};
            }
        }
    }
    return {};
}

Approach findSeedWithRunway(const vq::Object* owl) {
    for (vq::Object* seed : vq::WorldManager::getInstance().objectsByType(seedType)) {
        for (int32_t direction = 0; direction < 4; ++direction) {
            const vq::Vector stand = tileFrom(seed->getPosition(), direction, -1);
            // The tile past the seed must be free too, so the owl can hop on in the same direction
            // after reaching it.
            const vq::Vector beyond = tileFrom(seed->getPosition(), direction, 1);
            if (isFreeTile(owl, stand) && isFreeTile(owl, beyond)) {
                return {true, seed, stand, direction};
            }
        }
    }
    return {};
}

Approach findFreeRun(const vq::Object* owl, int32_t length) {
    for (int32_t row = 1; row < windowRows(); ++row) {
        // Columns advance by two because a tile is two columns wide.
        for (int32_t column = 0; column < windowColumns(); column += 2) {
            const vq::Vector start(static_cast<float>(column), static_cast<float>(row));
            if (!isFreeTile(owl, start)) {
                continue;
            }
            for (int32_t direction = 0; direction < 4; ++direction) {
                bool clear = true;
                // Stops at the first blocked step. A run that would leave the window fails too, as
                // isFreeTile rejects tiles outside the play area. A length of 0 accepts the first
                // free tile with direction 0.
                for (int32_t step = 1; step <= length && clear; ++step) {
                    clear = isFreeTile(owl, tileFrom(start, direction, step));
                }
                if (clear) {
                    return {true, nullptr, start, direction};
                }
            }
        }
    }
    return {};
}

Approach findExitApproach(std::string& note) {
    note.clear();
    const Approach approach = findApproach(newestOwl(), mapExitType);
    const vq::Object* exit = newestOfType(mapExitType);
    // Past this point there is an exit and an owl, but no free tile beside the exit.
    if (approach.found || exit == nullptr || newestOwl() == nullptr) {
        return approach;
    }
    const vq::Vector exitAt = exit->getPosition();
    for (int32_t direction = 0; direction < 4; ++direction) {
        const vq::Vector stand = tileFrom(exitAt, direction, -1);
        for (vq::Object* seed : vq::WorldManager::getInstance().objectsByType(seedType)) {
            if (samePosition(seed->getPosition(), stand) && isInsidePlayArea(stand)) {
                note = "no free tile next to the exit at " + positionText(exitAt) +
                       "; took the seed at " + positionText(stand) + " off the map";
                vq::WorldManager::getInstance().markForDelete(seed);
                // The seed is only marked until a frame has passed, and would still make its tile
                // count as taken in the search below.
                stepFrames(1);
                // Found afresh: the frame may have taken the owl.
                const Hero* owl = newestOwl();
                // At most one seed is removed per call. The note stays set even if this second
                // search finds nothing, since the map has changed anyway.
                return owl == nullptr ? Approach{} : findApproach(owl, mapExitType);
            }
        }
    }
    return approach;
}

int32_t freeNeighbour(const vq::Object* owl, const vq::Vector& p) {
    for (int32_t direction = 0; direction < 4; ++direction) {
        if (isFreeTile(owl, tileFrom(p, direction))) {
            return direction;
        }
    }
    return -1;
}

void turnOwlTo(Hero* owl, int32_t facing) {
    const int64_t owlId = owl->getId();
    // The facing is read before each tap, so an owl that already faces the right way costs no
    // frame.
    for (int32_t taps = 0; taps < 4; ++taps) {
        // Found afresh after every tap: an owl that died meanwhile must not be read.
        const auto* live = dynamic_cast<const Hero*>(objectWithId(heroType, owlId));
        if (live == nullptr || live->getFacing() == facing) {
            return;
        }
        tapKey(vq::Key::D);
    }
}

void placeOwlAt(Hero* owl, const vq::Vector& p, int32_t facing) {
    // Nothing checks that p is free, so take it from one of the searches above. With up to four
    // taps and the closing frames, a call can take seven frames.
    owl->setPosition(p);
    turnOwlTo(owl, facing);
    stepFrames(3);
}

bool samePosition(const vq::Vector& a, const vq::Vector& b) {
    // Tolerates small float errors on each axis: 12.0004 matches 12, but 12.5 does not.
    return std::fabs(a.getX() - b.getX()) < 0.001f && std::fabs(a.getY() - b.getY()) < 0.001f;
}

// Cuts where tileOf rounds: 11.9996 is printed as 11 but counted as tile 12.
std::string positionText(const vq::Vector& p) {
    // Appended piece by piece: GCC 12 at -O3 reports a false -Wrestrict on "(" + std::string.
    std::string text = "(";
    text += std::to_string(static_cast<int32_t>(p.getX()));
    text += ", ";
    text += std::to_string(static_cast<int32_t>(p.getY()));
    text += ")";
    return text;
}

// Spacing and wording must match the owl's status text character by character. The time itself is
// left off because it keeps changing.
std::string statusPrefix(int32_t seeds, int32_t remaining, int32_t moves, int32_t maps) {
    return "seeds: " + std::to_string(seeds) + "    remaining: " + std::to_string(remaining) +
           "    moves: " + std::to_string(moves) + "    maps: " + std::to_string(maps) +
           "    Level Time: ";
}

bool statusStartsWith(const Hero* owl, int32_t seeds, int32_t remaining, int32_t moves,
                      int32_t maps) {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test that does not scan the whole line.
    return owl->statusText().rfind(statusPrefix(seeds, remaining, moves, maps), 0) == 0;
}

std::string statusMismatch(const Hero* owl, int32_t seeds, int32_t remaining, int32_t moves,
                           int32_t maps) {
    return "expected status to start with: \"" + statusPrefix(seeds, remaining, moves, maps) +
           "\" actual: \"" + owl->statusText() + "\"";
}

double levelTimeShown(const Hero* owl) {
    static const std::string marker = "Level Time: ";
    const std::string text = owl->statusText();
    const size_t at = text.find(marker);
    if (at == std::string::npos) {
        return -1.0;
    }
    // Reading stops at the first character that is not part of a number, so "Level Time: 12.50"
    // gives 12.5 whatever follows. A marker with no number after it gives 0, not -1.
    return std::atof(text.c_str() + at + marker.size());
}

void writeHighScoreFile(const std::string& text) {
    std::ofstream file(highScoreFile(), std::ios::trunc);
    // The stream closes on return, which flushes the text before anyone reads the file again.
    file << text;
}

std::string readHighScoreFile() {
    std::ifstream file(highScoreFile());
    std::ostringstream text;
    if (file) {
        text << file.rdbuf();
    }
    return text.str();
}

void deleteHighScoreFile() {
    // The result is ignored, since a file that is already missing is just as good.
    std::remove(highScoreFile().c_str());
}

std::string fullTableText() {
    std::string text = "name,seeds,levels,time\n";
    // Both ends are included, which makes ten rows, from "TST,20,0,1.00" down to "TST,11,0,1.00".
    for (int32_t seeds = 20; seeds >= 11; --seeds) {
        text += "TST," + std::to_string(seeds) + ",0,1.00\n";
    }
    return text;
}

void typeText(const std::string& text) {
    for (const char ch : text) {
        int32_t key = -1;
        if (ch >= 'A' && ch <= 'Z') {
            // Relies on the key codes for A to Z being consecutive, as the next branch does for 1
            // to 9: 'C' becomes the code of A plus 2. Zero has its own branch, so it need not sit
            // next to 1. Lower-case letters match no branch.
            key = static_cast<int32_t>(vq::Key::A) + (ch - 'A');
        } else if (ch >= '1' && ch <= '9') {
            key = static_cast<int32_t>(vq::Key::Num1) + (ch - '1');
        } else if (ch == '0') {
            key = static_cast<int32_t>(vq::Key::Num0);
        }
        // A skipped character costs no frame; each typed one costs one.
        if (key >= 0) {
            tapKey(static_cast<vq::Key>(key));
        }
    }
}

void finishDeathScreen() {
    stepFrames(expected::deathScreenDelayFrames);
    // Looked up only after the wait, so the pointer is fresh when it is read.
    const GameOver* screen = newestGameOver();
    if (screen != nullptr && screen->isAskingInitials()) {
        typeText("TST");
        tapKey(vq::Key::Enter);
    }
    // Sent whether or not initials were asked for. The whole call takes 36 frames with initials
    // and 32 without.
    tapKey(vq::Key::Space);
    stepFrames(1);
}

} // namespace nivlet

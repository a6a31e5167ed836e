// The edge-case suite: the boundaries of the game's rules, from reproducible and tiny maps and
// the frame budget through menu keys that arrive together, the window's edges, the last seed and
// the exit with the hop key held, to high-score ties and the clean-up at shut-down.
#include "engine/display/DisplayManager.hpp"
#include "engine/loop/GameManager.hpp"
#include "engine/world/Object.hpp"
#include "engine/world/WorldManager.hpp"
#include "game/level/LevelFlow.hpp"
#include "game/level/MapBuilder.hpp"
#include "game/mapgen/MapSettings.hpp"
#include "game/objects/Enemy.hpp"
#include "game/objects/MapExit.hpp"
#include "game/objects/Seed.hpp"
#include "game/objects/Tree.hpp"
#include "game/owl/Hero.hpp"
#include "game/screens/GameOver.hpp"
#include "game/screens/HighScores.hpp"
#include "game/screens/TitleScreen.hpp"
#include "game/selftest/Fixture.hpp"
#include "game/selftest/ShutdownProbe.hpp"
#include "game/selftest/Suites.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace nivlet {

namespace {

using vq::Key;
using vq::KeyAction;

// Each map is one full build, so raising this lengthens the suite. The tallies in checkRandomMaps
// are compared with the number that did build, not with this.
constexpr int32_t randomMapCount = 5;
// Used both for the number of probes made and for the number of deletions expected at shut-down.
constexpr int32_t probeCount = 4;

std::string reachableText(bool reached) {
    return reached ? "reachable" : "unreachable";
}

vq::WorldManager& world() {
    return vq::WorldManager::getInstance();
}

int32_t countOf(const char* type) {
    return world().countByType(type);
}

// The objects a group works with, kept as ids and found afresh before every read: the game may
// remove one where it should not (an owl that dies unexpectedly), and nothing is ever read
// through a pointer to an object that has left the world.
struct Run {
    // -1 means no object has been chosen yet. An id may outlive its object, so holding one says
    // nothing about whether the object is still there.
    int64_t owlId = -1;
    int64_t bugId = -1;
    // Set when the game could not be set up again after losing the owl; the groups that need
    // the owl are then skipped, as the failed check's detail says.
    bool owlGivenUp = false;

    // The cast gives null for a missing object and also for an object of another type. Treat the
    // pointer as borrowed: look it up again after stepping frames instead of keeping it.
    Hero* owl() const { return dynamic_cast<Hero*>(objectWithId(heroType, owlId)); }
    Enemy* bug() const { return dynamic_cast<Enemy*>(objectWithId(enemyType, bugId)); }
};

// The steps the suite starts a run with: a title screen, Play, the map. Whatever the lost owl
// left behind (its death screen, the map, a title screen) is cleared first. False, with the
// reason, when no owl stands on a built map afterwards.
bool setUpAgain(Run& run, std::string& why) {
    // The marked objects and the old map share the single frame stepped below, so they are gone
    // before the new title screen is made. A leftover owl would spoil the later checks that count
    // exactly one.
    for (const char* type : {gameOverType, titleScreenType, heroType}) {
        for (vq::Object* object : world().objectsByType(type)) {
            world().markForDelete(object);
        }
    }
    clearOldMap();
    stepFrames(1);
    // The lost run may have left the game-over flag set, and the new run has to start with it
    // clear.
    vq::GameManager::getInstance().setGameOver(false);
    new TitleScreen();
    stepFrames(1);
    if (newestTitleScreen() == nullptr) {
        why = "no title screen appeared";
        return false;
    }
    tapKey(Key::P);
    // P only stores the choice; the title screen carries it out at its next step event. Without
    // this frame the wait for the map could begin before Play has run.
    stepFrames(1);
    const bool built = waitForMap();
    const Hero* owl = newestOwl();
    if (!built || owl == nullptr) {
        // Both causes can show at once. A map that built without an owl gives the builder's
        // description followed by ", no owl".
        why = describeMapBuilder() + (owl == nullptr ? ", no owl" : "");
        return false;
    }
    run.owlId = owl->getId();
    // The old bug went with the old map, so its id is dropped here. checkDeathByBug makes a bug of
    // its own when it finds none.
    run.bugId = -1;
    return true;
}

// Records the check as failed because the owl has left the world, and sets the game up again
// so that the suite can go on with the next group; the detail says whether that worked.
void recordOwlLost(SuiteResult& suite, Run& run, const std::string& description) {
    // Filled in only when setUpAgain returns false, which is also the only branch below that reads
    // it.
    std::string why;
    // This replaces the map and steps many frames, so positions, approaches and counts the caller
    // took earlier no longer describe the world. That is why a group returns once its owl is lost.
    const bool again = setUpAgain(run, why);
    run.owlGivenUp = !again;
    recordCheck(suite, false, description,
                again
                    ? "the owl is no longer in the world; set the game up again (title screen, "
                      "Play, new map) for the next group"
                    : "the owl is no longer in the world, and setting the game up again failed (" +
                          why + "): the checks that need the owl are skipped");
}

// The run's owl for the check about to be recorded. When it has left the world, the check is
// recorded as failed, the game is set up again and none is returned: the group ends there.
Hero* owlFor(SuiteResult& suite, Run& run, const std::string& description) {
    // Pass the description of the check that comes next. If the owl is gone, the failure is then
    // recorded under the name that check would have had, so the report still shows what could not
    // be tested.
    Hero* owl = run.owl();
    if (owl == nullptr) {
        recordOwlLost(suite, run, description);
    }
    return owl;
}

// The highlighted option, or -1 once the title screen has left the world.
int32_t selectedOption(int64_t titleId) {
    // Looking the screen up by id lets callers compare the result at once: -1 matches none of the
    // options, which run from 0 to 3, so a vanished screen fails the comparison instead of
    // crashing.
    const auto* title = dynamic_cast<const TitleScreen*>(objectWithId(titleScreenType, titleId));
    return title == nullptr ? -1 : title->getSelectedOption();
}

// The window covers 0 up to but not including the column and row counts. With 80 columns, x = 79
// is inside and x = 80 is outside.
bool isOutsideWindow(const vq::Vector& p) {
    const vq::DisplayManager& display = vq::DisplayManager::getInstance();
    return p.getX() < 0 || p.getY() < 0 || p.getX() >= static_cast<float>(display.getColumns()) ||
           p.getY() >= static_cast<float>(display.getRows());
}

// ---- Maps made with the generator's settings, for a plain object standing in for the owl ----

void checkPositions(SuiteResult& suite) {
    const vq::Vector a(28, 6);
    const vq::Vector b(28, 6);
    // Both operators are tried, since one being right does not prove the other.
    recordCheck(suite, a == b && !(a != b),
                "positions made from the same coordinates compare equal");
}

void checkFixedSeed(SuiteResult& suite, vq::Object* stand) {
    MapSettings settings = gameMapSettings();
    settings.seed = 424242;
    const bool firstBuilt = buildMapWith(settings, stand);
    // The snapshot holds its own strings, so it stays valid when the second build replaces the
    // objects it describes.
    const std::vector<std::string> first = mapSnapshot(stand);
    const bool secondBuilt = buildMapWith(settings, stand);
    const std::vector<std::string> second = mapSnapshot(stand);
    // Both builds must have finished, because two failed builds could leave equal snapshots. The
    // vectors compare element by element, so the objects must also be listed in the same order.
    recordCheck(suite, firstBuilt && secondBuilt && first == second,
                "the same fixed random seed builds the same map",
                "objects in first map: " + numberText(static_cast<int64_t>(first.size())) +
                    " second: " + numberText(static_cast<int64_t>(second.size())));
}

// Each counter holds the number of maps that pass one rule, and is compared with the number built.
// If 4 of 5 maps build and all 4 have one exit, the building check fails with "4 of 5 built" while
// the exit check passes at 4 == 4, so one failed build is not reported several times over.
void checkRandomMaps(SuiteResult& suite, vq::Object* stand) {
    int32_t built = 0;
    int32_t oneExit = 0;
    int32_t seedsInRange = 0;
    int32_t inside = 0;
    int32_t apart = 0;
    int32_t reachable = 0;
    std::string notes;
    for (int32_t map = 0; map < randomMapCount; ++map) {
        if (!buildMapWith(gameMapSettings(), stand)) {
            continue;
        }
        ++built;
        const int32_t seeds = countOf(seedType);
        // The conditional binds more loosely than the comparison, so the whole test picks 1 or 0
        // and each map adds at most one. The next three lines work the same way.
        oneExit += countOf(mapExitType) == 1 ? 1 : 0;
        seedsInRange += seeds >= 15 && seeds <= 30 ? 1 : 0;
        inside += countOutsideWindow() == 0 ? 1 : 0;
        apart += countSharedTiles() == 0 ? 1 : 0;
        bool exitReached = false;
        // The call also reports through exitReached, so that flag must not be read before it
        // returns.
        const int32_t unreachable = countUnreachableSeeds(stand->getPosition(), exitReached);
        if (unreachable == 0 && exitReached) {
            ++reachable;
        } else {
            // Only failing maps add a note, numbered from 0. Two lost seeds out of 18 on the first
            // map read " map 0: 2 of 18 seeds unreachable, exit reachable;".
            notes += " map " + numberText(map) + ": " + numberText(unreachable) + " of " +
                     numberText(seeds) + " seeds unreachable, exit " + reachableText(exitReached) +
                     ";";
        }
    }
    recordCheck(suite, built == randomMapCount, "every random map finishes building",
                numberText(built) + " of " + numberText(randomMapCount) + " built");
    // Captures built by reference, and is called only after the loop, when that number is final.
    const auto ofBuilt = [&](int32_t count) {
        return numberText(count) + " of " + numberText(built) + " (" + numberText(randomMapCount) +
               " random maps)";
    };
    recordCheck(suite, oneExit == built, "every map has exactly one exit", ofBuilt(oneExit));
    recordCheck(suite, seedsInRange == built, "every map has between 15 and 30 seeds",
                ofBuilt(seedsInRange));
    recordCheck(suite, inside == built, "every tree, seed and exit is inside the window",
                ofBuilt(inside));
    recordCheck(suite, apart == built, "no two trees, seeds or exits share a tile", ofBuilt(apart));
    recordCheck(suite, reachable == built,
                "the owl can reach every seed and the exit from its start",
                ofBuilt(reachable) + notes);
}

// Measures whatever is in the world at the time, so it has to run while the last map from
// checkRandomMaps is still standing. On an empty world the figure would mean little.
void checkFrameBudget(SuiteResult& suite) {
    const FrameTimes times = measureFrames();
    const double total = times.step + times.update + times.draw + times.show;
    const int32_t budget = vq::GameManager::getInstance().getFrameTime();
    char detail[160];
    // snprintf cuts the text to the buffer's size and still ends it properly, so unusually large
    // figures shorten the detail instead of overrunning it.
    std::snprintf(detail, sizeof detail,
                  "average ms per frame: step %.2f, update %.2f, draw %.2f, show %.2f, total "
                  "%.2f (budget %d), objects: %d",
                  times.step, times.update, times.draw, times.show, total, budget,
                  world().objectCount());
    // Strictly less: a frame that takes exactly the whole budget fails, as it leaves nothing to
    // spare.
    recordCheck(suite, total < budget, "a frame with a full map fits in the frame time", detail);
}

// The bug's step timer may be part-way through when the watching starts, so the first move is used
// to line up with it and the interval is measured from there. If the first move comes on frame 4,
// frames 5 to 12 must show no move and frame 13 must show one.
void checkFastestBug(SuiteResult& suite, vq::Object* stand) {
    const char* description =
        "an enemy spawned at the fastest interval steps every 9 frames (0.3 s)";
    const int32_t spawned = spawnEnemies(1, expected::fastestEnemyInterval, stand);
    const vq::Object* spawnedBug = newestOfType(enemyType);
    if (spawned != 1 || spawnedBug == nullptr) {
        recordCheck(suite, false, description, "the enemy didn't spawn");
        return;
    }
    // Found by id after every frame, in case the game removes it meanwhile.
    const int64_t bugId = spawnedBug->getId();
    // A bug that has left the world reads as (-1, -1). That change could pass for a step, but the
    // interval then reads -1 at the end and fails the check.
    const auto position = [bugId] {
        const vq::Object* bug = objectWithId(enemyType, bugId);
        return bug == nullptr ? vq::Vector(-1.0f, -1.0f) : bug->getPosition();
    };
    vq::Vector last = position();
    int32_t framesToMove = 0;
    bool moved = false;
    // Allows 10 frames, one more than the check accepts, so a late bug shows as 10 in the detail
    // and the loop still ends if the bug never moves.
    while (!moved && framesToMove < 10) {
        stepFrames(1);
        ++framesToMove;
        moved = !samePosition(position(), last);
    }
    // The new starting point is the tile just reached, so the 8 still frames and the 9th count
    // from the moment of that step.
    last = position();
    stepFrames(8);
    const bool stillAfterEight = samePosition(position(), last);
    stepFrames(1);
    const bool movedOnNinth = !samePosition(position(), last);
    const auto* bug = dynamic_cast<const Enemy*>(objectWithId(enemyType, bugId));
    const int32_t interval = bug == nullptr ? -1 : bug->getMoveInterval();
    recordCheck(suite,
                interval == expected::fastestEnemyInterval && moved && framesToMove <= 9 &&
                    stillAfterEight && movedOnNinth,
                description,
                "interval: " + numberText(interval) +
                    ", frames to first move: " + numberText(framesToMove) +
                    ", still after 8 more: " + (stillAfterEight ? "yes" : "no") +
                    ", moved on the 9th: " + (movedOnNinth ? "yes" : "no"));
}

// A 6 by 4 map inside a border of one, every shape one tile and one seed, with nothing that opens
// space: with one small room added it is the smallest map that can be built.
MapSettings tinySettings() {
    // Starts from the game's own settings, so a setting not named below keeps the game's value. A
    // change to gameMapSettings can therefore reach these tiny maps too.
    MapSettings settings = gameMapSettings();
    settings.mapWidth = 6;
    settings.mapHeight = 4;
    settings.borderThickness = 1;
    settings.timeoutSeconds = 5;
    // Setting the lowest and highest together leaves the generator no range to pick from. With all
    // four counts at 0, no room, line or random tree is asked for.
    settings.minRooms = settings.maxRooms = 0;
    settings.minRightAngleLines = settings.maxRightAngleLines = 0;
    settings.minDiagLines = settings.maxDiagLines = 0;
    settings.minRandTrees = settings.maxRandTrees = 0;
    settings.minRoomWidth = settings.maxRoomWidth = 1;
    settings.minRoomHeight = settings.maxRoomHeight = 1;
    settings.minRightAngleLineWidth = settings.maxRightAngleLineWidth = 1;
    settings.minRightAngleLineHeight = settings.maxRightAngleLineHeight = 1;
    settings.minDiagLineWidth = settings.maxDiagLineWidth = 1;
    settings.minDiagLineHeight = settings.maxDiagLineHeight = 1;
    settings.minSeeds = settings.maxSeeds = 1;
    return settings;
}

// Has to be the last check that uses stand: it marks the object for deletion at the end, and the
// caller's pointer must not be used after that.
void checkSeedCountsAndSmallMaps(SuiteResult& suite, vq::Object* stand) {
    MapSettings twenty = gameMapSettings();
    twenty.minSeeds = twenty.maxSeeds = 20;
    const bool twentyBuilt = buildMapWith(twenty, stand);
    const int32_t seeds = countOf(seedType);
    recordCheck(suite, twentyBuilt && seeds == 20,
                "min seeds equal to max seeds gives exactly that many",
                "seeds: " + numberText(seeds));

    // Used just as they are, these settings ask for 0 rooms and 0 lines. The generator must turn
    // them down rather than search until the timeout.
    recordCheck(suite, settingsAreRefused(tinySettings()),
                "a map with no rooms or lines (no open space) is refused");

    MapSettings oneRoom = tinySettings();
    // One room of 2 by 2 opens four tiles, which have to hold the seed and the exit and leave the
    // stand a start from which both can be reached.
    oneRoom.minRooms = oneRoom.maxRooms = 1;
    oneRoom.minRoomWidth = oneRoom.maxRoomWidth = 2;
    oneRoom.minRoomHeight = oneRoom.maxRoomHeight = 2;
    const bool oneRoomBuilt = buildMapWith(oneRoom, stand);
    bool exitReached = false;
    const int32_t unreachable = countUnreachableSeeds(stand->getPosition(), exitReached);
    const int32_t tinySeeds = countOf(seedType);
    const int32_t tinyExits = countOf(mapExitType);
    recordCheck(suite,
                oneRoomBuilt && tinySeeds == 1 && tinyExits == 1 && unreachable == 0 && exitReached,
                "the smallest allowed map builds with its seed and exit reachable",
                describeMapBuilder() + ", seeds: " + numberText(tinySeeds) +
                    ", exits: " + numberText(tinyExits));

    // Fixed seeds, so these three maps are the same on every run.
    for (const uint32_t seed : {6u, 15u, 54u}) {
        MapSettings settings = gameMapSettings();
        settings.seed = seed;
        const bool built = buildMapWith(settings, stand);
        bool reached = false;
        // Starts at -1 so that a failed build cannot pass for 0 seeds cut off. Its detail then
        // reads "-1 seeds unreachable", meaning nothing was measured.
        int32_t cutOff = -1;
        if (built) {
            cutOff = countUnreachableSeeds(stand->getPosition(), reached);
        }
        recordCheck(suite, built && cutOff == 0 && reached,
                    "map seed " + numberText(seed) + " leaves every seed and the exit reachable",
                    numberText(cutOff) + " seeds unreachable, exit " + reachableText(reached));
    }

    // Without this frame, the builder and exit of the last map could still be in the world and be
    // added to the counts below.
    clearOldMap();
    stepFrames(1);
    // No frame is stepped between the two starts, so the second arrives while the first is still
    // unfinished. Two builders or two exits afterwards would mean that both maps went ahead.
    startNewMap(stand);
    startNewMap(stand);
    const bool finished = waitForMap();
    const int32_t builders = countOf(mapBuilderType);
    const int32_t exits = countOf(mapExitType);
    recordCheck(suite, finished && builders == 1 && exits == 1,
                "starting a new map while one is generating leaves exactly one map",
                "builders: " + numberText(builders) + " exits: " + numberText(exits));
    clearOldMap();
    // From here on the runs have a real owl, and the stand must not remain among the objects they
    // meet.
    world().markForDelete(stand);
    stepFrames(1);
}

// ---- The title screen and the run it starts ----------------------------------------------

// False when no title screen appeared, which ends the suite.
bool checkTitleScreen(SuiteResult& suite) {
    // The steps build on each other: each one starts from the highlight and the view the last one
    // left, so moving or adding a key press changes what the later ones test.
    new TitleScreen();
    stepFrames(1);
    const TitleScreen* title = newestTitleScreen();
    recordCheck(suite, title != nullptr, "title screen appears");
    if (title == nullptr) {
        return false;
    }
    // The screen can leave the world during the key presses below, so it is looked up by this id
    // from here on.
    const int64_t titleId = title->getId();

    const int32_t before = selectedOption(titleId);
    tapKey(Key::W);
    // The options run from 0 to 3, so going up from Play at 0 has to land on Quit at 3. The S
    // below goes back from 3 to 0.
    recordCheck(suite,
                before == expected::optionPlay && selectedOption(titleId) == expected::optionQuit,
                "W on the top option wraps round to Quit");

    tapKey(Key::S);
    recordCheck(suite, selectedOption(titleId) == expected::optionPlay,
                "S on the bottom option wraps round to Play");

    // The middle reading is needed because the highlight ends where it began. If neither arrow
    // worked it would also still be on Play, and only afterDown shows that it went 0, 1, 0.
    tapKey(Key::Down);
    const int32_t afterDown = selectedOption(titleId);
    tapKey(Key::Up);
    recordCheck(suite,
                afterDown == expected::optionControls &&
                    selectedOption(titleId) == expected::optionPlay,
                "arrow keys move the highlight like W and S");

    // Both keys arrive before a step event. The screen keeps a single pending choice, so C
    // replaces P. Had P been carried out as well, there would be an owl in the world, which is why
    // the owl count must be 0.
    sendKey(Key::P, KeyAction::Pressed);
    sendKey(Key::C, KeyAction::Pressed);
    stepFrames(1);
    title = dynamic_cast<const TitleScreen*>(objectWithId(titleScreenType, titleId));
    recordCheck(suite, title != nullptr && title->isShowingControls() && countOf(heroType) == 0,
                "two menu keys in one frame: only the last one is carried out");

    vq::GameManager& game = vq::GameManager::getInstance();
    // The controls guide is still showing from the check before, so a key goes to it before Q is
    // tried on the menu.
    tapKey(Key::Space);
    tapKey(Key::Q);
    // Read twice, either side of one frame: the flag must still be clear right after the key and
    // set a frame later. A single reading at the end could not tell a delayed choice from an
    // immediate one.
    const bool quitAtOnce = game.isGameOver();
    stepFrames(1);
    const bool quitNextFrame = game.isGameOver();
    recordCheck(suite, !quitAtOnce && quitNextFrame,
                "menu choices are carried out on the frame after the key press");
    // The quit was only a test, and the flag must not stay set for the run that follows.
    game.setGameOver(false);

    // One S lands on Play only from Quit, the last option, by wrapping from 3 to 0. The check
    // therefore relies on the highlight being on Quit after the Q above.
    tapKey(Key::S);
    tapKey(Key::Space);
    stepFrames(1);
    recordCheck(suite, countOf(titleScreenType) == 0 && countOf(heroType) == 1,
                "space selects the highlighted option (Play)");
    return true;
}

// Check 26. False when the map did not build or there is no owl, which ends the suite.
bool checkRunMap(SuiteResult& suite, Run& run) {
    const bool built = waitForMap();
    const Hero* owl = newestOwl();
    recordCheck(suite, built && owl != nullptr, "the map finishes building", describeMapBuilder());
    // Nothing after this can work without both a map and an owl, so the caller ends the suite here
    // instead of recording a string of failures with the same cause.
    if (!built || owl == nullptr) {
        return false;
    }
    run.owlId = owl->getId();
    return true;
}

// ---- The owl: turning, seeds, two presses, window edges, the last seed -------------------
// Each group ends early when the owl leaves the world; the check that finds it gone is
// recorded as failed and the game is set up again for the next group.

// Checks 29-34. False when the owl has left the world.
bool checkSeedHops(SuiteResult& suite, Run& run) {
    // The exact totals of 1 seed below hold only for a run that has collected nothing yet, so no
    // earlier group may pick up a seed.
    Hero* owl = owlFor(suite, run, "found a seed the owl can hop onto");
    if (owl == nullptr) {
        return false;
    }
    const Approach seed = findApproach(owl, seedType);
    recordCheck(suite, seed.found, "found a seed the owl can hop onto");
    if (seed.found) {
        // Counted before the hop, because the seed leaves the map when it is collected. With 18 on
        // the map, the status line must then show 1 collected and 17 remaining.
        const int32_t onMap = countOf(seedType);
        placeOwlAt(owl, seed.stand, seed.direction);
        tapKey(Key::W);
        // Looked up again because the hop stepped the game, and the owl might have died in it.
        owl = owlFor(suite, run, "one hop onto a seed counts it once");
        if (owl == nullptr) {
            return false;
        }
        recordCheck(suite, owl->getSeeds() == 1, "one hop onto a seed counts it once",
                    "seeds collected: " + numberText(owl->getSeeds()));
        recordCheck(suite, statusStartsWith(owl, 1, onMap - 1, owl->getMoves(), 0),
                    "status line shows the new seed totals on the same frame",
                    statusMismatch(owl, 1, onMap - 1, owl->getMoves(), 0));
    }

    const Approach runway = findSeedWithRunway(owl);
    recordCheck(suite, runway.found, "found a seed with free tiles before and after it");
    if (!runway.found) {
        return true;
    }
    // Copied now, since the seed object will be gone once the owl lands on it and its position is
    // still needed for both hops.
    const vq::Vector seedAt = runway.target->getPosition();
    // The tile after the seed in the same direction. An owl that hopped twice would end up here,
    // so it has to be free for the check to tell one hop from two.
    const vq::Vector beyond = tileFrom(seedAt, runway.direction);
    const int32_t seeds = owl->getSeeds();
    placeOwlAt(owl, runway.stand, runway.direction);
    const char* twoPresses = "two W presses in one frame hop once, onto the seed, collecting "
                             "it once";
    owl = owlFor(suite, run, twoPresses);
    if (owl == nullptr) {
        return false;
    }
    // Read after the owl has been placed, so nothing that happens during the placing can count
    // towards the difference.
    const int32_t moves = owl->getMoves();
    // If both presses made a hop, the owl would end on the tile beyond with two more moves, yet
    // the seed total would still rise by just 1. Position and moves are therefore compared as well
    // as seeds.
    stepFrame(Key::W, KeyAction::Pressed, 2);
    // Releases the key before another frame runs; a W still held could hop again during the wait
    // below.
    sendKey(Key::W, KeyAction::Released);
    owl = owlFor(suite, run, twoPresses);
    if (owl == nullptr) {
        return false;
    }
    recordCheck(suite,
                owl->getSeeds() == seeds + 1 && samePosition(owl->getPosition(), seedAt) &&
                    owl->getMoves() == moves + 1,
                twoPresses,
                "seeds: " + numberText(seeds) + " -> " + numberText(owl->getSeeds()) + ", owl at " +
                    positionText(owl->getPosition()) + " expected " + positionText(seedAt));

    // Three frames at 30 a second are the 0.1 s in the check's name.
    stepFrames(3);
    tapKey(Key::W);
    const char* later = "a press 0.1 s later hops on past the collected seed";
    owl = owlFor(suite, run, later);
    if (owl == nullptr) {
        return false;
    }
    recordCheck(suite, samePosition(owl->getPosition(), beyond) && owl->getSeeds() == seeds + 1,
                later,
                "owl at " + positionText(owl->getPosition()) + " expected " + positionText(beyond));
    return true;
}

// Checks 27-35.
void checkTurnsAndSeeds(SuiteResult& suite, Run& run) {
    // Two left turns end facing left only if the owl starts out facing right: right to up, then up
    // to left. This group must therefore come first, before anything else turns the owl.
    tapKey(Key::A);
    tapKey(Key::A);
    const char* leftFromUp = "turning left from up wraps round to facing left";
    Hero* owl = owlFor(suite, run, leftFromUp);
    if (owl == nullptr) {
        return;
    }
    recordCheck(suite, owl->getFacing() == expected::facingLeft, leftFromUp);
    // A turn right from left passes the end of the range: the facings are counted modulo 4, so it
    // goes from 3 to 0.
    tapKey(Key::D);
    const char* rightFromLeft = "turning right from left wraps round to facing up";
    owl = owlFor(suite, run, rightFromLeft);
    if (owl == nullptr) {
        return;
    }
    recordCheck(suite, owl->getFacing() == expected::facingUp, rightFromLeft);

    // On false the loss is already recorded and a new game set up, so the turns below are left out
    // instead of being tried on a different owl.
    if (!checkSeedHops(suite, run)) {
        return;
    }
    const char* backToBack = "turns on back-to-back frames both happen";
    owl = owlFor(suite, run, backToBack);
    if (owl == nullptr) {
        return;
    }
    const int32_t facing = owl->getFacing();
    tapKey(Key::D);
    tapKey(Key::D);
    owl = owlFor(suite, run, backToBack);
    if (owl == nullptr) {
        return;
    }
    // Two right turns add 2, wrapping at 4: from 3 the owl must end at (3 + 2) % 4 = 1. If one of
    // the turns were dropped it would be at 0.
    recordCheck(suite, owl->getFacing() == (facing + 2) % 4, backToBack,
                "facing " + numberText(facing) + " -> " + numberText(owl->getFacing()));
}

std::string movesDetail(int32_t before, int32_t after) {
    return "moves before: " + numberText(before) + " after: " + numberText(after);
}

// Checks 36-38. False when the owl has left the world.
bool checkWindowEdges(SuiteResult& suite, Run& run) {
    // Each position is on the outermost tile, with the facing pointing out of the window, so one
    // hop would leave it.
    struct Edge {
        const char* name;
        vq::Vector position;
        int32_t facing;
    };
    // The left edge is not in this table: checkEdgesAndLastSeed uses it, where the move count is
    // looked at as well.
    const std::array<Edge, 3> edges{{
        {"top", vq::Vector(57, 0), expected::facingUp},
        {"right", vq::Vector(114, 15), expected::facingRight},
        {"bottom", vq::Vector(57, 29), expected::facingDown},
    }};
    for (const Edge& edge : edges) {
        const std::string description =
            std::string("owl can't hop off the ") + edge.name + " edge of the window";
        Hero* owl = owlFor(suite, run, description);
        if (owl == nullptr) {
            return false;
        }
        placeOwlAt(owl, edge.position, edge.facing);
        tapKey(Key::W);
        owl = owlFor(suite, run, description);
        if (owl == nullptr) {
            return false;
        }
        // The owl count matters too: an owl that died and one that was added would both show here,
        // even with the first one still standing in its place.
        recordCheck(suite,
                    samePosition(owl->getPosition(), edge.position) && countOf(heroType) == 1,
                    description, "owl at " + positionText(owl->getPosition()));
    }
    return true;
}

// Checks 39-43.
void checkEdgesAndLastSeed(SuiteResult& suite, Run& run) {
    if (!checkWindowEdges(suite, run)) {
        return;
    }
    // No check for null is needed: checkWindowEdges has just found the owl at its last edge, and
    // no frame has been stepped since.
    Hero* owl = run.owl();
    const Approach last = findApproach(owl, seedType);
    recordCheck(suite, last.found, "found a seed to leave as the last one");
    if (last.found) {
        // Keeps the one seed the owl has an approach to and marks the rest. Comparing pointers is
        // sound here, since the target is still in the world and no frame has run.
        for (vq::Object* seed : world().objectsByType(seedType)) {
            if (seed != last.target) {
                world().markForDelete(seed);
            }
        }
        stepFrames(1);
        const char* description = "collecting the last seed shows 0 remaining";
        owl = owlFor(suite, run, description);
        if (owl == nullptr) {
            return;
        }
        // The owl may already hold seeds from earlier groups, so the expected total is worked out
        // from here: with 2 collected, the status must show 3 collected and 0 remaining.
        const int32_t seeds = owl->getSeeds();
        placeOwlAt(owl, last.stand, last.direction);
        tapKey(Key::W);
        owl = owlFor(suite, run, description);
        if (owl == nullptr) {
            return;
        }
        recordCheck(suite,
                    countOf(seedType) == 0 &&
                        statusStartsWith(owl, seeds + 1, 0, owl->getMoves(), 0),
                    description, statusMismatch(owl, seeds + 1, 0, owl->getMoves(), 0));
    }

    // The fourth edge, checked apart from the other three because here a blocked hop must also
    // leave the move count alone.
    const vq::Vector leftEdge(0, 15);
    const char* blocked = "a hop blocked by the window edge doesn't count as a move";
    owl = owlFor(suite, run, blocked);
    if (owl == nullptr) {
        return;
    }
    placeOwlAt(owl, leftEdge, expected::facingLeft);
    owl = owlFor(suite, run, blocked);
    if (owl == nullptr) {
        return;
    }
    // The same starting count serves the single press and the held key below, so the second check
    // also catches a move counted late.
    const int32_t moves = owl->getMoves();
    tapKey(Key::W);
    owl = owlFor(suite, run, blocked);
    if (owl == nullptr) {
        return;
    }
    recordCheck(suite, samePosition(owl->getPosition(), leftEdge) && owl->getMoves() == moves,
                blocked, movesDetail(moves, owl->getMoves()));

    // Pressed with no release, then 12 frames (0.4 s) go by, so that repeats of the held hop would
    // show up as moves.
    stepFrame(Key::W, KeyAction::Pressed, 1);
    stepFrames(12);
    const char* held = "holding W against the window edge doesn't move or count moves";
    owl = owlFor(suite, run, held);
    if (owl == nullptr) {
        return;
    }
    recordCheck(suite, samePosition(owl->getPosition(), leftEdge) && owl->getMoves() == moves, held,
                movesDetail(moves, owl->getMoves()));

    // Let go of W before Escape is tried; a hop still being held could change the move count and
    // be blamed on Escape.
    stepFrame(Key::W, KeyAction::Released, 1);
    const char* escape = "escape doesn't count as a move";
    owl = owlFor(suite, run, escape);
    if (owl == nullptr) {
        return;
    }
    const int32_t beforeEscape = owl->getMoves();
    tapKey(Key::Escape);
    vq::GameManager& game = vq::GameManager::getInstance();
    // Read before the flag is cleared on the next line. Clearing it lets the remaining groups go
    // on in a running game.
    const bool ended = game.isGameOver();
    game.setGameOver(false);
    owl = owlFor(suite, run, escape);
    if (owl == nullptr) {
        return;
    }
    recordCheck(suite, ended && owl->getMoves() == beforeEscape, escape,
                movesDetail(beforeEscape, owl->getMoves()));
}

// Checks 44-47.
void checkExitWithHopHeld(SuiteResult& suite, Run& run) {
    // Thirty frames put about a second on the level clock, so the time before the exit is clearly
    // greater than the time just after the new map loads.
    stepFrames(30);
    Hero* owl = run.owl();
    // With no owl there is no status to read. The -1 cannot be greater than a time shown later,
    // and the loss itself is recorded further down.
    const double timeBefore = owl == nullptr ? -1.0 : levelTimeShown(owl);
    std::string note;
    const Approach exit = findExitApproach(note);
    recordCheck(suite, exit.found, "found the exit and a free tile next to it", note);
    if (!exit.found) {
        return;
    }
    const char* restart = "Level Time restarts when a new map loads";
    owl = owlFor(suite, run, "the next map finishes building");
    if (owl == nullptr) {
        return;
    }
    placeOwlAt(owl, exit.stand, exit.direction);
    // W is deliberately not released: the key has to stay down through the change of map for the
    // last check of this group.
    stepFrame(Key::W, KeyAction::Pressed, 1);
    const bool built = waitForMap();
    recordCheck(suite, built, "the next map finishes building", describeMapBuilder());

    stepFrames(1);
    owl = owlFor(suite, run, restart);
    if (owl == nullptr) {
        return;
    }
    const double timeAfter = levelTimeShown(owl);
    // Requires the build as well, since without a new map the two times would belong to the same
    // level.
    recordCheck(suite, built && timeBefore > timeAfter, restart,
                "level time before exit: " + fixedText(timeBefore) +
                    " after new map: " + fixedText(timeAfter));

    // Where the owl stands on the new map, not where it left the old one. Over the next 12 frames
    // with W still down it must neither move from here nor count a move.
    const vq::Vector start = owl->getPosition();
    const int32_t moves = owl->getMoves();
    stepFrames(12);
    const char* held = "holding W into the exit stops on the new map until W is pressed again";
    owl = owlFor(suite, run, held);
    if (owl == nullptr) {
        return;
    }
    recordCheck(
        suite,
        !owl->isHopHeld() && samePosition(owl->getPosition(), start) && owl->getMoves() == moves,
        held, "owl at " + positionText(owl->getPosition()) + " started at " + positionText(start));
    // Leaves the key up for the groups that follow.
    stepFrame(Key::W, KeyAction::Released, 1);
}

// ---- Bugs ---------------------------------------------------------------------------------

void checkBugTables(SuiteResult& suite) {
    // Needs no owl, bug or map, only the two level functions, so it runs even when the owl has
    // been given up.
    struct LevelValue {
        int32_t level;
        int32_t value;
    };
    // Levels are chosen on both sides of each change. The values follow half the level rounded
    // down, to at most 3: level 5 gives 2, and level 20 would give 10 but stays at 3.
    constexpr std::array<LevelValue, 7> counts{{
        {1, 0},
        {2, 1},
        {3, 1},
        {4, 2},
        {5, 2},
        {6, 3},
        {20, 3},
    }};
    bool countsRight = true;
    for (const LevelValue& entry : counts) {
        // The running result comes first, so after one wrong entry the remaining ones are not
        // evaluated.
        countsRight = countsRight && enemiesForLevel(entry.level) == entry.value;
    }
    recordCheck(suite, countsRight,
                "enemies per level: none on 1, 1 on 2-3, 2 on 4-5, then 3 at most");

    // The values follow 30 - 3 * ((level - 2) / 3) with whole-number division, and never go below
    // 9. Level 8 gives 30 - 3 * 2 = 24 and level 22 gives 30 - 3 * 6 = 12. Level 23 is the first
    // to reach 9, and level 100 shows that it stays there.
    constexpr std::array<LevelValue, 9> intervals{{
        {2, 30},
        {4, 30},
        {5, 27},
        {7, 27},
        {8, 24},
        {20, 12},
        {22, 12},
        {23, 9},
        {100, 9},
    }};
    bool intervalsRight = true;
    for (const LevelValue& entry : intervals) {
        intervalsRight = intervalsRight && enemyIntervalForLevel(entry.level) == entry.value;
    }
    recordCheck(suite, intervalsRight,
                "enemies step 3 frames (0.1 s) sooner every 3 levels from level 2, never faster "
                "than every 9 frames (0.3 s)",
                "levels 2, 5, 8, 23: " + numberText(enemyIntervalForLevel(2)) + ", " +
                    numberText(enemyIntervalForLevel(5)) + ", " +
                    numberText(enemyIntervalForLevel(8)) + ", " +
                    numberText(enemyIntervalForLevel(23)));
}

// A tile one step before an object of the type from which the bug can walk onto it: the owl's
// approach (findApproach) when there is one. The map may leave the object no tile free for the
// owl (trees and seeds all round it); the bug walks over seeds, so it may then start from the
// first neighbouring tile in the play area without a tree or another bug, and note says so.
Approach bugApproach(const Hero* owl, const Enemy* bug, const char* type, std::string& note) {
    // Callers put this text into their details, so it must be empty when the ordinary approach is
    // found.
    note.clear();
    const Approach approach = findApproach(owl, type);
    if (approach.found) {
        return approach;
    }
    for (vq::Object* object : world().objectsByType(type)) {
        for (int32_t direction = 0; direction < 4; ++direction) {
            // Goes one step backwards from the object, so that a step forwards in the same
            // direction leads onto it. For the direction right, this is the tile to the object's
            // left.
            const vq::Vector stand = tileFrom(object->getPosition(), direction, -1);
            bool walkable = isInsidePlayArea(stand);
            // One tree or enemy is enough to rule the tile out. Seeds are let through, because the
            // bug is meant to be able to walk on them.
            for (const vq::Object* other : world().collisionsAt(bug, stand)) {
                walkable =
                    walkable && other->getType() != treeType && other->getType() != enemyType;
            }
            if (walkable) {
                note = std::string("no tile free for the owl next to a ") + type +
                       "; the enemy starts from " + positionText(stand) + "; ";
                return {true, object, stand, direction};
            }
        }
    }
    note = std::string("no tile next to a ") + type + " for the enemy to walk from";
    // This is the approach that was not found, so its target must not be used; callers test found
    // first and report note instead.
    return approach;
}

// Check 51.
void checkRandomSteps(SuiteResult& suite, Enemy& bug) {
    // Steps the bug directly without running frames, so its timer plays no part and nothing else
    // moves between one step and the next.
    int32_t onTree = 0;
    int32_t outside = 0;
    for (int32_t step = 0; step < 50; ++step) {
        bug.moveRandomly();
        for (const vq::Object* other : world().collisionsAt(&bug, bug.getPosition())) {
            if (other->getType() == treeType) {
                ++onTree;
                // Stops at the first tree, so onTree counts steps that ended on a tree and cannot
                // exceed 50.
                break;
            }
        }
        outside += isOutsideWindow(bug.getPosition()) ? 1 : 0;
    }
    recordCheck(suite, onTree == 0 && outside == 0,
                "50 random enemy steps never land on a tree or leave the window",
                "on a tree: " + numberText(onTree) +
                    ", outside the window: " + numberText(outside));
}

// Checks 52-53: the bug walks onto a seed or the exit. False when the owl has left the world.
bool checkBugWalksOver(SuiteResult& suite, Run& run, const char* type) {
    // Made into a string first so that the text is compared; comparing the two pointers would not
    // be reliable.
    const bool onSeed = std::string(type) == seedType;
    const char* description = onSeed ? "the enemy walks over a seed without collecting it"
                                     : "the enemy walks over the exit without starting a new map";
    const Hero* owl = owlFor(suite, run, description);
    if (owl == nullptr) {
        return false;
    }
    Enemy* bug = run.bug();
    // True even though the check failed: the result tells the caller whether the owl is still
    // there, not whether the bug was.
    if (bug == nullptr) {
        recordCheck(suite, false, description, "the enemy is no longer in the world");
        return true;
    }
    std::string note;
    const Approach approach = bugApproach(owl, bug, type, note);
    if (!approach.found) {
        recordCheck(suite, false, description, note);
        return true;
    }
    // The state before the walk. The bug's step must change none of these: not the seeds on the
    // map or collected, not the maps completed, and not which builder is the newest.
    const int32_t seedsOnMap = countOf(seedType);
    const int32_t collected = owl->getSeeds();
    const int32_t maps = owl->getMaps();
    const MapBuilder* builder = newestMapBuilder();
    const int64_t builderId = builder == nullptr ? -1 : builder->getId();
    // Copied in advance, because the target could be removed during the frame below if the walk
    // wrongly collected it.
    const vq::Vector target = approach.target->getPosition();
    // The bug is first put down next to the target, and then the step itself goes through the
    // world's moveObject, since moving onto the target is what is being tested.
    bug->setPosition(approach.stand);
    world().moveObject(bug, target);
    stepFrames(1);

    owl = owlFor(suite, run, description);
    if (owl == nullptr) {
        return false;
    }
    bug = run.bug();
    if (bug == nullptr) {
        // A new map would have cleared the bug away with the old one.
        recordCheck(suite, false, description, note + "the enemy is no longer in the world");
        return true;
    }
    const bool onTarget = samePosition(bug->getPosition(), target);
    const std::string where = note + "enemy at " + positionText(bug->getPosition());
    if (onSeed) {
        const int32_t seedsAfter = countOf(seedType);
        recordCheck(suite, onTarget && seedsAfter == seedsOnMap && owl->getSeeds() == collected,
                    description,
                    where + ", seeds on map: " + numberText(seedsOnMap) + " -> " +
                        numberText(seedsAfter));
        return true;
    }
    builder = newestMapBuilder();
    // Comparing ids shows whether a new map was begun, which counting builders would miss if the
    // old one had been replaced.
    const bool sameBuilder = builder != nullptr && builder->getId() == builderId;
    recordCheck(
        suite, onTarget && owl->getMaps() == maps && sameBuilder && countOf(mapExitType) == 1,
        description, where + ", maps: " + numberText(maps) + " -> " + numberText(owl->getMaps()));
    return true;
}

// Checks 50-53. False when level 2 has no bug, which ends the suite.
bool checkLevelTwoBug(SuiteResult& suite, Run& run) {
    // Depends on checkExitWithHopHeld having taken the owl through the exit, as level 1 has no
    // enemy.
    const vq::Object* found = newestOfType(enemyType);
    recordCheck(suite, found != nullptr, "level 2 has an enemy to test with");
    if (found == nullptr) {
        return false;
    }
    run.bugId = found->getId();
    // Returns true so that the suite still goes on to the high-score checks, which need no owl.
    if (run.owlGivenUp) {
        return true;
    }

    Hero* owl =
        owlFor(suite, run, "50 random enemy steps never land on a tree or leave the window");
    if (owl == nullptr) {
        return true;
    }
    // Out of the bug's way, so that its steps go only where the map lets them.
    placeOwlAt(owl, vq::Vector(200, 200), expected::facingUp);
    // Looked up after the owl has been moved away, not before, as the bug could have gone in the
    // meantime.
    Enemy* bug = run.bug();
    if (bug == nullptr) {
        recordCheck(suite, false, "50 random enemy steps never land on a tree or leave the window",
                    "the enemy is no longer in the world");
        return true;
    }
    checkRandomSteps(suite, *bug);
    // The exit is tried only while the owl is still there. The second result is not needed,
    // because nothing follows it in this group.
    if (checkBugWalksOver(suite, run, seedType)) {
        checkBugWalksOver(suite, run, mapExitType);
    }
    return true;
}

// ---- Death by a bug, initials, and the next run -------------------------------------------

const GameOver* deathScreen(int64_t id) {
    return dynamic_cast<const GameOver*>(objectWithId(gameOverType, id));
}

// Checks 57-58, while the death screen asks for initials.
void checkDigitInitials(SuiteResult& suite, int64_t screenId) {
    stepFrames(expected::deathScreenDelayFrames);
    // Backspace comes first to try it on empty initials. Then 7, 4 and Z fill the three places and
    // Q has to be dropped, which gives "74Z".
    tapKey(Key::Backspace);
    tapKey(Key::Num7);
    tapKey(Key::Numpad4);
    typeText("Z");
    typeText("Q");
    const GameOver* screen = deathScreen(screenId);
    const std::string initials = screen == nullptr ? std::string() : screen->getInitials();
    recordCheck(suite, initials == "74Z",
                "initials take digits from either number row, and a 4th character is ignored",
                "initials: " + initials);
    tapKey(Key::Enter);
    const std::vector<HighScoreEntry> table = loadHighScores();
    // The name is read back from the saved table, so this covers the saving as well as the typing.
    // The empty test must come first, since front() on an empty vector is undefined.
    recordCheck(suite, !table.empty() && table.front().name == "74Z",
                "initials made of digits are saved",
                "saved name: " + (table.empty() ? std::string("none") : table.front().name));
}

// Checks 54-58. False when no tile was found for the owl to hop from, which ends the suite.
bool checkDeathByBug(SuiteResult& suite, Run& run) {
    const char* foundTile = "found a free tile with a free tile next to it";
    Hero* owl = owlFor(suite, run, foundTile);
    if (owl == nullptr) {
        return false;
    }
    const Approach tile = findFreeRun(owl, 1);
    recordCheck(suite, tile.found, foundTile);
    if (!tile.found) {
        return false;
    }

    if (run.bug() == nullptr) {
        // Only after the game was set up again on level 1, which has no bug of its own.
        run.bugId = (new Enemy())->getId();
    }
    // Off the window while the owl turns, so that it cannot step onto the owl first.
    run.bug()->setPosition(vq::Vector(200, 200));
    placeOwlAt(owl, tile.stand, tile.direction);
    const char* killed = "hopping into an enemy kills the owl";
    owl = owlFor(suite, run, killed);
    if (owl == nullptr) {
        return true;
    }
    Enemy* bug = run.bug();
    if (bug == nullptr) {
        recordCheck(suite, false, killed, "the enemy is no longer in the world");
        return true;
    }
    // Only now, with the owl already turned towards it, is the bug put on the tile the next hop
    // leads to.
    bug->setPosition(tileFrom(tile.stand, tile.direction));
    // Kept as a plain number because the owl will be gone after the frame below and can no longer
    // be asked.
    const int32_t moves = owl->getMoves();
    sendKey(Key::W, KeyAction::Pressed);
    sendKey(Key::W, KeyAction::Released);
    stepFrames(1);
    // Both halves are needed: one death screen shows that the death was handled once, and no owl
    // shows that the dead one was removed.
    recordCheck(suite, countOf(gameOverType) == 1 && countOf(heroType) == 0, killed);

    const GameOver* screen = newestGameOver();
    const int32_t shownMoves = screen != nullptr ? screen->getMoves() : -1;
    // The hop that kills still counts, so an owl with 12 moves before it must show 13 on the
    // screen.
    recordCheck(suite, shownMoves == moves + 1, "death screen move count includes the fatal hop",
                "moves before the fatal hop: " + numberText(moves) +
                    " death screen: " + numberText(shownMoves));
    // Initials are asked for only when the run earns a place in the table, so those checks are
    // left out when the screen isn't asking.
    if (screen != nullptr && screen->isAskingInitials()) {
        checkDigitInitials(suite, screen->getId());
    }
    return true;
}

// The new run's owl, or none.
Hero* checkSecondRun(SuiteResult& suite) {
    finishDeathScreen();
    tapKey(Key::P);
    stepFrames(1);
    const bool built = waitForMap();
    recordCheck(suite, built, "the new run's map finishes building", describeMapBuilder());
    const int32_t owls = countOf(heroType);
    // An owl left over from the first run would make this 2.
    recordCheck(suite, owls == 1, "a new run after dying has exactly one owl",
                "owls: " + numberText(owls));
    Hero* owl = newestOwl();
    if (owl != nullptr) {
        recordCheck(suite, owl->getMoves() == 0 && owl->getSeeds() == 0 && owl->getMaps() == 0,
                    "a new run after dying starts with 0 moves, seeds and maps",
                    "moves: " + numberText(owl->getMoves()) + " seeds: " +
                        numberText(owl->getSeeds()) + " maps: " + numberText(owl->getMaps()));
    }
    return owl;
}

void checkTwoHopsIntoTree(SuiteResult& suite, Hero* owl) {
    // Starting with no saved table means the number of rows read back is exactly the number of
    // runs this death recorded.
    deleteHighScoreFile();
    const Approach tree = findApproach(owl, treeType);
    recordCheck(suite, tree.found, "found a tree the owl can fly into");
    if (!tree.found) {
        return;
    }
    placeOwlAt(owl, tree.stand, tree.direction);
    // The first hop kills the owl, and the second press is still waiting in the same frame. It
    // must not lead to a second death screen.
    stepFrame(Key::W, KeyAction::Pressed, 2);
    const int32_t screens = countOf(gameOverType);
    recordCheck(suite, screens == 1, "two hops into a tree in one frame give one death screen",
                "death screens: " + numberText(screens));

    stepFrames(expected::deathScreenDelayFrames);
    typeText("ZZZ");
    tapKey(Key::Enter);
    const std::vector<HighScoreEntry> table = loadHighScores();
    // Enter is pressed once, so a second screen or a second save would show as 2 rows.
    recordCheck(suite, table.size() == 1, "two hops into a tree in one frame record one high score",
                "rows saved: " + numberText(static_cast<int64_t>(table.size())));
    // Requires an owl straight from checkSecondRun, which has not yet collected a seed or finished
    // a level.
    recordCheck(suite, !table.empty() && table.front().seeds == 0 && table.front().levels == 0,
                "a run with nothing collected is still recorded");
}

// ---- The high-score table's ties and limits -----------------------------------------------

HighScoreEntry run(int32_t seeds, int32_t levels, double time) {
    // Every row made here carries the same name, so differences in rank can come only from seeds,
    // levels and time.
    return HighScoreEntry{seeds, levels, time, expected::unnamedRun};
}

// Ranks count from 0 for the best run, and -1 means that the run did not get into the table.
std::string rankText(int32_t rank) {
    return "rank: " + numberText(rank);
}

std::string rowsLoaded(const std::vector<HighScoreEntry>& table) {
    return "rows loaded: " + numberText(static_cast<int64_t>(table.size()));
}

void checkTieRules(SuiteResult& suite) {
    deleteHighScoreFile();
    // Whether the first run was saved shows in the second one's place.
    static_cast<void>(saveRun(run(5, 1, 20.0)));
    // The rank depends on the rows saved so far, so the order of these saves matters. The equal
    // run goes below the first, at 1. Then 5 seeds with 2 levels goes on top, at 0, despite its
    // slower time. The run of 10.0 then fits under that one and above both runs of 20.0, at 1.
    const int32_t equal = saveRun(run(5, 1, 20.0));
    recordCheck(suite, equal == 1, "a run equal to a saved run is placed below it",
                rankText(equal));
    const int32_t moreLevels = saveRun(run(5, 2, 50.0));
    recordCheck(suite, moreLevels == 0, "with equal seeds, more levels ranks higher",
                rankText(moreLevels));
    const int32_t faster = saveRun(run(5, 1, 10.0));
    recordCheck(suite, faster == 1, "with equal seeds and levels, the faster run ranks higher",
                rankText(faster));

    deleteHighScoreFile();
    // Whether it was saved shows in the table read back.
    static_cast<void>(saveRun(run(1, 0, 12.3456)));
    const std::vector<HighScoreEntry> table = loadHighScores();
    // The tolerance allows for 12.35 having no exact binary form. It is still narrow enough to
    // reject an unrounded 12.3456, which is 0.0044 away.
    recordCheck(suite, table.size() == 1 && std::fabs(table.front().time - 12.35) < 0.0001,
                "run times are saved rounded to two decimal places",
                "saved time: " +
                    (table.empty() ? std::string("none") : fixedText(table.front().time)));
}

void checkFullTable(SuiteResult& suite) {
    writeHighScoreFile(fullTableText());
    // An equal run goes below the one already saved, so a tie with 10th place would be 11th and
    // falls outside the table.
    const int32_t tied = saveRun(run(11, 0, 1.0));
    recordCheck(suite, tied == -1, "a run tied with 10th place doesn't make a full table",
                rankText(tied));

    // Going in at the top pushes the row with 11 seeds out, which leaves the one with 12 seeds
    // last. The check after this relies on that.
    const int32_t best = saveRun(run(25, 0, 1.0));
    const std::vector<HighScoreEntry> table = loadHighScores();
    const bool lastIsTwelve = !table.empty() && table.back().seeds == 12;
    recordCheck(suite, best == 0 && table.size() == 10 && lastIsTwelve,
                "a new best run on a full table drops the 10th place run",
                rankText(best) + " rows: " + numberText(static_cast<int64_t>(table.size())) +
                    " last seeds: " +
                    (table.empty() ? std::string("none") : numberText(table.back().seeds)));

    // Equal to the last row in seeds and levels but faster, so it goes just above that row and
    // takes index 9, which is 10th place.
    const int32_t tenth = saveRun(run(12, 0, 0.5));
    recordCheck(suite, tenth == 9, "a run that only beats 10th place takes 10th place",
                rankText(tenth));
}

void checkTableFiles(SuiteResult& suite) {
    // Two weaker rows after the full ten make 12 rows, of which the last two must be left out.
    writeHighScoreFile(fullTableText() + "5,0,1.00\n4,0,1.00\n");
    const std::vector<HighScoreEntry> longer = loadHighScores();
    recordCheck(suite, longer.size() == 10, "only the top 10 rows of a longer file are loaded",
                rowsLoaded(longer));

    // The header has no name column, and the first row ends in a carriage return and line feed.
    // Finding 8 seeds in the second row shows that the odd ending did not upset the row after it.
    writeHighScoreFile(std::string("seeds,levels,time\n") + "9,2,30.00\r\n8,1,20.00\n");
    const std::vector<HighScoreEntry> unnamed = loadHighScores();
    recordCheck(suite,
                unnamed.size() == 2 && unnamed[0].name == expected::unnamedRun &&
                    unnamed[1].seeds == 8,
                "a table saved before names existed loads with --- names, including Windows line "
                "endings",
                rowsLoaded(unnamed));

    writeHighScoreFile(std::string("name,seeds,levels,time\n") +
                       "ABC,9,2,30.00\n7,1,20.00\nab,5,0,1.00\n");
    const std::vector<HighScoreEntry> mixed = loadHighScores();
    // The size is tested first so that the rows are indexed only when all three exist. The second
    // row has three fields and so no name; the third has a name, but "ab" is not accepted as
    // initials.
    recordCheck(suite,
                mixed.size() == 3 && mixed[0].name == "ABC" &&
                    mixed[1].name == expected::unnamedRun && mixed[2].name == expected::unnamedRun,
                "a table mixing named and unnamed rows loads every row, and a bad saved name "
                "shows as ---",
                rowsLoaded(mixed));

    writeHighScoreFile(fullTableText());
    // The screen works out its rank while it is being made, so it can be read without stepping a
    // frame. With no seeds it ranks below every row of the full table.
    auto* screen = new GameOver(0, 0, 0, 99.0);
    recordCheck(suite, screen->getRank() == -1 && !screen->isAskingInitials(),
                "a run that doesn't make the top 10 isn't asked for initials");
    world().markForDelete(screen);
    stepFrames(1);
}

// ---- Shut-down ----------------------------------------------------------------------------

void checkShutdown(SuiteResult& suite) {
    // Empties the world first, so that the probes are the objects the shut-down has to deal with.
    for (vq::Object* object : world().allObjects()) {
        world().markForDelete(object);
    }
    stepFrames(1);
    // The probes share this counter, so it is cleared just before they are made.
    probesDeleted = 0;
    for (int32_t i = 0; i < probeCount; ++i) {
        // Not deleted or marked here: the pointer is given up on purpose, because only the
        // shut-down may account for the deletions counted below.
        auto* probe = new ShutdownProbe();
        probe->setType("ShutdownProbe");
        probe->setSolidness(vq::Solidness::Intangible);
        probe->setVisible(false);
    }
    // Must come last in the suite, as the world is not used again after it. The check that follows
    // reads only the counter, which outlives the probes.
    vq::GameManager::getInstance().shutDown();
    recordCheck(suite, probesDeleted == probeCount,
                "shutting down deletes every object left in the world",
                "deleted " + numberText(probesDeleted) + " of " + numberText(probeCount));
}

// Everything from the title screen on. Returns early, leaving the shut-down to the caller, when
// a check that later ones depend on fails.
bool runFromTitleScreen(SuiteResult& suite) {
    if (!checkTitleScreen(suite)) {
        return false;
    }
    Run run;
    if (!checkRunMap(suite, run)) {
        return false;
    }
    // A group that loses the owl has set the game up again for the next one; when that failed,
    // the groups that need the owl are skipped (the failed check's detail says so).
    checkTurnsAndSeeds(suite, run);
    if (!run.owlGivenUp) {
        checkEdgesAndLastSeed(suite, run);
    }
    if (!run.owlGivenUp) {
        checkExitWithHopHeld(suite, run);
    }
    // Runs with or without an owl, unlike the groups around it.
    checkBugTables(suite);
    if (!checkLevelTwoBug(suite, run)) {
        return false;
    }
    if (!run.owlGivenUp) {
        if (!checkDeathByBug(suite, run)) {
            return false;
        }
        // The first owl is gone from here on.
        if (Hero* next = checkSecondRun(suite)) {
            // Skipped when the second run has no owl, which checkSecondRun has by then recorded as
            // a failure.
            checkTwoHopsIntoTree(suite, next);
        }
    }
    // These three work on the saved table and not on a run, so they still take place when the owl
    // was given up.
    checkTieRules(suite);
    checkFullTable(suite);
    checkTableFiles(suite);
    return true;
}

} // namespace

SuiteResult runEdgeCasesSuite() {
    SuiteResult suite{"Edge Cases", 0, 0};
    if (!startSuite(suite, true)) {
        return suite;
    }

    checkPositions(suite);
    // Stands in for the owl while maps are built without one.
    auto* stand = new vq::Object();
    // The stand serves all the map checks in turn, and the last of them deletes it. The frame
    // budget comes after the random maps because it needs a full one in place.
    checkFixedSeed(suite, stand);
    checkRandomMaps(suite, stand);
    checkFrameBudget(suite);
    checkFastestBug(suite, stand);
    checkSeedCountsAndSmallMaps(suite, stand);

    if (!runFromTitleScreen(suite)) {
        // An early end skips checkShutdown, so the game is shut down here. Each of the two paths
        // does it exactly once.
        vq::GameManager::getInstance().shutDown();
        return suite;
    }
    checkShutdown(suite);
    return suite;
}

} // namespace nivlet

// One whole game played the way a player would: the title menu, a run with turns, hops, a seed
// and the exit, the first bug on level 2, a death, initials, the saved table, and a second run.
#include "engine/core/LogManager.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/events/EventManager.hpp"
#include "engine/loop/GameManager.hpp"
#include "engine/resources/ResourceManager.hpp"
#include "engine/world/WorldManager.hpp"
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
#include "game/selftest/Fixture.hpp"
#include "game/selftest/Suites.hpp"

#include <cmath>
#include <cstdio>
#include <string>

namespace nivlet {

namespace {

using vq::Key;
using vq::KeyAction;

int32_t count(const char* type) {
    return vq::WorldManager::getInstance().countByType(type);
}

// The owl's counters, -1 once there is no owl (it may die where a check does not expect it).
int32_t owlMoves() {
    const Hero* owl = newestOwl();
    return owl == nullptr ? -1 : owl->getMoves();
}

int32_t owlSeeds() {
    const Hero* owl = newestOwl();
    return owl == nullptr ? -1 : owl->getSeeds();
}

int32_t owlMaps() {
    const Hero* owl = newestOwl();
    return owl == nullptr ? -1 : owl->getMaps();
}

int32_t owlFacing() {
    const Hero* owl = newestOwl();
    return owl == nullptr ? -1 : owl->getFacing();
}

// Falls back to (-1, -1) when there is no owl, so callers can pass the result straight to position
// checks and detail text without a null test.
vq::Vector owlPosition() {
    const Hero* owl = newestOwl();
    return owl == nullptr ? vq::Vector(-1.0f, -1.0f) : owl->getPosition();
}

// An empty collision list at the owl's current tile means the tile is free. A missing owl counts
// as not free, so a check built on this fails instead of crashing.
bool owlStandsOnFreeTile() {
    const Hero* owl = newestOwl();
    return owl != nullptr &&
           vq::WorldManager::getInstance().collisionsAt(owl, owl->getPosition()).empty();
}

// Pairs with statusDetail: call both with the same four values, or the failure text will describe
// a different expectation from the one tested.
bool statusIs(int32_t seeds, int32_t remaining, int32_t moves, int32_t maps) {
    const Hero* owl = newestOwl();
    return owl != nullptr && statusStartsWith(owl, seeds, remaining, moves, maps);
}

std::string statusDetail(int32_t seeds, int32_t remaining, int32_t moves, int32_t maps) {
    const Hero* owl = newestOwl();
    return owl == nullptr ? "no owl" : statusMismatch(owl, seeds, remaining, moves, maps);
}

std::string expectedActual(const vq::Vector& expected, const vq::Vector& actual) {
    return "expected " + positionText(expected) + " actual " + positionText(actual);
}

bool isGameOver() {
    return vq::GameManager::getInstance().isGameOver();
}

void clearGameOver() {
    vq::GameManager::getInstance().setGameOver(false);
}

// Checks 2-15. False when there is no title screen to work with.
bool titleMenu(SuiteResult& suite) {
    // The pointer is dropped on purpose of lookup: from here on the screen is found through
    // newestTitleScreen, which also shows whether it is still open.
    new TitleScreen();
    stepFrames(1);
    const bool appeared = newestTitleScreen() != nullptr;
    recordCheck(suite, appeared, "title screen appears");
    if (!appeared) {
        return false;
    }
    recordCheck(suite, titleSelectedOption() == 0, "title screen starts with Play highlighted");
    tapKey(Key::S);
    recordCheck(suite, titleSelectedOption() == 1, "S moves the highlight down one option");
    tapKey(Key::W);
    recordCheck(suite, titleSelectedOption() == 0, "W moves the highlight up one option");

    // Opening a page is checked one frame after the tap, while closing it is checked straight
    // after the tap.
    tapKey(Key::C);
    stepFrames(1);
    recordCheck(suite, titleShowingControls(), "C opens the controls guide");
    tapKey(Key::Space);
    recordCheck(suite, !titleShowingControls() && newestTitleScreen() != nullptr,
                "any key closes the controls guide and returns to the menu");

    tapKey(Key::H);
    stepFrames(1);
    recordCheck(suite, titleShowingHighScores(), "H opens the high score table");
    recordCheck(suite, titleSelectedOption() == 2, "a shortcut key also highlights its option");
    tapKey(Key::Space);
    recordCheck(suite, !titleShowingHighScores(), "any key closes the high score table");

    // H left the highlight on option 2, so one W moves it up to option 1, Controls, and Enter must
    // open the guide. Changing the keys above changes what Enter selects here.
    tapKey(Key::W);
    tapKey(Key::Enter);
    stepFrames(1);
    recordCheck(suite, titleShowingControls(), "enter selects the highlighted option (Controls)");

    // Space closes the guide that Enter opened, so that Q reaches the menu.
    tapKey(Key::Space);
    tapKey(Key::Q);
    stepFrames(1);
    recordCheck(suite, isGameOver(), "Q chooses Quit, which ends the game loop");
    // The flag has to be reset before play goes on. Left set, it would also make the Escape check
    // in backToTitle pass whether or not Escape did anything.
    clearGameOver();

    tapKey(Key::P);
    stepFrames(1);
    recordCheck(suite, newestTitleScreen() == nullptr,
                "P chooses Play and the title screen closes");
    recordCheck(suite, count(heroType) == 1, "Play creates the owl");
    recordCheck(suite, count(mapBuilderType) > 0, "Play starts building a map");
    return true;
}

// The level time as the status line shows it: the text between its two markers.
bool levelTimeHasOneDecimal(std::string& shown) {
    const Hero* owl = newestOwl();
    const std::string text = owl == nullptr ? std::string() : owl->statusText();
    const std::string before = "Level Time: ";
    const size_t start = text.find(before);
    // If the first marker is missing, end takes over npos from start, so the single test below
    // covers either marker being absent.
    const size_t end = start == std::string::npos ? start : text.find(" second(s)", start);
    if (end == std::string::npos) {
        shown.clear();
        return false;
    }
    shown = text.substr(start + before.size(), end - start - before.size());
    const size_t point = shown.find('.');
    return point != std::string::npos && point >= 1 && shown.size() - point - 1 == 1;
}

// Checks 16-24. False when the map was not built or there is no owl.
bool firstMap(SuiteResult& suite) {
    const bool built = waitForMap();
    // Without an owl nothing after this can run, so a missing owl fails this check instead of
    // ending the suite unreported.
    const bool owlThere = newestOwl() != nullptr;
    recordCheck(suite, built && owlThere, "the first map finishes building",
                describeMapBuilder() + (owlThere ? "" : ", no owl in the world"));
    if (!built || !owlThere) {
        return false;
    }
    // Counted once, before the owl has moved, and used again below as the number of seeds the
    // status line must show as remaining.
    const int32_t seeds = count(seedType);
    recordCheck(suite, seeds >= 15 && seeds <= 30, "the map has between 15 and 30 seeds",
                "seeds on map: " + numberText(seeds));
    recordCheck(suite, count(mapExitType) == 1, "the map has exactly one exit",
                "exits on map: " + numberText(count(mapExitType)));
    recordCheck(suite, count(treeType) > 0, "the map has trees",
                "trees on map: " + numberText(count(treeType)));
    const std::string where = "owl at " + positionText(owlPosition());
    recordCheck(suite, isInsidePlayArea(owlPosition()),
                "the owl is placed inside the window, below the status line", where);
    recordCheck(suite, owlStandsOnFreeTile(), "the owl doesn't start on a tree, seed or the exit",
                where);
    recordCheck(suite, statusIs(0, seeds, 0, 0),
                "status line starts at 0 seeds, every seed remaining, 0 moves, 0 maps",
                statusDetail(0, seeds, 0, 0));
    recordCheck(suite, count(enemyType) == 0, "level 1 has no enemy",
                "enemies: " + numberText(count(enemyType)));
    std::string shown;
    // Called in its own statement because C++ does not fix the order in which arguments are
    // evaluated: inside the recordCheck call, the detail text could be built before shown is
    // filled.
    const bool oneDecimal = levelTimeHasOneDecimal(shown);
    recordCheck(suite, oneDecimal, "Level Time is shown to one decimal place",
                "shown: \"" + shown + "\"");
    return true;
}

// Checks 25-30.
void turningAndOneHop(SuiteResult& suite) {
    tapKey(Key::D);
    recordCheck(suite, owlFacing() == expected::facingDown,
                "D turns the owl right (from facing right to facing down)");
    tapKey(Key::A);
    recordCheck(suite, owlFacing() == expected::facingRight,
                "A turns the owl left (back to facing right)");
    recordCheck(suite, owlMoves() == 2, "each turn counts as a move",
                "moves: " + numberText(owlMoves()));

    Hero* owl = newestOwl();
    int32_t direction = owl == nullptr ? -1 : freeNeighbour(owl, owl->getPosition());
    std::string moved;
    if (owl != nullptr && direction < 0) {
        // The generator may start the owl boxed in by trees and seeds, which it collects its way
        // out through; the hop is then checked from the first tile with a free tile beside it.
        const Approach run = findFreeRun(owl, 1);
        if (run.found) {
            moved = "no free tile next to the owl's start " + positionText(owl->getPosition()) +
                    "; moved it to " + positionText(run.stand) +
                    ", the first tile with a free tile next to it";
            // The owl keeps its facing and only changes tile. The free direction belonged to the
            // old tile, so it is looked up again from the new one.
            placeOwlAt(owl, run.stand, owl->getFacing());
            owl = newestOwl();
            direction = owl == nullptr ? -1 : freeNeighbour(owl, owl->getPosition());
        }
    }
    recordCheck(suite, direction >= 0, "the owl has a free tile next to it", moved);
    // A missing owl also leaves direction negative, so past this return owl is not null and can be
    // dereferenced.
    if (direction < 0) {
        return;
    }
    // Worked out before the hop, while the owl is still on its starting tile.
    const vq::Vector target = tileFrom(owl->getPosition(), direction);
    turnOwlTo(owl, direction);
    // Read after turnOwlTo, because turns count as moves too; read earlier, the difference could
    // include the turn as well as the hop.
    const int32_t before = owlMoves();
    tapKey(Key::W);
    recordCheck(suite, samePosition(owlPosition(), target), "W hops the owl one tile forward",
                expectedActual(target, owlPosition()));
    recordCheck(suite, owlMoves() == before + 1, "a hop counts as a move",
                "moves before: " + numberText(before) + " after: " + numberText(owlMoves()));
}

// Checks 31-35.
void holdingW(SuiteResult& suite) {
    const Approach run = findFreeRun(newestOwl(), 3);
    recordCheck(suite, run.found, "found three free tiles in a row to hold W along");
    if (!run.found) {
        return;
    }
    // Placing the owl already facing along the run means no turn is needed, so every move counted
    // from start is a hop.
    placeOwlAt(newestOwl(), run.stand, run.direction);
    const int32_t start = owlMoves();
    // Looks the owl up again on each call, so it stays usable if the owl dies along the way. It
    // then gives -1 - start, for example -13 for a start of 12, which matches none of the expected
    // counts.
    const auto hops = [start] { return owlMoves() - start; };
    stepFrame(Key::W, KeyAction::Pressed, 1);
    recordCheck(suite, hops() == 1, "pressing W hops straight away", "hops: " + numberText(hops()));
    stepFrames(5);
    const int32_t afterFive = hops();
    stepFrames(1);
    const int32_t afterSix = hops();
    recordCheck(suite, afterFive == 1 && afterSix == 2,
                "holding W hops again after 6 frames (0.2 s), not sooner",
                "hops after 5 frames: " + numberText(afterFive) +
                    ", after 6: " + numberText(afterSix));
    stepFrames(6);
    recordCheck(suite, hops() == 3, "holding W keeps hopping every 6 frames",
                "hops: " + numberText(hops()));
    stepFrame(Key::W, KeyAction::Released, 1);
    // Twelve frames are two full repeat intervals, so a hold that outlived the release would show
    // up as extra hops.
    stepFrames(12);
    // The end position is compared as well as the count, which proves that the three counted moves
    // really carried the owl three tiles.
    const vq::Vector expected = tileFrom(run.stand, run.direction, 3);
    const Hero* owl = newestOwl();
    recordCheck(suite,
                hops() == 3 && samePosition(owlPosition(), expected) && owl != nullptr &&
                    !owl->isHopHeld(),
                "letting go of W stops the hopping",
                "hops: " + numberText(hops()) + ", owl at " + positionText(owlPosition()) +
                    " expected " + positionText(expected));
}

// Checks 36-38.
void tappingW(SuiteResult& suite) {
    const Approach run = findFreeRun(newestOwl(), 2);
    recordCheck(suite, run.found, "found two free tiles in a row to tap W along");
    if (!run.found) {
        return;
    }
    placeOwlAt(newestOwl(), run.stand, run.direction);
    const int32_t start = owlMoves();
    tapKey(Key::W);
    const int32_t afterFirst = owlMoves() - start;
    tapKey(Key::W);
    tapKey(Key::W);
    const int32_t afterThird = owlMoves() - start;
    recordCheck(suite, afterFirst == 1 && afterThird == afterFirst,
                "W taps within 0.1 s of a hop are ignored",
                "hops after the first tap: " + numberText(afterFirst) +
                    ", after two more quick taps: " + numberText(afterThird));
    tapKey(Key::W);
    const int32_t hops = owlMoves() - start;
    const vq::Vector expected = tileFrom(run.stand, run.direction, 2);
    recordCheck(suite, hops == 2 && samePosition(owlPosition(), expected),
                "a W tap 0.1 s after a hop hops again",
                "hops: " + numberText(hops) + ", owl at " + positionText(owlPosition()) +
                    " expected " + positionText(expected));
}

// Checks 39-43.
void aSeed(SuiteResult& suite) {
    const Approach approach = findApproach(newestOwl(), seedType);
    recordCheck(suite, approach.found, "found a seed the owl can hop onto");
    if (!approach.found) {
        return;
    }
    const int32_t before = count(seedType);
    // Copied before the hop, because collecting the seed removes it from the world and
    // approach.target must not be read after that.
    const vq::Vector seedAt = approach.target->getPosition();
    placeOwlAt(newestOwl(), approach.stand, approach.direction);
    tapKey(Key::W);
    recordCheck(suite, owlSeeds() == 1, "hopping onto a seed collects it",
                "seeds collected: " + numberText(owlSeeds()));
    recordCheck(suite, count(seedType) == before - 1, "the collected seed is removed from the map",
                "seeds before: " + numberText(before) + " after: " + numberText(count(seedType)));
    recordCheck(suite, samePosition(owlPosition(), seedAt), "the owl lands on the seed's tile",
                expectedActual(seedAt, owlPosition()));
    // The move count is taken from the owl itself, so this compares the status line with the owl's
    // counter and not with a fixed number of moves.
    recordCheck(suite, statusIs(1, before - 1, owlMoves(), 0),
                "status line shows 1 seed collected and one fewer remaining",
                statusDetail(1, before - 1, owlMoves(), 0));
}

// The bug's position while it is in the world; found by id, as frames pass between reads.
vq::Vector bugPosition(int64_t bugId) {
    const vq::Object* bug = objectWithId(enemyType, bugId);
    return bug == nullptr ? vq::Vector(-1.0f, -1.0f) : bug->getPosition();
}

// Check 58: one step every 30 frames.
void enemyPace(SuiteResult& suite, int64_t bugId) {
    const vq::Vector start = bugPosition(bugId);
    int32_t framesToMove = 0;
    // Stops at 31 when the bug never moves, one more than the check below accepts. That also
    // covers a bug that is gone from the start, whose position reads (-1, -1) every time.
    while (framesToMove < 31 && samePosition(bugPosition(bugId), start)) {
        stepFrames(1);
        ++framesToMove;
    }
    const vq::Vector firstStop = bugPosition(bugId);
    stepFrames(29);
    const bool stayed = samePosition(bugPosition(bugId), firstStop);
    stepFrames(1);
    const vq::Vector secondStop = bugPosition(bugId);
    const float dx = std::fabs(secondStop.getX() - firstStop.getX());
    const float dy = std::fabs(secondStop.getY() - firstStop.getY());
    // A tile is 2 units wide and 1 high, and a step goes along one axis. From (10, 5), a move to
    // (12, 5) or (10, 6) passes, while (11, 5) and the diagonal (12, 6) fail.
    const bool oneTile = (std::fabs(dx - 2.0f) < 0.001f && dy < 0.001f) ||
                         (dx < 0.001f && std::fabs(dy - 1.0f) < 0.001f);
    recordCheck(
        suite, framesToMove <= 30 && stayed && oneTile && objectWithId(enemyType, bugId) != nullptr,
        "the enemy steps one tile every 30 frames (1 s)",
        "frames to first move: " + numberText(framesToMove) +
            ", waited 29 more frames: " + (stayed ? "didn't move" : "moved") +
            ", then moved from " + positionText(firstStop) + " to " + positionText(secondStop));
}

// Checks 54-58.
void levelTwoEnemy(SuiteResult& suite) {
    recordCheck(suite, count(enemyType) == 1, "level 2 has one enemy",
                "enemies: " + numberText(count(enemyType)));
    const auto* bug = dynamic_cast<const Enemy*>(newestOfType(enemyType));
    if (bug == nullptr) {
        return;
    }
    const int32_t hops = hopDistance(owlPosition(), bug->getPosition());
    recordCheck(suite, hops > 9, "the enemy spawns at least 10 hops from the owl",
                "hops from the owl: " + numberText(hops));
    recordCheck(suite,
                bug->getMoveInterval() == enemyIntervalForLevel(2) &&
                    bug->getMoveInterval() == expected::slowestEnemyInterval,
                "the level 2 enemy uses level 2's move interval (30 frames)",
                "interval: " + numberText(bug->getMoveInterval()));
    bool onMapPiece = false;
    // Just trees, seeds and the exit count against the tile; an overlap with an object of another
    // type is ignored.
    for (const vq::Object* other :
         vq::WorldManager::getInstance().collisionsAt(bug, bug->getPosition())) {
        const std::string& type = other->getType();
        onMapPiece = onMapPiece || type == treeType || type == seedType || type == mapExitType;
    }
    recordCheck(suite, !onMapPiece, "the enemy spawns on a free tile (no tree, seed or exit)",
                "enemy at " + positionText(bug->getPosition()));
    // Passes the id instead of the pointer, because frames now pass and the bug is looked up
    // afresh for each reading.
    enemyPace(suite, bug->getId());
}

// Checks 44-58.
void exitAndLevelTwo(SuiteResult& suite) {
    std::string note;
    const Approach approach = findExitApproach(note);
    recordCheck(suite, approach.found, "found the exit and a free tile next to it", note);
    if (!approach.found) {
        return;
    }
    const IdRange oldMap = mapIdRange();
    const int32_t seedsBefore = owlSeeds();
    placeOwlAt(newestOwl(), approach.stand, approach.direction);
    tapKey(Key::W);
    // Checked before waiting for the new map: the count goes up on reaching the exit, not when the
    // next map is finished.
    recordCheck(suite, owlMaps() == 1, "reaching the exit counts a completed map",
                "maps: " + numberText(owlMaps()));
    const bool built = waitForMap();
    recordCheck(suite, built, "the next map finishes building", describeMapBuilder());
    const IdRange newMap = mapIdRange();
    // One comparison covers the whole map. If the old ids ended at 140, the new map has to start
    // at 141 or later; a single leftover object would pull the lowest id down to 140 or below and
    // fail the check.
    recordCheck(suite, oldMap.highest < newMap.lowest, "every object from the old map is removed",
                "newest old map id: " + numberText(oldMap.highest) +
                    " oldest map id now: " + numberText(newMap.lowest));
    const int32_t seeds = count(seedType);
    recordCheck(suite, seeds >= 15 && seeds <= 30, "the next map has between 15 and 30 seeds",
                "seeds on map: " + numberText(seeds));
    recordCheck(suite, count(mapExitType) == 1, "the next map has exactly one exit",
                "exits on map: " + numberText(count(mapExitType)));
    recordCheck(suite, count(mapBuilderType) == 1, "only the new map builder is left",
                "map builders: " + numberText(count(mapBuilderType)));
    recordCheck(suite, owlSeeds() == seedsBefore, "collected seeds carry over to the next map",
                "seeds before: " + numberText(seedsBefore) + " after: " + numberText(owlSeeds()));
    recordCheck(suite, owlStandsOnFreeTile(), "the owl is placed on a free tile of the new map",
                "owl at " + positionText(owlPosition()));
    recordCheck(suite, statusIs(seedsBefore, seeds, owlMoves(), 1),
                "status line shows 1 map completed and the new map's seeds",
                statusDetail(seedsBefore, seeds, owlMoves(), 1));
    levelTwoEnemy(suite);
}

// Checks 59-62. False when the owl did not die or no death screen appeared.
bool death(SuiteResult& suite, int32_t& seeds, int32_t& maps) {
    const Approach approach = findApproach(newestOwl(), treeType);
    recordCheck(suite, approach.found, "found a tree the owl can fly into");
    if (!approach.found) {
        return false;
    }
    placeOwlAt(newestOwl(), approach.stand, approach.direction);
    // Read before the fatal hop: once the owl is gone, owlSeeds and owlMaps return -1.
    seeds = owlSeeds();
    maps = owlMaps();
    tapKey(Key::W);
    recordCheck(suite, count(heroType) == 0, "flying into a tree kills the owl");
    const GameOver* screen = newestGameOver();
    recordCheck(suite, screen != nullptr, "the death screen appears");
    if (screen == nullptr) {
        return false;
    }
    int32_t above = 0;
    std::string aboveTypes;
    for (const vq::Object* object : vq::WorldManager::getInstance().allObjects()) {
        // An object at the same altitude counts as well, since the screen must be strictly above
        // everything else.
        if (object != screen && object->getAltitude() >= screen->getAltitude()) {
            ++above;
            aboveTypes += " " + object->getType();
        }
    }
    const int32_t enemies = count(enemyType);
    // Requiring an enemy keeps the check from passing on a map that has none, so this step depends
    // on having reached level 2.
    recordCheck(suite, above == 0 && enemies > 0,
                "the death screen is drawn above everything else, enemies included",
                "enemies on the map: " + numberText(enemies) +
                    ", objects at or above its altitude: " + numberText(above) + aboveTypes);
    return true;
}

// Checks 63-68.
void deathScreenTotals(SuiteResult& suite, const GameOver& screen, int32_t seeds, int32_t maps) {
    recordCheck(suite, screen.getSeeds() == seeds, "death screen shows the seeds collected",
                "expected " + numberText(seeds) + " actual " + numberText(screen.getSeeds()));
    recordCheck(suite, screen.getMaps() == maps, "death screen shows the maps completed",
                "expected " + numberText(maps) + " actual " + numberText(screen.getMaps()));
    recordCheck(suite, screen.getRunTime() > 0, "death screen shows how long the run lasted",
                "time: " + fixedText(screen.getRunTime()));
    recordCheck(suite, screen.getRank() == 0,
                "the run would rank first in an empty high score table",
                "rank: " + numberText(screen.getRank()));
    recordCheck(suite, screen.isAskingInitials(), "a top-10 run asks for the player's initials");
    recordCheck(suite, loadHighScores().empty(),
                "the run isn't saved before the initials are entered",
                "saved runs: " + numberText(static_cast<int64_t>(loadHighScores().size())));
}

// The death screen while it is in the world; found by id, as frames pass between reads.
const GameOver* deathScreen(int64_t id) {
    return dynamic_cast<const GameOver*>(objectWithId(gameOverType, id));
}

// Checks 69-77.
void initialsAndSaving(SuiteResult& suite, int64_t screenId, int32_t seeds, int32_t maps) {
    const GameOver* screen = deathScreen(screenId);
    // Kept for comparison with the saved run later on. Without a screen it is -1.0, and the
    // initials check below fails too.
    const double runTime = screen == nullptr ? -1.0 : screen->getRunTime();
    // The delay is waited out before the first key is sent, and again in backToTitle before the
    // key that leaves the screen.
    stepFrames(expected::deathScreenDelayFrames);
    // ABX, a backspace and C leave ABC, so one result tests both typing and deleting.
    typeText("ABX");
    tapKey(Key::Backspace);
    typeText("C");
    // Looked up again after the frames that typing took; the earlier pointer may no longer be
    // valid.
    screen = deathScreen(screenId);
    const std::string initials = screen == nullptr ? "(no death screen)" : screen->getInitials();
    recordCheck(suite, initials == "ABC",
                "letters type the initials and backspace removes the last one",
                "initials: " + initials);
    tapKey(Key::Enter);
    screen = deathScreen(screenId);
    const int32_t rank = screen == nullptr ? -1 : screen->getRank();
    recordCheck(suite, screen != nullptr && !screen->isAskingInitials() && rank == 0,
                "enter saves the run with its initials", "rank: " + numberText(rank));

    const std::vector<HighScoreEntry> saved = loadHighScores();
    recordCheck(suite, saved.size() == 1, "the run is saved to the high score table",
                "saved runs: " + numberText(static_cast<int64_t>(saved.size())));
    // The field checks run for exactly one saved run. With any other count they are skipped, so
    // fewer checks are recorded.
    if (saved.size() == 1) {
        const HighScoreEntry& run = saved.front();
        recordCheck(suite, run.name == "ABC", "the saved run has the player's initials",
                    "saved name: " + run.name);
        recordCheck(suite, run.seeds == seeds && run.levels == maps,
                    "the saved run has the run's seeds and levels",
                    "saved seeds: " + numberText(run.seeds) + " levels: " + numberText(run.levels));
        // Compared within 0.01 and not for equality: a run of 12.345 saved as 12.34 still passes.
        recordCheck(suite, std::fabs(run.time - runTime) < 0.01, "the saved run has the run's time",
                    "saved: " + fixedText(run.time) + " run: " + fixedText(runTime));
    }
    const std::string file = readHighScoreFile();
    // The header is 23 characters long with its line break, so the file must hold at least that
    // much. rfind from position 0 can match only at the very start, which makes it a starts-with
    // test.
    recordCheck(suite, file.size() > 22 && file.rfind("name,seeds,levels,time\n", 0) == 0,
                "the high score file starts with its header row");
    // Five more seeds must win even with 0 levels, so this run takes rank 0 and pushes the one
    // saved above to second place.
    const int32_t better = saveRun(HighScoreEntry{seeds + 5, 0, 99.0, expected::unnamedRun});
    recordCheck(suite, better == 0, "a run with more seeds is ranked above the saved one",
                "rank: " + numberText(better));
    const std::vector<HighScoreEntry> table = loadHighScores();
    // The size is tested first, so the two entries are read only when they exist.
    recordCheck(suite, table.size() == 2 && table[0].seeds == seeds + 5 && table[1].seeds == seeds,
                "the high score table is saved best first");
}

// Checks 78-81.
void backToTitle(SuiteResult& suite) {
    stepFrames(expected::deathScreenDelayFrames);
    tapKey(Key::Space);
    stepFrames(1);
    recordCheck(suite, newestTitleScreen() != nullptr && newestGameOver() == nullptr,
                "a key on the death screen returns to the title screen");
    recordCheck(suite, countMapObjects() == 0 && count(mapBuilderType) == 0,
                "the old map is cleared when returning to the title screen",
                "map objects left: " + numberText(countMapObjects()));
    tapKey(Key::P);
    stepFrames(1);
    const bool built = waitForMap();
    const bool playing = built && newestOwl() != nullptr;
    recordCheck(suite, playing, "Play works again after a death", describeMapBuilder());
    if (playing) {
        // Nothing resets the game-over flag after this, as playOneGame ends here and the engine is
        // shut down next.
        tapKey(Key::Escape);
        recordCheck(suite, isGameOver(), "escape during play ends the game loop");
    }
}

// Check 82, recorded after the log manager has gone down, so it reaches the console.
void shutDownEngine(SuiteResult& suite) {
    // Shutting down has to come first, as the check asks whether any manager is still running.
    vq::GameManager::getInstance().shutDown();
    recordCheck(suite, !anyManagerStarted(), "shutting down stops every engine manager");
}

// Everything after the start; false when a prerequisite ended the suite early.
bool playOneGame(SuiteResult& suite) {
    if (!titleMenu(suite) || !firstMap(suite)) {
        return false;
    }
    turningAndOneHop(suite);
    holdingW(suite);
    tappingW(suite);
    aSeed(suite);
    exitAndLevelTwo(suite);
    int32_t seeds = 0;
    int32_t maps = 0;
    if (!death(suite, seeds, maps)) {
        return false;
    }
    // death returns true only with a death screen present, and no frames have passed since, so the
    // pointer can be dereferenced here.
    const GameOver& screen = *newestGameOver();
    deathScreenTotals(suite, screen, seeds, maps);
    // From this call on frames pass, so the screen is handed over by id and the reference is not
    // used again.
    initialsAndSaving(suite, screen.getId(), seeds, maps);
    backToTitle(suite);
    return true;
}

} // namespace

// When startSuite fails, the result is returned at once without a shutdown here. After a start,
// the engine is shut down on both paths, but the shutdown check is recorded only when the game was
// played to its end.
SuiteResult runNormalSuite() {
    SuiteResult suite{"Normal", 0, 0};
    if (!startSuite(suite, false)) {
        return suite;
    }
    if (playOneGame(suite)) {
        shutDownEngine(suite);
    } else {
        vq::GameManager::getInstance().shutDown();
    }
    return suite;
}

} // namespace nivlet

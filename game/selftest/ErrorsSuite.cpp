// Bad or unusual input fed to the real game: invalid map settings, a map without an owl, keys
// that are not controls, empty collisions, positions outside the window, a seed or an exit used
// twice, bad levels, keys during the death screen's delay, hostile high-score files and runs,
// out-of-range drawing and a double shut-down. Each must be caught, ignored or refused.
#include "engine/core/LogManager.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/events/EventCollision.hpp"
#include "engine/events/EventManager.hpp"
#include "engine/loop/GameManager.hpp"
#include "engine/resources/ResourceManager.hpp"
#include "engine/world/WorldManager.hpp"
#include "game/level/LevelFlow.hpp"
#include "game/level/MapBuilder.hpp"
#include "game/mapgen/MapSettings.hpp"
#include "game/objects/Enemy.hpp"
#include "game/objects/MapExit.hpp"
#include "game/objects/Seed.hpp"
#include "game/owl/Hero.hpp"
#include "game/screens/GameOver.hpp"
#include "game/screens/HighScores.hpp"
#include "game/screens/TitleScreen.hpp"
#include "game/selftest/Fixture.hpp"
#include "game/selftest/Suites.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace nivlet {

namespace {

using vq::Key;
using vq::KeyAction;

// A key value outside the enumeration, as a corrupt event could carry.
constexpr auto outOfRangeKey = static_cast<Key>(999);
// Shared by the owl and enemy checks, which both demand that the object still stands at exactly
// this position afterwards.
const vq::Vector farOutside(200.0f, 200.0f);
// With x at 0, a hop to the left from here has no column of the window left to land in.
const vq::Vector leftEdge(0.0f, 15.0f);

// Counts the objects of a type now in the world; checks compare it before and after an action, or
// with a fixed 0 or 1.
int32_t count(const char* type) {
    return vq::WorldManager::getInstance().countByType(type);
}

// Loads the table from storage again at each call, so the result reflects what was saved and not
// what the caller still holds in memory.
int32_t tableSize() {
    return static_cast<int32_t>(loadHighScores().size());
}

bool isGameOver() {
    return vq::GameManager::getInstance().isGameOver();
}

// A failed quit check would leave the flag set, and menuUntouched() reads it, so the flag is
// cleared to keep one failure from spreading to the next check.
void clearGameOver() {
    vq::GameManager::getInstance().setGameOver(false);
}

// ---- Invalid generation settings ----------------------------------------------------------

struct BadSettings {
    // Used as the name of the recorded check, so it states the expected outcome and not just the
    // input.
    const char* description;
    // A plain function pointer is enough because the lambdas capture nothing; they change only the
    // settings passed to them.
    void (*spoil)(MapSettings&);
    // What the generation log must say about the field made bad: without it a map that failed
    // for some other reason would pass for a caught setting.
    const char* message;
};

// Whether the messages hold the one wanted; the detail names what they held instead.
bool holdsMessage(const std::vector<std::string>& messages, const std::string& wanted,
                  std::string& detail) {
    // The whole text must match, numbers included, so rewording a generator message means changing
    // the table in invalidSettings() as well.
    if (std::find(messages.begin(), messages.end(), wanted) != messages.end()) {
        return true;
    }
    // Written only on a miss; when the message is found, detail keeps whatever the caller put in
    // it.
    detail = "expected the generation log to hold \"" + wanted + "\"; it held:";
    for (const std::string& message : messages) {
        detail += " \"" + message + "\"";
    }
    if (messages.empty()) {
        detail += " nothing";
    }
    return false;
}

// Checks 2-11: each spoils the game's own settings in one way.
void invalidSettings(SuiteResult& suite) {
    // A row changes one field, or the two fields of one min/max pair, and leaves the rest at the
    // game's values. The numbers in the expected message must therefore match those set in the
    // lambda, or come from the game's own settings.
    const BadSettings cases[] = {
        {"a map width of 0 is caught", [](MapSettings& s) { s.mapWidth = 0; },
         "generate map error:4 invalid configured map width. must be at least 1. value is: 0"},
        {"a negative map height is caught", [](MapSettings& s) { s.mapHeight = -5; },
         "generate map error:2 invalid configured map height. must be at least 1. value is: -5"},
        {"a generation timeout of 0 seconds is caught",
         [](MapSettings& s) { s.timeoutSeconds = 0; },
         "generate map error:1 invalid configured timeout. must be at least 1 second. value is: "
         "0"},
        {"building 0 objects per frame is caught",
         [](MapSettings& s) { s.perFrameObjectCount = 0; },
         "buildMap: error 8 invalid per frame object construction count, must be at least one, "
         "give count of: 0!"},
        {"a negative seed count is caught", [](MapSettings& s) { s.minSeeds = -3; },
         "generate map error:26 invalid configured min seeds. must be at least 1. value is: -3"},
        {"more min seeds than max seeds is caught",
         [](MapSettings& s) {
             // Both ends are set so that the contradiction, 40 against 10, doesn't depend on the
             // game's defaults. Both numbers are at least 1, so the minimum check on seeds can't
             // be what refuses them.
             s.minSeeds = 40;
             s.maxSeeds = 10;
         },
         "generate map error:28 invalid configured seeds. min seeds must be less than max seeds. "
         "min seeds is: 40 max seeds is: 10"},
        {"more seeds than the map has room for is caught",
         [](MapSettings& s) { s.maxSeeds = 100000; },
         "generate map error:31 invalid configured seeds. must be less than map area -2. max "
         "seeds is: 100000 map area is: 1378"},
        {"more min rooms than max rooms is caught",
         [](MapSettings& s) {
             s.minRooms = 9;
             s.maxRooms = 2;
         },
         "generate map error:29 invalid configured rooms. min must not be more than max. min is: "
         "9 max is: 2"},
        {"a min room width above the max is caught",
         [](MapSettings& s) {
             s.minRoomWidth = 20;
             s.maxRoomWidth = 5;
         },
         "generate map error:29 invalid configured room width. min must not be more than max. "
         "min is: 20 max is: 5"},
        {"more min random trees than max is caught",
         [](MapSettings& s) {
             s.minRandTrees = 200;
             s.maxRandTrees = 10;
         },
         "generate map error:29 invalid configured random trees. min must not be more than max. "
         "min is: 200 max is: 10"},
    };
    for (const BadSettings& bad : cases) {
        // A fresh copy for each row, so that a value spoiled by one case can't cause the refusal
        // in the next.
        MapSettings settings = gameMapSettings();
        bad.spoil(settings);
        std::vector<std::string> messages;
        const bool refused = settingsAreRefused(settings, &messages);
        std::string detail;
        // Called before the two results are combined, so detail names the logged messages even
        // when the settings weren't refused.
        const bool named = holdsMessage(messages, bad.message, detail);
        recordCheck(suite, refused && named, bad.description, detail);
    }
}

// Check 12.
void mapWithoutOwl(SuiteResult& suite) {
    auto* started = new MapBuilder();
    // The id is kept because the builder may be gone after the frames below, when the raw pointer
    // could no longer be used; objectWithId() then finds it again or yields null.
    const int64_t builderId = started->getId();
    const int32_t result = started->startGenerateMap(gameMapSettings(), nullptr);
    // Gives a builder that wrongly accepted the call some frames in which to make progress that
    // the check can see.
    stepFrames(5);
    auto* builder = dynamic_cast<MapBuilder*>(objectWithId(mapBuilderType, builderId));
    // Two outcomes count as refused: the builder has left the world, or it has not got past the
    // generated stage. The return value of startGenerateMap() is reported but not judged.
    const bool notFinished = builder == nullptr || builder->getStage() <= expected::generatedStage;
    recordCheck(suite, notFinished && countMapObjects() == 0,
                "starting a map with no owl is refused",
                "startGenerateMap returned " + numberText(result));
    // The builder may be null here; markForDelete() is expected to refuse that with -1, which
    // shutDownTwice() checks.
    vq::WorldManager::getInstance().markForDelete(builder);
    stepFrames(1);
}

// ---- Title screen -------------------------------------------------------------------------

bool showingAView() {
    // No title screen gives false as well, the same answer as a plain menu, so callers have to
    // test for the screen separately, as menuUntouched() does.
    const TitleScreen* title = newestTitleScreen();
    return title != nullptr && (title->isShowingControls() || title->isShowingHighScores());
}

// The menu as a stray key must leave it: option unchanged, no view open, still running.
bool menuUntouched(int32_t option) {
    return titleSelectedOption() == option && !showingAView() && !isGameOver() &&
           newestTitleScreen() != nullptr;
}

// Checks 13-17. False when there is no title screen, which ends the suite.
bool titleScreen(SuiteResult& suite) {
    // The pointer isn't kept: the new screen is found through the world by newestTitleScreen(),
    // which also shows that it really got there.
    new TitleScreen();
    stepFrames(1);
    const bool appeared = newestTitleScreen() != nullptr;
    recordCheck(suite, appeared, "title screen appears");
    if (!appeared) {
        return false;
    }

    // The menu has just opened and no key has moved the selection, so it must still be on the play
    // option.
    tapKey(Key::Z);
    stepFrames(1);
    recordCheck(suite, menuUntouched(expected::optionPlay),
                "title screen ignores keys that aren't menu keys");

    // Q is the key that quits from the menu, so a handler that didn't look at the action would set
    // the game-over flag here.
    stepFrame(Key::Q, KeyAction::Released, 1);
    stepFrames(1);
    recordCheck(suite, !isGameOver(),
                "title screen ignores key releases (releasing Q doesn't quit)");

    // C opens the controls guide, and the frame after it lets the guide open before Q arrives; Q
    // on the bare menu would quit instead.
    tapKey(Key::C);
    stepFrames(1);
    tapKey(Key::Q);
    stepFrames(1);
    recordCheck(suite, !isGameOver() && newestTitleScreen() != nullptr && !titleShowingControls(),
                "Q on the controls guide only closes the guide, it doesn't quit");
    clearGameOver();

    // Read now and not assumed, so this check compares with the state just before the bad events,
    // whatever the earlier taps did.
    const int32_t option = titleSelectedOption();
    // The three events are bad in different ways: an undefined key with a good action, a good key
    // with an undefined action, and the value 999. Q is used for the second because acting on it
    // would quit, which menuUntouched() notices.
    sendKey(Key::Undefined, KeyAction::Pressed);
    sendKey(Key::Q, KeyAction::Undefined);
    sendKey(outOfRangeKey, KeyAction::Pressed);
    stepFrames(1);
    recordCheck(suite, menuUntouched(option),
                "title screen ignores an undefined key, an undefined action and an out-of-range "
                "key");
    clearGameOver();
    return true;
}

// ---- The owl ------------------------------------------------------------------------------

// What a key that is no control must leave as it was; read afresh each time, so an owl that
// has gone shows up as a change.
struct OwlState {
    // Stays false in the empty state returned when there is no owl, and owlUnchanged() fails on
    // it.
    bool exists = false;
    int32_t moves = 0;
    int32_t facing = 0;
    vq::Vector position;
};

// Copies the values out instead of keeping the pointer, so a snapshot can still be compared after
// the owl has been deleted.
OwlState owlState() {
    const Hero* owl = newestOwl();
    if (owl == nullptr) {
        return {};
    }
    return {true, owl->getMoves(), owl->getFacing(), owl->getPosition()};
}

// Both snapshots must have found an owl; otherwise two empty states would compare equal and a
// missing owl would pass as an unchanged one.
bool owlUnchanged(const OwlState& before) {
    const OwlState now = owlState();
    return before.exists && now.exists && now.moves == before.moves &&
           now.facing == before.facing && samePosition(now.position, before.position);
}

// The position (-1, -1) marks a missing owl, so the failure details can be written without a null
// test at each use.
vq::Vector owlPosition() {
    const Hero* owl = newestOwl();
    return owl == nullptr ? vq::Vector(-1.0f, -1.0f) : owl->getPosition();
}

// Puts the owl at p facing left and taps W: it must stay where it is.
bool owlStaysAfterHop(const vq::Vector& p) {
    Hero* owl = newestOwl();
    if (owl == nullptr) {
        return false;
    }
    // The facing matters because W hops the way the owl faces: from leftEdge, a hop to the left is
    // the one that would leave the window.
    placeOwlAt(owl, p, expected::facingLeft);
    tapKey(Key::W);
    // The owl is looked up again because the tap runs frames in which it could have been removed;
    // a vanished owl counts as a failure.
    return newestOwl() != nullptr && samePosition(owlPosition(), p);
}

// Check 18. False when there is no built map with an owl on it.
bool startPlaying(SuiteResult& suite) {
    // P starts the game from the title screen, so titleScreen() must have left the menu open with
    // no view over it.
    tapKey(Key::P);
    stepFrames(1);
    const bool built = waitForMap();
    const bool playing = built && newestOwl() != nullptr;
    recordCheck(suite, playing, "the map finishes building", describeMapBuilder());
    return playing;
}

// Checks 19-25.
void owlIgnoresBadInput(SuiteResult& suite) {
    // One snapshot serves the first three checks, so an owl that moves during one of them also
    // fails those that follow.
    const OwlState before = owlState();

    tapKey(Key::Z);
    recordCheck(suite, owlUnchanged(before), "owl ignores keys that aren't controls");

    stepFrame(Key::W, KeyAction::Released, 1);
    stepFrame(Key::D, KeyAction::Released, 1);
    recordCheck(suite, owlUnchanged(before),
                "owl ignores key releases (releasing W or D does nothing)");

    sendKey(Key::Undefined, KeyAction::Pressed);
    sendKey(Key::W, KeyAction::Undefined);
    sendKey(outOfRangeKey, KeyAction::Pressed);
    stepFrames(1);
    recordCheck(suite, owlUnchanged(before),
                "owl ignores an undefined key, an undefined action and an out-of-range key");

    Hero* owl = newestOwl();
    const vq::EventCollision empty;
    // The handler must return 0, meaning not handled. Comparing seeds and maps with 0 works
    // because this runs before the owl has collected a seed or used an exit, so keep it ahead of
    // such steps.
    const bool ignored = owl != nullptr && owl->eventHandler(empty) == 0 && owl->getSeeds() == 0 &&
                         owl->getMaps() == 0;
    recordCheck(suite, ignored && count(heroType) == 1,
                "owl ignores a collision event with nothing in it");

    // The owl is left at this position; the next call moves it to the left edge, so the two checks
    // don't depend on each other's outcome.
    const bool stayedFar = owlStaysAfterHop(farOutside);
    recordCheck(suite, stayedFar && count(heroType) == 1,
                "an owl placed far outside the window can't hop",
                "owl at " + positionText(owlPosition()));

    const bool stayedAtEdge = owlStaysAfterHop(leftEdge);
    recordCheck(suite, stayedAtEdge, "owl can't hop off the left edge of the window",
                "owl at " + positionText(owlPosition()));

    recordCheck(suite, count(heroType) == 1, "hopping into the window edge doesn't kill the owl");
}

// ---- Map objects and bugs -----------------------------------------------------------------

// Check 27: the owl's flag is found clear and set, as the owl does before it starts a new map;
// then the owl meets the same exit again, as on a second hop onto it, and must leave it alone.
void exitUsedOnce(SuiteResult& suite) {
    auto* exit = new MapExit();
    // Read before the flag is set below, so an exit that started out used fails the check.
    const bool wasClear = !exit->isUsed();
    exit->setUsed(true);

    Hero* owl = newestOwl();
    const MapBuilder* builder = newestMapBuilder();
    // Ids are compared and not pointers, since a new builder could be given the address of a
    // deleted one. The value -1 stands for no builder.
    const int64_t builderBefore = builder == nullptr ? -1 : builder->getId();
    // Needed beside the id: a replaced builder changes the id but not the count, while an added
    // one changes the count.
    const int32_t buildersBefore = count(mapBuilderType);
    const int32_t mapsBefore = owl == nullptr ? -1 : owl->getMaps();
    if (owl != nullptr) {
        exit->setPosition(owl->getPosition());
        // The collision is handed straight to the owl with no frame stepped, so a change seen
        // below comes from this one call and not from other objects moving.
        owl->eventHandler(vq::EventCollision(owl, exit, owl->getPosition()));
    }
    builder = newestMapBuilder();
    const int64_t builderAfter = builder == nullptr ? -1 : builder->getId();
    owl = newestOwl();
    const int32_t mapsAfter = owl == nullptr ? -1 : owl->getMaps();
    // The test for an owl comes first because without one both map counts would be -1 and would
    // compare equal, passing a check in which nothing was tried.
    const bool refused = owl != nullptr && exit->isUsed() && mapsAfter == mapsBefore &&
                         builderAfter == builderBefore && count(mapBuilderType) == buildersBefore;
    std::string detail;
    if (!refused) {
        detail = "second use: flag " + std::string(exit->isUsed() ? "set" : "clear") +
                 ", maps: " + numberText(mapsBefore) + " -> " + numberText(mapsAfter) +
                 ", newest map builder id: " + numberText(builderBefore) + " -> " +
                 numberText(builderAfter);
    }
    recordCheck(suite, wasClear && refused, "an exit can only start one new map", detail);
    vq::WorldManager::getInstance().markForDelete(exit);
    stepFrames(1);
}

// The interval a bug from spawnEnemies was given, or -1 when none was spawned. Each spawned bug
// is removed again at once, so that none walks into the checks after this one.
int32_t spawnedInterval(int32_t moveInterval) {
    const Hero* owl = newestOwl();
    // A return other than 1 means no bug was placed, and reading the newest enemy would then give
    // the interval of an older one.
    if (owl == nullptr || spawnEnemies(1, moveInterval, owl) != 1) {
        return -1;
    }
    // The newest enemy is the one just spawned; the caller's own bug, made earlier, is still in
    // the world at this point.
    auto* bug = dynamic_cast<Enemy*>(newestOfType(enemyType));
    if (bug == nullptr) {
        return -1;
    }
    const int32_t interval = bug->getMoveInterval();
    vq::WorldManager::getInstance().markForDelete(bug);
    return interval;
}

// Checks 26-30.
void usedTwiceAndBadLevels(SuiteResult& suite) {
    auto* seed = new Seed();
    // The first call must succeed, or a seed that could not be collected at all would pass as one
    // collected once.
    const bool first = seed->collect();
    const bool second = seed->collect();
    recordCheck(suite, first && !second, "a seed can only be collected once");
    stepFrames(1);

    exitUsedOnce(suite);

    recordCheck(suite, enemiesForLevel(0) == 0 && enemiesForLevel(-3) == 0,
                "level 0 or a negative level has no enemies");

    auto* bug = new Enemy();
    bug->setPosition(farOutside);
    // Nothing around (200, 200) lies in the window, so the move must report false and leave the
    // position as it was.
    const bool moved = bug->moveRandomly();
    recordCheck(suite, !moved && samePosition(bug->getPosition(), farOutside),
                "an enemy with nowhere to go stays put",
                "enemy at " + positionText(bug->getPosition()));

    const int32_t normal = expected::slowestEnemyInterval;
    // Two values below 1 are tried, 0 as the boundary and -5 as a negative one; both must give the
    // interval of a bug that was given none.
    const int32_t withZero = spawnedInterval(0);
    const int32_t withMinusFive = spawnedInterval(-5);
    recordCheck(suite,
                bug->getMoveInterval() == normal && enemyIntervalForLevel(-3) == normal &&
                    withZero == normal && withMinusFive == normal,
                "an enemy move interval below 1 is ignored, and a bad level number gives the "
                "normal interval",
                "interval: " + numberText(bug->getMoveInterval()) +
                    ", spawned with 0: " + numberText(withZero) +
                    ", spawned with -5: " + numberText(withMinusFive) + " (-1: not spawned)");
    // Kept until here because the interval check above still reads this bug's own, never changed
    // interval.
    vq::WorldManager::getInstance().markForDelete(bug);
    stepFrames(1);
}

// ---- Killed by a bug ----------------------------------------------------------------------

bool deathScreenAsking() {
    // False also when there is no death screen, so a prompt that was left by closing the screen is
    // noticed.
    const GameOver* screen = newestGameOver();
    return screen != nullptr && screen->isAskingInitials();
}

// Checks 35-36, while the death screen asks for initials.
void initialsPrompt(SuiteResult& suite) {
    // The input delay must be over first: during it keys are ignored anyway, and the check below
    // would pass without testing the prompt.
    stepFrames(expected::deathScreenDelayFrames);
    tapKey(Key::Space);
    tapKey(Key::Escape);
    tapKey(Key::Period);
    stepFrames(1);
    const GameOver* screen = newestGameOver();
    const std::string initials = screen == nullptr ? std::string() : screen->getInitials();
    // The title screen is tested too, because leaving the prompt could bring it back.
    recordCheck(suite, deathScreenAsking() && initials.empty() && newestTitleScreen() == nullptr,
                "keys that aren't letters or numbers don't type initials or leave the prompt",
                "initials: \"" + initials + "\"");

    // Two characters of the three needed, so Enter must leave the prompt open. The table was empty
    // before, so a single row in it would mean the run was saved.
    typeText("AB");
    tapKey(Key::Enter);
    recordCheck(suite, deathScreenAsking() && loadHighScores().empty(),
                "enter with fewer than 3 initials doesn't save the run");
}

// Checks 31-36.
void killedByABug(SuiteResult& suite) {
    Hero* owl = newestOwl();
    const Approach run = owl == nullptr ? Approach{} : findFreeRun(owl, 1);
    recordCheck(suite, run.found, "found a free tile with a free tile next to it");
    if (!run.found) {
        return;
    }
    // The owl stands on one free tile and faces the other, where the bug is put next, so the two
    // start side by side without touching.
    placeOwlAt(owl, run.stand, run.direction);
    auto* bug = new Enemy();
    bug->setPosition(tileFrom(run.stand, run.direction));
    // Found again: the owl may have left the world during the frames of placing it.
    const Hero* placed = newestOwl();
    // Moved through the world and not with setPosition(), so that the bug's step onto the owl is
    // handled as a real move with its collision.
    vq::WorldManager::getInstance().moveObject(bug, placed == nullptr ? run.stand
                                                                      : placed->getPosition());
    stepFrames(1);
    const int32_t owlsLeft = count(heroType);
    recordCheck(suite, owlsLeft == 0 && newestGameOver() != nullptr,
                "an enemy moving onto the owl kills it", "owls left: " + numberText(owlsLeft));

    // Must come straight after the kill, while the input delay is still running; more frames
    // before it would test an ordinary key press instead.
    tapKey(Key::Space);
    stepFrames(2);
    recordCheck(suite, newestGameOver() != nullptr && newestTitleScreen() == nullptr,
                "death screen ignores keys pressed during its input delay");

    if (newestGameOver() == nullptr) {
        return;
    }
    const bool asking = deathScreenAsking();
    recordCheck(suite, asking, "the run asks for initials (empty table)");
    // The prompt checks need an open prompt; without one they would fail for a reason already
    // recorded above.
    if (asking) {
        initialsPrompt(suite);
    }
}

// ---- High-score file ----------------------------------------------------------------------

// Checks 37-38.
void missingAndMalformedFiles(SuiteResult& suite) {
    deleteHighScoreFile();
    recordCheck(suite, loadHighScores().empty(),
                "a missing high score file loads as an empty table");

    // Bad in turn are a row with one field, one with the wrong separator, one with two fields, one
    // with empty fields and a blank line. The last row holds seeds 7, levels 1 and time 12.50 with
    // no name, and must still load although the header lists four columns.
    writeHighScoreFile("name,seeds,levels,time\nabc\n1;2;3\n4,5\n,,\n\n7,1,12.50\n");
    const std::vector<HighScoreEntry> table = loadHighScores();
    // The size is tested first, so the first row is read only when there is one.
    recordCheck(suite, table.size() == 1 && table[0].seeds == 7 && table[0].levels == 1,
                "malformed high score rows are skipped", "rows loaded: " + numberText(tableSize()));
}

// Checks 39-40.
void unrankedRun(SuiteResult& suite) {
    writeHighScoreFile(fullTableText());
    // One seed and no levels in 99 seconds, meant to rank below the rows of the full table.
    const int32_t rank = saveRun(HighScoreEntry{1, 0, 99.0, expected::unnamedRun});
    recordCheck(suite, rank == -1, "a run worse than a full top 10 isn't ranked",
                "rank: " + numberText(rank));
    // Compares the text of the file and not the loaded rows, so a rewrite that changed just its
    // formatting would fail as well.
    recordCheck(suite, readHighScoreFile() == fullTableText(),
                "a run that isn't ranked leaves the saved table unchanged");
}

struct BadRun {
    const char* description;
    HighScoreEntry run;
};

// Checks 41-46.
void refusedRuns(SuiteResult& suite) {
    // Infinity and not-a-number need cases of their own: neither is below zero, and comparisons
    // with not-a-number are false, so a test for negative times lets both through.
    const double infinity = std::numeric_limits<double>::infinity();
    const BadRun cases[] = {
        {"a run with negative seeds is refused", {-4, 1, 10.0, expected::unnamedRun}},
        {"a run with negative levels is refused", {4, -1, 10.0, expected::unnamedRun}},
        {"a run with a negative time is refused", {4, 1, -10.0, expected::unnamedRun}},
        {"a run with a time that isn't a number is refused",
         {4, 1, std::numeric_limits<double>::quiet_NaN(), expected::unnamedRun}},
        {"a run with an infinite time is refused", {4, 1, infinity, expected::unnamedRun}},
    };
    // Starts from an empty table, where a valid run would find a place; a rank of -1 then comes
    // from the refusal and not from a full table.
    deleteHighScoreFile();
    for (const BadRun& bad : cases) {
        const int32_t rank = saveRun(bad.run);
        recordCheck(suite, rank == -1, bad.description, "rank: " + numberText(rank));
    }
    recordCheck(suite, loadHighScores().empty(), "refused runs aren't saved",
                "rows saved: " + numberText(tableSize()));
}

// Checks 47-48.
void badNamesAndSavedValues(SuiteResult& suite) {
    deleteHighScoreFile();
    // Whether they were saved shows in the table read back.
    static_cast<void>(saveRun(HighScoreEntry{3, 0, 5.0, "A,B"}));
    // Four letters, one too many. The run before it has the right length but holds a comma, which
    // would split the row into an extra column when read back.
    static_cast<void>(saveRun(HighScoreEntry{2, 0, 5.0, "ABCD"}));
    static_cast<void>(saveRun(HighScoreEntry{1, 0, 5.0, "ab1"}));
    const std::vector<HighScoreEntry> table = loadHighScores();
    // Three rows are required first, because the loop over an empty table would leave this true.
    bool allBlank = table.size() == 3;
    for (const HighScoreEntry& entry : table) {
        allBlank = allBlank && entry.name == expected::unnamedRun;
    }
    std::string detail = "rows: " + numberText(static_cast<int64_t>(table.size()));
    if (!table.empty()) {
        detail += " first name: " + table[0].name;
    }
    recordCheck(suite, allBlank,
                "names with a comma, the wrong length or lower case are saved as ---", detail);

    // The values nan and inf are included because common number parsers accept both words, so a
    // successful parse isn't enough. Of the six rows just 4,1,3.00 is valid, and the check
    // recognises it by its 4 seeds.
    writeHighScoreFile("name,seeds,levels,time\n-3,1,2.00\n2,-1,2.00\n2,1,-2.00\n2,1,nan\n2,1,"
                       "inf\n4,1,3.00\n");
    const std::vector<HighScoreEntry> loaded = loadHighScores();
    recordCheck(suite, loaded.size() == 1 && loaded[0].seeds == 4,
                "saved rows with negative or non-number values are skipped",
                "rows loaded: " + numberText(static_cast<int64_t>(loaded.size())));
}

// Check 49.
void deathScreenWithNegativeTotals(SuiteResult& suite) {
    deleteHighScoreFile();
    auto* screen = new GameOver(-5, -2, -1, -3.0);
    // Read right after construction with no frame stepped, so the result depends on the
    // constructor alone.
    const int32_t rank = screen->getRank();
    const int32_t saved = tableSize();
    recordCheck(suite, rank == -1 && !screen->isAskingInitials() && saved == 0,
                "a death screen given negative totals doesn't record a high score",
                "rank: " + numberText(rank) + " rows saved: " + numberText(saved));
    vq::WorldManager::getInstance().markForDelete(screen);
    stepFrames(1);
}

// Check 50: drawing outside the window must be discarded, so returning is the test.
void tableDrawnOutOfRange(SuiteResult& suite) {
    writeHighScoreFile(fullTableText());
    constexpr int32_t noHighlight = -1;
    // The first argument is the start row and the second the highlight. Highlights 50 and -7 fall
    // beyond and before the rows of the table, then start rows -20 and 500 put the table above and
    // below the window.
    drawHighScoreTable(8, 50);
    drawHighScoreTable(8, -7);
    drawHighScoreTable(-20, noHighlight);
    drawHighScoreTable(500, noHighlight);
    recordCheck(suite, true,
                "the high score table draws with an out-of-range highlight or start row without "
                "crashing");
}

// Checks 37-50.
void highScoreFile(SuiteResult& suite) {
    // These calls don't depend on one another: each begins by deleting or writing the score file.
    // A new one should do the same.
    missingAndMalformedFiles(suite);
    unrankedRun(suite);
    refusedRuns(suite);
    badNamesAndSavedValues(suite);
    deathScreenWithNegativeTotals(suite);
    tableDrawnOutOfRange(suite);
}

// ---- Shut-down ----------------------------------------------------------------------------

// Checks 51-53; the last is recorded with the log manager down, so it reaches the console.
void shutDownTwice(SuiteResult& suite) {
    // Two music tracks against one sound make the counts differ, so a shut-down that used the
    // sound count for the music would show up.
    vq::ResourceManager& resources = vq::ResourceManager::getInstance();
    const bool loaded =
        resources.loadSound("Resources/Sounds/move.wav", "shutdown test sound") == 0 &&
        resources.loadMusic("Resources/Sounds/outside.wav", "shutdown test music 1") == 0 &&
        resources.loadMusic("Resources/Sounds/outside.wav", "shutdown test music 2") == 0;
    recordCheck(suite, loaded, "one sound and two music tracks load for the shutdown test");

    // Has to come before the shut-down below, while the world is still running.
    recordCheck(suite, vq::WorldManager::getInstance().markForDelete(nullptr) == -1,
                "deleting a null object is refused");

    vq::GameManager::getInstance().shutDown();
    // The second call finds the managers already stopped and must cope with that; reaching the
    // check below is part of the test.
    vq::GameManager::getInstance().shutDown();
    recordCheck(suite, !anyManagerStarted(),
                "shutting down twice (with more music than sounds loaded) is harmless");
}

} // namespace

SuiteResult runErrorsSuite() {
    SuiteResult suite{"Errors", 0, 0};
    if (!startSuite(suite, true)) {
        return suite;
    }

    invalidSettings(suite);
    mapWithoutOwl(suite);
    if (!titleScreen(suite)) {
        // The normal path shuts the game down in shutDownTwice(), which this early return skips,
        // so it is done here.
        vq::GameManager::getInstance().shutDown();
        return suite;
    }
    // These three need a built map with an owl on it, and their order matters: killedByABug()
    // comes last because it removes the owl the others use.
    if (startPlaying(suite)) {
        owlIgnoresBadInput(suite);
        usedTwiceAndBadLevels(suite);
        killedByABug(suite);
    }
    // Runs even when no map was built, since it works on the score file and on screens it makes
    // itself, but it must stay ahead of the shut-down.
    highScoreFile(suite);
    shutDownTwice(suite);
    return suite;
}

} // namespace nivlet

#pragma once

// The vocabulary the self-test suites are written in: stepping frames with injected keys,
// finding objects, driving map builders, analysing the map on screen, placing the owl, reading
// its status line and handling the high-score file. Every operation works on the real engine
// and game through their managers.

#include "engine/core/InputTypes.hpp"
#include "engine/core/Vector.hpp"
#include "game/mapgen/MapSettings.hpp"
#include "game/selftest/SuiteResult.hpp"

#include <cstdint>
#include <string>
#include <vector>

class GameOver;
class Hero;
class TitleScreen;

namespace vq {
class Object;
}

namespace nivlet {

class MapBuilder;

// Frames stepped by the harness so far; the value before each increment is the step count of
// that frame's step event.
extern int64_t testFrameCount;

// Starts the engine and loads the five game sprites; false when either fails. appendLog keeps
// the log of an earlier suite.
bool startEngineForTests(bool appendLog);

// Starts the engine for a suite and records the suite's first check. On failure the engine is
// shut down again and false returned: the suite has nothing more to run. On success the tests'
// high-score file starts out missing.
bool startSuite(SuiteResult& suite, bool appendLog);
// Whether any of the game, world, display, event, resource and log managers is still running.
bool anyManagerStarted();

// Numbers as the detail texts print them: integers in decimal, measured values with "%f".
std::string numberText(int64_t value);
std::string fixedText(double value);

// ---- Frames and keys ----------------------------------------------------------------------

// One frame of the game loop with real input discarded and key/action dispatched repeats times
// (no key when key is Undefined). Lasts at least the frame time while the engine is started.
void stepFrame(vq::Key key, vq::KeyAction action, int32_t repeats);
void stepFrames(int32_t count);
// The key pressed in a frame of its own, then released at once outside any frame.
void tapKey(vq::Key key);
// One keyboard event, dispatched at once outside any frame.
void sendKey(vq::Key key, vq::KeyAction action);

// Average milliseconds per frame of each timed phase.
struct FrameTimes {
    double step = 0.0;
    double update = 0.0;
    double draw = 0.0;
    double show = 0.0;
};
// 30 frames without keys, draining or waiting, each phase timed.
FrameTimes measureFrames();

// ---- Finding objects ----------------------------------------------------------------------

// The object of this type with the highest id, or none.
vq::Object* newestOfType(const std::string& type);
Hero* newestOwl();
TitleScreen* newestTitleScreen();
GameOver* newestGameOver();
MapBuilder* newestMapBuilder();
// The newest title screen's menu state: -1 and false when there is none.
int32_t titleSelectedOption();
bool titleShowingControls();
bool titleShowingHighScores();
// Bugs, exits, seeds, ground and trees in the world.
int32_t countMapObjects();

struct IdRange {
    int64_t lowest = 0;
    int64_t highest = 0;
};
// The smallest and largest id among trees, ground, seeds and exits (lowest is the largest
// 64-bit value and highest 0 when there are none).
IdRange mapIdRange();

// ---- Map builders -------------------------------------------------------------------------

// Steps frames until the newest builder has finished building (then 2 more), at most 300.
bool waitForMap();
// "map builder: generation finished: yes/no, build finished: yes/no", or that there is none.
std::string describeMapBuilder();
// Whether a map started with these settings fails to build within 30 frames and leaves no map
// objects. Clears the old map first and removes its own builder and stand-in owl afterwards.
bool settingsAreRefused(const MapSettings& settings);
// Clears the old map, generates one with these settings for owl and waits for it.
bool buildMapWith(const MapSettings& settings, vq::Object* owl);
// Sorted "type x y" texts of every tree, seed and exit, then "owl x y" last.
std::vector<std::string> mapSnapshot(const vq::Object* owl);

// ---- Map analysis (rounded tile coordinates, window columns and rows) -----------------------

// Trees, seeds and exits standing on a tile an earlier one already took.
int32_t countSharedTiles();
// Trees, seeds and exits outside the window's cells.
int32_t countOutsideWindow();
// Seeds not reachable in hops from start (trees block, touching the exit ends the walk).
int32_t countUnreachableSeeds(const vq::Vector& start, bool& exitReached);
// Hops on a shortest path, or -1 when to cannot be reached.
int32_t hopDistance(const vq::Vector& from, const vq::Vector& to);

// ---- Tiles and the owl --------------------------------------------------------------------

// The tile count steps away from p in direction (0 up, 1 right, 2 down, 3 left).
vq::Vector tileFrom(const vq::Vector& p, int32_t direction, int32_t count = 1);
// Inside the window and below the status line.
bool isInsidePlayArea(const vq::Vector& p);
// Inside the play area and nothing there that the owl would collide with.
bool isFreeTile(const vq::Object* owl, const vq::Vector& p);

// A place to stand and a direction to hop in; target is the object hopped onto, if any.
struct Approach {
    bool found = false;
    vq::Object* target = nullptr;
    vq::Vector stand;
    int32_t direction = 0;
};
// The first object of the type (world order) with a free tile one step before it.
Approach findApproach(const vq::Object* owl, const std::string& type);
// The first seed with a free tile one step before it and one step after it.
Approach findSeedWithRunway(const vq::Object* owl);
// The first free tile (rows top down, even columns) with length free tiles ahead of it.
Approach findFreeRun(const vq::Object* owl, int32_t length);

// Taps D until the owl faces the wanted way (at most 4 taps).
void turnOwlTo(Hero* owl, int32_t facing);
// Puts the owl on p without moving it through the world, turns it, then steps 3 frames.
void placeOwlAt(Hero* owl, const vq::Vector& p, int32_t facing);
bool samePosition(const vq::Vector& a, const vq::Vector& b);
// "(x, y)" with the coordinates truncated to integers.
std::string positionText(const vq::Vector& p);

// ---- The owl's status line ----------------------------------------------------------------

std::string statusPrefix(int32_t seeds, int32_t remaining, int32_t moves, int32_t maps);
bool statusStartsWith(const Hero* owl, int32_t seeds, int32_t remaining, int32_t moves,
                      int32_t maps);
std::string statusMismatch(const Hero* owl, int32_t seeds, int32_t remaining, int32_t moves,
                           int32_t maps);
// The number after "Level Time: " as atof reads it; -1 when the marker is missing.
double levelTimeShown(const Hero* owl);

// ---- High scores and the death screen -----------------------------------------------------

void writeHighScoreFile(const std::string& text);
// The whole file, empty when it is missing.
std::string readHighScoreFile();
void deleteHighScoreFile();
// A full table of ten runs named TST with 20 down to 11 seeds.
std::string fullTableText();
// Taps the key of each letter and digit; other characters are skipped.
void typeText(const std::string& text);
// Waits out the death screen's input delay, enters "TST" when asked, and returns to the title.
void finishDeathScreen();

} // namespace nivlet

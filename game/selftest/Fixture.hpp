#pragma once

// The vocabulary the self-test suites are written in: stepping frames with injected keys,
// finding objects, driving map builders, analysing the map on screen, placing the owl, reading
// its status line and handling the high-score file. Every operation works on the real engine
// and game through their managers.

#include "engine/core/InputTypes.hpp"
#include "engine/core/Vector.hpp"
#include "game/mapgen/MapSettings.hpp"
#include "game/selftest/SuiteResult.hpp"

#include <array>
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

// The numbers the checks hold the game to. The harness keeps its own copies instead of reading
// the game's constants, so that a game whose numbers drift fails its checks instead of being
// followed by them.
namespace expected {

// One map tile in each direction, in window cells: up, right, down, left. A tile is two columns
// wide and one row high.
inline constexpr std::array<std::array<int32_t, 2>, 4> tileSteps{
    {{0, -1}, {2, 0}, {0, 1}, {-2, 0}}};
// The owl's facings, numbered as the directions above.
inline constexpr int32_t facingUp = 0;
inline constexpr int32_t facingRight = 1;
inline constexpr int32_t facingDown = 2;
inline constexpr int32_t facingLeft = 3;
// The title screen's menu, top to bottom.
inline constexpr int32_t optionPlay = 0;
inline constexpr int32_t optionControls = 1;
inline constexpr int32_t optionHighScores = 2;
inline constexpr int32_t optionQuit = 3;
// Frames a bug waits between steps on levels 1 to 4, and at the fastest.
inline constexpr int32_t slowestEnemyInterval = 30;
inline constexpr int32_t fastestEnemyInterval = 9;
// Map builder stages: above generatedStage a map has been generated, above builtStage built.
inline constexpr int32_t generatedStage = 6;
inline constexpr int32_t builtStage = 9;
// Frames the death screen ignores keys for after it appears.
inline constexpr int32_t deathScreenDelayFrames = 30;
// The name a run is saved under when it has no valid initials.
inline constexpr const char* unnamedRun = "---";

} // namespace expected

// Frames stepped by the harness so far; the value before each increment is the step count of
// that frame's step event.
extern int64_t testFrameCount;

// Starts the engine and loads the five game sprites; false when either fails. appendLog keeps
// the log of an earlier suite.
[[nodiscard]] bool startEngineForTests(bool appendLog);

// Starts the engine for a suite and records the suite's first check. On failure the engine is
// shut down again and false returned: the suite has nothing more to run. On success the tests'
// high-score file starts out missing.
[[nodiscard]] bool startSuite(SuiteResult& suite, bool appendLog);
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
// The object of this type with this id while it is in the world, or none. Objects are found
// afresh by id after frames have passed, since the game may have removed one in the meantime.
vq::Object* objectWithId(const std::string& type, int64_t id);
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
// When messages is given, it receives every message the builder's generation log held at the
// end of one of those frames (the log is replaced at each retry, so it is read every frame).
bool settingsAreRefused(const MapSettings& settings, std::vector<std::string>* messages = nullptr);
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
// findApproach for the exit and the newest owl. The generator may wall the exit in with trees
// and seeds, which the owl would collect its way through; then the first seed next to it is
// taken off the map (one frame) to leave a free tile, and note says so. Otherwise note is empty.
Approach findExitApproach(std::string& note);
// The first direction (0 to 3) whose neighbouring tile of p is free for the owl, or -1.
int32_t freeNeighbour(const vq::Object* owl, const vq::Vector& p);

// Taps D until the owl faces the wanted way (at most 4 taps, fewer if the owl leaves the world).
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

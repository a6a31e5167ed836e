/*
 * Runs the owl: key presses become hops and turns, and a hop's collisions decide whether it dies,
 * takes a seed or leaves for a new map. Step events drive the repeated hops of a held key, and the
 * map event restarts the level clock and brings in the bugs. Times are kept in play time, the
 * clock less all pauses, so level and run times stand still while the game is paused. Death stops
 * the music, hands the totals to the death screen and marks the owl for deletion.
 */
#include "game/owl/Hero.hpp"

#include "engine/core/RunInputs.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/events/EventCollision.hpp"
#include "engine/events/EventKeyboard.hpp"
#include "engine/events/EventStep.hpp"
#include "engine/loop/GameManager.hpp"
#include "engine/resources/ResourceManager.hpp"
#include "engine/world/WorldManager.hpp"
#include "game/core/AssetLabels.hpp"
#include "game/core/ScreenFlow.hpp"
#include "game/core/Subscriptions.hpp"
#include "game/level/EventMapGenDone.hpp"
#include "game/level/LevelFlow.hpp"
#include "game/level/MapBuilder.hpp"
#include "game/objects/Enemy.hpp"
#include "game/objects/MapExit.hpp"
#include "game/objects/Seed.hpp"
#include "game/objects/TileSteps.hpp"
#include "game/objects/Tree.hpp"

#include <cstdio>

namespace {

namespace assets = nivlet::assets;

constexpr const char* musicLabel = assets::outsideMusic;

Hero::ClockSource clockSource = vq::engineNanos;

std::string statusLine(int32_t seeds, int32_t remaining, int32_t moves, int32_t maps,
                       const std::string& levelTime) {
    return "seeds: " + std::to_string(seeds) + "    remaining: " + std::to_string(remaining) +
           "    moves: " + std::to_string(moves) + "    maps: " + std::to_string(maps) +
           "    Level Time: " + levelTime + " second(s)";
}

} // namespace

// The source is shared by all owls and already read in the constructor, so it has to be set before
// an owl is built; a later change would mix readings of two clocks.
void Hero::setClockSource(ClockSource source) {
    clockSource = source;
}

Hero::Hero()
    : status(statusLine(0, 0, 0, 0, "0.0")), levelStart(clockSource()), runStart(levelStart) {
    setType(heroType);
    setSolidness(vq::Solidness::Solid);
    setAltitude(3);
    setSprite(assets::heroSprite);
    setPosition(vq::Vector(40, 12));
    updateFacingFrame();

    nivlet::subscribeTo(
        *this, {vq::keyboardEvent, vq::collisionEvent, vq::stepEvent, nivlet::mapGenDoneEvent});

    vq::ResourceManager::getInstance().playMusic(musicLabel, true);
}

Hero::~Hero() {
    // A map may still be in the making for this owl (it can die in the frame it takes the
    // exit); its builder must not place the owl once it is gone.
    for (vq::Object* object :
         vq::WorldManager::getInstance().objectsByType(nivlet::mapBuilderType)) {
        if (auto* builder = dynamic_cast<nivlet::MapBuilder*>(object)) {
            builder->forgetOwl(this);
        }
    }
}

int32_t Hero::eventHandler(const vq::Event& event) {
    const std::string& type = event.getType();
    if (type == vq::stepEvent) {
        return handleStep();
    }
    if (type == nivlet::mapGenDoneEvent) {
        return handleMapGenDone(event);
    }
    // Step and map events are handled above even for a dead owl; keys and collisions that arrive
    // before its deletion are dropped.
    if (dead) {
        return 0;
    }
    if (type == vq::keyboardEvent) {
        return handleKeyboard(event);
    }
    if (type == vq::collisionEvent) {
        return handleCollision(event);
    }
    return 0;
}

int32_t Hero::handleStep() {
    if (paused) {
        return 0;
    }
    // Stops counting at the gap, which is all pressHop needs to know, so the counter cannot
    // overflow.
    if (framesSinceHop < tapGapFrames) {
        ++framesSinceHop;
    }
    if (hopHeld && !dead) {
        ++holdFrames;
        if (holdFrames >= holdHopFrames) {
            holdFrames = 0;
            hop();
        }
    }
    return 0;
}

// There is no pause check here: Escape and the release of a hop key work during a pause, while
// pressHop and turn refuse on their own.
int32_t Hero::handleKeyboard(const vq::Event& event) {
    const auto& keyboard = static_cast<const vq::EventKeyboard&>(event);
    const vq::Key key = keyboard.getKey();
    const bool hopKey = key == vq::Key::W || key == vq::Key::Space;
    if (keyboard.getKeyboardAction() == vq::KeyAction::Released) {
        if (hopKey) {
            hopHeld = false;
        }
        return 0;
    }
    if (keyboard.getKeyboardAction() != vq::KeyAction::Pressed) {
        return 0;
    }
    if (hopKey) {
        return pressHop() ? 1 : 0;
    }
    if (key == vq::Key::Escape) {
        vq::GameManager& game = vq::GameManager::getInstance();
        if (game.isStarted()) {
            game.setGameOver(true);
        }
        return 1;
    }
    if (key == vq::Key::A || key == vq::Key::D) {
        return turn(key == vq::Key::A) ? 1 : 0;
    }
    return 0;
}

bool Hero::pressHop() {
    if (dead || paused) {
        return false;
    }
    // Set even when the tap comes too soon to hop, so keeping the key down still leads to a hop
    // through handleStep.
    hopHeld = true;
    holdFrames = 0;
    if (framesSinceHop >= tapGapFrames) {
        hop();
    }
    return true;
}

void Hero::releaseHop() {
    hopHeld = false;
}

bool Hero::turnLeft() {
    return turn(true);
}

bool Hero::turnRight() {
    return turn(false);
}

bool Hero::turn(bool left) {
    if (dead || paused) {
        return false;
    }
    // A turn counts as a move, just like a hop.
    ++moves;
    facing = left ? nivlet::turnedLeft(facing) : nivlet::turnedRight(facing);
    updateFacingFrame();
    return true;
}

void Hero::setPaused(bool pause) {
    if (pause == paused) {
        return;
    }
    if (pause) {
        pausedAt = clockSource();
        paused = true;
        return;
    }
    // A pause from clock second 5 to second 8 adds 3 seconds here, which playNanos then leaves out
    // of every later reading.
    pausedTotal += clockSource() - pausedAt;
    paused = false;
    // A map finished during the pause; its bugs were held back by handleMapGenDone.
    if (enemiesPending) {
        enemiesPending = false;
        spawnLevelEnemies();
    }
}

// During a pause the reading is frozen at pausedAt. With 3 seconds paused in total, clock second
// 12 is play second 9.
int64_t Hero::playNanos() const {
    return (paused ? pausedAt : clockSource()) - pausedTotal;
}

// With microsecond resolution.
double Hero::secondsSince(int64_t playStart) const {
    const int64_t micros = (playNanos() - playStart) / 1000;
    return static_cast<double>(micros) / 1'000'000.0;
}

void Hero::hop() {
    const vq::Vector target = getPosition() + nivlet::tileStep(nivlet::facingIndex(facing));
    // The window edge neither moves nor kills the owl, and the hop is not counted.
    if (!nivlet::insideWindow(target)) {
        return;
    }
    ++moves;
    framesSinceHop = 0;
    // Cleared before the move, because the collision handlers inside it set this flag when a seed
    // or exit sound replaces the hop sound.
    suppressMoveSound = false;
    // Collision handlers run inside this call and may kill the owl, take a seed or the exit.
    if (vq::WorldManager::getInstance().moveObject(this, target) == 0 && !suppressMoveSound) {
        vq::playSound(assets::moveSound);
    }
    updateFacingFrame();
}

int32_t Hero::handleCollision(const vq::Event& event) {
    const auto& collision = static_cast<const vq::EventCollision&>(event);
    // The first object of the event is the one that moved. Trees and bugs kill whichever side
    // moved, so a bug stepping onto the owl counts too; seeds and exits need the owl to be the
    // mover.
    const bool mover = collision.getObject1() == this;
    vq::Object* other = mover ? collision.getObject2() : collision.getObject1();
    if (other == nullptr) {
        return 0;
    }
    const std::string& type = other->getType();
    if (type == nivlet::treeType || type == nivlet::enemyType) {
        if (!dead) {
            die();
        }
        return 1;
    }
    if (!mover) {
        return 0;
    }
    if (type == nivlet::seedType) {
        if (static_cast<nivlet::Seed*>(other)->collect()) {
            vq::playSound(assets::getSeedSound);
            suppressMoveSound = true;
            ++seeds;
        }
        return 1;
    }
    if (type == nivlet::mapExitType) {
        auto* exit = static_cast<nivlet::MapExit*>(other);
        // The used flag keeps one exit from starting a second map if it is met again.
        if (!exit->isUsed()) {
            exit->setUsed(true);
            vq::playSound(assets::nextLevelSound);
            suppressMoveSound = true;
            ++maps;
            // A held key must not carry the owl on across the new map.
            hopHeld = false;
            nivlet::startNewMap(this);
        }
        return 1;
    }
    return 1;
}

int32_t Hero::handleMapGenDone(const vq::Event& event) {
    // While paused the level time stands at 0 until play goes on.
    levelStart = playNanos();
    // The level clock has restarted by now, but a failed map gets no bugs.
    if (static_cast<const nivlet::EventMapGenDone&>(event).isFailed()) {
        return 0;
    }
    if (paused) {
        enemiesPending = true;
        return 0;
    }
    spawnLevelEnemies();
    return 0;
}

void Hero::spawnLevelEnemies() {
    // maps counts the exits taken, so the first map is level 1 and the map after two exits is
    // level 3.
    const int32_t level = maps + 1;
    nivlet::spawnEnemies(nivlet::enemiesForLevel(level), nivlet::enemyIntervalForLevel(level),
                         this);
}

void Hero::die() {
    // Set first, so that meeting several trees or bugs in one hop shows a single death screen.
    dead = true;
    vq::ResourceManager::getInstance().stopMusic(musicLabel);
    vq::playSound(assets::deathSound);
    nivlet::showDeathScreen({moves, seeds, maps, secondsSince(runStart)});
    vq::WorldManager::getInstance().markForDelete(this);
}

void Hero::updateFacingFrame() {
    vq::Animation animation(vq::ResourceManager::getInstance().getSprite(assets::heroSprite));
    animation.setIndex(nivlet::facingValue(facing));
    // Holds the animation on the frame chosen by the facing instead of cycling through the four
    // directions.
    animation.setSlowdownCount(-1);
    setAnimation(animation);
    if (const vq::Sprite* sprite = animation.getSprite()) {
        setBox(vq::Object::spriteBox(*sprite));
    } else {
        // Without a loaded sprite the owl still needs a box to collide with; this one spans -0.5
        // to 0.49 around its position, just under one cell.
        setBox(vq::Box(vq::Vector(-0.5f, -0.5f), 0.99f, 0.99f));
    }
}

int32_t Hero::draw() {
    vq::DisplayManager& display = vq::DisplayManager::getInstance();
    int32_t result = 0;
    // Falls back to plain text when the sprite cannot be drawn. The status line below is drawn
    // even if the owl is invisible.
    if (isVisible() && getAnimation().draw(getPosition()) == -1) {
        result = display.drawText(getPosition(), "<UO>", vq::Justification::Center, -1);
    }
    char levelTime[32];
    std::snprintf(levelTime, sizeof levelTime, "%.1f", secondsSince(levelStart));
    const int32_t remaining = vq::WorldManager::getInstance().countByType(nivlet::seedType);
    // Kept in the member so that statusText returns the line last drawn.
    status = statusLine(seeds, remaining, moves, maps, levelTime);
    display.drawText(vq::Vector(1, 0), status, vq::Justification::Left, vq::White);
    return result;
}

std::string Hero::statusText() const {
    return status;
}

#pragma once

#include "engine/world/Object.hpp"
#include "game/owl/Facing.hpp"

#include <cstdint>
#include <string>

inline constexpr const char* heroType = "Hero";

// The owl the player steers: hops one tile forward or turns on the spot, collects seeds, takes
// the exit to a new map, dies on trees and bugs, and draws the status line.
class Hero : public vq::Object {
public:
    // The facings as the integers getFacing reports.
    static constexpr int32_t facingUp = nivlet::facingValue(nivlet::Facing::Up);
    static constexpr int32_t facingRight = nivlet::facingValue(nivlet::Facing::Right);
    static constexpr int32_t facingDown = nivlet::facingValue(nivlet::Facing::Down);
    static constexpr int32_t facingLeft = nivlet::facingValue(nivlet::Facing::Left);
    // Frames between hops while the hop key is held, and the shortest gap for a new press.
    static constexpr int32_t holdHopFrames = 6;
    static constexpr int32_t tapGapFrames = 3;

    // Where level and run times are read from, in nanoseconds: the steady clock, unless a test
    // sets another.
    using ClockSource = int64_t (*)();
    static void setClockSource(ClockSource source);

    Hero();
    // Withdraws from any map builder still working for this owl.
    ~Hero() override;

    int32_t eventHandler(const vq::Event& event) override;
    int32_t draw() override;

    void hop();
    // The owl's moves as its keys make them, for other keys that stand in for W, A and D. False
    // when the owl did nothing: it is dead, or paused (a release always counts).
    bool pressHop();
    void releaseHop();
    bool turnLeft();
    bool turnRight();
    void updateFacingFrame();
    // The status line as it stood at the last draw.
    std::string statusText() const;

    int32_t getFacing() const { return nivlet::facingValue(facing); }
    int32_t getMoves() const { return moves; }
    int32_t getSeeds() const { return seeds; }
    int32_t getMaps() const { return maps; }
    bool isDead() const { return dead; }
    // Whether the hop key is down and keeps the owl hopping.
    bool isHopHeld() const { return hopHeld; }

    // A paused owl stands still: its hop key does not repeat, its own keys but Escape do nothing,
    // its level and run times stop, and the bugs of a map finished meanwhile wait until it goes
    // on. Pausing twice, or going on when not paused, changes nothing.
    void setPaused(bool pause);
    bool isPaused() const { return paused; }

private:
    int32_t handleStep();
    int32_t handleKeyboard(const vq::Event& event);
    int32_t handleCollision(const vq::Event& event);
    int32_t handleMapGenDone(const vq::Event& event);
    void die();
    bool turn(bool left);
    void spawnLevelEnemies();
    // The run's own clock: the clock source less the time spent paused, standing still while
    // paused. Level and run times are measured on it.
    int64_t playNanos() const;
    double secondsSince(int64_t playStart) const;

    nivlet::Facing facing = nivlet::Facing::Right;
    int32_t moves = 0;
    int32_t seeds = 0;
    int32_t maps = 0;
    std::string status;
    int64_t levelStart;
    int64_t runStart;
    bool dead = false;
    bool hopHeld = false;
    int32_t holdFrames = 0;
    int32_t framesSinceHop = tapGapFrames;
    bool suppressMoveSound = false;
    bool paused = false;
    int64_t pausedAt = 0;
    int64_t pausedTotal = 0;
    bool enemiesPending = false;
};

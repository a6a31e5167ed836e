#pragma once

#include "engine/world/Object.hpp"

#include <cstdint>

namespace nivlet {

inline constexpr const char* enemyType = "Enemy";

// A poisonous bug: takes a random step onto a free tile every moveInterval frames.
class Enemy : public vq::Object {
public:
    static constexpr int32_t defaultMoveInterval = 30;

    Enemy();

    int32_t eventHandler(const vq::Event& event) override;
    // One random step; false when every neighbouring tile is blocked or outside the window.
    bool moveRandomly();

    int32_t getMoveInterval() const { return moveInterval; }
    void setMoveInterval(int32_t frames) { moveInterval = frames; }
    int32_t getStepCounter() const { return stepCounter; }
    // A paused bug neither counts frames, steps nor wriggles; it goes on where it stood.
    void setPaused(bool pause);
    bool isPaused() const { return paused; }

private:
    int32_t stepCounter = 0;
    int32_t moveInterval = defaultMoveInterval;
    bool paused = false;
    int32_t wriggleCount = 0; // the animation's count when the pause froze it
};

// Creates up to count bugs far from the owl on free cells; returns how many were created.
// A moveInterval below 1 leaves the bugs at their default pace.
int32_t spawnEnemies(int32_t count, int32_t moveInterval, const vq::Object* owl);

} // namespace nivlet

#pragma once

#include "engine/world/Object.hpp"

#include <cstdint>

class Hero;

namespace nivlet {

inline constexpr const char* forestKeysType = "ForestKeys";

// The forest's keys beside the owl's own, for one run. Pause or P pauses the forest, and so
// does the window losing the focus (or being minimised); once the window has the focus, the next
// key (Escape aside, which stays the owl's) goes on where play stood, from the next frame. A
// paused forest shows "paused" over the map, and its owl and bugs stand still, the bugs of a new
// map wait and the level and run times stop. The arrow keys stand in for the owl's W (Up), A
// (Left) and D (Right). Leaves the world once its owl is dead or gone.
class ForestKeys : public vq::Object {
public:
    explicit ForestKeys(const Hero& owl);

    int32_t eventHandler(const vq::Event& event) override;
    int32_t draw() override;

    bool isPaused() const { return paused; }

private:
    // The run's owl while it is alive, else none.
    Hero* liveOwl() const;
    int32_t handleStep();
    int32_t handleKeyboard(const vq::Event& event);
    void setForestPaused(Hero& owl, bool pause);

    int64_t owlId;
    bool paused = false;
    // A key asked to go on; carried out at the next step, so that key does nothing else.
    bool resumeWanted = false;
};

} // namespace nivlet

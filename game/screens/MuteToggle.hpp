#pragma once

#include "engine/world/Object.hpp"

namespace nivlet {

inline constexpr const char* muteToggleType = "MuteToggle";

// M mutes and unmutes all sound and music, on every screen, except while the death screen takes
// initials, where M is a letter. It lives for the whole game, outside every map and screen, and
// shows "muted" in the top right corner while the sound is off.
class MuteToggle : public vq::Object {
public:
    MuteToggle();

    int32_t eventHandler(const vq::Event& event) override;
    int32_t draw() override;
};

} // namespace nivlet

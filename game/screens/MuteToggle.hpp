#pragma once

#include "engine/core/InputTypes.hpp"
#include "engine/world/Object.hpp"

namespace nivlet {

inline constexpr const char* muteToggleType = "MuteToggle";
// The screens' "any key" leaves this one to the toggle, as the engine keeps F11 for the window.
inline constexpr vq::Key muteKey = vq::Key::M;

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

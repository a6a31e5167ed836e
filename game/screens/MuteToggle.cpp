/*
 * Flips the sound's mute state when muteKey is pressed and draws a label while it is muted. The
 * state itself lives in the resource manager, so the object holds no flag of its own that could
 * disagree with it. Before flipping, it searches the world for a death screen that is taking
 * initials.
 */
#include "game/screens/MuteToggle.hpp"

#include "engine/display/Color.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/events/EventKeyboard.hpp"
#include "engine/resources/ResourceManager.hpp"
#include "engine/world/WorldManager.hpp"
#include "game/core/Subscriptions.hpp"
#include "game/screens/GameOver.hpp"
#include "game/screens/ScreenText.hpp"

#include <string>

namespace nivlet {

namespace {

// Spaced from the trees of the top row it covers.
constexpr const char* mutedText = " muted ";

// Asks the world on each call instead of keeping a pointer, since death screens come and go while
// the toggle stays.
bool initialsAreTyped() {
    for (vq::Object* object : vq::WorldManager::getInstance().objectsByType(gameOverType)) {
        if (const auto* deathScreen = dynamic_cast<const GameOver*>(object);
            deathScreen != nullptr && deathScreen->isAskingInitials()) {
            return true;
        }
    }
    return false;
}

} // namespace

MuteToggle::MuteToggle() {
    setType(muteToggleType);
    setSolidness(vq::Solidness::Intangible);
    setViewRelative(false);
    // Over every screen's panel.
    setAltitude(vq::Object::maxAltitude);
    subscribeTo(*this, {vq::keyboardEvent});
}

int32_t MuteToggle::eventHandler(const vq::Event& event) {
    if (event.getType() != vq::keyboardEvent) {
        return 0;
    }
    const auto& keyboard = static_cast<const vq::EventKeyboard&>(event);
    // The search through the world comes last, so it runs only for a press of muteKey.
    if (keyboard.getKeyboardAction() != vq::KeyAction::Pressed || keyboard.getKey() != muteKey ||
        initialsAreTyped()) {
        return 0;
    }
    vq::ResourceManager& resources = vq::ResourceManager::getInstance();
    resources.setMuted(!resources.isMuted());
    return 1;
}

int32_t MuteToggle::draw() {
    if (!vq::ResourceManager::getInstance().isMuted()) {
        return 0;
    }
    const std::string text = mutedText;
    // Starting the text its own length before the window's width puts its last character, a space,
    // in the last column.
    drawLeft(vq::DisplayManager::windowColumns - static_cast<int32_t>(text.size()), 0, text,
             vq::White);
    return 0;
}

} // namespace nivlet

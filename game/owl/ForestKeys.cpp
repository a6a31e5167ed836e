#include "game/owl/ForestKeys.hpp"

#include "engine/display/DisplayManager.hpp"
#include "engine/events/EventKeyboard.hpp"
#include "engine/events/EventStep.hpp"
#include "engine/input/InputManager.hpp"
#include "engine/world/WorldManager.hpp"
#include "game/core/Subscriptions.hpp"
#include "game/objects/Enemy.hpp"
#include "game/owl/Hero.hpp"

#include <string>

namespace nivlet {

namespace {

// Where "paused" stands: the middle of the map, on a blank panel that hides the map behind it.
constexpr float panelColumn = 57;
constexpr float panelRow = 15;
constexpr int32_t panelWidth = 14;

bool namedKey(vq::Key key) {
    const auto value = static_cast<int32_t>(key);
    return value >= 0 && value <= static_cast<int32_t>(vq::Key::Numpad9);
}

} // namespace

ForestKeys::ForestKeys(const Hero& owl) : owlId(owl.getId()) {
    setType(forestKeysType);
    // Only draws; never in the way of a hop, a bug or the spawner's free cells.
    setSolidness(vq::Solidness::Intangible);
    // Above the owl and the bugs, below the death screen.
    setAltitude(3);
    subscribeTo(*this, {vq::stepEvent, vq::keyboardEvent});
}

Hero* ForestKeys::liveOwl() const {
    for (vq::Object* object : vq::WorldManager::getInstance().objectsByType(heroType)) {
        if (object->getId() == owlId) {
            auto* owl = dynamic_cast<Hero*>(object);
            return owl != nullptr && !owl->isDead() ? owl : nullptr;
        }
    }
    return nullptr;
}

int32_t ForestKeys::eventHandler(const vq::Event& event) {
    const std::string& type = event.getType();
    if (type == vq::stepEvent) {
        return handleStep();
    }
    if (type == vq::keyboardEvent) {
        return handleKeyboard(event);
    }
    return 0;
}

int32_t ForestKeys::handleStep() {
    Hero* owl = liveOwl();
    if (owl == nullptr) {
        vq::WorldManager::getInstance().markForDelete(this);
        return 0;
    }
    if (!vq::InputManager::getInstance().hasFocus()) {
        // The player is elsewhere: nothing may happen until they are back and press a key.
        resumeWanted = false;
        setForestPaused(*owl, true);
        return 0;
    }
    if (resumeWanted) {
        setForestPaused(*owl, false);
    }
    return 0;
}

int32_t ForestKeys::handleKeyboard(const vq::Event& event) {
    Hero* owl = liveOwl();
    if (owl == nullptr) {
        return 0;
    }
    const auto& keyboard = static_cast<const vq::EventKeyboard&>(event);
    const vq::Key key = keyboard.getKey();
    if (keyboard.getKeyboardAction() == vq::KeyAction::Released) {
        // Also while paused, so that a key let go meanwhile does not hop on afterwards.
        if (key == vq::Key::Up) {
            owl->releaseHop();
        }
        return 0;
    }
    if (keyboard.getKeyboardAction() != vq::KeyAction::Pressed || !namedKey(key)) {
        return 0;
    }
    if (paused) {
        if (key == vq::Key::Escape || !vq::InputManager::getInstance().hasFocus()) {
            return 0;
        }
        resumeWanted = true;
        return 1;
    }
    switch (key) {
    case vq::Key::Pause:
    case vq::Key::P:
        setForestPaused(*owl, true);
        return 1;
    case vq::Key::Up:
        return owl->pressHop() ? 1 : 0;
    case vq::Key::Left:
        return owl->turnLeft() ? 1 : 0;
    case vq::Key::Right:
        return owl->turnRight() ? 1 : 0;
    default:
        return 0;
    }
}

void ForestKeys::setForestPaused(Hero& owl, bool pause) {
    resumeWanted = false;
    if (pause == paused) {
        return;
    }
    paused = pause;
    owl.setPaused(pause);
    for (vq::Object* object : vq::WorldManager::getInstance().objectsByType(enemyType)) {
        if (auto* bug = dynamic_cast<Enemy*>(object)) {
            bug->setPaused(pause);
        }
    }
}

int32_t ForestKeys::draw() {
    if (!paused) {
        return 0;
    }
    vq::DisplayManager& display = vq::DisplayManager::getInstance();
    const std::string blank(panelWidth, ' ');
    for (float row = panelRow - 1; row <= panelRow + 1; ++row) {
        display.drawText(vq::Vector(panelColumn, row), blank, vq::Justification::Center, vq::Black);
    }
    return display.drawText(vq::Vector(panelColumn, panelRow), "paused", vq::Justification::Center,
                            vq::Yellow);
}

} // namespace nivlet

/*
 * Hooks a game object up to several engine events in one call; the types are tried in turn, so a
 * refused one is logged and the rest still get subscribed.
 */
#include "game/core/Subscriptions.hpp"

#include "engine/core/LogManager.hpp"
#include "engine/events/EventManager.hpp"

namespace nivlet {

void subscribeTo(vq::Object& object, std::initializer_list<const char*> eventTypes) {
    vq::EventManager& events = vq::EventManager::getInstance();
    for (const char* eventType : eventTypes) {
        if (events.subscribe(&object, eventType) != 0) {
            vq::LogManager::getInstance().writeLog("Error subscribing %s to %s",
                                                   object.getType().c_str(), eventType);
        }
    }
}

} // namespace nivlet

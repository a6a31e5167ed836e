/*
 * Routes events to handlers by type string. A subscription files the handler under its type's
 * record, a dispatch searches for that record and calls its handlers in turn, and a destroyed
 * handler is taken out of every record. All this works on one shared list, emptied at start and
 * stop, and a record stays there even after its last subscriber has left.
 */
#include "engine/events/EventManager.hpp"

#include <algorithm>

namespace vq {

EventManager::EventManager() {
    setType("EventManager");
}

EventManager& EventManager::getInstance() {
    static EventManager instance;
    return instance;
}

int32_t EventManager::startUp() {
    if (isStarted()) {
        return -1;
    }
    subscriptions.clear();
    return Manager::startUp();
}

void EventManager::shutDown() {
    subscriptions.clear();
    Manager::shutDown();
}

Subscription* EventManager::findRecord(const std::string& eventType) {
    for (auto& record : subscriptions) {
        if (record.eventType == eventType) {
            return &record;
        }
    }
    return nullptr;
}

int32_t EventManager::subscribe(EventHandler* handler, const std::string& eventType) {
    if (!isStarted()) {
        return -1;
    }
    Subscription* record = findRecord(eventType);
    if (record == nullptr) {
        // The record is made before the handler is checked, so a null handler still leaves an
        // empty one, and dispatching that type then returns 0, not -1.
        subscriptions.push_back(Subscription{eventType, {}});
        record = &subscriptions.back();
    }
    std::vector<EventHandler*>& subscribers = record->subscribers;
    if (handler == nullptr ||
        std::find(subscribers.begin(), subscribers.end(), handler) != subscribers.end()) {
        return -1;
    }
    subscribers.push_back(handler);
    return 0;
}

int32_t EventManager::dispatch(const Event& event) {
    if (!isStarted()) {
        return -1;
    }
    // The pointer stays good when a handler subscribes to a new type, because push_back on a deque
    // leaves existing elements in place.
    Subscription* record = findRecord(event.getType());
    if (record == nullptr) {
        return -1;
    }
    int32_t sum = 0;
    // The count is read afresh, so objects subscribed during delivery still get this event.
    for (size_t i = 0; i < record->subscribers.size(); ++i) {
        sum += record->subscribers[i]->eventHandler(event);
    }
    return sum;
}

void EventManager::removeFromAll(EventHandler* handler) {
    if (!isStarted()) {
        return;
    }
    for (auto& record : subscriptions) {
        std::vector<EventHandler*>& subscribers = record.subscribers;
        const auto found = std::find(subscribers.begin(), subscribers.end(), handler);
        // The last subscriber fills the gap, so no others shift: removing A from A, B, C leaves C,
        // B.
        if (found != subscribers.end()) {
            *found = subscribers.back();
            subscribers.pop_back();
        }
    }
}

int32_t EventManager::subscriberCount(const std::string& eventType) const {
    for (const auto& record : subscriptions) {
        if (record.eventType == eventType) {
            return static_cast<int32_t>(record.subscribers.size());
        }
    }
    return -1;
}

} // namespace vq

#include "engine/events/EventManager.hpp"

#include "engine/world/Object.hpp"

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

int32_t EventManager::subscribe(Object* object, const std::string& eventType) {
    if (!isStarted()) {
        return -1;
    }
    Subscription* record = findRecord(eventType);
    if (record == nullptr) {
        subscriptions.push_back(Subscription{eventType, {}});
        record = &subscriptions.back();
    }
    return record->subscribers.insert(object);
}

int32_t EventManager::dispatch(const Event& event) {
    if (!isStarted()) {
        return -1;
    }
    Subscription* record = findRecord(event.getType());
    if (record == nullptr) {
        return -1;
    }
    int32_t sum = 0;
    // The count is read afresh, so objects subscribed during delivery still get this event.
    for (int32_t i = 0; i < record->subscribers.count(); ++i) {
        sum += record->subscribers.at(i)->eventHandler(event);
    }
    return sum;
}

void EventManager::removeFromAll(Object* object) {
    if (!isStarted()) {
        return;
    }
    for (auto& record : subscriptions) {
        record.subscribers.remove(object);
    }
}

int32_t EventManager::subscriberCount(const std::string& eventType) const {
    for (const auto& record : subscriptions) {
        if (record.eventType == eventType) {
            return record.subscribers.count();
        }
    }
    return -1;
}

} // namespace vq

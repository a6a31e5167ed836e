#pragma once

#include "engine/core/Manager.hpp"
#include "engine/events/Event.hpp"
#include "engine/world/ObjectCollection.hpp"

#include <deque>
#include <string>

namespace vq {

class Object;

struct Subscription {
    std::string eventType;
    ObjectCollection subscribers;
};

// Keeps, per event type, the objects that asked for it, and delivers events to them in
// subscription order.
class EventManager : public Manager {
public:
    static EventManager& getInstance();

    int32_t startUp() override;
    void shutDown() override;

    int32_t subscribe(Object* object, const std::string& eventType);
    // Sum of the subscribers' handler results; -1 when stopped or nobody ever subscribed.
    int32_t dispatch(const Event& event);
    // Called by the Object destructor: drops the object from every record.
    void removeFromAll(Object* object);

    int32_t subscriberCount(const std::string& eventType) const;

private:
    EventManager();
    Subscription* findRecord(const std::string& eventType);

    std::deque<Subscription> subscriptions;
};

} // namespace vq

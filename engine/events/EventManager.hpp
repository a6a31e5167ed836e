#pragma once

#include "engine/core/Manager.hpp"
#include "engine/events/Event.hpp"
#include "engine/events/EventHandler.hpp"

#include <deque>
#include <string>
#include <vector>

namespace vq {

struct Subscription {
    std::string eventType;
    // In subscription order, without duplicates; a leaving handler's place goes to the last.
    std::vector<EventHandler*> subscribers;
};

// Keeps, per event type, the handlers that asked for it, and delivers events to them in
// subscription order.
class EventManager : public Manager {
public:
    static EventManager& getInstance();

    int32_t startUp() override;
    void shutDown() override;

    // 0, or -1 when stopped, for a null handler or one already subscribed to the type.
    int32_t subscribe(EventHandler* handler, const std::string& eventType);
    // Sum of the subscribers' handler results; -1 when stopped or nobody ever subscribed.
    int32_t dispatch(const Event& event);
    // Called by the Object destructor: drops the handler from every record.
    void removeFromAll(EventHandler* handler);

    int32_t subscriberCount(const std::string& eventType) const;

private:
    EventManager();
    Subscription* findRecord(const std::string& eventType);

    std::deque<Subscription> subscriptions;
};

} // namespace vq

#pragma once

#include "engine/core/Manager.hpp"
#include "engine/events/Event.hpp"
#include "engine/events/EventHandler.hpp"

#include <deque>
#include <string>
#include <vector>

namespace vq {

/// The handlers subscribed to one event type.
struct Subscription {
    std::string eventType; ///< The type string, compared byte for byte.
    /// In subscription order, without duplicates; not owned. A leaving handler's place goes to
    /// the last.
    std::vector<EventHandler*> subscribers;
};

/// Keeps, per event type, the handlers that asked for it, and delivers events to them in
/// subscription order.
///
/// Step, keyboard, mouse and timer events, and a game's own, go out through dispatch to the
/// subscribers of their type. Collision and out events do not: the world manager hands them
/// straight to the objects concerned.
class EventManager : public Manager {
public:
    /// The one event manager, created on first use.
    static EventManager& getInstance();

    /// Starts with no subscriptions. 0, or -1 when already started.
    [[nodiscard]] int32_t startUp() override;
    /// Drops every subscription.
    void shutDown() override;

    /// Makes handler receive the events of eventType, as a rule called in an object's
    /// constructor. 0 on success; -1 when stopped, the handler is null or already subscribed to
    /// that type. A destroyed object leaves its subscriptions by itself; there is no unsubscribe.
    [[nodiscard]] int32_t subscribe(EventHandler* handler, const std::string& eventType);
    /// Calls eventHandler of every subscriber of the event's type, in subscription order; a
    /// handler that subscribes during the delivery receives the event too. Returns the sum of the
    /// handlers' results; -1 when stopped or nobody ever subscribed to the type.
    int32_t dispatch(const Event& event);
    /// Called by the Object destructor: drops the handler from every record.
    void removeFromAll(EventHandler* handler);

    /// How many objects are subscribed to eventType; -1 when nobody ever subscribed to it.
    int32_t subscriberCount(const std::string& eventType) const;

private:
    EventManager();
    Subscription* findRecord(const std::string& eventType);

    std::deque<Subscription> subscriptions;
};

} // namespace vq

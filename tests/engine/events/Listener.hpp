#pragma once

#include "engine/events/Event.hpp"
#include "engine/events/EventHandler.hpp"
#include "engine/events/EventManager.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eventstest {

// A handler that notes every event type it receives, answers with a chosen result and can run
// a hook inside its handler. It leaves its subscriptions when destroyed, as the world's objects
// do, without the world above the events.
class Listener : public vq::EventHandler {
public:
    explicit Listener(int32_t resultValue = 1) : result(resultValue) {}
    ~Listener() override { vq::EventManager::getInstance().removeFromAll(this); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    int32_t eventHandler(const vq::Event& event) override {
        received.push_back(event.getType());
        if (onEvent) {
            onEvent(event);
        }
        return result;
    }

    int32_t result;
    std::vector<std::string> received;
    std::function<void(const vq::Event&)> onEvent;
};

} // namespace eventstest

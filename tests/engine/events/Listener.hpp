#pragma once

#include "engine/events/Event.hpp"
#include "engine/world/Object.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eventstest {

// An object that notes every event type it receives, answers with a chosen result and can run
// a hook inside its handler. The world stays stopped in these tests, so tests own listeners.
class Listener : public vq::Object {
public:
    explicit Listener(int32_t resultValue = 1) : result(resultValue) {}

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

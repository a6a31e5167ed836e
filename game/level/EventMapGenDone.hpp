#pragma once

#include "engine/events/Event.hpp"
#include "engine/world/ObjectCollection.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace nivlet {

inline constexpr const char* mapGenDoneEvent = "nivlet::mapGenDone";

// Sent by the map builder when a map is built (with its objects) or when a run failed (with
// the generator's messages).
class EventMapGenDone : public vq::Event {
public:
    EventMapGenDone();
    // The error form.
    explicit EventMapGenDone(const std::vector<std::string>& errorMessages);
    EventMapGenDone(const vq::ObjectCollection& objects, int64_t micros, int64_t overTimeFlag);

    const vq::ObjectCollection& getMapObjects() const { return mapObjects; }
    int64_t getGenerationMicros() const { return generationMicros; }
    int64_t getOverTime() const { return overTime; }
    bool isFailed() const { return failed; }
    const std::vector<std::string>& getMessages() const { return messages; }

private:
    vq::ObjectCollection mapObjects;
    int64_t generationMicros = 0;
    int64_t overTime = 0;
    bool failed = false;
    std::vector<std::string> messages;
};

} // namespace nivlet

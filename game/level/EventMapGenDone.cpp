/*
 * Fills the one event type that reports both outcomes of a map run, so a listener has to check
 * isFailed() before it uses the objects or the messages.
 */
#include "game/level/EventMapGenDone.hpp"

namespace nivlet {

EventMapGenDone::EventMapGenDone() : vq::Event(mapGenDoneEvent), messages{"no error"} {}

EventMapGenDone::EventMapGenDone(const std::vector<std::string>& errorMessages)
    : vq::Event(mapGenDoneEvent), failed(true), messages(errorMessages) {}

EventMapGenDone::EventMapGenDone(const vq::ObjectCollection& objects, int64_t micros,
                                 int64_t overTimeFlag)
    : vq::Event(mapGenDoneEvent), mapObjects(objects), generationMicros(micros),
      overTime(overTimeFlag) {}

} // namespace nivlet

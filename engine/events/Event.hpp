#pragma once

#include <string>

namespace vq {

inline constexpr const char* undefinedEvent = "vq::undefined";

// Base of every event; its type string names the kind and decides who receives it.
class Event {
public:
    Event() = default;
    explicit Event(const std::string& eventType) : type(eventType) {}
    virtual ~Event() = default;

    const std::string& getType() const { return type; }
    void setType(const std::string& value) { type = value; }

private:
    std::string type = undefinedEvent;
};

} // namespace vq

#pragma once

#include <string>

namespace vq {

/// Type string of an event whose class set none.
inline constexpr const char* undefinedEvent = "vq::undefined";

/// Base of every event; its type string names the kind and decides who receives it. A game's own
/// event derives from it with a type string of its own and goes out through
/// EventManager::dispatch. Handlers get it by reference for the call only and must not keep it.
class Event {
public:
    /// An event of type "vq::undefined".
    Event() = default;
    /// An event of the given type; the engine's events set theirs, such as "vq::step".
    explicit Event(const std::string& eventType) : type(eventType) {}
    virtual ~Event() = default;

    /// The type string, compared byte for byte ("vq::Keyboard" is not "vq::keyboard").
    const std::string& getType() const { return type; }
    /// Changes the type string.
    void setType(const std::string& value) { type = value; }

private:
    std::string type = undefinedEvent;
};

} // namespace vq

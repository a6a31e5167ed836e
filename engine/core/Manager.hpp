#pragma once

#include <cstdint>
#include <string>

/// The velquon engine: its managers, game objects, events and value types.
namespace vq {

/// Base of every engine manager: a type string and a started flag. Each concrete manager is a
/// process-wide singleton reached through its own getInstance(); while stopped it does nothing
/// useful, and its queries give -1 or an empty result.
class Manager {
public:
    virtual ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    /// Marks the manager started. 0 on success; -1 when already started.
    [[nodiscard]] virtual int32_t startUp();
    /// Marks the manager stopped; harmless when it is not started.
    virtual void shutDown();

    /// True between a successful startUp() and the next shutDown().
    bool isStarted() const { return started; }
    /// The manager's class name, such as "WorldManager".
    const std::string& getType() const { return type; }
    /// Why the last startUp failed, for the player; empty when it did not.
    const std::string& getFailureReason() const { return failureReason; }

protected:
    /// Type "Manager", stopped; each derived manager sets its own type.
    Manager() = default;
    /// Sets the type string; each manager's constructor sets its class name.
    void setType(const std::string& value) { type = value; }
    /// Sets the started flag, for a manager's own startUp and shutDown.
    void setStarted(bool value) { started = value; }
    /// Records why startUp failed; an empty text clears it.
    void setFailureReason(const std::string& value) { failureReason = value; }

private:
    std::string type = "Manager";
    bool started = false;
    std::string failureReason;
};

} // namespace vq

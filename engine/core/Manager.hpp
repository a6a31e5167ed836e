#pragma once

#include <cstdint>
#include <string>

namespace vq {

// Base of every engine manager: a type string and a started flag. Each concrete manager is a
// process-wide singleton reached through its own getInstance().
class Manager {
public:
    virtual ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // 0 on success; -1 when already started.
    virtual int32_t startUp();
    virtual void shutDown();

    bool isStarted() const { return started; }
    const std::string& getType() const { return type; }
    // Why the last startUp failed, for the player; empty when it did not.
    const std::string& getFailureReason() const { return failureReason; }

protected:
    Manager() = default;
    void setType(const std::string& value) { type = value; }
    void setStarted(bool value) { started = value; }
    void setFailureReason(const std::string& value) { failureReason = value; }

private:
    std::string type = "Manager";
    bool started = false;
    std::string failureReason;
};

} // namespace vq

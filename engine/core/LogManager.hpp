#pragma once

#include "engine/core/Manager.hpp"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <mutex>

namespace vq {

// Writes "velquon.log" in the working directory: a start banner, one numbered and time-stamped
// line per entry, and an end banner. Entries may come from the map generator's worker thread as
// well as the main thread, so each entry is written under a lock.
class LogManager : public Manager {
public:
    static constexpr const char* fileName = "velquon.log";

    static LogManager& getInstance();
    ~LogManager() override;

    int32_t startUp() override { return startUp(false); }
    // append: keep an existing file and add to it instead of starting a new one.
    int32_t startUp(bool append);
    void shutDown() override;

    // printf-style. Returns the length of the formatted message, or -1.
    int32_t writeLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int32_t writeLogV(const char* format, va_list args);

    void setFlushEachEntry(bool flag);
    bool getFlushEachEntry() const { return flushEachEntry; }
    uint32_t getEntryCount() const;

private:
    LogManager();
    void closeWithBanner();

    mutable std::mutex lock;
    bool flushEachEntry = false;
    std::FILE* file = nullptr;
    uint32_t entryCount = 0;
    int64_t startTime = 0;
};

} // namespace vq

/*
 * Keeps a text log through one shared instance: startUp opens the file, writeLog and writeLogV
 * append numbered lines, and shutDown or the destructor closes it. Starting, stopping and writing
 * take the same mutex, which guards the file, the entry count and the start time. Entries need a
 * successful startUp first; without it they return -1 and write nothing.
 */
#include "engine/core/LogManager.hpp"

#include "engine/core/Clock.hpp"

#include <cinttypes>

namespace vq {

LogManager::LogManager() : startTime(steadyNanos()) {
    setType("LogManager");
}

LogManager::~LogManager() {
    shutDown();
}

LogManager& LogManager::getInstance() {
    static LogManager instance;
    return instance;
}

int32_t LogManager::startUp(bool append) {
    std::unique_lock<std::mutex> guard(lock);
    if (isStarted()) {
        return -1;
    }
    setStarted(true);
    // Mode "w+" empties an existing file, so only append keeps earlier logs.
    file = std::fopen(fileName, append ? "a" : "w+");
    if (file == nullptr) {
        setStarted(false);
        return -1;
    }
    entryCount = 0;
    bool ok = std::fputs("\n---velquon log start---\n---current time nanoseconds: ", file) >= 0;
    startTime = steadyNanos();
    // The write stands left of && so that it runs even after an earlier failure, while ok still
    // remembers that failure.
    ok = std::fprintf(file, "%" PRId64 "---\n", startTime) >= 0 && ok;
    ok = std::fflush(file) == 0 && ok;
    if (!ok) {
        closeWithBanner();
        setStarted(false);
        return -1;
    }
    return 0;
}

void LogManager::shutDown() {
    std::lock_guard<std::mutex> guard(lock);
    closeWithBanner();
    setStarted(false);
}

// The caller must already hold the lock: std::mutex is not recursive, so this must not lock it
// again.
void LogManager::closeWithBanner() {
    if (file == nullptr) {
        return;
    }
    // Write failures here are ignored: there is nowhere left to report them.
    std::fprintf(file, "---current time nanoseconds: %" PRId64 "---\n", steadyNanos());
    std::fputs("---velquon log end---\n\n", file);
    std::fflush(file);
    std::fclose(file);
    file = nullptr;
    entryCount = 0;
    startTime = steadyNanos();
}

int32_t LogManager::writeLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int32_t result = writeLogV(format, args);
    va_end(args);
    return result;
}

int32_t LogManager::writeLogV(const char* format, va_list args) {
    std::lock_guard<std::mutex> guard(lock);
    if (!isStarted() || file == nullptr || format == nullptr) {
        return -1;
    }
    const int64_t now = steadyNanos();
    const int64_t sinceStart = steadyNanos() - startTime;
    if (std::fprintf(file,
                     "<log number: %" PRIu32 " current time nanoseconds: %" PRId64
                     " ns since start: %" PRId64 "> ",
                     entryCount, now, sinceStart) < 0) {
        return -1;
    }
    // The number is used up once the prefix is out, so a message that then fails still counts: if
    // entry 0 fails below, the next is 1.
    ++entryCount;
    const int written = std::vfprintf(file, format, args);
    if (written < 0) {
        return -1;
    }
    if (std::fputc('\n', file) == EOF) {
        return -1;
    }
    if (flushEachEntry && std::fflush(file) != 0) {
        return -1;
    }
    return written;
}

void LogManager::setFlushEachEntry(bool flag) {
    std::lock_guard<std::mutex> guard(lock);
    flushEachEntry = flag;
}

uint32_t LogManager::getEntryCount() const {
    std::lock_guard<std::mutex> guard(lock);
    return entryCount;
}

} // namespace vq

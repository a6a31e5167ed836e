#pragma once

#include "engine/core/Manager.hpp"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <mutex>

namespace vq {

/// Writes "velquon.log" in the working directory: a start banner, one numbered and time-stamped
/// line per entry, and an end banner. Entries may come from a worker thread as well as the main
/// thread, so each entry is written under a lock.
class LogManager : public Manager {
public:
    /// The log file's name, opened in the working directory.
    static constexpr const char* fileName = "velquon.log";

    /// The one log manager, created on first use.
    static LogManager& getInstance();
    /// Writes the end banner when the log is still open.
    ~LogManager() override;

    /// Starts a new log file; see startUp(bool).
    [[nodiscard]] int32_t startUp() override { return startUp(false); }
    /// Opens the file and writes the start banner. 0 on success; -1 when already started or the
    /// file cannot be opened or written (the working folder is not writable, say).
    /// append: keep an existing file and add to it instead of starting a new one.
    [[nodiscard]] int32_t startUp(bool append);
    /// Writes the end banner and closes the file; harmless when stopped.
    void shutDown() override;

    /// Writes one entry, printf-style: foreign text (a label, a file name) goes in as a \%s
    /// argument, never as the format. Returns the length of the formatted message, or -1 when
    /// stopped or the write failed.
    int32_t writeLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// writeLog with the arguments as a va_list.
    int32_t writeLogV(const char* format, va_list args);

    /// Flushes the file after every entry (true), so a crash loses nothing; runEngine turns it on.
    void setFlushEachEntry(bool flag);
    /// Whether every entry is flushed at once.
    bool getFlushEachEntry() const { return flushEachEntry; }
    /// Entries written since the last start-up: the next entry's number.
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

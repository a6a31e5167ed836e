#include "game/scores/HighScoreStore.hpp"

#include "engine/core/FileTurn.hpp"
#include "engine/core/LogManager.hpp"
#include "game/scores/detail/HighScoresAccess.hpp"
#include "game/scores/detail/TableFiles.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace nivlet {

namespace {

namespace files = detail;

std::string& tableFileSlot() {
    static std::string path = highScoreFileName;
    return path;
}

// What reading the table file found.
enum class TableState {
    Read,    // the file was read; its good rows are in entries
    Missing, // there is no file: an empty table that a save may create
    Refused, // the file is there but was not read; a save must keep it
};

struct TableRead {
    TableState state = TableState::Missing;
    std::vector<HighScoreEntry> entries;
    std::string reason; // why a refused file was not read
};

// Opens the table for reading; Read when it is open, otherwise the state and its reason.
TableState openTable(const std::string& path, files::OpenFile& file, std::string& reason) {
    std::string error;
    switch (files::openForReading(path, file, error)) {
    case files::ReadOpen::Opened:
        return TableState::Read;
    case files::ReadOpen::Missing:
        return TableState::Missing;
    case files::ReadOpen::NotRegular:
        reason = "it is not a regular file";
        return TableState::Refused;
    case files::ReadOpen::Unreadable:
        break;
    }
    reason = "it cannot be read: " + error;
    return TableState::Refused;
}

HighScoreLines linesOf(const files::OpenFile& file) {
    return HighScoreLines(
        [&file](char* buffer, size_t size) { return files::readSome(file, buffer, size); });
}

TableRead readTable(const std::string& path) {
    TableRead read;
    files::OpenFile file;
    read.state = openTable(path, file, read.reason);
    if (read.state == TableState::Read) {
        HighScoreLines lines = linesOf(file);
        read.entries = readHighScoreRows(lines);
    }
    return read;
}

// A table that cannot be read is reported once, not at every one of the many reads that find
// it so; the note is cleared as soon as the file reads again.
std::string& lastRefusalNote() {
    static std::string note;
    return note;
}

void noteRead(const std::string& path, const TableRead& read) {
    if (read.state != TableState::Refused) {
        lastRefusalNote().clear();
        return;
    }
    const std::string note = path + ": " + read.reason;
    if (note != lastRefusalNote()) {
        lastRefusalNote() = note;
        vq::LogManager::getInstance().writeLog("high scores not read from %s", note.c_str());
    }
}

std::function<void(SaveStage)>& stageHook() {
    static std::function<void(SaveStage)> hook;
    return hook;
}

void reachStage(SaveStage stage) {
    if (stageHook()) {
        stageHook()(stage);
    }
}

// A save takes milliseconds; one that holds the table longer than this is stuck, and the game
// must not freeze behind it.
std::chrono::milliseconds& lockWaitSlot() {
    static std::chrono::milliseconds wait{5000};
    return wait;
}

constexpr const char* lockSuffix = ".lock";
// Temporary files are "<table>.tmp." and six letters; older versions used "<table>.tmp" alone.
constexpr const char* tempInfix = ".tmp.";
constexpr size_t tempLetters = 6;
// Only a save holding the lock has a temporary file in use, so one this old is a leftover of a
// killed save even where locks are not shared (some network folders).
constexpr auto staleTempAge = std::chrono::minutes(5);

// The table's lock, from the read before a save to the replace after it. The lock goes with
// the open file, so a save that is killed never leaves the table locked.
class TableLock {
public:
    // Waits for the lock beside target. Empty when it is held, otherwise why not, for the
    // player; the details are logged.
    std::string take(const std::string& target);

private:
    std::string open(const std::string& target, const std::string& lockPath);

    files::OpenFile file;
};

std::string TableLock::open(const std::string& target, const std::string& lockPath) {
    vq::LogManager& log = vq::LogManager::getInstance();
    // Two tries: an empty folder standing in the lock file's place is removed once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string reason;
        switch (files::openLockFile(lockPath, file, reason)) {
        case files::LockOpen::Opened:
            return {};
        case files::LockOpen::Folder:
            if (attempt == 0 && files::removeEmptyFolder(lockPath)) {
                continue;
            }
            break;
        case files::LockOpen::NotRegular:
            break;
        case files::LockOpen::Failed:
            log.writeLog("high scores could not be saved to %s: the lock file %s cannot be "
                         "opened: %s",
                         target.c_str(), lockPath.c_str(), reason.c_str());
            return reason;
        }
        break;
    }
    log.writeLog("high scores could not be saved to %s: the lock file %s is not a regular file",
                 target.c_str(), lockPath.c_str());
    return "its lock file is not a regular file";
}

std::string TableLock::take(const std::string& target) {
    const std::string lockPath = target + lockSuffix;
    if (std::string failure = open(target, lockPath); !failure.empty()) {
        return failure;
    }
    const auto deadline = std::chrono::steady_clock::now() + lockWaitSlot();
    bool waiting = false;
    while (true) {
        std::string reason;
        const files::LockTry tried = files::tryLock(file, reason);
        if (tried == files::LockTry::Locked) {
            return {};
        }
        if (tried == files::LockTry::Failed) {
            vq::LogManager::getInstance().writeLog(
                "high scores could not be saved to %s: %s cannot be locked: %s", target.c_str(),
                lockPath.c_str(), reason.c_str());
            return reason;
        }
        if (!waiting) {
            waiting = true;
            reachStage(SaveStage::WaitingForLock);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            vq::LogManager::getInstance().writeLog(
                "high scores not saved: another save held %s for more than %lld ms; the table "
                "there is kept",
                lockPath.c_str(), static_cast<long long>(lockWaitSlot().count()));
            return "another game is saving";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Clears what killed saves left beside the table: the temporary file of older versions at once,
// and this version's once they are stale. Runs with the lock held.
void removeLeftovers(const std::string& target) {
    files::removeName(target + ".tmp");
    const std::string folder = files::folderOf(target);
    const std::string prefix = files::fileNameOf(target) + tempInfix;
    const auto staleBefore =
        std::chrono::duration_cast<std::chrono::seconds>(
            (std::chrono::system_clock::now() - staleTempAge).time_since_epoch())
            .count();
    for (const std::string& name : files::namesIn(folder)) {
        if (name.size() != prefix.size() + tempLetters || !name.starts_with(prefix)) {
            continue;
        }
        const std::string path = files::joinPath(folder, name);
        const std::optional<int64_t> changed = files::changedSeconds(path);
        if (changed && *changed < staleBefore) {
            files::removeName(path);
        }
    }
}

// Six letters for a temporary file's name.
std::string tempLettersFor(int attempt) {
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr size_t letterCount = sizeof letters - 1;
    std::array<unsigned char, tempLetters> random{};
    if (!files::randomBytes(random.data(), random.size())) {
        // No entropy yet this early after boot: the clock and the process still differ.
        const auto mix =
            static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                                  (files::processId() << 20) ^ attempt);
        for (size_t i = 0; i < random.size(); ++i) {
            random[i] = static_cast<unsigned char>(mix >> (i * 8));
        }
    }
    std::string text;
    for (const unsigned char r : random) {
        text += letters[r % letterCount];
    }
    return text;
}

// A new file "<path>.tmp.XXXXXX" for the table about to be written, created only when the name
// was free: nothing already there, a link included, is ever written through. Empty on success,
// otherwise why not.
std::string createTemp(const std::string& path, const files::ExistingFile& old,
                       files::OpenFile& file, std::string& tempPath) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = path + tempInfix + tempLettersFor(attempt);
        std::string reason;
        switch (files::createNewFile(tempPath, old, file, reason)) {
        case files::Create::Created:
            return {};
        case files::Create::Exists:
            continue;
        case files::Create::Failed:
            return reason;
        }
    }
    return "no free name for a temporary file";
}

// Writes the whole table beside the real file and puts it in place in one step, so a crash or a
// full disk leaves either the old table or the new one, never a cut-off file. The new file takes
// the old one's permissions (and, where allowed, its owner). Empty on success, otherwise why not.
std::string writeTableAtomically(const std::string& path, const files::ExistingFile& old,
                                 const std::vector<HighScoreEntry>& table) {
    files::OpenFile file;
    std::string tempPath;
    if (std::string failure = createTemp(path, old, file, tempPath); !failure.empty()) {
        return failure;
    }
    reachStage(SaveStage::TempCreated);
    std::string reason;
    bool ok = files::writeAll(file, highScoreFileText(table, files::tableLineEnd()), reason);
    // Closed whatever happened, so the file can be removed where an open file cannot.
    std::string closeReason;
    const bool closed = files::flushAndClose(file, closeReason);
    if (ok && !closed) {
        ok = false;
        reason = closeReason;
    }
    if (ok) {
        reachStage(SaveStage::BeforeRename);
        ok = files::replaceFile(tempPath, path, reason);
    }
    if (!ok) {
        files::removeName(tempPath);
        return reason;
    }
    return {};
}

// Saves the table over the file at target (a link already followed), unless the player made
// that file read-only: a file without any write permission is kept even for a user whose
// rights would allow the write. Empty on success, otherwise why not, for the player.
std::string saveTable(const std::string& target, const std::vector<HighScoreEntry>& table) {
    vq::LogManager& log = vq::LogManager::getInstance();
    const files::ExistingFile old = files::existingFile(target);
    if (old.exists && old.readOnly) {
        log.writeLog("high scores not saved: %s is read-only; the table there is kept",
                     target.c_str());
        return "the table is read-only";
    }
    const std::string reason = writeTableAtomically(target, old, table);
    if (!reason.empty()) {
        log.writeLog("high scores could not be saved to %s: %s", target.c_str(), reason.c_str());
    }
    return reason;
}

} // namespace

void HighScoresAccess::setStageHook(std::function<void(SaveStage)> hook) {
    stageHook() = std::move(hook);
}

void HighScoresAccess::setLockWait(std::chrono::milliseconds wait) {
    lockWaitSlot() = wait;
}

std::chrono::milliseconds HighScoresAccess::lockWait() {
    return lockWaitSlot();
}

const std::string& highScoreFile() {
    return tableFileSlot();
}

void setHighScoreFile(const std::string& path) {
    tableFileSlot() = path;
}

std::vector<HighScoreEntry> loadHighScores() {
    // In a browser another tab may have saved since; on the desktop this does nothing.
    vq::FileTurn::refresh(highScoreFile());
    TableRead read = readTable(highScoreFile());
    noteRead(highScoreFile(), read);
    return std::move(read.entries);
}

int32_t rankRun(const HighScoreEntry& run) {
    if (!isValidRun(run)) {
        return -1;
    }
    return placeInTable(loadHighScores(), run);
}

SaveResult saveRunReporting(const HighScoreEntry& run) {
    SaveResult result;
    // A run that misses the table as it stands takes no lock and touches no file.
    if (rankRun(run) < 0) {
        return result;
    }
    const std::string& path = highScoreFile();
    const std::string target = files::resolveLinks(path);
    // In a browser each tab has its own copy of the folder, and the lock file below keeps only
    // one tab's saves apart: the turn brings in the table as the last tab's save left it, and
    // stores this one once the lock file is let go.
    const vq::FileTurn turn(target, lockWaitSlot());
    if (!turn.isTaken()) {
        vq::LogManager::getInstance().writeLog(
            "high scores not saved: another tab held %s for more than %lld ms; the table there "
            "is kept",
            target.c_str(), static_cast<long long>(lockWaitSlot().count()));
        result.place = rankRun(run);
        result.failure = "another game is saving";
        return result;
    }
    TableLock lock;
    if (std::string failure = lock.take(target); !failure.empty()) {
        result.place = rankRun(run);
        result.failure = std::move(failure);
        return result;
    }
    // Another game may have saved since the run was first ranked: it is ranked again against
    // the table as it is now, and that is the place it is saved at.
    TableRead read = readTable(path);
    noteRead(path, read);
    result.place = placeInTable(read.entries, run);
    if (result.place < 0) {
        return result;
    }
    if (read.state == TableState::Refused) {
        // Saving now would replace every earlier score with this one run.
        vq::LogManager::getInstance().writeLog(
            "high scores not saved: %s was not read (%s); the table there is kept", path.c_str(),
            read.reason.c_str());
        result.failure = "the table is unreadable";
        return result;
    }
    removeLeftovers(target);
    insertRun(read.entries, result.place, run);
    result.failure = saveTable(target, read.entries);
    result.saved = result.failure.empty();
    return result;
}

int32_t saveRun(const HighScoreEntry& run) {
    return saveRunReporting(run).place;
}

HighScoreFileReport inspectHighScoreFile() {
    files::OpenFile file;
    std::string reason;
    switch (openTable(highScoreFile(), file, reason)) {
    case TableState::Read:
        break;
    case TableState::Missing:
        return {};
    case TableState::Refused: {
        HighScoreFileReport report;
        report.exists = true;
        report.problem = reason;
        return report;
    }
    }
    HighScoreLines lines = linesOf(file);
    return inspectHighScoreLines(lines);
}

std::vector<HighScoreEntry> viewedHighScores() {
    // The file's identity and stamps as last read, and what that read found.
    struct ViewedFile {
        bool trusted = false;
        std::string path;
        files::FileStamp stamp;
        std::vector<HighScoreEntry> table;
    };
    static ViewedFile viewed;

    const std::string& path = highScoreFile();
    vq::FileTurn::refresh(path);
    const std::optional<files::FileStamp> stamp = files::stampOf(path);
    if (!stamp) {
        viewed.trusted = false;
        return loadHighScores();
    }
    if (viewed.trusted && viewed.path == path && viewed.stamp == *stamp) {
        return viewed.table;
    }
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    viewed.table = loadHighScores();
    viewed.path = path;
    viewed.stamp = *stamp;
    // File times advance in coarse ticks, so a second write within the tick of the first may
    // keep both size and time. Until the file is a second old it is read every time.
    const int64_t modifiedSeconds = stamp->modifiedNanoseconds / 1'000'000'000;
    viewed.trusted = now - modifiedSeconds >= 2;
    return viewed.table;
}

} // namespace nivlet

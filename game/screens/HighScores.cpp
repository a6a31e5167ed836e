#include "game/screens/HighScores.hpp"

#include "engine/core/LogManager.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/resources/TextFileReader.hpp"
#include "game/screens/ScreenText.hpp"
#include "game/screens/detail/HighScoresAccess.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace nivlet {

namespace {

// The header, and every row while its numbers fit, is 39 characters wide.
constexpr int32_t headerWidth = 39;
constexpr int32_t tableColumn = screenCenterColumn - headerWidth / 2;
constexpr const char* fileHeader = "name,seeds,levels,time\n";

std::string& tableFileSlot() {
    static std::string path = highScoreFileName;
    return path;
}

bool onlySpaceLeft(const char* from, const char* end) {
    while (from < end && std::isspace(static_cast<unsigned char>(*from)) != 0) {
        ++from;
    }
    return from == end;
}

bool readWholeInt(const std::string& field, int32_t& value) {
    const char* begin = field.c_str();
    char* stop = nullptr;
    errno = 0;
    const long long read = std::strtoll(begin, &stop, 10);
    if (stop == begin || errno == ERANGE || read < INT32_MIN || read > INT32_MAX) {
        return false;
    }
    if (!onlySpaceLeft(stop, begin + field.size())) {
        return false;
    }
    value = static_cast<int32_t>(read);
    return true;
}

bool readWholeDouble(const std::string& field, double& value) {
    const char* begin = field.c_str();
    const char* end = begin + field.size();
    // strtod also reads hexadecimal numbers; the file only ever holds decimal ones.
    const char* digits = begin;
    while (digits < end && std::isspace(static_cast<unsigned char>(*digits)) != 0) {
        ++digits;
    }
    if (digits < end && (*digits == '+' || *digits == '-')) {
        ++digits;
    }
    if (end - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        return false;
    }
    char* stop = nullptr;
    const double read = std::strtod(begin, &stop);
    if (stop == begin || !onlySpaceLeft(stop, end)) {
        return false;
    }
    value = read;
    return true;
}

// A comma that ends the line opens no further field, so ",," holds two empty fields.
std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t comma = line.find(',', start);
        if (comma == std::string::npos) {
            if (start < line.size() || fields.empty()) {
                fields.push_back(line.substr(start));
            }
            return fields;
        }
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

bool beats(const HighScoreEntry& run, const HighScoreEntry& row) {
    if (run.seeds != row.seeds) {
        return run.seeds > row.seeds;
    }
    if (run.levels != row.levels) {
        return run.levels > row.levels;
    }
    return row.time > run.time;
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

std::string errorText(int error) {
    return std::strerror(error);
}

TableRead readTable(const std::string& path) {
    TableRead read;
    vq::TextFileReader file;
    switch (file.open(path)) {
    case vq::TextFileReader::OpenResult::Opened:
        break;
    case vq::TextFileReader::OpenResult::Missing:
        return read;
    case vq::TextFileReader::OpenResult::NotRegular:
        read.state = TableState::Refused;
        read.reason = "it is not a regular file";
        return read;
    case vq::TextFileReader::OpenResult::Unreadable:
        read.state = TableState::Refused;
        read.reason = "it cannot be read: " + errorText(file.openError());
        return read;
    }
    read.state = TableState::Read;
    std::string line;
    while (static_cast<int32_t>(read.entries.size()) < highScoreTableSize) {
        const auto result = file.nextLine(line, static_cast<size_t>(maxHighScoreLineLength));
        if (result == vq::TextFileReader::LineResult::End) {
            break;
        }
        if (result == vq::TextFileReader::LineResult::TooLong) {
            // No row the game writes is this long: a bad row, skipped like any other.
            file.skipLine();
            continue;
        }
        HighScoreEntry entry;
        if (parseHighScoreRow(line, entry)) {
            read.entries.push_back(entry);
        }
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

// The file a save must replace: the target of a symlink (followed link by link), so the link
// stays and the table it points to is the one updated.
std::string followLinks(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path current = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error))) {
            return current.string();
        }
        const fs::path target = fs::read_symlink(current, error);
        if (error) {
            return current.string();
        }
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return current.string();
}

// Makes the rename itself survive a power cut; the table is already in place when this runs,
// so a failure here is not worth reporting.
void syncFolderOf(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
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

// The table's lock, from the read before a save to the rename after it. The lock goes with the
// open file, so a save that is killed never leaves the table locked.
class TableLock {
public:
    TableLock() = default;
    ~TableLock() {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
    }
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

    // Waits for the lock beside target. Empty when it is held, otherwise why not, for the
    // player; the details are logged.
    std::string take(const std::string& target);

private:
    std::string open(const std::string& target, const std::string& lockPath);

    int descriptor = -1;
};

std::string TableLock::open(const std::string& target, const std::string& lockPath) {
    vq::LogManager& log = vq::LogManager::getInstance();
    // Two tries: an empty folder standing in the lock file's place is removed once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Opened for reading, which is all flock needs, so a lock file one player made does not
        // keep out another who shares the table. Never created through a symlink, and a FIFO in
        // its place does not block the open.
        descriptor = ::open(lockPath.c_str(),
                            O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno == EISDIR) {
            if (attempt == 0 && ::rmdir(lockPath.c_str()) == 0) {
                continue;
            }
            break;
        }
        if (descriptor < 0) {
            const std::string reason = errorText(errno);
            log.writeLog("high scores could not be saved to %s: the lock file %s cannot be "
                         "opened: %s",
                         target.c_str(), lockPath.c_str(), reason.c_str());
            return reason;
        }
        struct stat status {};
        if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
            return {};
        }
        ::close(descriptor);
        descriptor = -1;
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
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR) {
            continue;
        }
        if (error != EWOULDBLOCK) {
            const std::string reason = errorText(error);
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
    return {};
}

// Removes the name, never what it points to; a folder only when it is empty.
void removeLeftover(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        return;
    }
    if (S_ISDIR(status.st_mode)) {
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

// Clears what killed saves left beside the table: the temporary file of older versions at once,
// and this version's once they are stale. Runs with the lock held.
void removeLeftovers(const std::string& target) {
    namespace fs = std::filesystem;
    removeLeftover(target + ".tmp");
    fs::path folder = fs::path(target).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    const std::string prefix = fs::path(target).filename().string() + tempInfix;
    DIR* entries = ::opendir(folder.c_str());
    if (entries == nullptr) {
        return;
    }
    const auto staleBefore = std::chrono::system_clock::now() - staleTempAge;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + tempLetters || !name.starts_with(prefix)) {
            continue;
        }
        const std::string path = (folder / name).string();
        struct stat status {};
        if (::lstat(path.c_str(), &status) == 0 &&
            std::chrono::system_clock::from_time_t(status.st_mtim.tv_sec) < staleBefore) {
            removeLeftover(path);
        }
    }
    ::closedir(entries);
}

// A new file "<path>.tmp.XXXXXX" for the table about to be written, opened only when the name
// was free: nothing already there, a symlink included, is ever written through. On failure -1,
// errno telling why.
int createTemp(const std::string& path, mode_t mode, std::string& tempPath) {
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr size_t letterCount = sizeof letters - 1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::array<unsigned char, tempLetters> random{};
        if (::getrandom(random.data(), random.size(), GRND_NONBLOCK) !=
            static_cast<ssize_t>(random.size())) {
            // No entropy yet this early after boot: the clock and the process still differ.
            const auto mix =
                static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                                      (static_cast<int64_t>(::getpid()) << 20) ^ attempt);
            for (size_t i = 0; i < random.size(); ++i) {
                random[i] = static_cast<unsigned char>(mix >> (i * 8));
            }
        }
        tempPath = path + tempInfix;
        for (const unsigned char r : random) {
            tempPath += letters[r % letterCount];
        }
        const int descriptor =
            ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (descriptor >= 0 || errno != EEXIST) {
            return descriptor;
        }
    }
    errno = EEXIST;
    return -1;
}

// Writes the whole table beside the real file and renames it into place, so a crash or a full
// disk leaves either the old table or the new one, never a cut-off file. The new file takes the
// old one's permissions (and, where allowed, its owner). On failure errno holds the cause.
bool writeTableAtomically(const std::string& path, const struct stat* old,
                          const std::vector<HighScoreEntry>& table) {
    const mode_t mode = old != nullptr ? (old->st_mode & 07777) : 0666;
    std::string tempPath;
    const int descriptor = createTemp(path, mode, tempPath);
    if (descriptor < 0) {
        return false;
    }
    reachStage(SaveStage::TempCreated);
    if (old != nullptr) {
        // open applied the umask; the saved table keeps exactly what the old one had.
        ::fchmod(descriptor, old->st_mode & 07777);
        if (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) {
            [[maybe_unused]] const int ignored = ::fchown(descriptor, old->st_uid, old->st_gid);
        }
    }
    std::FILE* file = ::fdopen(descriptor, "w");
    if (file == nullptr) {
        const int error = errno;
        ::close(descriptor);
        std::remove(tempPath.c_str());
        errno = error;
        return false;
    }
    bool ok = std::fputs(fileHeader, file) >= 0;
    for (const HighScoreEntry& entry : table) {
        ok = ok && std::fprintf(file, "%s,%d,%d,%.2f\n", entry.name.c_str(), entry.seeds,
                                entry.levels, entry.time) >= 0;
    }
    ok = ok && std::fflush(file) == 0;
    ok = ok && ::fsync(::fileno(file)) == 0;
    int error = ok ? 0 : errno;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok) {
        reachStage(SaveStage::BeforeRename);
    }
    if (ok && std::rename(tempPath.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        std::remove(tempPath.c_str());
        errno = error;
        return false;
    }
    syncFolderOf(path);
    return true;
}

// Saves the table over the file at target (a symlink already followed), unless the player made
// that file read-only: a file without any write permission is kept even for a user whose
// rights would allow the write. Empty on success, otherwise why not, for the player.
std::string saveTable(const std::string& target, const std::vector<HighScoreEntry>& table) {
    vq::LogManager& log = vq::LogManager::getInstance();
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && ((old.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)) {
        log.writeLog("high scores not saved: %s is read-only; the table there is kept",
                     target.c_str());
        return "the table is read-only";
    }
    if (!writeTableAtomically(target, exists ? &old : nullptr, table)) {
        const std::string reason = errorText(errno);
        log.writeLog("high scores could not be saved to %s: %s", target.c_str(), reason.c_str());
        return reason;
    }
    return {};
}

// The place the run takes in table, or -1.
int32_t placeIn(const std::vector<HighScoreEntry>& table, const HighScoreEntry& run) {
    int32_t place = static_cast<int32_t>(table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        if (beats(run, table[i])) {
            place = static_cast<int32_t>(i);
            break;
        }
    }
    return place < highScoreTableSize ? place : -1;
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

bool isValidRun(const HighScoreEntry& run) {
    return run.seeds >= 0 && run.levels >= 0 && std::isfinite(run.time) && run.time >= 0.0;
}

std::string applyNameRule(const std::string& name) {
    if (name.size() != 3) {
        return blankName;
    }
    for (const char c : name) {
        const bool letter = c >= 'A' && c <= 'Z';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit) {
            return blankName;
        }
    }
    return name;
}

bool parseHighScoreRow(const std::string& line, HighScoreEntry& entry) {
    std::string text = line;
    if (!text.empty() && text.back() == '\r') {
        text.pop_back();
    }
    const std::vector<std::string> fields = splitFields(text);
    if (fields.size() != 4 && fields.size() != 3) {
        return false;
    }
    const size_t first = fields.size() - 3;
    HighScoreEntry read;
    read.name = first == 1 ? applyNameRule(fields[0]) : blankName;
    if (!readWholeInt(fields[first], read.seeds) || !readWholeInt(fields[first + 1], read.levels) ||
        !readWholeDouble(fields[first + 2], read.time) || !isValidRun(read)) {
        return false;
    }
    entry = read;
    return true;
}

std::vector<HighScoreEntry> loadHighScores() {
    TableRead read = readTable(highScoreFile());
    noteRead(highScoreFile(), read);
    return std::move(read.entries);
}

bool runBeatsRow(const HighScoreEntry& run, const HighScoreEntry& row) {
    return beats(run, row);
}

int32_t rankRun(const HighScoreEntry& run) {
    if (!isValidRun(run)) {
        return -1;
    }
    return placeIn(loadHighScores(), run);
}

SaveResult saveRunReporting(const HighScoreEntry& run) {
    SaveResult result;
    // A run that misses the table as it stands takes no lock and touches no file.
    if (rankRun(run) < 0) {
        return result;
    }
    const std::string& path = highScoreFile();
    const std::string target = followLinks(path);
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
    result.place = placeIn(read.entries, run);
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
    HighScoreEntry saved = run;
    saved.name = applyNameRule(saved.name);
    std::vector<HighScoreEntry>& table = read.entries;
    table.insert(table.begin() + result.place, saved);
    if (static_cast<int32_t>(table.size()) > highScoreTableSize) {
        table.pop_back();
    }
    result.failure = saveTable(target, table);
    result.saved = result.failure.empty();
    return result;
}

int32_t saveRun(const HighScoreEntry& run) {
    return saveRunReporting(run).place;
}

double savedTime(double time) {
    char text[400];
    std::snprintf(text, sizeof text, "%.2f", time);
    return std::strtod(text, nullptr);
}

bool parseScoreInteger(const std::string& field, int32_t& value) {
    return readWholeInt(field, value);
}

bool parseScoreTime(const std::string& field, double& value) {
    return readWholeDouble(field, value);
}

HighScoreFileReport inspectHighScoreFile() {
    HighScoreFileReport report;
    vq::TextFileReader file;
    switch (file.open(highScoreFile())) {
    case vq::TextFileReader::OpenResult::Opened:
        break;
    case vq::TextFileReader::OpenResult::Missing:
        return report;
    case vq::TextFileReader::OpenResult::NotRegular:
        report.exists = true;
        report.problem = "it is not a regular file";
        return report;
    case vq::TextFileReader::OpenResult::Unreadable:
        report.exists = true;
        report.problem = "it cannot be read: " + errorText(file.openError());
        return report;
    }
    report.exists = true;
    report.read = true;
    const auto limit = static_cast<size_t>(maxHighScoreLineLength);
    std::string line;
    for (int32_t number = 1;; ++number) {
        const auto result = file.nextLine(line, limit);
        if (result == vq::TextFileReader::LineResult::End) {
            break;
        }
        if (result == vq::TextFileReader::LineResult::TooLong) {
            file.skipLine();
            line.resize(limit);
            report.badLines.push_back({number, line});
            continue;
        }
        std::string text = line;
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        if (number == 1 && (text == "name,seeds,levels,time" || text == "seeds,levels,time")) {
            report.header = true;
            continue;
        }
        HighScoreEntry entry;
        if (!parseHighScoreRow(line, entry)) {
            report.badLines.push_back({number, line});
        } else if (static_cast<int32_t>(report.entries.size()) == highScoreTableSize) {
            report.unreadLines.push_back(number);
        } else {
            const std::vector<std::string> fields = splitFields(text);
            if (fields.size() == 4 && fields[0] != entry.name) {
                report.renamedLines.push_back({number, line});
            }
            report.entries.push_back(entry);
            report.entryLines.push_back(number);
        }
    }
    return report;
}

std::string highScoreRowText(int32_t place, const HighScoreEntry& entry) {
    char row[64];
    std::snprintf(row, sizeof(row), "%3d.    %3s   %5d   %6d   %7.1fs", place + 1,
                  entry.name.c_str(), entry.seeds, entry.levels, entry.time);
    return row;
}

std::vector<HighScoreEntry> viewedHighScores() {
    // The file's identity and stamps as last read, and what that read found.
    struct ViewedFile {
        bool trusted = false;
        std::string path;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        std::vector<HighScoreEntry> table;
    };
    static ViewedFile viewed;

    const std::string& path = highScoreFile();
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        viewed.trusted = false;
        return loadHighScores();
    }
    if (viewed.trusted && viewed.path == path && viewed.device == status.st_dev &&
        viewed.inode == status.st_ino && viewed.size == status.st_size &&
        viewed.modified.tv_sec == status.st_mtim.tv_sec &&
        viewed.modified.tv_nsec == status.st_mtim.tv_nsec) {
        return viewed.table;
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    viewed.table = loadHighScores();
    viewed.path = path;
    viewed.device = status.st_dev;
    viewed.inode = status.st_ino;
    viewed.size = status.st_size;
    viewed.modified = status.st_mtim;
    // File times advance in coarse ticks, so a second write within the tick of the first may
    // keep both size and time. Until the file is a second old it is read every time.
    viewed.trusted = now.tv_sec - status.st_mtim.tv_sec >= 2;
    return viewed.table;
}

std::vector<HighScoreText> highScoreTableTexts(int32_t topRow, int32_t highlight) {
    const auto column = static_cast<float>(tableColumn);
    std::vector<HighScoreText> texts;
    texts.push_back({vq::Vector(column, static_cast<float>(topRow)), highScoreHeader,
                     vq::Justification::Left, vq::White});
    const std::vector<HighScoreEntry> table = viewedHighScores();
    if (table.empty()) {
        texts.push_back(
            {vq::Vector(static_cast<float>(screenCenterColumn), static_cast<float>(topRow + 2)),
             noHighScoresText, vq::Justification::Center, vq::White});
        return texts;
    }
    for (size_t i = 0; i < table.size(); ++i) {
        const HighScoreEntry& entry = table[i];
        const auto place = static_cast<int32_t>(i);
        texts.push_back({vq::Vector(column, static_cast<float>(topRow + 1 + place)),
                         highScoreRowText(place, entry), vq::Justification::Left,
                         place == highlight ? vq::Yellow : vq::White});
    }
    return texts;
}

void drawHighScoreTable(int32_t topRow, int32_t highlight) {
    vq::DisplayManager& display = vq::DisplayManager::getInstance();
    for (const HighScoreText& text : highScoreTableTexts(topRow, highlight)) {
        display.drawText(text.position, text.text, text.justification, text.color);
    }
}

} // namespace nivlet

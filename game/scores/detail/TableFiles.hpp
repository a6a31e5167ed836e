#pragma once

// The file operations the table's store needs, one source per platform (TableFilesPosix.cpp,
// TableFilesWindows.cpp; CMake builds one), so the store's own logic has no platform code.
// Paths are UTF-8 text. Every failure that the player or the log may see comes with its reason.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nivlet::detail {

// An open file: a descriptor, or a handle's value; closed when it goes.
class OpenFile {
public:
    OpenFile() = default;
    ~OpenFile() { close(); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    bool isOpen() const { return handle != closed; }
    std::intptr_t native() const { return handle; }
    // Takes over an opened file, closing the one held before.
    void adopt(std::intptr_t opened);
    // Gives the file up without closing it, for a caller that closes it and wants the result.
    std::intptr_t release() {
        const std::intptr_t given = handle;
        handle = closed;
        return given;
    }
    void close();

private:
    // -1 is neither a descriptor nor a handle that a successful open returns.
    static constexpr std::intptr_t closed = -1;
    std::intptr_t handle = closed;
};

// The line end the table's rows are written with: the platform's text files' own.
const char* tableLineEnd();

// The folder of path ("." when it names none) and the name in it.
std::string folderOf(const std::string& path);
std::string fileNameOf(const std::string& path);
std::string joinPath(const std::string& folder, const std::string& name);

// ---- reading ---------------------------------------------------------------------------------

enum class ReadOpen { Opened, Missing, NotRegular, Unreadable };
// Opens path for reading, following links. It never waits for a writer (a FIFO), and anything
// but a regular file is closed again. Unreadable comes with its reason.
ReadOpen openForReading(const std::string& path, OpenFile& file, std::string& reason);
// Up to size bytes into buffer; 0 at the end or on an error.
size_t readSome(const OpenFile& file, char* buffer, size_t size);

// ---- the lock --------------------------------------------------------------------------------

enum class LockOpen { Opened, Folder, NotRegular, Failed };
// Opens or creates the lock file at path, never through a link in its place (NotRegular, as is
// anything else that is not a plain file). Folder: a folder stands there.
LockOpen openLockFile(const std::string& path, OpenFile& file, std::string& reason);
// Removes an empty folder; false when it is not one or cannot be removed.
bool removeEmptyFolder(const std::string& path);
enum class LockTry { Locked, Busy, Failed };
// Tries once to take the lock on file for this process. It goes with the open file, so a
// process that dies never leaves it taken.
LockTry tryLock(const OpenFile& file, std::string& reason);

// ---- replacing the table ---------------------------------------------------------------------

// What the save must know of the table file it replaces (links already followed).
struct ExistingFile {
    bool exists = false;
    // The player keeps it as it is: no write permission, even for a user allowed to write.
    bool readOnly = false;
    // What the new file takes over from the old one where the platform does not keep it itself.
    std::uint32_t mode = 0;
    std::int64_t owner = -1;
    std::int64_t group = -1;
};
ExistingFile existingFile(const std::string& path);

enum class Create { Created, Exists, Failed };
// Creates path for writing only when nothing is there, not even a link, so nothing is ever
// written through one. It takes old's permissions when old exists.
Create createNewFile(const std::string& path, const ExistingFile& old, OpenFile& file,
                     std::string& reason);
// Writes all of bytes; false with the reason when not.
bool writeAll(const OpenFile& file, const std::string& bytes, std::string& reason);
// Puts what was written on the disk and closes the file; false with the reason when not.
bool flushAndClose(OpenFile& file, std::string& reason);
// Puts from in to's place in one step, so a crash leaves one or the other; the replace itself
// reaches the disk before this returns where the platform allows.
bool replaceFile(const std::string& from, const std::string& to, std::string& reason);
// Removes the name path, never what it points to; a folder only when it is empty.
void removeName(const std::string& path);
// The file that a save must replace for path: the target of a link, link by link.
std::string resolveLinks(const std::string& path);

// ---- leftovers -------------------------------------------------------------------------------

// The names in folder; empty when it cannot be listed.
std::vector<std::string> namesIn(const std::string& folder);
// When the name path itself (a link not followed) was last changed, in seconds since 1970.
std::optional<std::int64_t> changedSeconds(const std::string& path);
// Bytes for a file name that no other save picks; false when the system had none to give.
// Windows has it in TableFilesWindows.cpp; the POSIX file shares the browser's build, which
// lacks getrandom, so there it comes from RandomBytes.cpp or RandomBytesWeb.cpp.
bool randomBytes(unsigned char* bytes, size_t count);
// This process's id, to tell names apart when randomBytes had none.
std::int64_t processId();

// ---- the view's cache ------------------------------------------------------------------------

// What tells one state of a file from another without reading it.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0; // since 1970
    bool operator==(const FileStamp&) const = default;
};
// path's stamp, links followed; none when it is not there.
std::optional<FileStamp> stampOf(const std::string& path);

} // namespace nivlet::detail

// The table's file operations on POSIX systems.
#include "game/scores/detail/TableFiles.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nivlet::detail {

namespace {

std::string errorText(int error) {
    return std::strerror(error);
}

// The cast loses nothing: on this platform the stored value started as an int from open, or is -1
// when no file is held, which system calls refuse as a bad descriptor.
int descriptorOf(const OpenFile& file) {
    return static_cast<int>(file.native());
}

} // namespace

// Must not be given the descriptor already held: it would be closed first and then kept as a dead
// number.
void OpenFile::adopt(std::intptr_t opened) {
    close();
    handle = opened;
}

void OpenFile::close() {
    if (isOpen()) {
        ::close(static_cast<int>(handle));
        // Makes a second close, such as the destructor's, do nothing; otherwise it could close an
        // unrelated file that has since been given the same number.
        handle = closed;
    }
}

const char* tableLineEnd() {
    return "\n";
}

// "a/b/table" gives "a/b", "table" gives "." and "/table" gives "/". The result is never empty, so
// it can be opened as a folder or passed to joinPath.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joinPath(const std::string& folder, const std::string& name) {
    return folder.ends_with('/') ? folder + name : folder + '/' + name;
}

ReadOpen openForReading(const std::string& path, OpenFile& file, std::string& reason) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int opened = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (opened < 0) {
        // Copied at once, because later library calls may overwrite errno.
        const int error = errno;
        // ENOTDIR means that a part of the path meant as a folder is something else, so no table
        // can be there either. Missing leaves reason untouched.
        if (error == ENOENT || error == ENOTDIR) {
            return ReadOpen::Missing;
        }
        reason = errorText(error);
        return ReadOpen::Unreadable;
    }
    file.adopt(opened);
    struct stat status {};
    // Asks about the descriptor, not the path, so the answer holds for the file actually opened
    // even if the name is replaced meanwhile.
    if (::fstat(opened, &status) != 0) {
        reason = errorText(errno);
        file.close();
        return ReadOpen::Unreadable;
    }
    if (!S_ISREG(status.st_mode)) {
        file.close();
        return ReadOpen::NotRegular;
    }
    // The flag was needed only while opening. F_SETFL sets the flags as a whole, so the current
    // ones are read first and only this one is dropped.
    const int flags = ::fcntl(opened, F_GETFL);
    if (flags >= 0) {
        ::fcntl(opened, F_SETFL, flags & ~O_NONBLOCK);
    }
    return ReadOpen::Opened;
}

// May return fewer bytes than asked before the end, so a caller reads on until it gets 0. A read
// interrupted by a signal is repeated, not taken for the end.
size_t readSome(const OpenFile& file, char* buffer, size_t size) {
    while (true) {
        const ssize_t count = ::read(descriptorOf(file), buffer, size);
        if (count >= 0) {
            return static_cast<size_t>(count);
        }
        if (errno != EINTR) {
            return 0;
        }
    }
}

LockOpen openLockFile(const std::string& path, OpenFile& file, std::string& reason) {
    // Opened for reading, which is all flock needs, so a lock file one player made does not
    // keep out another who shares the table. Never created through a symlink (that fails with
    // its reason), and a FIFO in its place does not block the open.
    const int opened =
        ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (opened < 0) {
        const int error = errno;
        if (error == EISDIR) {
            return LockOpen::Folder;
        }
        reason = errorText(error);
        return LockOpen::Failed;
    }
    file.adopt(opened);
    struct stat status {};
    if (::fstat(opened, &status) == 0 && S_ISREG(status.st_mode)) {
        return LockOpen::Opened;
    }
    file.close();
    return LockOpen::NotRegular;
}

// rmdir checks and removes in one call: it refuses a folder with anything in it, a plain file or a
// link, so nothing can slip in between a look and the removal.
bool removeEmptyFolder(const std::string& path) {
    return ::rmdir(path.c_str()) == 0;
}

// flock belongs to the open file, not to the process, so two saves in one process that each open
// the lock file also exclude each other. Closing the file ends the lock, so it must stay open as
// long as the table is held.
LockTry tryLock(const OpenFile& file, std::string& reason) {
    while (::flock(descriptorOf(file), LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR) {
            continue;
        }
        if (error == EWOULDBLOCK) {
            return LockTry::Busy;
        }
        reason = errorText(error);
        return LockTry::Failed;
    }
    return LockTry::Locked;
}

ExistingFile existingFile(const std::string& path) {
    ExistingFile old;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return old;
    }
    old.exists = true;
    // Mode 0444 counts as read-only even for root, whom access would let through; 0644 owned by
    // someone else passes the first test and is caught by access.
    old.readOnly = (status.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
    // Drops the file type and keeps the permission bits: 0100644 becomes 0644.
    old.mode = status.st_mode & 07777;
    old.owner = status.st_uid;
    old.group = status.st_gid;
    return old;
}

Create createNewFile(const std::string& path, const ExistingFile& old, OpenFile& file,
                     std::string& reason) {
    // A first table gets 0666 less the umask, so 0644 under a umask of 022.
    const mode_t mode = old.exists ? static_cast<mode_t>(old.mode) : 0666;
    const int opened =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (opened < 0) {
        const int error = errno;
        reason = errorText(error);
        return error == EEXIST ? Create::Exists : Create::Failed;
    }
    file.adopt(opened);
    if (old.exists) {
        // open applied the umask; the saved table keeps exactly what the old one had.
        ::fchmod(opened, mode);
        const auto owner = static_cast<uid_t>(old.owner);
        const auto group = static_cast<gid_t>(old.group);
        // Usually only root may give a file away, so a refusal is ignored and the save goes on
        // with the file as created.
        if (owner != ::geteuid() || group != ::getegid()) {
            [[maybe_unused]] const int ignored = ::fchown(opened, owner, group);
        }
    }
    return Create::Created;
}

// One write may take only part: if 4 of 10 bytes go out, the next call starts at offset 4 with 6
// left. Empty bytes succeed without a call.
bool writeAll(const OpenFile& file, const std::string& bytes, std::string& reason) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count =
            ::write(descriptorOf(file), bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            // A write that returns 0 sets no errno, so EIO gives the reason; carrying on could
            // loop forever.
            reason = errorText(count < 0 ? errno : EIO);
            return false;
        }
        written += static_cast<size_t>(count);
    }
    return true;
}

// Belongs before replaceFile: renaming unsynced data could leave an empty or partial table after a
// power cut.
bool flushAndClose(OpenFile& file, std::string& reason) {
    const int descriptor = descriptorOf(file);
    bool ok = ::fsync(descriptor) == 0;
    if (!ok) {
        reason = errorText(errno);
    }
    // Given up before the close, so the destructor cannot close the same number again. The
    // descriptor is closed even when the sync failed, and the sync's reason is then the one kept.
    file.release();
    const int closedAs = ::close(descriptor);
    const int closeError = errno;
    if (ok && closedAs != 0) {
        ok = false;
        reason = errorText(closeError);
    }
    return ok;
}

// Both names must be on the same file system, or rename fails; after a failure the old table is
// still in place.
bool replaceFile(const std::string& from, const std::string& to, std::string& reason) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        reason = errorText(errno);
        return false;
    }
    // Makes the rename itself survive a power cut; the table is already in place when this
    // runs, so a failure here is not worth reporting.
    const int folder = ::open(folderOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

void removeName(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        return;
    }
    // lstat describes the link itself, so a link to a folder is not a folder here and goes to
    // unlink.
    if (S_ISDIR(status.st_mode)) {
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

std::string resolveLinks(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path current = path;
    // The limit ends a circle of links such as a to b to a; the path reached by then is returned.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error))) {
            return current.string();
        }
        const fs::path target = fs::read_symlink(current, error);
        if (error) {
            return current.string();
        }
        // A relative target counts from the link's own folder, not the working folder: "/s/table"
        // linking to "../d/t" becomes "/s/../d/t". If the target does not exist, its path is still
        // the result.
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return current.string();
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* entries = ::opendir(folder.c_str());
    if (entries == nullptr) {
        return names;
    }
    // The names come in no fixed order and include "." and "..". Each is copied, since the next
    // readdir may overwrite the entry.
    while (const dirent* entry = ::readdir(entries)) {
        names.emplace_back(entry->d_name);
    }
    ::closedir(entries);
    return names;
}

std::optional<std::int64_t> changedSeconds(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(status.st_mtim.tv_sec);
}

std::int64_t processId() {
    return static_cast<std::int64_t>(::getpid());
}

// A table put in place by rename is another file with its own inode number, so the stamp can
// differ even when size and time match.
std::optional<FileStamp> stampOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    FileStamp stamp;
    stamp.device = static_cast<std::uint64_t>(status.st_dev);
    stamp.file = static_cast<std::uint64_t>(status.st_ino);
    stamp.size = static_cast<std::int64_t>(status.st_size);
    // Widened to 64 bits before multiplying: 1 second and 500 nanoseconds give 1'000'000'500.
    stamp.modifiedNanoseconds =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    return stamp;
}

} // namespace nivlet::detail

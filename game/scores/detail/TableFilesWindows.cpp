// The table's file operations on Windows. Paths arrive as UTF-8 and go to the wide calls, so a
// folder such as C:\Users\Zoë works whatever the code page. Files are opened in binary: the
// table's CR LF line ends are written as they are, and read back as any line end is.
#include "game/scores/detail/TableFiles.hpp"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <cctype>
#include <cwchar>

namespace nivlet::detail {

namespace {

// Other games and the player's editor may read, replace or remove the table while it is open.
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// FILETIME counts 100 ns ticks from 1601; this many of them lie before 1970.
constexpr std::int64_t ticksBefore1970 = 116444736000000000LL;

std::wstring widen(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(std::max(length, 0)), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string narrow(const wchar_t* text, size_t count) {
    if (count == 0) {
        return {};
    }
    const int size = static_cast<int>(count);
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(std::max(length, 0)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

// The system's own words for an error, without the closing full stop and line end.
std::string errorText(DWORD error) {
    wchar_t* message = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::string text =
        length > 0 ? narrow(message, length) : "Windows error " + std::to_string(error);
    ::LocalFree(message);
    while (!text.empty() &&
           (text.back() == '.' || std::isspace(static_cast<unsigned char>(text.back())) != 0)) {
        text.pop_back();
    }
    return text;
}

HANDLE handleOf(const OpenFile& file) {
    return reinterpret_cast<HANDLE>(file.native());
}

std::intptr_t nativeOf(HANDLE handle) {
    return reinterpret_cast<std::intptr_t>(handle);
}

bool isMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_INVALID_NAME;
}

std::int64_t sinceEpochNanoseconds(const FILETIME& time) {
    ULARGE_INTEGER ticks;
    ticks.LowPart = time.dwLowDateTime;
    ticks.HighPart = time.dwHighDateTime;
    return (static_cast<std::int64_t>(ticks.QuadPart) - ticksBefore1970) * 100;
}

size_t lastSeparator(const std::string& path) {
    return path.find_last_of("\\/");
}

// A path from GetFinalPathNameByHandleW without its "\\?\" prefix, where plain Windows paths
// can say the same.
std::string withoutLongPrefix(const std::string& path) {
    if (path.starts_with("\\\\?\\UNC\\")) {
        return "\\\\" + path.substr(8);
    }
    if (path.starts_with("\\\\?\\") && path.size() >= 6 && path[5] == ':') {
        return path.substr(4);
    }
    return path;
}

} // namespace

void OpenFile::adopt(std::intptr_t opened) {
    close();
    handle = opened;
}

void OpenFile::close() {
    if (isOpen()) {
        ::CloseHandle(reinterpret_cast<HANDLE>(handle));
        handle = closed;
    }
}

const char* tableLineEnd() {
    return "\r\n";
}

std::string folderOf(const std::string& path) {
    const size_t separator = lastSeparator(path);
    if (separator == std::string::npos) {
        return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : ".";
    }
    // The root of a drive ("C:\") or of the current one ("\") keeps its separator.
    const bool root = separator == 0 || (separator == 2 && path[1] == ':');
    return path.substr(0, root ? separator + 1 : separator);
}

std::string fileNameOf(const std::string& path) {
    const size_t separator = lastSeparator(path);
    if (separator == std::string::npos) {
        return path.size() >= 2 && path[1] == ':' ? path.substr(2) : path;
    }
    return path.substr(separator + 1);
}

std::string joinPath(const std::string& folder, const std::string& name) {
    const bool ends = !folder.empty() && (folder.back() == '\\' || folder.back() == '/' ||
                                          (folder.size() == 2 && folder[1] == ':'));
    return ends ? folder + name : folder + '\\' + name;
}

ReadOpen openForReading(const std::string& path, OpenFile& file, std::string& reason) {
    const std::wstring wide = widen(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return ReadOpen::NotRegular;
    }
    const HANDLE opened = ::CreateFileW(wide.c_str(), GENERIC_READ, shareAll, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (isMissing(error)) {
            return ReadOpen::Missing;
        }
        reason = errorText(error);
        return ReadOpen::Unreadable;
    }
    file.adopt(nativeOf(opened));
    // A pipe or a device (CON, NUL) is not a table.
    if (::GetFileType(opened) != FILE_TYPE_DISK) {
        file.close();
        return ReadOpen::NotRegular;
    }
    return ReadOpen::Opened;
}

size_t readSome(const OpenFile& file, char* buffer, size_t size) {
    DWORD read = 0;
    const auto wanted = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
    if (::ReadFile(handleOf(file), buffer, wanted, &read, nullptr) == 0) {
        return 0;
    }
    return read;
}

LockOpen openLockFile(const std::string& path, OpenFile& file, std::string& reason) {
    const std::wstring wide = widen(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return LockOpen::NotRegular;
    }
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return LockOpen::Folder;
    }
    // Read access is all LockFileEx needs, so a lock file one player made does not keep out
    // another who shares the table. A link put in its place after the look above is opened as
    // the link itself, and refused below: nothing is created through it.
    const HANDLE opened =
        ::CreateFileW(wide.c_str(), GENERIC_READ, shareAll, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        reason = errorText(::GetLastError());
        return LockOpen::Failed;
    }
    file.adopt(nativeOf(opened));
    BY_HANDLE_FILE_INFORMATION information{};
    const DWORD notPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    if (::GetFileInformationByHandle(opened, &information) != 0 &&
        (information.dwFileAttributes & notPlain) == 0 && ::GetFileType(opened) == FILE_TYPE_DISK) {
        return LockOpen::Opened;
    }
    file.close();
    return LockOpen::NotRegular;
}

bool removeEmptyFolder(const std::string& path) {
    return ::RemoveDirectoryW(widen(path).c_str()) != 0;
}

LockTry tryLock(const OpenFile& file, std::string& reason) {
    // The first byte stands for the whole table; a lock past the end of a file is allowed.
    OVERLAPPED at{};
    if (::LockFileEx(handleOf(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                     &at) != 0) {
        return LockTry::Locked;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
        return LockTry::Busy;
    }
    reason = errorText(error);
    return LockTry::Failed;
}

ExistingFile existingFile(const std::string& path) {
    ExistingFile old;
    const std::wstring wide = widen(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return old;
    }
    old.exists = true;
    old.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (!old.readOnly) {
        // The read-only attribute is not the only way to keep a file: its access list may
        // refuse writing too.
        const HANDLE probe = ::CreateFileW(wide.c_str(), GENERIC_WRITE, shareAll, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (probe == INVALID_HANDLE_VALUE) {
            old.readOnly = ::GetLastError() == ERROR_ACCESS_DENIED;
        } else {
            ::CloseHandle(probe);
        }
    }
    return old;
}

Create createNewFile(const std::string& path, const ExistingFile&, OpenFile& file,
                     std::string& reason) {
    // The old table's access list and attributes are kept by ReplaceFileW, so the new file
    // needs nothing of them here.
    const HANDLE opened =
        ::CreateFileW(widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        reason = errorText(error);
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? Create::Exists
                                                                           : Create::Failed;
    }
    file.adopt(nativeOf(opened));
    return Create::Created;
}

bool writeAll(const OpenFile& file, const std::string& bytes, std::string& reason) {
    size_t written = 0;
    while (written < bytes.size()) {
        DWORD count = 0;
        const auto chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - written, 1u << 30));
        if (::WriteFile(handleOf(file), bytes.data() + written, chunk, &count, nullptr) == 0) {
            reason = errorText(::GetLastError());
            return false;
        }
        if (count == 0) {
            reason = errorText(ERROR_WRITE_FAULT);
            return false;
        }
        written += count;
    }
    return true;
}

bool flushAndClose(OpenFile& file, std::string& reason) {
    const bool ok = ::FlushFileBuffers(handleOf(file)) != 0;
    if (!ok) {
        reason = errorText(::GetLastError());
    }
    file.close();
    return ok;
}

bool replaceFile(const std::string& from, const std::string& to, std::string& reason) {
    const std::wstring source = widen(from);
    const std::wstring target = widen(to);
    constexpr DWORD moveFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (::GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (::MoveFileExW(source.c_str(), target.c_str(), moveFlags) != 0) {
            return true;
        }
        reason = errorText(::GetLastError());
        return false;
    }
    // ReplaceFileW keeps the old table's access list and attributes, as the save promises.
    if (::ReplaceFileW(target.c_str(), source.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                       nullptr, nullptr) != 0) {
        return true;
    }
    const DWORD error = ::GetLastError();
    // Some file systems (FAT, some network shares) cannot replace; a write-through move is
    // still a single step there.
    if (::MoveFileExW(source.c_str(), target.c_str(), moveFlags) != 0) {
        return true;
    }
    reason = errorText(error);
    return false;
}

void removeName(const std::string& path) {
    const std::wstring wide = widen(path);
    // The attributes of a link are its own, so a link to a folder is removed as a folder link
    // and a link to a file as a file, never what either points to.
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        ::RemoveDirectoryW(wide.c_str());
    } else {
        ::DeleteFileW(wide.c_str());
    }
}

std::string resolveLinks(const std::string& path) {
    const std::wstring wide = widen(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return path;
    }
    // Opening follows every link on the way; the handle then names the file they lead to.
    const HANDLE opened = ::CreateFileW(wide.c_str(), 0, shareAll, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        return path;
    }
    std::wstring final(MAX_PATH, L'\0');
    DWORD length = ::GetFinalPathNameByHandleW(opened, final.data(),
                                               static_cast<DWORD>(final.size()), VOLUME_NAME_DOS);
    if (length >= final.size()) {
        final.resize(length + 1);
        length = ::GetFinalPathNameByHandleW(opened, final.data(), static_cast<DWORD>(final.size()),
                                             VOLUME_NAME_DOS);
    }
    ::CloseHandle(opened);
    if (length == 0 || length >= final.size()) {
        return path;
    }
    return withoutLongPrefix(narrow(final.data(), length));
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(widen(joinPath(folder, "*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        names.push_back(narrow(found.cFileName, std::wcslen(found.cFileName)));
    } while (::FindNextFileW(search, &found) != 0);
    ::FindClose(search);
    return names;
}

std::optional<std::int64_t> changedSeconds(const std::string& path) {
    // A search reports the name itself, a link not followed.
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(widen(path).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    ::FindClose(search);
    return sinceEpochNanoseconds(found.ftLastWriteTime) / 1'000'000'000;
}

bool randomBytes(unsigned char* bytes, size_t count) {
    return BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, bytes, static_cast<ULONG>(count),
                                            BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

std::int64_t processId() {
    return static_cast<std::int64_t>(::GetCurrentProcessId());
}

std::optional<FileStamp> stampOf(const std::string& path) {
    const HANDLE opened = ::CreateFileW(widen(path).c_str(), 0, shareAll, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = ::GetFileInformationByHandle(opened, &information) != 0;
    ::CloseHandle(opened);
    if (!known) {
        return std::nullopt;
    }
    FileStamp stamp;
    stamp.device = information.dwVolumeSerialNumber;
    stamp.file =
        (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    stamp.size = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow);
    stamp.modifiedNanoseconds = sinceEpochNanoseconds(information.ftLastWriteTime);
    return stamp;
}

} // namespace nivlet::detail

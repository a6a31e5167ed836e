#include "engine/resources/detail/FileOpening.hpp"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <string>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace vq::detail {

int openForReading(const std::string& path) {
    // Paths are UTF-8; Windows takes them as UTF-16, which reaches every letter of a user folder
    // such as C:\Users\Zoë whatever the console's code page. Opening a named pipe never waits
    // here, so nothing like O_NONBLOCK is needed.
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    const int size = static_cast<int>(path.size());
    const int wideLength =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, nullptr, 0);
    if (wideLength <= 0) {
        errno = EINVAL;
        return -1;
    }
    std::wstring wide(static_cast<size_t>(wideLength), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, wide.data(), wideLength);
    if (wide.find(L'\0') != std::wstring::npos) {
        errno = ENOENT;
        return -1;
    }
    // A folder cannot be opened as a file here at all; say so, as Linux opens it and then finds
    // it is not a regular file.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        errno = EISDIR;
        return -1;
    }
    return ::_wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

} // namespace vq::detail

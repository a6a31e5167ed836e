#include "support/TestPlatform.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <system_error>

namespace testsupport {

// No leak checker runs on Windows.
void pinSoftwareGlDriver() {}

std::filesystem::path makeTempFolder(const std::string& prefix) {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    // The process id and the tick count make a name no other test process picks; create_directory
    // refusing an existing folder makes sure of it.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path folder =
            base / (prefix + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(GetTickCount64()) + "-" + std::to_string(attempt));
        std::error_code error;
        if (std::filesystem::create_directory(folder, error)) {
            return folder;
        }
    }
    return {};
}

void shareInto(const std::filesystem::path& source, const std::filesystem::path& target) {
    std::filesystem::copy(source, target, std::filesystem::copy_options::recursive);
}

std::string withLineFeeds(std::string text) {
    std::string lines;
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        lines += text[i];
    }
    return lines;
}

bool setChangedTime(const std::filesystem::path& path, std::chrono::system_clock::time_point time) {
    // Backup semantics open a folder too; the reparse point flag keeps a link from being followed.
    const HANDLE file = CreateFileW(
        path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    // FILETIME counts 100 ns ticks from 1601.
    const long long seconds =
        std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
    ULARGE_INTEGER ticks;
    ticks.QuadPart = static_cast<unsigned long long>(seconds * 10'000'000LL + 116444736000000000LL);
    FILETIME written;
    written.dwLowDateTime = ticks.LowPart;
    written.dwHighDateTime = ticks.HighPart;
    const bool set = SetFileTime(file, nullptr, &written, &written) != 0;
    CloseHandle(file);
    return set;
}

} // namespace testsupport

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

} // namespace testsupport

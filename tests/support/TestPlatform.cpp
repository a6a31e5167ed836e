#include "support/TestPlatform.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>

namespace testsupport {

// The software GL driver leaks a few bytes per context and is unloaded when the window closes,
// after which the leak checker cannot name it and so cannot suppress it. Keeping it loaded for
// the whole run lets the suppression file match it; our own leaks are still reported.
void pinSoftwareGlDriver() {
    for (const char* path :
         {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
          "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"}) {
        if (dlopen(path, RTLD_LAZY | RTLD_NODELETE) != nullptr) {
            return;
        }
    }
}

std::filesystem::path makeTempFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
}

void shareInto(const std::filesystem::path& source, const std::filesystem::path& target) {
    std::filesystem::create_symlink(source, target);
}

std::string withLineFeeds(std::string text) {
    return text;
}

bool setChangedTime(const std::filesystem::path& path, std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace testsupport

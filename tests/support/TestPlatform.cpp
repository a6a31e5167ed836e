#include "support/TestPlatform.hpp"

#include <dlfcn.h>

#include <cstdlib>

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

} // namespace testsupport

// Every test program runs in a private copy of the run folder: ctest starts many test processes
// at once, and each writes its own velquon.log and highscores.csv.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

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

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    pinSoftwareGlDriver();

    const fs::path runFolder = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "velquon-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::cerr << "cannot create a private test folder\n";
        return 1;
    }
    const fs::path privateFolder = pattern;
    for (const char* shared : {"vq-font.ttf", "Resources"}) {
        if (fs::exists(runFolder / shared)) {
            fs::create_symlink(runFolder / shared, privateFolder / shared);
        }
    }
    fs::current_path(privateFolder);

    const int result = RUN_ALL_TESTS();

    fs::current_path(runFolder);
    std::error_code ignored;
    fs::remove_all(privateFolder, ignored);
    return result;
}

// Every test program runs in a private copy of the run folder: ctest starts many test processes
// at once, and each writes its own velquon.log and highscores.csv.
#include <gtest/gtest.h>

#include "support/TestPlatform.hpp"

#include <filesystem>
#include <iostream>
#include <system_error>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::pinSoftwareGlDriver();

    const fs::path runFolder = fs::current_path();
    const fs::path privateFolder = testsupport::makeTempFolder("velquon-test-");
    if (privateFolder.empty()) {
        std::cerr << "cannot create a private test folder\n";
        return 1;
    }
    for (const char* shared : {"vq-font.ttf", "Resources"}) {
        if (fs::exists(runFolder / shared)) {
            testsupport::shareInto(runFolder / shared, privateFolder / shared);
        }
    }
    fs::current_path(privateFolder);

    const int result = RUN_ALL_TESTS();

    fs::current_path(runFolder);
    std::error_code ignored;
    fs::remove_all(privateFolder, ignored);
    return result;
}

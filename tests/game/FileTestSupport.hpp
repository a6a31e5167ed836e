#pragma once

#include "engine/core/LogManager.hpp"
#include "support/TestPlatform.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace filetest {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        folder = testsupport::makeTempFolder("nivlet-");
        if (folder.empty()) {
            ADD_FAILURE() << "cannot create a temporary folder";
        }
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return folder; }
    std::filesystem::path operator/(const std::string& name) const { return folder / name; }

private:
    std::filesystem::path folder;
};

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Starts a fresh log inside folder, so tests running side by side in the run folder do not
// write into each other's log. The log keeps its open file after the working folder returns.
inline void startLogIn(const std::filesystem::path& folder) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    vq::LogManager::getInstance().shutDown();
    const int32_t started = vq::LogManager::getInstance().startUp(false);
    std::filesystem::current_path(previous);
    ASSERT_EQ(started, 0);
    vq::LogManager::getInstance().setFlushEachEntry(true);
}

inline std::string readLogIn(const std::filesystem::path& folder) {
    return readFile(folder / vq::LogManager::fileName);
}

} // namespace filetest

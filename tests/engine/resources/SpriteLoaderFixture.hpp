/*
 * Gives each test an empty sprite folder, a freshly started resource manager and a log that can be
 * read back while it is open. A test writes a file with writeSprite and passes its path to
 * loadAndReadEntry, which notes the log's size, loads, and returns only the message added since.
 * This relies on the log being flushed after each entry.
 */
#pragma once

// The sprite loader's tests in a fresh sprite folder with a running log and resource manager,
// shared by the tests of every platform and those of POSIX systems only.
#include "engine/core/LogManager.hpp"
#include "engine/resources/ResourceManager.hpp"
#include "support/TestPlatform.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace spriteloadertest {

namespace fs = std::filesystem;

inline const fs::path spriteFolder = "sprites";
// One frame, 3 wide and 1 high, slowdown 0, red, with the single row "abc".
inline const std::string validSprite = "1\n3\n1\n0\nred\nabc\n";

inline std::string readFileFrom(const fs::path& path, std::streamoff offset) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(offset);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SpriteLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        vq::ResourceManager::getInstance().shutDown();
        vq::LogManager::getInstance().shutDown();
        ASSERT_EQ(vq::LogManager::getInstance().startUp(false), 0);
        // The log's size and content are read right after each load, so nothing may stay buffered.
        vq::LogManager::getInstance().setFlushEachEntry(true);
        ASSERT_EQ(resources.startUp(), 0);
        fs::remove_all(spriteFolder);
        fs::create_directory(spriteFolder);
    }

    void TearDown() override {
        resources.shutDown();
        vq::LogManager::getInstance().setFlushEachEntry(false);
        vq::LogManager::getInstance().shutDown();
        fs::remove_all(spriteFolder);
    }

    // Binary mode keeps "\r\n" and "\n" exactly as a case spells them.
    static std::string writeSprite(const std::string& name, const std::string& content) {
        const fs::path path = spriteFolder / name;
        std::ofstream out(path, std::ios::binary);
        out << content;
        return path.string();
    }

    static std::streamoff logSize() {
        return static_cast<std::streamoff>(fs::file_size(vq::LogManager::fileName));
    }

    // Loads and returns the message of the one log entry the load wrote (the text after "> ").
    std::string loadAndReadEntry(const std::string& fileName, const std::string& label,
                                 int32_t& result) {
        const std::streamoff before = logSize();
        result = resources.loadSprite(fileName, label);
        const std::string written =
            testsupport::withLineFeeds(readFileFrom(vq::LogManager::fileName, before));
        // The new text must begin with this prefix and have no later line that does, which proves
        // a single entry.
        const std::string prefix = "<log number: ";
        EXPECT_EQ(written.compare(0, prefix.size(), prefix), 0) << written;
        EXPECT_EQ(written.find("\n" + prefix), std::string::npos) << "more than one entry";
        const size_t start = written.find("> ");
        if (start == std::string::npos || written.empty() || written.back() != '\n') {
            ADD_FAILURE() << "no complete entry in: " << written;
            return "";
        }
        // Skips the two characters of "> " and drops the final line feed, hence 3: with start 10
        // and size 20, characters 12 to 18 are returned.
        return written.substr(start + 2, written.size() - start - 3);
    }

    vq::ResourceManager& resources = vq::ResourceManager::getInstance();
};

} // namespace spriteloadertest

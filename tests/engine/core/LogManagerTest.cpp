/*
 * Checks the log by writing entries through the shared LogManager and reading its file back from
 * disk. The manager is one instance for the whole program, so the fixture stops it before and
 * after each test, and each test begins by starting it. Tests that look at entries shut the log
 * down first, so that buffered text has reached the file; the flush test instead reads while the
 * log is still running.
 */
#include "engine/core/LogManager.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string readLog() {
    std::ifstream in(vq::LogManager::fileName);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> logLines() {
    std::vector<std::string> lines;
    std::istringstream in(readLog());
    // getline gives no extra line after the final newline, so an empty last element means the file
    // ends in a blank line.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class LogManagerTest : public ::testing::Test {
protected:
    void SetUp() override { vq::LogManager::getInstance().shutDown(); }
    void TearDown() override { vq::LogManager::getInstance().shutDown(); }
};

// Groups 1 to 4 are the entry number, the clock time, the time since start and the message; of the
// three numbers only the clock time may be negative.
const std::regex entryPattern(
    R"(<log number: (\d+) current time nanoseconds: (-?\d+) ns since start: (\d+)> (.*))");

TEST_F(LogManagerTest, FreshLogHasBannersAroundNumberedEntries) {
    auto& log = vq::LogManager::getInstance();
    ASSERT_EQ(log.startUp(false), 0);
    EXPECT_EQ(log.startUp(false), -1);
    for (int i = 0; i < 10; ++i) {
        log.writeLog("entry %d", i);
    }
    log.shutDown();

    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 3u + 10u + 3u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "---velquon log start---");
    EXPECT_TRUE(std::regex_match(lines[2], std::regex(R"(---current time nanoseconds: -?\d+---)")));
    // Starting at -1 lets a first time of 0 pass; equal times are accepted because the clock may
    // not advance between two entries.
    long long previousSinceStart = -1;
    for (int i = 0; i < 10; ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[3 + i], match, entryPattern)) << lines[3 + i];
        EXPECT_EQ(std::stoi(match[1]), i);
        EXPECT_EQ(match[4], "entry " + std::to_string(i));
        const long long sinceStart = std::stoll(match[3]);
        EXPECT_GE(sinceStart, previousSinceStart);
        previousSinceStart = sinceStart;
    }
    EXPECT_TRUE(
        std::regex_match(lines[13], std::regex(R"(---current time nanoseconds: -?\d+---)")));
    EXPECT_EQ(lines[14], "---velquon log end---");
    EXPECT_EQ(lines[15], "");
}

TEST_F(LogManagerTest, WriteReturnsMessageLengthAndFormatsLikePrintf) {
    auto& log = vq::LogManager::getInstance();
    ASSERT_EQ(log.startUp(false), 0);
    EXPECT_EQ(log.writeLog("%d trees", 7), 7);
    // Foreign text goes in as an argument, so its percent signs are written unchanged.
    EXPECT_EQ(log.writeLog("%s", "100% sure"), 9);
    log.shutDown();

    const auto lines = logLines();
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[3], match, entryPattern));
    EXPECT_EQ(match[4], "7 trees");
    ASSERT_TRUE(std::regex_match(lines[4], match, entryPattern));
    EXPECT_EQ(match[4], "100% sure");
}

TEST_F(LogManagerTest, StoppedLogWritesNothing) {
    auto& log = vq::LogManager::getInstance();
    ASSERT_EQ(log.startUp(false), 0);
    log.shutDown();
    const std::string before = readLog();
    EXPECT_EQ(log.writeLog("lost"), -1);
    EXPECT_EQ(readLog(), before);
}

TEST_F(LogManagerTest, TruncatesOrAppendsAndRestartsNumbering) {
    auto& log = vq::LogManager::getInstance();
    ASSERT_EQ(log.startUp(false), 0);
    log.writeLog("first run");
    log.shutDown();
    ASSERT_EQ(log.startUp(true), 0);
    log.writeLog("second run");
    log.shutDown();

    std::string text = readLog();
    EXPECT_NE(text.find("first run"), std::string::npos);
    EXPECT_NE(text.find("<log number: 0 current time nanoseconds: "), std::string::npos);
    const auto second = text.find("second run");
    ASSERT_NE(second, std::string::npos);
    // Both searches must hit the same entry: had the numbering gone on, the second run's entry
    // would be number 1 and the search for 0 would stop at the first run's.
    EXPECT_EQ(text.rfind("<log number: 0", second), text.rfind("<log number: "));

    ASSERT_EQ(log.startUp(false), 0);
    log.shutDown();
    text = readLog();
    EXPECT_EQ(text.find("first run"), std::string::npos);
    EXPECT_EQ(text.find("second run"), std::string::npos);
}

TEST_F(LogManagerTest, FlushEachEntryPutsEntryOnDiskAtOnce) {
    auto& log = vq::LogManager::getInstance();
    ASSERT_EQ(log.startUp(false), 0);
    log.setFlushEachEntry(true);
    log.writeLog("%s", "on disk");
    EXPECT_NE(readLog().find("on disk"), std::string::npos);
    // The manager outlives this test, so the setting is put back for the tests after it.
    log.setFlushEachEntry(false);
}

TEST_F(LogManagerTest, EntriesFromTwoThreadsNeverInterleave) {
    auto& log = vq::LogManager::getInstance();
    ASSERT_EQ(log.startUp(false), 0);
    constexpr int perThread = 500;
    auto writer = [&log](char tag) {
        const std::string body(40, tag);
        for (int i = 0; i < perThread; ++i) {
            log.writeLog("%s", body.c_str());
        }
    };
    std::thread worker(writer, 'w');
    writer('m');
    worker.join();
    EXPECT_EQ(log.getEntryCount(), 2u * perThread);
    log.shutDown();

    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 6u + 2u * perThread);
    // There are 1000 entries with numbers below 1000, so if no number is seen twice, each was used
    // exactly once.
    std::vector<bool> seen(2 * perThread, false);
    for (size_t i = 3; i < 3 + 2 * perThread; ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[i], match, entryPattern)) << lines[i];
        const std::string body = match[4];
        EXPECT_TRUE(body == std::string(40, 'w') || body == std::string(40, 'm')) << body;
        const int number = std::stoi(match[1]);
        // This has to stop the test, since the number is the index into seen below.
        ASSERT_LT(number, 2 * perThread);
        EXPECT_FALSE(seen[static_cast<size_t>(number)]);
        seen[static_cast<size_t>(number)] = true;
    }
}

} // namespace

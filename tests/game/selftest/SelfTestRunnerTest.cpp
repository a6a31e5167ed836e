// The self-test runner around its suites: the player's high-score table is never lost, the
// results reach the log, the results file, the console and the exit code, and each check line
// goes to the log or, with the log down, to the console. The real suites are the tests of the
// game; here they are replaced by small stand-ins.
#include "game/FileTestSupport.hpp"

#include "engine/core/LogManager.hpp"
#include "game/screens/HighScores.hpp"
#include "game/selftest/SelfTestRunner.hpp"
#include "game/selftest/SuiteResult.hpp"
#include "support/TestPlatform.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using filetest::writeFile;

// The log and the results file are text files, written with the system's line ends.
std::string readFile(const fs::path& path) {
    return testsupport::withLineFeeds(filetest::readFile(path));
}

// Runs each test inside its own empty folder, the way the program runs in its run folder.
class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = fs::current_path();
        fs::current_path(folder.path());
        vq::LogManager::getInstance().shutDown();
    }
    void TearDown() override {
        vq::LogManager::getInstance().shutDown();
        fs::current_path(previous);
    }

    static bool exists(const char* name) { return fs::exists(name); }

    filetest::TempFolder folder;
    fs::path previous;
};

constexpr const char* table = "highscores.csv";
constexpr const char* backup = "highscores.csv.testbackup";

// A suite that finds no table, as the player's must be aside, and then writes its own.
nivlet::SuiteResult overwritingSuite(bool& sawTable) {
    sawTable = fs::exists(table);
    writeFile(table, "name,seeds,levels,time\nTST,1,0,1.00\n");
    return {"Overwriting", 1, 0};
}

TEST_F(RunnerTest, PlayersTableIsBackByteForByte) {
    // Odd bytes on purpose: line ends, no final break, a row the game itself would skip.
    const std::string players = "name,seeds,levels,time\r\nABC,9,2,30.00\r\nbad row\n7,1,2.5";
    writeFile(table, players);
    bool sawTable = true;
    nivlet::runSuites({[&] { return overwritingSuite(sawTable); }});
    EXPECT_FALSE(sawTable);
    EXPECT_EQ(filetest::readFile(table), players);
    EXPECT_FALSE(exists(backup));
}

TEST_F(RunnerTest, NoTableBeforeMeansNoneAfter) {
    bool sawTable = true;
    nivlet::runSuites({[&] { return overwritingSuite(sawTable); }});
    EXPECT_FALSE(sawTable);
    EXPECT_FALSE(exists(table));
    EXPECT_FALSE(exists(backup));
}

TEST_F(RunnerTest, InterruptedRunsBackupIsRecoveredBeforeTheSuites) {
    const std::string players = "name,seeds,levels,time\nABC,9,2,30.00\n";
    writeFile(backup, players);
    writeFile(table, "name,seeds,levels,time\nTST,20,0,1.00\n");
    std::string asideDuringSuite;
    bool sawTable = true;
    nivlet::runSuites({[&] {
        asideDuringSuite = filetest::readFile(backup);
        return overwritingSuite(sawTable);
    }});
    EXPECT_EQ(asideDuringSuite, players);
    EXPECT_FALSE(sawTable);
    EXPECT_EQ(filetest::readFile(table), players);
    EXPECT_FALSE(exists(backup));
}

TEST_F(RunnerTest, FailuresReachResultsFileLogConsoleAndExitCode) {
    writeFile("gametests_results.txt", "stale\n");
    ::testing::internal::CaptureStdout();
    const int32_t exitCode = nivlet::runSuites({[] {
                                                    return nivlet::SuiteResult{"One", 3, 0};
                                                },
                                                [] {
                                                    return nivlet::SuiteResult{"Two", 2, 2};
                                                }});
    const std::string console = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(exitCode, 2);
    EXPECT_EQ(readFile("gametests_results.txt"), "7 2\n");
    EXPECT_EQ(console, "testing complete! 5 passed, 2 failed\n"
                       "testing log saved to velquon.log\n");
    const std::string log = readFile(vq::LogManager::fileName);
    const size_t one = log.find("suite passed: One\n");
    const size_t two = log.find("suite failed: Two failures: 2\n");
    const size_t total = log.find("game tests: 5 passed, 2 failed\n");
    ASSERT_NE(one, std::string::npos) << log;
    ASSERT_NE(two, std::string::npos) << log;
    ASSERT_NE(total, std::string::npos) << log;
    EXPECT_LT(one, two);
    EXPECT_LT(two, total);
    EXPECT_FALSE(vq::LogManager::getInstance().isStarted());
}

TEST_F(RunnerTest, AllPassedGivesExitCodeZero) {
    ::testing::internal::CaptureStdout();
    const int32_t exitCode = nivlet::runSuites({[] { return nivlet::SuiteResult{"One", 4, 0}; }});
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(readFile("gametests_results.txt"), "4 0\n");
    EXPECT_NE(readFile(vq::LogManager::fileName).find("suite passed: One\n"), std::string::npos);
}

struct ReportCase {
    const char* name;
    bool logUp;
    bool ok;
    const char* detail;
    const char* expectedLines; // in the order written, wherever they go
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const ReportCase& c, std::ostream* out) {
    *out << c.name;
}

class ReporterTest : public RunnerTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ReporterTest, LinesGoToTheLogWhileItIsUpAndToTheConsoleOtherwise) {
    const ReportCase& c = GetParam();
    if (c.logUp) {
        ASSERT_EQ(vq::LogManager::getInstance().startUp(false), 0);
        vq::LogManager::getInstance().setFlushEachEntry(true);
    }
    nivlet::SuiteResult suite{"S", 5, 1};
    ::testing::internal::CaptureStdout();
    nivlet::recordCheck(suite, c.ok, "the thing works", c.detail);
    const std::string console = ::testing::internal::GetCapturedStdout();
    vq::LogManager::getInstance().shutDown();

    EXPECT_EQ(suite.passed, c.ok ? 6 : 5);
    EXPECT_EQ(suite.failed, c.ok ? 1 : 2);
    if (c.logUp) {
        EXPECT_EQ(console, "");
        // Log entries carry a number and a time stamp before the text.
        std::string texts;
        std::istringstream lines(readFile(vq::LogManager::fileName));
        for (std::string line; std::getline(lines, line);) {
            for (const char* start : {"measured ", "test: "}) {
                const size_t at = line.find(start);
                if (at != std::string::npos) {
                    texts += line.substr(at) + "\n";
                }
            }
        }
        EXPECT_EQ(texts, c.expectedLines);
    } else {
        EXPECT_EQ(console, c.expectedLines);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Destinations, ReporterTest,
    ::testing::Values(
        ReportCase{"LogUpPassed", true, true, "", "test: the thing works result: passed\n"},
        ReportCase{"LogUpFailedWithDetail", true, false, "measured 3",
                   "measured 3\ntest: the thing works result: failed\n"},
        ReportCase{"LogDownPassed", false, true, "", "test: the thing works result: passed\n"},
        ReportCase{"LogDownFailedWithDetail", false, false, "measured 3",
                   "measured 3\ntest: the thing works result: failed\n"}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

} // namespace

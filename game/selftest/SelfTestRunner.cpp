#include "game/selftest/SelfTestRunner.hpp"

#include "engine/core/LogManager.hpp"
#include "game/screens/HighScores.hpp"
#include "game/selftest/Suites.hpp"

#include <cstdio>
#include <string>

namespace nivlet {

namespace {

std::string backupFile() {
    return highScoreFile() + testBackupSuffix;
}

// A backup still present means an earlier run was interrupted before it put the player's table
// back; the table beside it is what those tests left, so the backup wins.
void recoverInterruptedRun() {
    if (std::FILE* backup = std::fopen(backupFile().c_str(), "r")) {
        std::fclose(backup);
        std::remove(highScoreFile().c_str());
        std::rename(backupFile().c_str(), highScoreFile().c_str());
    }
}

void writeSummaryToLog(const std::vector<SuiteResult>& results, int32_t passed, int32_t failed) {
    vq::LogManager& log = vq::LogManager::getInstance();
    if (log.startUp(true) != 0) {
        // No log to write the summary to; the results file still gets the counts.
        return;
    }
    log.setFlushEachEntry(true);
    for (const SuiteResult& result : results) {
        if (result.isPassed()) {
            log.writeLog("suite passed: %s", result.name.c_str());
        } else {
            log.writeLog("suite failed: %s failures: %d", result.name.c_str(), result.failed);
        }
    }
    log.writeLog("game tests: %d passed, %d failed", passed, failed);
    log.shutDown();
}

void writeResultsFile(int32_t passed, int32_t failed) {
    if (std::FILE* file = std::fopen(testResultsFileName, "w")) {
        std::fprintf(file, "%d %d\n", passed + failed, failed);
        std::fclose(file);
    }
}

} // namespace

int32_t runSelfTests() {
    return runSuites({runNormalSuite, runErrorsSuite, runEdgeCasesSuite});
}

int32_t runSuites(const std::vector<SuiteRunner>& suites) {
    std::remove(testResultsFileName);
    recoverInterruptedRun();
    // The suites write and delete the table freely; the player's own stays aside until the end.
    std::rename(highScoreFile().c_str(), backupFile().c_str());

    std::vector<SuiteResult> results;
    for (const SuiteRunner& suite : suites) {
        results.push_back(suite());
    }

    std::remove(highScoreFile().c_str());
    std::rename(backupFile().c_str(), highScoreFile().c_str());

    int32_t passed = 0;
    int32_t failed = 0;
    for (const SuiteResult& result : results) {
        passed += result.passed;
        failed += result.failed;
    }
    writeSummaryToLog(results, passed, failed);
    writeResultsFile(passed, failed);
    std::printf("testing complete! %d passed, %d failed\n", passed, failed);
    std::printf("testing log saved to %s\n", vq::LogManager::fileName);
    std::fflush(stdout);
    return failed;
}

} // namespace nivlet

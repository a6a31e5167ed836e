#pragma once

#include "game/selftest/SuiteResult.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace nivlet {

constexpr const char* testResultsFileName = "gametests_results.txt";
constexpr const char* testBackupSuffix = ".testbackup";

using SuiteRunner = std::function<SuiteResult()>;

// Runs the game's self-test (the Normal, Errors and Edge Cases suites); returns the number of
// failed checks, which the program uses as its exit code.
int32_t runSelfTests();

// Runs the given suites in order with the player's high-score file moved aside, then writes the
// summary to the log, the results file and the console; returns the number of failed checks.
int32_t runSuites(const std::vector<SuiteRunner>& suites);

} // namespace nivlet

#pragma once

#include "game/selftest/SuiteResult.hpp"

namespace nivlet {

// The three suites of the self-test, in the order the runner runs them. Each starts the engine
// at its beginning and shuts it down at its end.
SuiteResult runNormalSuite();
SuiteResult runErrorsSuite();
SuiteResult runEdgeCasesSuite();

} // namespace nivlet

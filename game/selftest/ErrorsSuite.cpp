// Placeholder until the suite is written: it reports itself as failing.
#include "engine/core/GameManager.hpp"
#include "game/selftest/Fixture.hpp"
#include "game/selftest/Suites.hpp"

namespace nivlet {

SuiteResult runErrorsSuite() {
    SuiteResult suite{"Errors", 0, 0};
    recordCheck(suite, false, "suite written");
    return suite;
}

} // namespace nivlet

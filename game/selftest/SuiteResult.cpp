#include "game/selftest/SuiteResult.hpp"

#include "engine/core/LogManager.hpp"

#include <cstdio>

namespace nivlet {

void recordCheck(SuiteResult& suite, bool ok, const std::string& description,
                 const std::string& detail) {
    if (ok) {
        ++suite.passed;
    } else {
        ++suite.failed;
    }
    const char* outcome = ok ? "passed" : "failed";
    vq::LogManager& log = vq::LogManager::getInstance();
    if (log.isStarted()) {
        if (!detail.empty()) {
            log.writeLog("%s", detail.c_str());
        }
        log.writeLog("test: %s result: %s", description.c_str(), outcome);
        return;
    }
    // Before the engine starts and after it stops, the console is the only place left.
    if (!detail.empty()) {
        std::printf("%s\n", detail.c_str());
    }
    std::printf("test: %s result: %s\n", description.c_str(), outcome);
    std::fflush(stdout);
}

} // namespace nivlet

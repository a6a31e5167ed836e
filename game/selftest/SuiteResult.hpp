#pragma once

#include <cstdint>
#include <string>

namespace nivlet {

// The running count of one self-test suite.
struct SuiteResult {
    std::string name;
    int32_t passed = 0;
    int32_t failed = 0;

    bool isPassed() const { return failed <= 0; }
};

// Counts one check and reports it: to the log while the log manager is up (the detail first,
// when there is one), otherwise to standard output.
void recordCheck(SuiteResult& suite, bool ok, const std::string& description,
                 const std::string& detail = "");

} // namespace nivlet

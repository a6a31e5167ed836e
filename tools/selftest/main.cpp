// Runs chosen suites of the game's self-test, for a developer chasing one failing check
// without waiting for the others. Run it from a run folder, as the game itself.
#include "game/selftest/SelfTestRunner.hpp"
#include "game/selftest/Suites.hpp"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    std::vector<nivlet::SuiteRunner> suites;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "Normal") {
            suites.emplace_back(nivlet::runNormalSuite);
        } else if (name == "Errors") {
            suites.emplace_back(nivlet::runErrorsSuite);
        } else if (name == "Edge Cases") {
            suites.emplace_back(nivlet::runEdgeCasesSuite);
        } else {
            std::fprintf(stderr, "unknown suite \"%s\"\n", name.c_str());
            return 2;
        }
    }
    if (suites.empty()) {
        std::fprintf(stderr, "usage: nivlet-suite Normal | Errors | \"Edge Cases\" ...\n");
        return 2;
    }
    return nivlet::runSuites(suites);
}

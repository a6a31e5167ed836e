// The independent check of finished maps is what the property tests and the map tool rely on,
// so it must itself reject each kind of broken map.
#include "tools/mapgen/MapCheck.hpp"

#include "tests/game/mapgen/MapGenTestSupport.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct CheckCase {
    const char* name;
    std::vector<std::string> rows;
    bool passed;
    std::string problem;
};

// Parameters print as their case name in failure messages.
void PrintTo(const CheckCase& c, std::ostream* out) {
    *out << c.name;
}

class MapCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(MapCheckTest, Verdict) {
    const CheckCase& c = GetParam();
    // Two to three seeds are allowed in these small maps.
    const nivlet::MapCheckResult result =
        nivlet::checkFinishedMap(nivlet::test::gridFromRows(c.rows), 2, 3);
    EXPECT_EQ(result.passed, c.passed);
    EXPECT_EQ(result.problem, c.problem);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, MapCheckTest,
    ::testing::Values(
        CheckCase{"valid", {"O.@#", "#.##", "@..E"}, true, ""},
        CheckCase{"seeds_are_walked_through", {"O@@E"}, true, ""},
        CheckCase{"no_owl", {"..@#", "#.##", "@..E"}, false, "0 owls and 1 exits"},
        CheckCase{"two_owls", {"O.@#", "#.##", "@.OE"}, false, "2 owls and 1 exits"},
        CheckCase{"no_exit", {"O.@#", "#.##", "@..."}, false, "1 owls and 0 exits"},
        CheckCase{"too_few_seeds", {"O..#", "#.##", "@..E"}, false, "1 seeds"},
        CheckCase{"too_many_seeds", {"O@@#", "#@##", "@..E"}, false, "4 seeds"},
        CheckCase{"seed_walled_off",
                  {"O.#@", "#.##", "@..E"},
                  false,
                  "1 seeds not reachable from the owl"},
        CheckCase{"seed_behind_the_exit", {"O.E@@"}, false, "2 seeds not reachable from the owl"},
        CheckCase{
            "exit_walled_off", {"O.@#", "#.##", "@.#E"}, false, "exit not reachable from the owl"},
        CheckCase{
            "flood_mark_left_in_map", {"O.@#", "#.x#", "@..E"}, false, "invalid tile 6 at (2, 1)"}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(MapCheckTest, RaggedOrEmptyGrid) {
    nivlet::MapGrid grid = nivlet::test::gridFromRows({"O.@", "@.E"});
    grid[1].pop_back();
    EXPECT_EQ(nivlet::checkFinishedMap(grid, 2, 3).problem, "column 1 has 1 rows, column 0 has 2");
    EXPECT_EQ(nivlet::checkFinishedMap({}, 2, 3).problem, "empty grid");
}

} // namespace

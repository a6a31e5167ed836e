#include "game/mapgen/RandomDraw.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <random>
#include <string>
#include <vector>

namespace {

// Hands out a fixed list of raw 32-bit draws and counts how many were taken.
struct ScriptedEngine {
    std::vector<uint32_t> draws;
    size_t taken = 0;

    uint32_t operator()() {
        if (taken >= draws.size()) {
            ADD_FAILURE() << "more draws taken than scripted";
            return 0;
        }
        return draws[taken++];
    }
};

struct DrawCase {
    const char* name;
    int32_t lo;
    int32_t hi;
    std::vector<uint32_t> draws;
    int32_t expected;
    size_t drawsTaken;
};

// Parameters print as their case name in failure messages.
void PrintTo(const DrawCase& c, std::ostream* out) {
    *out << c.name;
}

class RandomIntTest : public ::testing::TestWithParam<DrawCase> {};

TEST_P(RandomIntTest, MultipliesAndRejects) {
    const DrawCase& c = GetParam();
    ScriptedEngine engine{c.draws};
    EXPECT_EQ(nivlet::randomInt(engine, c.lo, c.hi), c.expected);
    EXPECT_EQ(engine.taken, c.drawsTaken);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, RandomIntTest,
    ::testing::Values(
        // One value: the product's high half is always 0, yet a draw is still taken.
        DrawCase{"single", 0, 0, {123456789u}, 0, 1},
        // The high 32 bits of x * n pick the value.
        DrawCase{"top_of_0_to_9", 0, 9, {0xFFFFFFFFu}, 9, 1},
        DrawCase{"offset_range", -5, 5, {0x80000000u}, 0, 1},
        // x = 0 gives low = 0, below n and below (2^32 - 3) % 3 = 1: rejected, redrawn.
        DrawCase{"rejects_low_product", 10, 12, {0u, 0x55555556u}, 11, 2},
        // low = 2 is below n = 3 but not below the threshold 1: accepted.
        DrawCase{"keeps_low_product_above_threshold", 0, 2, {0x55555556u}, 1, 1},
        // n = 2^31 + 1: x = 2 gives low 2, below the threshold 2^31 - 1; x = 3 is accepted.
        DrawCase{"large_range_rejection", -1, INT32_MAX, {2u, 3u}, 0, 2},
        // The full 32-bit range returns lo plus the raw draw.
        DrawCase{"full_range", INT32_MIN, INT32_MAX, {0x80000005u}, 5, 1}),
    [](const ::testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

TEST(ShuffleTest, DrawsFromZeroToIAndSwapsOnlyWhenDifferent) {
    // i = 1: n = 2, x = 2^31 -> j = 1, no swap. i = 2: n = 3, x = 0x55555556 -> j = 1, swap 2
    // and 1.
    ScriptedEngine engine{{0x80000000u, 0x55555556u}};
    std::vector<char> list{'a', 'b', 'c'};
    nivlet::shuffle(engine, list);
    EXPECT_EQ(std::string(list.begin(), list.end()), "acb");
    EXPECT_EQ(engine.taken, 2u);
}

TEST(ShuffleTest, ShortListsDrawNothing) {
    ScriptedEngine engine;
    std::vector<int> empty;
    std::vector<int> one{7};
    nivlet::shuffle(engine, empty);
    nivlet::shuffle(engine, one);
    EXPECT_EQ(engine.taken, 0u);
    EXPECT_EQ(one, std::vector<int>{7});
}

TEST(RandomIntTest, SameSeedSameSequenceAndValuesStayInRange) {
    std::mt19937 a(42);
    std::mt19937 b(42);
    for (int i = 0; i < 2000; ++i) {
        const int32_t hi = i % 37;
        const int32_t value = nivlet::randomInt(a, -3, hi);
        ASSERT_EQ(value, nivlet::randomInt(b, -3, hi));
        ASSERT_GE(value, -3);
        ASSERT_LE(value, hi);
    }
}

TEST(RandomIntTest, EngineIsTheStandardMersenneTwister) {
    // The published check value of MT19937: the 10000th output for the default seed 5489.
    std::mt19937 engine(5489u);
    engine.discard(9999);
    EXPECT_EQ(engine(), 4123659995u);
}

} // namespace

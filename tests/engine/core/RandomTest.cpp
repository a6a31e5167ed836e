#include "engine/core/Random.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// below(n) worked out again from the raw Mersenne Twister output: the high half of draw * n,
// drawing again while the low half falls under 2^32 mod n. Kept apart from the engine's own code
// so that a change of its algorithm shows here.
uint32_t referenceBelow(std::mt19937& raw, uint32_t n) {
    const uint64_t rejectUnder = (uint64_t{1} << 32) % n;
    for (;;) {
        const uint64_t product = static_cast<uint64_t>(raw()) * n;
        if ((product & 0xffffffffu) >= rejectUnder) {
            return static_cast<uint32_t>(product >> 32);
        }
    }
}

TEST(Random, TheSameSeedGivesTheSameSequenceAndReseedStartsItAgain) {
    vq::Random first(12345);
    vq::Random second(12345);
    vq::Random other(12346);
    std::vector<uint32_t> drawn;
    bool otherDiffers = false;
    for (int i = 0; i < 200; ++i) {
        const uint32_t value = first.next();
        drawn.push_back(value);
        EXPECT_EQ(second.next(), value) << "draw " << i;
        otherDiffers = otherDiffers || other.next() != value;
    }
    EXPECT_TRUE(otherDiffers);
    first.reseed(12345);
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(first.next(), drawn[i]) << "draw " << i << " after reseed";
    }
}

TEST(Random, BelowStaysUnderItsBound) {
    const uint32_t bounds[] = {1, 2, 3, 7, (uint32_t{1} << 31) + 1, UINT32_MAX};
    for (const uint32_t n : bounds) {
        vq::Random random(7);
        uint32_t largest = 0;
        for (int i = 0; i < 2000; ++i) {
            const uint32_t value = random.below(n);
            ASSERT_LT(value, n) << "n = " << n;
            largest = std::max(largest, value);
        }
        // Small bounds reach their top value; large ones at least leave the bottom half.
        if (n <= 7) {
            EXPECT_EQ(largest, n - 1) << "n = " << n;
        } else {
            EXPECT_GT(largest, n / 2) << "n = " << n;
        }
    }
    vq::Random random(7);
    EXPECT_EQ(random.below(0), 0U);
}

TEST(Random, BetweenKeepsToItsBoundsBothIncluded) {
    struct Case {
        int32_t lo;
        int32_t hi;
    };
    const Case cases[] = {
        {0, 0},
        {-3, 3},
        {1, 114},
        {INT32_MIN, INT32_MIN + 1},
        {INT32_MAX - 2, INT32_MAX},
        {INT32_MIN, INT32_MAX},
    };
    for (const Case& bounds : cases) {
        vq::Random random(99);
        bool sawLo = false;
        bool sawHi = false;
        bool sawNegative = false;
        bool sawPositive = false;
        for (int i = 0; i < 2000; ++i) {
            const int32_t value = random.between(bounds.lo, bounds.hi);
            ASSERT_GE(value, bounds.lo) << bounds.lo << ".." << bounds.hi;
            ASSERT_LE(value, bounds.hi) << bounds.lo << ".." << bounds.hi;
            sawLo = sawLo || value == bounds.lo;
            sawHi = sawHi || value == bounds.hi;
            sawNegative = sawNegative || value < 0;
            sawPositive = sawPositive || value > 0;
        }
        if (static_cast<int64_t>(bounds.hi) - bounds.lo < 10) {
            EXPECT_TRUE(sawLo && sawHi) << bounds.lo << ".." << bounds.hi;
        }
        if (bounds.lo == INT32_MIN && bounds.hi == INT32_MAX) {
            EXPECT_TRUE(sawNegative && sawPositive) << "the whole range uses both signs";
        }
    }
    vq::Random random(99);
    EXPECT_EQ(random.between(5, 4), 5);
    EXPECT_EQ(random.between(INT32_MAX, INT32_MIN), INT32_MAX);
}

TEST(Random, DrawsArePinnedToTheMersenneTwisterAndMultiplyAndReject) {
    // std::mt19937's output for its default seed is fixed by the standard.
    vq::Random raw(5489);
    EXPECT_EQ(raw.next(), 3499211612U);
    EXPECT_EQ(raw.next(), 581869302U);

    vq::Random random(5489);
    std::mt19937 reference(5489);
    // Worked out by hand from the twister's output; 100 rejects nothing in these draws.
    const int32_t pinned[] = {81, 13, 90, 83, 12, 96, 91, 22, 63, 30};
    for (const int32_t expected : pinned) {
        const auto fromReference = static_cast<int32_t>(referenceBelow(reference, 100));
        EXPECT_EQ(fromReference, expected);
        EXPECT_EQ(random.between(0, 99), expected);
    }

    // 2^31 + 1 rejects about half of all draws, so this sequence takes the draw-again path.
    const uint32_t bound = (uint32_t{1} << 31) + 1;
    vq::Random rejecting(5489);
    std::mt19937 rejectingReference(5489);
    const uint32_t pinnedWide[] = {1749605806U, 1945173367U, 474666992U, 1357981149U, 661783701U};
    for (const uint32_t expected : pinnedWide) {
        EXPECT_EQ(referenceBelow(rejectingReference, bound), expected);
        EXPECT_EQ(rejecting.below(bound), expected);
    }
}

} // namespace

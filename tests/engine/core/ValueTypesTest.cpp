/*
 * Checks equality of vectors within a tolerance and strict overlap of boxes. Two tables feed one
 * parameterised test each: the vector test asks both == and != of a pair, so they must stay
 * opposites, and the box test asks in both directions, so overlap must be symmetric. A separate
 * test swaps operands whose tolerances differ, where order does matter.
 */
#include "engine/core/Box.hpp"
#include "engine/core/Vector.hpp"

#include <gtest/gtest.h>

namespace {

struct VectorCase {
    vq::Vector a;
    vq::Vector b;
    bool equal;
};

class VectorEqualityTest : public ::testing::TestWithParam<VectorCase> {};

TEST_P(VectorEqualityTest, EqualWithinLeftTolerance) {
    const auto& c = GetParam();
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.a != c.b, !c.equal);
}

// Pins the default tolerance between two steps: 0.0005 off still counts as equal, 0.002 off in
// either coordinate does not.
INSTANTIATE_TEST_SUITE_P(Bounds, VectorEqualityTest,
                         ::testing::Values(VectorCase{{3.0f, 4.0f}, {3.0f, 4.0f}, true},
                                           VectorCase{{3.0f, 4.0f}, {3.0005f, 4.0f}, true},
                                           VectorCase{{3.0f, 4.0f}, {3.002f, 4.0f}, false},
                                           VectorCase{{3.0f, 4.0f}, {3.0f, 3.998f}, false},
                                           VectorCase{{0.0f, 0.0f}, {-0.0005f, 0.0005f}, true}));

TEST(Vector, ToleranceOfLeftOperandDecides) {
    vq::Vector loose(1.0f, 1.0f);
    loose.tolerance = 0.5f;
    const vq::Vector strict(1.25f, 1.0f);
    // The gap in x is 0.25, within the left side's 0.5 here but beyond the default tolerance once
    // the operands are swapped.
    EXPECT_TRUE(loose == strict);
    EXPECT_FALSE(strict == loose);
}

struct BoxCase {
    vq::Box a;
    vq::Box b;
    bool overlap;
};

class BoxOverlapTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxOverlapTest, StrictOnEverySide) {
    const auto& c = GetParam();
    EXPECT_EQ(c.a.overlaps(c.b), c.overlap);
    EXPECT_EQ(c.b.overlaps(c.a), c.overlap);
}

// Boxes run from a corner: x from 0 to 2 and from 1 to 3 share a column, while 0 to 2 and 2 to 4
// only touch.
INSTANTIATE_TEST_SUITE_P(
    Bounds, BoxOverlapTest,
    ::testing::Values(BoxCase{{{0, 0}, 2, 1}, {{1, 0}, 2, 1}, true},       // share a column
                      BoxCase{{{0, 0}, 2, 1}, {{2, 0}, 2, 1}, false},      // share only an edge
                      BoxCase{{{0, 0}, 2, 1}, {{0, 1}, 2, 1}, false},      // edge below
                      BoxCase{{{0, 0}, 1, 1}, {{1, 0}, 0, 0}, false},      // point on the edge
                      BoxCase{{{0, 0}, 1, 1}, {{0.5f, 0.5f}, 0, 0}, true}, // point inside
                      BoxCase{{{3, 3}, 0, 0}, {{3, 3}, 0, 0}, false}, // two points never overlap
                      BoxCase{{{-1, 0}, 2, 1}, {{0, 0}, 2, 1}, true}));

} // namespace

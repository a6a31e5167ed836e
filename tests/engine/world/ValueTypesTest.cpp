/*
 * Pins down three small value types: vector equality within a tolerance, strict overlap of boxes,
 * and the bookkeeping of the pointer collection. The vector and box rules are tables of cases that
 * each feed one parameterised body, so a new case is one more row. The collection tests each build
 * their own collection and share no state.
 */
#include "engine/world/Box.hpp"
#include "engine/world/ObjectCollection.hpp"
#include "engine/world/Vector.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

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

// With the default tolerance, a difference of 0.0005 still counts as equal and one of 0.002 does
// not. The last row is off by 0.0005 on both axes at once and still passes.
INSTANTIATE_TEST_SUITE_P(Bounds, VectorEqualityTest,
                         ::testing::Values(VectorCase{{3.0f, 4.0f}, {3.0f, 4.0f}, true},
                                           VectorCase{{3.0f, 4.0f}, {3.0005f, 4.0f}, true},
                                           VectorCase{{3.0f, 4.0f}, {3.002f, 4.0f}, false},
                                           VectorCase{{3.0f, 4.0f}, {3.0f, 3.998f}, false},
                                           VectorCase{{0.0f, 0.0f}, {-0.0005f, 0.0005f}, true}));

// The operands differ by 0.25 in x. That is inside the 0.5 of `loose` but outside the default of
// `strict`, so swapping the two sides changes the answer: equality is not symmetric once
// tolerances differ.
TEST(Vector, ToleranceOfLeftOperandDecides) {
    vq::Vector loose(1.0f, 1.0f);
    loose.tolerance = 0.5f;
    const vq::Vector strict(1.25f, 1.0f);
    EXPECT_TRUE(loose == strict);
    EXPECT_FALSE(strict == loose);
}

struct BoxCase {
    vq::Box a;
    vq::Box b;
    bool overlap;
};

class BoxOverlapTest : public ::testing::TestWithParam<BoxCase> {};

// Each pair is asked both ways round, because overlap must not depend on which box is the caller.
TEST_P(BoxOverlapTest, StrictOnEverySide) {
    const auto& c = GetParam();
    EXPECT_EQ(c.a.overlaps(c.b), c.overlap);
    EXPECT_EQ(c.b.overlaps(c.a), c.overlap);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, BoxOverlapTest,
    ::testing::Values(BoxCase{{{0, 0}, 2, 1}, {{1, 0}, 2, 1}, true},       // share a column
                      BoxCase{{{0, 0}, 2, 1}, {{2, 0}, 2, 1}, false},      // share only an edge
                      BoxCase{{{0, 0}, 2, 1}, {{0, 1}, 2, 1}, false},      // edge below
                      BoxCase{{{0, 0}, 1, 1}, {{1, 0}, 0, 0}, false},      // point on the edge
                      BoxCase{{{0, 0}, 1, 1}, {{0.5f, 0.5f}, 0, 0}, true}, // point inside
                      BoxCase{{{3, 3}, 0, 0}, {{3, 3}, 0, 0}, false}, // two points never overlap
                      BoxCase{{{-1, 0}, 2, 1}, {{0, 0}, 2, 1}, true}));

// Collections never dereference their pointers, so plain addresses stand in for objects.
vq::Object* fake(uintptr_t n) {
    // Multiples of 16 give distinct addresses. Start from 1: `fake(0)` would be a null pointer,
    // which `insert` refuses.
    return reinterpret_cast<vq::Object*>(n * 16);
}

TEST(ObjectCollection, InsertRefusesDuplicatesAndNull) {
    vq::ObjectCollection c;
    EXPECT_EQ(c.insert(fake(1)), 0);
    EXPECT_EQ(c.insert(fake(1)), -1);
    EXPECT_EQ(c.insert(nullptr), -1);
    EXPECT_EQ(c.count(), 1);
    EXPECT_TRUE(c.contains(fake(1)));
}

// Removing the first of [1, 2, 3] leaves [3, 2], so the order of insertion does not survive a
// removal.
TEST(ObjectCollection, RemoveMovesLastIntoFreedPlace) {
    vq::ObjectCollection c;
    c.insert(fake(1));
    c.insert(fake(2));
    c.insert(fake(3));
    EXPECT_EQ(c.remove(fake(1)), 0);
    ASSERT_EQ(c.count(), 2);
    EXPECT_EQ(c.at(0), fake(3));
    EXPECT_EQ(c.at(1), fake(2));
    EXPECT_FALSE(c.contains(fake(1)));
    EXPECT_EQ(c.remove(fake(1)), -1);
    EXPECT_EQ(c.remove(nullptr), -1);
    c.clear();
    EXPECT_EQ(c.remove(fake(2)), -1);
    EXPECT_EQ(c.count(), 0);
}

TEST(ObjectCollection, OutOfRangeIndexThrowsInvalidIndex) {
    vq::ObjectCollection c;
    c.insert(fake(1));
    // With one element only index 0 is valid: -1 lies below the range, 1 equals the count and 2
    // lies beyond it.
    for (int32_t index : {-1, 1, 2}) {
        try {
            c.at(index);
            ADD_FAILURE() << "no error for index " << index;
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "Invalid index!");
        }
    }
}

TEST(ObjectCollection, CopiesAreIndependent) {
    vq::ObjectCollection original;
    original.insert(fake(1));
    vq::ObjectCollection copy = original;
    copy.insert(fake(2));
    EXPECT_EQ(original.count(), 1);
    EXPECT_EQ(copy.count(), 2);
}

} // namespace

/*
 * Pins down the collection's contract: no duplicates or nulls, removal that gives up order,
 * checked indexing and copies that change separately.
 */
#include "engine/world/ObjectCollection.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

namespace {

// Collections never dereference their pointers, so plain addresses stand in for objects.
vq::Object* fake(uintptr_t n) {
    // Multiples of 16 are distinct, and not null for n from 1 up.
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

TEST(ObjectCollection, RemoveMovesLastIntoFreedPlace) {
    vq::ObjectCollection c;
    c.insert(fake(1));
    c.insert(fake(2));
    c.insert(fake(3));
    // With 1, 2, 3 stored, removing 1 leaves 3, 2: order is not kept, and a loop that removes by
    // index has to look at the same index again.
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
    for (int32_t index : {-1, 1, 2}) {
        try {
            c.at(index);
            // Without this line an index that throws nothing would pass unnoticed. With one
            // element stored, 1 is the first invalid index.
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

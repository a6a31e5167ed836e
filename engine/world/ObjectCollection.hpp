#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace vq {

class Object;

/// Ordered list of object pointers without duplicates or nulls. It does not own the objects;
/// queries hand out copies.
class ObjectCollection {
public:
    /// Appends the object. 0, or -1 (no change) when it is null or already present.
    int32_t insert(Object* object);
    /// Swap-with-last removal: the last element takes the freed place. 0 when the object was
    /// present; -1 when it was not, or is null.
    int32_t remove(Object* object);
    /// Whether the object is in the collection.
    bool contains(const Object* object) const;
    /// Number of objects.
    int32_t count() const { return static_cast<int32_t>(items.size()); }
    /// Whether there are none.
    bool empty() const { return items.empty(); }
    /// Throws std::out_of_range("Invalid index!") outside 0 <= index < count().
    Object* at(int32_t index) const;
    /// Removes every object (none is destroyed).
    void clear();

    /// First object, for range-for loops.
    std::vector<Object*>::const_iterator begin() const { return items.begin(); }
    /// Past the last object.
    std::vector<Object*>::const_iterator end() const { return items.end(); }

private:
    std::vector<Object*> items;
    std::unordered_set<const Object*> members;
};

} // namespace vq

#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace vq {

class Object;

// Ordered list of object pointers without duplicates or nulls. It does not own the objects;
// queries hand out copies.
class ObjectCollection {
public:
    int32_t insert(Object* object);
    // Swap-with-last removal: the last element takes the freed place.
    int32_t remove(Object* object);
    bool contains(const Object* object) const;
    int32_t count() const { return static_cast<int32_t>(items.size()); }
    bool empty() const { return items.empty(); }
    // Throws std::out_of_range("Invalid index!") outside 0 <= index < count().
    Object* at(int32_t index) const;
    void clear();

    std::vector<Object*>::const_iterator begin() const { return items.begin(); }
    std::vector<Object*>::const_iterator end() const { return items.end(); }

private:
    std::vector<Object*> items;
    std::unordered_set<const Object*> members;
};

} // namespace vq

/*
 * Keeps a vector for order and indexing beside a hash set for quick membership tests; insert,
 * remove and clear must change both, since at reads one and contains the other.
 */
#include "engine/world/ObjectCollection.hpp"

#include <stdexcept>

namespace vq {

int32_t ObjectCollection::insert(Object* object) {
    if (object == nullptr || !members.insert(object).second) {
        return -1;
    }
    items.push_back(object);
    return 0;
}

int32_t ObjectCollection::remove(Object* object) {
    if (items.empty() || object == nullptr || members.erase(object) == 0) {
        return -1;
    }
    for (auto& item : items) {
        if (item == object) {
            // Removing a from [a, b, c] gives [c, b]; the loop must then stop, because pop_back
            // invalidates its end iterator.
            item = items.back();
            items.pop_back();
            break;
        }
    }
    return 0;
}

bool ObjectCollection::contains(const Object* object) const {
    return members.count(object) != 0;
}

Object* ObjectCollection::at(int32_t index) const {
    if (index < 0 || index >= count()) {
        throw std::out_of_range("Invalid index!");
    }
    return items[static_cast<size_t>(index)];
}

void ObjectCollection::clear() {
    items.clear();
    members.clear();
}

} // namespace vq

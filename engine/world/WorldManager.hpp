#pragma once

#include "engine/core/Box.hpp"
#include "engine/core/Manager.hpp"
#include "engine/core/Vector.hpp"
#include "engine/world/ObjectCollection.hpp"

#include <string>
#include <unordered_set>
#include <vector>

namespace vq {

class Object;

// Owns every game object: deferred deletion, movement with collisions, out-of-world and
// out-of-view events, drawing by altitude, and the queries that find objects.
class WorldManager : public Manager {
public:
    static WorldManager& getInstance();

    int32_t startUp() override;
    // Destroys every object still in the world, marked or not.
    void shutDown() override;

    int32_t markForDelete(Object* object);
    void update();
    void draw();
    // 0 when the object ends at target; -1 when blocked or stopped.
    int32_t moveObject(Object* object, const Vector& target);
    ObjectCollection collisionsAt(const Object* object, const Vector& where) const;
    ObjectCollection objectsByType(const std::string& type) const;
    int32_t countByType(const std::string& type) const;
    ObjectCollection allObjects() const;
    int32_t objectCount() const;
    bool isInView(const Object* object, const Vector& at) const;

    const Box& getBoundary() const { return boundary; }
    void setBoundary(const Box& value) { boundary = value; }
    bool isMarkedForDelete(const Object* object) const { return marked.count(object) != 0; }

    // Called by the Object constructor and destructor; do nothing while stopped.
    void addObject(Object* object);
    void removeObject(Object* object);

private:
    WorldManager();
    void deleteMarked();
    void moveByVelocities();
    // Sends one collision event per object met at where; true when the move is blocked.
    bool deliverCollisions(Object* mover, const ObjectCollection& others, const Vector& where);
    void outTests(Object* mover, const Vector& at);

    ObjectCollection objects;
    // Marked objects in marking order. The set holds those not yet destroyed: an address is
    // dropped from it as soon as its object is gone, so a new object that the allocator places
    // at the same address during the deletion pass can still be marked and destroyed.
    std::vector<Object*> deletions;
    std::unordered_set<const Object*> marked;
    Box boundary{Vector(0.0f, 0.0f), 500.0f, 500.0f};
};

} // namespace vq

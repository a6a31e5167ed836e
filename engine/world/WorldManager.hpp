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

/// Owns every game object: deferred deletion, movement with collisions, out-of-world and
/// out-of-view events, drawing by altitude, and the queries that find objects.
class WorldManager : public Manager {
public:
    /// The one world manager, created on first use.
    static WorldManager& getInstance();

    /// Starts with an empty world. 0, or -1 when already started.
    [[nodiscard]] int32_t startUp() override;
    /// Destroys every object still in the world, marked or not.
    void shutDown() override;

    /// Marks the object for deletion: it stays alive, receives events and is drawn until the
    /// next world update destroys it (in this frame when marked in a step, input or timer
    /// handler). 0 when marked; -1 when stopped, the object is null or already marked.
    int32_t markForDelete(Object* object);
    /// The frame's world update: destroys the marked objects, then moves every object by its
    /// velocity through moveObject. Does nothing while stopped.
    void update();
    /// The frame's drawing: every visible object's draw, altitude 0 first and 4 last, each told
    /// to the display as view-relative or not. Does nothing while stopped.
    void draw();
    /// Moves the object to target (world cells), walking one cell at a time so that it cannot
    /// jump over anything. For every object met on the way, the mover's eventHandler receives an
    /// EventCollision first, then the met object's. A Solid mover is blocked by a Solid object,
    /// a mover with noSoft also by a Soft one; an Intangible mover meets nothing. The objects at
    /// the target of a whole-cell move are met twice (walking and at the target), so handlers
    /// must tolerate a repeat. A move that ends outside the world's boundary sends the mover an
    /// EventOut, one outside the window an EventCameraOut. 0 when the object ends at target; -1
    /// when stopped or blocked (the object then stays at its start, or at the last cell where
    /// it met something that did not block it).
    int32_t moveObject(Object* object, const Vector& target);
    /// The objects whose boxes strictly overlap object's box placed at where, in world order:
    /// what a move of object to where would meet. The object itself is never listed, and
    /// Intangible objects are left out, whatever object's own solidness; to find an Intangible
    /// object in a cell, look through objectsByType instead. Empty while stopped.
    ObjectCollection collisionsAt(const Object* object, const Vector& where) const;
    /// Every object whose type equals type exactly, in world order; empty while stopped.
    ObjectCollection objectsByType(const std::string& type) const;
    /// How many objects have that type; -1 while stopped.
    int32_t countByType(const std::string& type) const;
    /// A copy of the list of every object; empty while stopped.
    ObjectCollection allObjects() const;
    /// Number of objects in the world; -1 while stopped.
    int32_t objectCount() const;
    /// Whether the object's box placed at at overlaps the 115 x 30 window, after the camera
    /// view's shift for a view-relative object. False while the display is stopped.
    bool isInView(const Object* object, const Vector& at) const;

    /// The extent of the world in cells: corner (0, 0), 500 x 500 unless set.
    const Box& getBoundary() const { return boundary; }
    /// Sets the extent of the world, in cells; moves out of it send EventOut.
    void setBoundary(const Box& value) { boundary = value; }
    /// Whether the object is marked and not yet destroyed.
    bool isMarkedForDelete(const Object* object) const { return marked.count(object) != 0; }

    /// Called by the Object constructor and destructor; do nothing while stopped.
    void addObject(Object* object);
    /// Called by the Object destructor; does nothing while stopped.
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

#pragma once

#include "engine/core/Vector.hpp"
#include "engine/events/Event.hpp"

namespace vq {

class Object;

/// Type string of EventCollision.
inline constexpr const char* collisionEvent = "vq::collision";

/// A collision met by a move: object1 is the mover, object2 the object it ran into.
///
/// WorldManager::moveObject hands it straight to both objects, the mover's eventHandler first,
/// then the other's, whether or not they subscribed; subscribing to "vq::collision" only adds the
/// events that other code dispatches. The objects are not owned by the event.
class EventCollision : public Event {
public:
    /// An empty collision: position (0, 0), no objects.
    EventCollision() : Event(collisionEvent) {}
    /// mover ran into other at where.
    EventCollision(Object* mover, Object* other, const Vector& where)
        : Event(collisionEvent), position(where), object1(mover), object2(other) {}

    /// Where the mover would stand, in world cells.
    const Vector& getPosition() const { return position; }
    /// Sets where the collision happens.
    void setPosition(const Vector& value) { position = value; }
    /// The moving object; none in an empty event.
    Object* getObject1() const { return object1; }
    /// Sets the moving object.
    void setObject1(Object* value) { object1 = value; }
    /// The object the mover ran into; none in an empty event.
    Object* getObject2() const { return object2; }
    /// Sets the object run into.
    void setObject2(Object* value) { object2 = value; }

private:
    Vector position;
    Object* object1 = nullptr;
    Object* object2 = nullptr;
};

} // namespace vq

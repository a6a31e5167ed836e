#pragma once

#include "engine/core/Vector.hpp"
#include "engine/events/Event.hpp"

namespace vq {

class Object;

inline constexpr const char* collisionEvent = "vq::collision";

// object1 is the mover, object2 the object it ran into.
class EventCollision : public Event {
public:
    EventCollision() : Event(collisionEvent) {}
    EventCollision(Object* mover, Object* other, const Vector& where)
        : Event(collisionEvent), position(where), object1(mover), object2(other) {}

    const Vector& getPosition() const { return position; }
    void setPosition(const Vector& value) { position = value; }
    Object* getObject1() const { return object1; }
    void setObject1(Object* value) { object1 = value; }
    Object* getObject2() const { return object2; }
    void setObject2(Object* value) { object2 = value; }

private:
    Vector position;
    Object* object1 = nullptr;
    Object* object2 = nullptr;
};

} // namespace vq

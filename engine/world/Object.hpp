#pragma once

#include "engine/core/Box.hpp"
#include "engine/core/Vector.hpp"
#include "engine/events/EventHandler.hpp"
#include "engine/resources/Animation.hpp"

#include <cstdint>
#include <string>

namespace vq {

class Event;
class Sprite;

enum class Solidness : int32_t {
    Solid = 0,      // two Solid objects block each other
    Soft = 1,       // collides but does not block, unless the mover has noSoft set
    Intangible = 2, // takes part in no collision at all
};

// Base of everything in the game world. Created with new, owned by the world manager from
// construction on, and deleted only through WorldManager::markForDelete (or at shut-down).
class Object : public EventHandler {
public:
    static constexpr int32_t maxAltitude = 4;

    Object();
    ~Object() override;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // 1 when the object acted on the event, 0 otherwise.
    int32_t eventHandler(const Event& event) override;
    virtual int32_t draw();

    int64_t getId() const { return id; }
    const std::string& getType() const { return type; }
    void setType(const std::string& value) { type = value; }
    const Vector& getPosition() const { return position; }
    // Moves without any collision check; collisions go through WorldManager::moveObject.
    void setPosition(const Vector& value) { position = value; }
    bool isVisible() const { return visible; }
    void setVisible(bool value) { visible = value; }
    int32_t getAltitude() const { return altitude; }
    // Refuses (-1) altitudes outside 0..4: the world draws only those five layers.
    int32_t setAltitude(int32_t value);
    const Vector& getDirection() const { return direction; }
    void setDirection(const Vector& value) { direction = value; }
    float getSpeed() const { return speed; }
    void setSpeed(float value) { speed = value; }
    Vector getVelocity() const { return direction * speed; }
    Solidness getSolidness() const { return solidness; }
    // Refuses (-1) values outside the three solidness kinds.
    int32_t setSolidness(Solidness value);
    bool getNoSoft() const { return noSoft; }
    void setNoSoft(bool value) { noSoft = value; }
    const Animation& getAnimation() const { return animation; }
    Animation& getAnimation() { return animation; }
    void setAnimation(const Animation& value) { animation = value; }
    const Box& getBox() const { return box; }
    void setBox(const Box& value) { box = value; }
    // The bounding box placed at the object's position.
    Box getWorldBox() const { return box.movedBy(position); }
    bool isViewRelative() const { return viewRelative; }
    void setViewRelative(bool value) { viewRelative = value; }

    // Takes the sprite with this label from the resource manager: fresh animation and a box
    // centred on the position. -1 (nothing changed) when the label is unknown.
    int32_t setSprite(const std::string& label);
    // The bounding box of a sprite centred on its object's position (as its frames are drawn).
    static Box spriteBox(const Sprite& sprite);

private:
    static int64_t nextId();

    int64_t id;
    std::string type = "object";
    Vector position;
    bool visible = true;
    int32_t altitude = 2;
    Vector direction;
    float speed = 0.0f;
    Solidness solidness = Solidness::Soft;
    bool noSoft = false;
    Animation animation;
    Box box;
    bool viewRelative = true;
};

} // namespace vq

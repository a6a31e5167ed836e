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

/// How an object collides when WorldManager::moveObject moves it or another object onto it.
enum class Solidness : int32_t {
    Solid = 0,      ///< Two Solid objects block each other.
    Soft = 1,       ///< Collides but does not block, unless the mover has noSoft set.
    Intangible = 2, ///< Takes part in no collision at all.
};

/// Base of everything in the game world. Created with new, owned by the world manager from
/// construction on, and deleted only through WorldManager::markForDelete (or at shut-down).
///
/// A game object derives from it, subscribes to the events it wants in its constructor
/// (EventManager::subscribe), reacts in eventHandler and may draw itself in draw. An object
/// created while the world manager is stopped is not in the world, and its creator must delete
/// it.
class Object : public EventHandler {
public:
    /// Highest drawing layer; the world draws altitudes 0 to 4, 4 last (on top).
    static constexpr int32_t maxAltitude = 4;

    /// Type "object" at (0, 0), altitude 2, Soft, visible, view-relative, no sprite, a 0 x 0 box
    /// and the next id. Joins the world when the world manager is started.
    Object();
    /// Leaves every event subscription and the world. Only the world deletes an object: a game
    /// calls WorldManager::markForDelete.
    ~Object() override;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Handles one event, telling the kinds apart by Event::getType: 1 when the object acted on
    /// the event, 0 otherwise. The base ignores every event.
    int32_t eventHandler(const Event& event) override;
    /// Draws the object, called once a frame by the world while it is visible: the base draws its
    /// glyph (setGlyph) in its cell, or its animation's current frame centred on its position, or
    /// `<UO>` when it has neither (or no such frame). 0, or the display's result.
    virtual int32_t draw();

    /// Process-wide number, counted from 0 and never reused.
    int64_t getId() const { return id; }
    /// The kind of object, by which WorldManager::objectsByType finds it.
    const std::string& getType() const { return type; }
    /// Sets the kind of object.
    void setType(const std::string& value) { type = value; }
    /// Position in world cells (column, row).
    const Vector& getPosition() const { return position; }
    /// Moves without any collision check; collisions go through WorldManager::moveObject.
    void setPosition(const Vector& value) { position = value; }
    /// Whether the world draws it.
    bool isVisible() const { return visible; }
    /// Shows or hides the object; a hidden one still moves and collides.
    void setVisible(bool value) { visible = value; }
    /// Drawing layer, 0 to 4; higher layers are drawn over lower ones.
    int32_t getAltitude() const { return altitude; }
    /// Refuses (-1) altitudes outside 0..4: the world draws only those five layers.
    int32_t setAltitude(int32_t value);
    /// Direction of its own movement.
    const Vector& getDirection() const { return direction; }
    /// Sets the direction of its own movement.
    void setDirection(const Vector& value) { direction = value; }
    /// Cells per frame along the direction.
    float getSpeed() const { return speed; }
    /// Sets the speed in cells per frame; the world moves the object by speed x direction every
    /// frame, with collisions.
    void setSpeed(float value) { speed = value; }
    /// speed x direction, in cells per frame.
    Vector getVelocity() const { return direction * speed; }
    /// How the object collides.
    Solidness getSolidness() const { return solidness; }
    /// Refuses (-1) values outside the three solidness kinds.
    int32_t setSolidness(Solidness value);
    /// Whether a Soft object blocks this one's moves.
    bool getNoSoft() const { return noSoft; }
    /// When set, a move onto a Soft object is blocked as if it were Solid.
    void setNoSoft(bool value) { noSoft = value; }
    /// The drawing state: sprite, frame index and slowdown count.
    const Animation& getAnimation() const { return animation; }
    /// The drawing state, to change the frame or freeze it.
    Animation& getAnimation() { return animation; }
    /// Replaces the drawing state.
    void setAnimation(const Animation& value) { animation = value; }
    /// Bounding box relative to the position: a 0 x 0 box at (0, 0) until a sprite is set.
    const Box& getBox() const { return box; }
    /// Sets the bounding box, relative to the position.
    void setBox(const Box& value) { box = value; }
    /// The bounding box placed at the object's position.
    Box getWorldBox() const { return box.movedBy(position); }
    /// Whether it is drawn shifted by the camera view; see setViewRelative.
    bool isViewRelative() const { return viewRelative; }
    /// True (the default): the position is in world cells and the object is drawn shifted by
    /// the current camera view, so it moves across the window as the view moves. False: the
    /// position is a window cell and the object stays there, as a status line or score must.
    void setViewRelative(bool value) { viewRelative = value; }

    /// Takes the sprite with this label from the resource manager: fresh animation and a box
    /// centred on the position, as big as the sprite. -1 (nothing changed) when the label is
    /// unknown or the resource manager is stopped.
    int32_t setSprite(const std::string& label);
    /// Gives the object one character in a colour (a vq::Color value) instead of a sprite, with
    /// no sprite file: it is drawn in its cell and collides there as a 1 x 1 sprite would, with a
    /// 1 x 1 box on its cell. Drops the sprite; setSprite drops the glyph again. 0, or -1 (nothing
    /// changed) for a control character (below 32, or 127). A blank draws only the background.
    int32_t setGlyph(char ch, int32_t color);
    /// The glyph's character; 0 when the object has no glyph.
    char getGlyph() const { return glyph; }
    /// The glyph's colour, a vq::Color value.
    int32_t getGlyphColor() const { return glyphColor; }
    /// The bounding box of a sprite centred on its object's position (as its frames are drawn):
    /// corner (-(w / 2), -(h / 2)) in whole cells, size w x h.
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
    char glyph = 0;
    int32_t glyphColor = 0;
};

} // namespace vq

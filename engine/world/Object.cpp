/*
 * Enters each object into the world on construction, withdraws it from events and world on
 * destruction, and keeps its looks and box in step. setSprite and setGlyph each clear the other's
 * state and replace the box, and draw tries the glyph before the animation.
 */
#include "engine/world/Object.hpp"

#include "engine/display/DisplayManager.hpp"
#include "engine/events/EventManager.hpp"
#include "engine/resources/ResourceManager.hpp"
#include "engine/resources/Sprite.hpp"
#include "engine/world/WorldManager.hpp"

#include <atomic>

namespace vq {

int64_t Object::nextId() {
    static std::atomic<int64_t> counter{0};
    return counter++;
}

Object::Object() : id(nextId()) {
    WorldManager::getInstance().addObject(this);
}

Object::~Object() {
    EventManager::getInstance().removeFromAll(this);
    WorldManager::getInstance().removeObject(this);
}

int32_t Object::eventHandler(const Event&) {
    return 0;
}

int32_t Object::draw() {
    if (!visible) {
        return 0;
    }
    if (glyph != 0) {
        return DisplayManager::getInstance().drawChar(position, glyph, glyphColor);
    }
    if (animation.draw(position) == -1) {
        return DisplayManager::getInstance().drawText(position, "<UO>", Justification::Center, -1);
    }
    return 0;
}

int32_t Object::setAltitude(int32_t value) {
    if (value < 0 || value > maxAltitude) {
        return -1;
    }
    altitude = value;
    return 0;
}

int32_t Object::setSolidness(Solidness value) {
    if (value != Solidness::Solid && value != Solidness::Soft && value != Solidness::Intangible) {
        return -1;
    }
    solidness = value;
    return 0;
}

int32_t Object::setSprite(const std::string& label) {
    ResourceManager& resources = ResourceManager::getInstance();
    if (!resources.isStarted()) {
        return -1;
    }
    const Sprite* sprite = resources.getSprite(label);
    if (sprite == nullptr) {
        return -1;
    }
    animation = Animation(sprite);
    box = spriteBox(*sprite);
    // draw tests the glyph first, so one left here would hide the new sprite.
    glyph = 0;
    return 0;
}

int32_t Object::setGlyph(char ch, int32_t color) {
    // Plain char may be signed: byte 0xE9 would then be -23 and fail the test below, while as
    // unsigned it is 233 and passes.
    const auto code = static_cast<unsigned char>(ch);
    if (code < 32 || code == 127) {
        return -1;
    }
    glyph = ch;
    glyphColor = color;
    animation = Animation();
    // Where a 1 x 1 sprite's box lies: its own cell.
    box = Box(Vector(0.0f, 0.0f), 1.0f, 1.0f);
    return 0;
}

Box Object::spriteBox(const Sprite& sprite) {
    const int32_t w = sprite.width;
    const int32_t h = sprite.height;
    // The halves are integer divisions, so the corner falls on a whole cell: a 5 x 2 sprite gets
    // corner (-2, -1) and spans columns -2 to 3.
    return Box(Vector(static_cast<float>(-(w / 2)), static_cast<float>(-(h / 2))),
               static_cast<float>(w), static_cast<float>(h));
}

} // namespace vq

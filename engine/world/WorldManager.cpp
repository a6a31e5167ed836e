#include "engine/world/WorldManager.hpp"

#include "engine/display/CameraManager.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/events/EventCameraOut.hpp"
#include "engine/events/EventCollision.hpp"
#include "engine/events/EventOut.hpp"
#include "engine/world/Object.hpp"

#include <array>
#include <cmath>

namespace vq {

WorldManager::WorldManager() {
    setType("WorldManager");
}

WorldManager& WorldManager::getInstance() {
    static WorldManager instance;
    return instance;
}

int32_t WorldManager::startUp() {
    if (isStarted()) {
        return -1;
    }
    objects.clear();
    deletions.clear();
    marked.clear();
    return Manager::startUp();
}

void WorldManager::shutDown() {
    // Each destructor takes its object out of the list (the last one moves to the front), and
    // objects created by destructors join the list, so this ends only when nothing is left.
    while (!objects.empty()) {
        delete objects.at(0);
    }
    objects.clear();
    deletions.clear();
    marked.clear();
    Manager::shutDown();
}

void WorldManager::addObject(Object* object) {
    if (isStarted()) {
        objects.insert(object);
    }
}

void WorldManager::removeObject(Object* object) {
    if (isStarted()) {
        objects.remove(object);
    }
}

int32_t WorldManager::markForDelete(Object* object) {
    if (!isStarted() || object == nullptr || !marked.insert(object).second) {
        return -1;
    }
    deletions.push_back(object);
    return 0;
}

void WorldManager::update() {
    if (!isStarted()) {
        return;
    }
    deleteMarked();
    moveByVelocities();
}

void WorldManager::deleteMarked() {
    // The size is read afresh because destructors may mark further objects; those go in this
    // same pass. An object leaves the marked set only after its destructor has run, so marking
    // it again from inside that destructor is refused like any repeated mark.
    for (size_t i = 0; i < deletions.size(); ++i) {
        Object* object = deletions[i];
        delete object;
        marked.erase(object);
    }
    deletions.clear();
    marked.clear();
}

void WorldManager::moveByVelocities() {
    // Objects created by collision handlers join the end of the list and move in this pass too.
    for (int32_t j = 0; j < objects.count(); ++j) {
        Object* object = objects.at(j);
        const Vector& position = object->getPosition();
        const Vector& direction = object->getDirection();
        const float speed = object->getSpeed();
        const Vector next(position.x + speed * direction.x, position.y + speed * direction.y);
        if (next != position) {
            moveObject(object, next);
        }
    }
}

void WorldManager::draw() {
    if (!isStarted()) {
        return;
    }
    // Layers are fixed before anything draws, so objects created while drawing wait a frame.
    std::array<std::vector<Object*>, Object::maxAltitude + 1> layers;
    for (Object* object : objects) {
        const int32_t altitude = object->getAltitude();
        if (altitude >= 0 && altitude <= Object::maxAltitude) {
            layers[static_cast<size_t>(altitude)].push_back(object);
        }
    }
    DisplayManager& display = DisplayManager::getInstance();
    for (const std::vector<Object*>& layer : layers) {
        for (Object* object : layer) {
            if (!object->isVisible()) {
                continue;
            }
            if (display.isStarted()) {
                display.setViewRelative(object->isViewRelative());
            }
            object->draw();
        }
    }
}

ObjectCollection WorldManager::collisionsAt(const Object* object, const Vector& where) const {
    ObjectCollection result;
    if (!isStarted() || object == nullptr) {
        return result;
    }
    const Box moverBox = object->getBox().movedBy(where);
    for (Object* other : objects) {
        if (other == object || other->getSolidness() == Solidness::Intangible) {
            continue;
        }
        if (moverBox.overlaps(other->getWorldBox())) {
            result.insert(other);
        }
    }
    return result;
}

bool WorldManager::deliverCollisions(Object* mover, const ObjectCollection& others,
                                     const Vector& where) {
    EventCollision event(mover, nullptr, where);
    bool blocked = false;
    for (Object* other : others) {
        event.setObject2(other);
        mover->eventHandler(event);
        other->eventHandler(event);
        // Solidness is read after the handlers, which may have changed it.
        if (!blocked) {
            const bool bothSolid = mover->getSolidness() == Solidness::Solid &&
                                   other->getSolidness() == Solidness::Solid;
            const bool softRefused = mover->getNoSoft() && other->getSolidness() == Solidness::Soft;
            blocked = bothSolid || softRefused;
        }
    }
    return blocked;
}

void WorldManager::outTests(Object* mover, const Vector& at) {
    if (!mover->getBox().movedBy(at).overlaps(boundary)) {
        mover->eventHandler(EventOut());
    }
    if (!isInView(mover, at)) {
        mover->eventHandler(EventCameraOut());
    }
}

int32_t WorldManager::moveObject(Object* object, const Vector& target) {
    if (!isStarted() || object == nullptr) {
        return -1;
    }
    if (object->getSolidness() != Solidness::Intangible) {
        const Vector start = object->getPosition();
        const Vector delta = target - start;
        const float squared = delta.x * delta.x + delta.y * delta.y;
        const float distance = squared > 0.0f ? std::sqrt(squared) : 0.0f;
        const auto steps = static_cast<int64_t>(distance);
        const Vector unit =
            distance > 0.0f ? Vector(delta.x / distance, delta.y / distance) : delta;

        // Walk one cell at a time so a fast mover cannot jump over an obstacle. The stored
        // position follows the walk only where something was met without blocking.
        Vector current = start;
        for (int64_t k = 1; k <= steps; ++k) {
            const Vector next = current + unit;
            const ObjectCollection met = collisionsAt(object, next);
            if (!met.empty()) {
                if (deliverCollisions(object, met, next)) {
                    if (object->getPosition() != next) {
                        outTests(object, current);
                    }
                    return -1;
                }
                object->setPosition(next);
            }
            current = next;
        }

        const ObjectCollection met = collisionsAt(object, target);
        if (!met.empty() && deliverCollisions(object, met, target)) {
            return -1;
        }
    }

    if (target == object->getPosition()) {
        object->setPosition(target);
        return 0;
    }
    outTests(object, target);
    object->setPosition(target);
    return 0;
}

ObjectCollection WorldManager::objectsByType(const std::string& type) const {
    ObjectCollection result;
    if (!isStarted()) {
        return result;
    }
    for (Object* object : objects) {
        if (object->getType() == type) {
            result.insert(object);
        }
    }
    return result;
}

int32_t WorldManager::countByType(const std::string& type) const {
    if (!isStarted()) {
        return -1;
    }
    int32_t count = 0;
    for (const Object* object : objects) {
        if (object->getType() == type) {
            ++count;
        }
    }
    return count;
}

ObjectCollection WorldManager::allObjects() const {
    return isStarted() ? objects : ObjectCollection();
}

int32_t WorldManager::objectCount() const {
    return isStarted() ? objects.count() : -1;
}

bool WorldManager::isInView(const Object* object, const Vector& at) const {
    const DisplayManager& display = DisplayManager::getInstance();
    const int32_t columns = display.getColumns();
    const int32_t rows = display.getRows();
    // Without a window nothing is in view, whatever the size of the box.
    if (object == nullptr || columns < 0 || rows < 0) {
        return false;
    }
    Box box = object->getBox().movedBy(at);
    if (object->isViewRelative()) {
        if (const std::optional<Vector> offset = CameraManager::getInstance().viewOffset()) {
            box.corner.x -= offset->x;
            box.corner.y -= offset->y;
        }
    }
    return box.corner.x < static_cast<float>(columns) && box.corner.x + box.width > 0.0f &&
           box.corner.y < static_cast<float>(rows) && box.corner.y + box.height > 0.0f;
}

} // namespace vq

/*
 * Keeps the views in a vector in the order they were added, with the current one held as an index
 * into it. Names are resolved by a linear search. While views exist the index must stay below the
 * vector's size, because viewOffset uses it without a bounds check.
 */
#include "engine/display/CameraManager.hpp"

namespace vq {

CameraManager::CameraManager() {
    setType("CameraManager");
}

CameraManager& CameraManager::getInstance() {
    static CameraManager instance;
    return instance;
}

int32_t CameraManager::startUp() {
    if (isStarted()) {
        return -1;
    }
    currentView = 0;
    views.clear();
    return Manager::startUp();
}

void CameraManager::shutDown() {
    currentView = 0;
    views.clear();
    Manager::shutDown();
}

int32_t CameraManager::findView(const std::string& name) const {
    for (size_t i = 0; i < views.size(); ++i) {
        if (views[i].name == name) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t CameraManager::addView(const std::string& name, const Vector& position) {
    if (!isStarted() || findView(name) >= 0) {
        return -1;
    }
    views.push_back(CameraView{position, name});
    return static_cast<int32_t>(views.size()) - 1;
}

int32_t CameraManager::selectView(const std::string& name) {
    const int32_t index = isStarted() ? findView(name) : -1;
    if (index < 0) {
        return -1;
    }
    currentView = index;
    return 0;
}

int32_t CameraManager::setViewPosition(const std::string& name, const Vector& position) {
    const int32_t index = findView(name);
    if (index < 0) {
        return -1;
    }
    views[static_cast<size_t>(index)].position = position;
    return 0;
}

int32_t CameraManager::removeView(const std::string& name) {
    const int32_t index = findView(name);
    if (index < 0) {
        return -1;
    }
    views.erase(views.begin() + index);
    // Erasing moves later views down one, so the index moves with its view: with three views and 2
    // current, removing 0 leaves 1. Removing the current view selects the one that slides into its
    // place, or the one before it if it was last.
    if (index < currentView || currentView >= static_cast<int32_t>(views.size())) {
        currentView = currentView > 0 ? currentView - 1 : 0;
    }
    return 0;
}

std::optional<Vector> CameraManager::viewOffset() const {
    if (!isStarted() || views.empty()) {
        return std::nullopt;
    }
    return views[static_cast<size_t>(currentView)].position;
}

} // namespace vq

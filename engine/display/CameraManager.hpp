#pragma once

#include "engine/core/Manager.hpp"
#include "engine/core/Vector.hpp"

#include <optional>
#include <string>
#include <vector>

namespace vq {

struct CameraView {
    Vector position; // the window's top-left cell, in world cells
    std::string name;
};

// Named camera views. While a view is current, view-relative drawing and the view-out test are
// shifted by its position.
class CameraManager : public Manager {
public:
    static CameraManager& getInstance();

    int32_t startUp() override;
    void shutDown() override;

    // Appends a view and returns its index, or -1 while stopped or when the name is taken.
    int32_t addView(const std::string& name, const Vector& position);
    // Makes the named view current; -1 when there is no such view or the manager is stopped.
    int32_t selectView(const std::string& name);
    // Moves the named view; -1 when there is no such view.
    int32_t setViewPosition(const std::string& name, const Vector& position);
    // Removes a view, keeping the current index inside the list; -1 when there is no such view.
    int32_t removeView(const std::string& name);

    // The current view's position, or none when the manager is stopped or holds no view.
    std::optional<Vector> viewOffset() const;
    int32_t getCurrentView() const { return currentView; }
    int32_t viewCount() const { return static_cast<int32_t>(views.size()); }

private:
    CameraManager();
    int32_t findView(const std::string& name) const;

    int32_t currentView = 0;
    std::vector<CameraView> views;
};

} // namespace vq

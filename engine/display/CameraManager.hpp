#pragma once

#include "engine/core/Manager.hpp"
#include "engine/core/Vector.hpp"

#include <optional>
#include <string>
#include <vector>

namespace vq {

/// One named camera view.
struct CameraView {
    Vector position;  ///< The world cell shown at the window's top-left cell.
    std::string name; ///< The label the view is found by.
};

/// Named camera views. While a view is current, view-relative drawing and the view-out test
/// (EventCameraOut) are shifted by its position: an object at world cell p is drawn at window
/// cell p minus the view's position. With no view, world and window cells are the same. Views are
/// kept until shutDown; the first view added is current until another is selected.
class CameraManager : public Manager {
public:
    /// The one camera manager, created on first use.
    static CameraManager& getInstance();

    [[nodiscard]] int32_t startUp() override;
    void shutDown() override;

    /// Appends a view and returns its index, or -1 while stopped or when the name is taken.
    int32_t addView(const std::string& name, const Vector& position);
    /// Makes the named view current: 0, or -1 when there is no such view or the manager is stopped.
    int32_t selectView(const std::string& name);
    /// Moves the named view to a world cell; 0, or -1 when there is no such view.
    int32_t setViewPosition(const std::string& name, const Vector& position);
    /// Removes a view, keeping the current index inside the list: 0, or -1 when there is no such
    /// view.
    int32_t removeView(const std::string& name);

    /// The current view's position in world cells, or none when the manager is stopped or holds
    /// no view.
    std::optional<Vector> viewOffset() const;
    /// Index of the current view in the order the views were added (0 when there is none).
    int32_t getCurrentView() const { return currentView; }
    /// Number of views held.
    int32_t viewCount() const { return static_cast<int32_t>(views.size()); }

private:
    CameraManager();
    int32_t findView(const std::string& name) const;

    int32_t currentView = 0;
    std::vector<CameraView> views;
};

} // namespace vq

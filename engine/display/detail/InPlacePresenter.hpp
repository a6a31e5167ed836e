#pragma once

#include "engine/display/detail/FramePresenter.hpp"
#include "engine/display/detail/NativeDisplay.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vq::detail {

// Shows a frame by drawing into the window's back buffer only the cells that changed, and
// copying only their pixels to the screen (GLX_MESA_copy_sub_buffer); a repaint copies the whole
// window. That needs the back buffer to hold the frame shown, drawn at the same place in a window
// of the same size. The driver sizes the back buffer to the window only when a frame is swapped
// in, so a window of a new size first gets a whole frame swapped in, and the changed frame after
// it is drawn whole and copied out; from then on the back buffer holds every frame.
class InPlacePresenter : public FramePresenter {
public:
    explicit InPlacePresenter(const NativeDisplay& native) : native(native) {}

    bool show(const FrameToShow& frame) override;
    void forget() override { backHoldsShown = false; }
    // A new window's back buffer holds nothing yet, and no frame was swapped into it.
    void windowOpened();
    // Another way swapped a frame into a window of the size, which leaves the back buffer
    // undefined but sized to the window.
    void frameSwapped(sf::Vector2u windowSize);

private:
    bool backUsableFor(const CanvasPlacement& at, int32_t width, int32_t height) const;
    void drawChanged(const FrameToShow& frame, size_t changed);
    void drawWhole(const FrameToShow& frame);
    void listChangedRects(const ComposedFrame& composed, const CanvasPlacement& at);

    const NativeDisplay& native;
    // Whether the back buffer holds the frame shown, drawn at backAt in a window of backWidth x
    // backHeight.
    bool backHoldsShown = false;
    CanvasPlacement backAt;
    int32_t backWidth = 0;
    int32_t backHeight = 0;
    // The window's size when a frame was last swapped in; -1 before the first.
    int32_t swappedWidth = -1;
    int32_t swappedHeight = -1;
    std::vector<NativeDisplay::PixelRect> copyRects;
    std::vector<size_t> openRects;
    std::vector<size_t> nextOpenRects;
};

} // namespace vq::detail

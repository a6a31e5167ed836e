#include "engine/display/detail/CanvasPlacement.hpp"

#include <algorithm>
#include <cmath>

namespace vq::detail {

float pixelEdge(float canvasCoordinate, float scale) {
    // A pixel belongs to a rectangle when its centre does, the left (top) edge included; so the
    // first pixel of an edge at e is the one whose centre k + 0.5 is not below e.
    return std::ceil(canvasCoordinate * scale - 0.5f);
}

CanvasPlacement placeCanvas(int32_t windowWidth, int32_t windowHeight, int32_t canvasWidth,
                            int32_t canvasHeight) {
    CanvasPlacement placement;
    if (canvasWidth <= 0 || canvasHeight <= 0) {
        return placement;
    }
    const float across = static_cast<float>(windowWidth) / static_cast<float>(canvasWidth);
    const float down = static_cast<float>(windowHeight) / static_cast<float>(canvasHeight);
    placement.scale = std::max(minimumCanvasScale, std::min(across, down));
    placement.width =
        static_cast<int32_t>(pixelEdge(static_cast<float>(canvasWidth), placement.scale));
    placement.height =
        static_cast<int32_t>(pixelEdge(static_cast<float>(canvasHeight), placement.scale));
    // The float division may leave the far edge a pixel beyond the window; the window decides.
    if (placement.width > windowWidth && placement.width - windowWidth <= 1) {
        placement.width = windowWidth;
    }
    if (placement.height > windowHeight && placement.height - windowHeight <= 1) {
        placement.height = windowHeight;
    }
    placement.left = (windowWidth - placement.width) / 2;
    placement.top = (windowHeight - placement.height) / 2;
    return placement;
}

float openingScale(int32_t availableWidth, int32_t availableHeight, int32_t canvasWidth,
                   int32_t canvasHeight) {
    if (canvasWidth <= 0 || canvasHeight <= 0) {
        return 1.0f;
    }
    const int32_t wholeAcross = availableWidth / canvasWidth;
    const int32_t wholeDown = availableHeight / canvasHeight;
    const int32_t whole = std::min(wholeAcross, wholeDown);
    if (whole >= 1) {
        return static_cast<float>(whole);
    }
    const float across = static_cast<float>(availableWidth) / static_cast<float>(canvasWidth);
    const float down = static_cast<float>(availableHeight) / static_cast<float>(canvasHeight);
    return std::max(minimumCanvasScale, std::min(across, down));
}

CanvasPoint canvasPointAt(const CanvasPlacement& placement, int32_t windowX, int32_t windowY) {
    return CanvasPoint{static_cast<float>(windowX - placement.left) / placement.scale,
                       static_cast<float>(windowY - placement.top) / placement.scale};
}

} // namespace vq::detail

#pragma once

#include <cstdint>

namespace vq::detail {

/// Where the fixed-size canvas of the character grid appears in a window of any size: scaled by
/// the same factor across and down, centred, with bars of background around it. Sizes and
/// offsets are whole window pixels.
struct CanvasPlacement {
    float scale = 1.0f; ///< Window pixels per canvas pixel, across and down alike.
    int32_t left = 0;   ///< Window column of the canvas's left edge; negative when cut off.
    int32_t top = 0;    ///< Window row of the canvas's top edge; negative when cut off.
    int32_t width = 0;  ///< The canvas's width as shown, in window pixels.
    int32_t height = 0; ///< The canvas's height as shown, in window pixels.
};

/// The smallest scale the canvas is ever drawn at; a window too small for it shows the canvas's
/// middle, cut off at the window's edges.
constexpr float minimumCanvasScale = 0.125f;

/// The whole window pixel at which a canvas coordinate begins when drawn at the given scale. The
/// pixels from one edge up to the next belong to one cell, so neighbours neither gap nor overlap,
/// and at scale 1 the result covers exactly the pixels whose centres lie beyond the coordinate.
float pixelEdge(float canvasCoordinate, float scale);

/// The largest uniform scale (at least minimumCanvasScale) at which a canvas of the given size
/// in pixels fits a window of the given size in pixels, centred in it. A canvas without a size
/// gives scale 1 and a 0 x 0 placement at (0, 0).
CanvasPlacement placeCanvas(int32_t windowWidth, int32_t windowHeight, int32_t canvasWidth,
                            int32_t canvasHeight);

/// The scale a window opens at for the space the desktop offers, all sizes in pixels: 1 when the
/// canvas fits, else the largest whole multiple that fits, else the largest fraction that fits.
float openingScale(int32_t availableWidth, int32_t availableHeight, int32_t canvasWidth,
                   int32_t canvasHeight);

/// A point on the canvas, in canvas pixels from its top-left corner, not rounded.
struct CanvasPoint {
    float x = 0.0f; ///< Canvas pixels from the left edge.
    float y = 0.0f; ///< Canvas pixels from the top edge.
};
/// The canvas pixel under a window pixel; outside the canvas (over a bar) the result lies outside
/// it too, not clamped.
CanvasPoint canvasPointAt(const CanvasPlacement& placement, int32_t windowX, int32_t windowY);

} // namespace vq::detail

#pragma once

#include <cstdint>

namespace vq {

// Where the fixed-size canvas of the character grid appears in a window of any size: scaled by
// the same factor across and down, centred, with bars of background around it. Sizes and
// offsets are whole window pixels.
struct CanvasPlacement {
    float scale = 1.0f;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The smallest scale the canvas is ever drawn at; a window too small for it shows the canvas's
// middle, cut off at the window's edges.
constexpr float minimumCanvasScale = 0.125f;

// The whole window pixel at which a canvas coordinate begins when drawn at the given scale. The
// pixels from one edge up to the next belong to one cell, so neighbours neither gap nor overlap,
// and at scale 1 the result covers exactly the pixels whose centres lie beyond the coordinate.
float pixelEdge(float canvasCoordinate, float scale);

// The largest uniform scale at which the canvas fits the window, centred in it.
CanvasPlacement placeCanvas(int32_t windowWidth, int32_t windowHeight, int32_t canvasWidth,
                            int32_t canvasHeight);

// The scale a window opens at for the space the desktop offers: 1 when the canvas fits, else
// the largest whole multiple that fits, else the largest fraction that fits.
float openingScale(int32_t availableWidth, int32_t availableHeight, int32_t canvasWidth,
                   int32_t canvasHeight);

// The canvas pixel under a window pixel; outside the canvas (over a bar) the result lies outside
// it too, not clamped.
struct CanvasPoint {
    float x = 0.0f;
    float y = 0.0f;
};
CanvasPoint canvasPointAt(const CanvasPlacement& placement, int32_t windowX, int32_t windowY);

} // namespace vq

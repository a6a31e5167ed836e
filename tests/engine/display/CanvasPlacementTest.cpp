// The canvas's scale and place in windows and on screens of many sizes, and its whole-pixel cell
// edges.
#include "engine/display/detail/CanvasPlacement.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using vq::detail::CanvasPlacement;

constexpr int32_t canvasWidth = 1472;
constexpr int32_t canvasHeight = 960;

struct PlacementCase {
    int32_t windowWidth;
    int32_t windowHeight;
    float scale;
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
};

TEST(CanvasPlacementTest, CanvasIsScaledEvenlyAndCentredWithBars) {
    const PlacementCase cases[] = {
        {1472, 960, 1.0f, 0, 0, 1472, 960},
        {1104, 720, 0.75f, 0, 0, 1104, 720},
        {2944, 1920, 2.0f, 0, 0, 2944, 1920},
        // Too wide: bars left and right, the owl keeps its proportions.
        {1800, 600, 0.625f, 440, 0, 920, 600},
        // Too tall: bars above and below.
        {1472, 1500, 1.0f, 0, 270, 1472, 960},
        {1920, 1080, 1.125f, 132, 0, 1656, 1080},
        {3840, 2160, 2.25f, 264, 0, 3312, 2160},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.windowWidth) + " x " + std::to_string(c.windowHeight));
        const CanvasPlacement placed =
            vq::detail::placeCanvas(c.windowWidth, c.windowHeight, canvasWidth, canvasHeight);
        EXPECT_FLOAT_EQ(placed.scale, c.scale);
        EXPECT_EQ(placed.left, c.left);
        EXPECT_EQ(placed.top, c.top);
        EXPECT_EQ(placed.width, c.width);
        EXPECT_EQ(placed.height, c.height);
    }
}

TEST(CanvasPlacementTest, OddWindowSizesNeverStretchOrOverflow) {
    // From the smallest window the smallest scale fits (184 x 120) upwards.
    for (int32_t width = 184; width <= 4000; width += 37) {
        for (int32_t height = 120; height <= 2500; height += 41) {
            const CanvasPlacement placed =
                vq::detail::placeCanvas(width, height, canvasWidth, canvasHeight);
            ASSERT_LE(placed.width, width) << width << " x " << height;
            ASSERT_LE(placed.height, height) << width << " x " << height;
            ASSERT_GE(placed.left, 0);
            ASSERT_GE(placed.top, 0);
            // One side fills the window to within a pixel, and both follow the one scale.
            ASSERT_TRUE(width - placed.width <= 1 || height - placed.height <= 1)
                << width << " x " << height;
            ASSERT_NEAR(placed.width, canvasWidth * placed.scale, 1.0f);
            ASSERT_NEAR(placed.height, canvasHeight * placed.scale, 1.0f);
        }
    }
}

TEST(CanvasPlacementTest, TinyOrEmptyWindowKeepsAUsableScale) {
    const CanvasPlacement placed = vq::detail::placeCanvas(0, 0, canvasWidth, canvasHeight);
    EXPECT_FLOAT_EQ(placed.scale, vq::detail::minimumCanvasScale);
    EXPECT_GT(placed.width, 0);
    EXPECT_GT(placed.height, 0);
}

TEST(CanvasPlacementTest, OpeningScaleIsOneThenWholeMultiplesThenTheFractionThatFits) {
    const struct {
        int32_t width;
        int32_t height;
        float scale;
    } cases[] = {
        {1904, 1032, 1.0f},  // 1920 x 1080 less its margins: as before
        {1472, 960, 1.0f},   // exactly fits
        {3824, 2112, 2.0f},  // 3840 x 2160
        {4416, 2880, 3.0f},  // three times in both directions
        {4400, 2880, 2.0f},  // not quite three times across
        {2900, 5000, 1.0f},  // twice is too wide
        {1350, 720, 0.75f},  // 1366 x 768
        {1920, 600, 0.625f}, // too low
        {1000, 2000, 1000.0f / 1472.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_FLOAT_EQ(vq::detail::openingScale(c.width, c.height, canvasWidth, canvasHeight),
                        c.scale);
    }
}

TEST(CanvasPlacementTest, CellEdgesAreWholePixelsThatTileTheCanvas) {
    for (const float scale : {0.75f, 1.0f, 1.125f, 1.5f, 2.0f, 0.6897f}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        float previous = vq::detail::pixelEdge(0.0f, scale);
        EXPECT_EQ(previous, 0.0f);
        for (int column = 1; column <= 115; ++column) {
            const float edge = vq::detail::pixelEdge(12.8f * static_cast<float>(column), scale);
            EXPECT_EQ(edge, std::floor(edge));
            // Each cell is as wide as the scale makes it, rounded one way or the other.
            EXPECT_GE(edge - previous, std::floor(12.8f * scale));
            EXPECT_LE(edge - previous, std::ceil(12.8f * scale));
            previous = edge;
        }
        // The last cell ends where the canvas does.
        EXPECT_EQ(previous, vq::detail::pixelEdge(static_cast<float>(canvasWidth), scale));
    }
    // At scale 1 an edge takes exactly the pixels whose centres lie beyond it.
    EXPECT_EQ(vq::detail::pixelEdge(12.8f, 1.0f), 13.0f);
    EXPECT_EQ(vq::detail::pixelEdge(12.4f, 1.0f), 12.0f);
    EXPECT_EQ(vq::detail::pixelEdge(12.5f, 1.0f), 12.0f);
    EXPECT_EQ(vq::detail::pixelEdge(12.6f, 1.0f), 13.0f);
}

TEST(CanvasPlacementTest, WindowPixelsMapBackToCanvasPixelsThroughScaleAndBars) {
    for (const PlacementCase& c :
         {PlacementCase{1104, 720, 0.75f, 0, 0, 0, 0}, PlacementCase{2944, 1920, 2.0f, 0, 0, 0, 0},
          PlacementCase{1800, 600, 0.625f, 440, 0, 0, 0},
          PlacementCase{1472, 1500, 1.0f, 0, 270, 0, 0}}) {
        const CanvasPlacement placed =
            vq::detail::placeCanvas(c.windowWidth, c.windowHeight, canvasWidth, canvasHeight);
        const auto x = static_cast<int32_t>(std::lround(c.left + 64 * c.scale));
        const auto y = static_cast<int32_t>(std::lround(c.top + 48 * c.scale));
        const vq::detail::CanvasPoint point = vq::detail::canvasPointAt(placed, x, y);
        EXPECT_FLOAT_EQ(point.x, 64.0f);
        EXPECT_FLOAT_EQ(point.y, 48.0f);
    }
    // Over a bar: outside the canvas, not clamped to its edge.
    const CanvasPlacement wide = vq::detail::placeCanvas(1800, 600, canvasWidth, canvasHeight);
    EXPECT_FLOAT_EQ(vq::detail::canvasPointAt(wide, 40, 0).x, -640.0f);
    EXPECT_FLOAT_EQ(vq::detail::canvasPointAt(wide, 1799, 599).x, 1359.0f / 0.625f);
}

} // namespace

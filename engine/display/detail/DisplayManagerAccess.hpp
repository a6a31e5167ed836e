#pragma once

#include "engine/display/Color.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/display/WindowEvent.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace sf {
class RenderWindow;
} // namespace sf

namespace vq::detail {

// A composed vertex in the engine's own types: pixels of the canvas as shown (1472 x 960 times the
// window's scale, from the canvas's top-left corner), colour, glyph-texture pixels.
struct ComposedVertex {
    float x = 0.0f;
    float y = 0.0f;
    Rgba color;
    float u = 0.0f;
    float v = 0.0f;
};

// The display manager's insides, for tests and benchmarks only: what a frame composed, what the
// window shows, and the knobs that make its frame shortcuts testable. A game never needs them.
struct DisplayManagerAccess {
    // The window itself; none while stopped.
    static sf::RenderWindow* window(const DisplayManager& display);

    // Number of vertices composed for the current frame (12 per glyph, 6 per blank cell).
    static size_t vertexCount(const DisplayManager& display);
    // One composed vertex, in the order appended; a default vertex when index is not below
    // vertexCount().
    static ComposedVertex vertexAt(const DisplayManager& display, size_t index);
    // Drops the composed frame without showing it (for measuring composition on its own).
    static void discardFrame(DisplayManager& display);
    // The glyphs' size in pixels as rasterised for the present scale; 0 while stopped.
    static int32_t characterSize(const DisplayManager& display);

    // Frames drawn on the window and frames left on it unchanged since start-up.
    static int64_t redrawCount(const DisplayManager& display);
    static int64_t reusedFrameCount(const DisplayManager& display);
    // The shortcuts (keeping an unchanged frame, drawing only the cells that changed into the
    // kept picture of the canvas, leaving out background rectangles that would only cover
    // background) are on by default. Off, every frame is drawn whole as composed straight onto
    // the window: the picture the shortcuts must reproduce (within 1/255 per channel, as drawing
    // through the kept picture rounds its blending differently).
    static void setFrameShortcuts(DisplayManager& display, bool enabled);
    // With the shortcuts on, a window whose driver can copy parts of its back buffer to the
    // screen has its frames drawn in place: only the changed cells into the back buffer, which
    // is never swapped, and only their pixels copied out. Off, such a window goes through the
    // kept picture as any other. Whether frames are drawn in place at present.
    static void setDrawInPlace(DisplayManager& display, bool allowed);
    static bool drawsInPlace(const DisplayManager& display);
    // The clock, in nanoseconds, that decides when an unchanged frame is drawn again anyway;
    // tests step it by hand. Null sets the steady clock back.
    using ClockSource = int64_t (*)();
    static void setClockSource(DisplayManager& display, ClockSource source);
    // What the window shows, row by row from its top-left pixel; empty while stopped or when the
    // window system cannot say.
    static std::vector<Rgba> readShownPixels(const DisplayManager& display);

    // The window's event queue and key repeat, which otherwise only the input manager reaches:
    // the oldest pending event (none when the queue is empty or the display is stopped), and
    // whether a held key keeps sending presses.
    static std::optional<WindowEvent> pollEvent(DisplayManager& display);
    static void setKeyRepeat(DisplayManager& display, bool enabled);
};

} // namespace vq::detail

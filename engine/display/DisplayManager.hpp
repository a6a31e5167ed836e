#pragma once

#include "engine/core/Manager.hpp"
#include "engine/core/Vector.hpp"
#include "engine/display/Color.hpp"
#include "engine/display/WindowEvent.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// A composed vertex in the engine's own types: pixels of the canvas as shown (1472 x 960 times the
// window's scale, from the canvas's top-left corner), colour, glyph-texture pixels.
struct ComposedVertex {
    float x = 0.0f;
    float y = 0.0f;
    Rgba color;
    float u = 0.0f;
    float v = 0.0f;
};

// The program's one window, used as a grid of 115 x 30 character cells on a canvas of 1472 x 960
// pixels. The window may have any size: the canvas is scaled by the same factor across and down
// to fit it, centred, with bars of background around it, and its glyphs are rasterised at the
// size shown. Characters are only appended to one vertex array while a frame is composed;
// swapBuffers draws the cells that changed into a kept picture of the canvas in one call and
// shows that picture. A frame composed exactly like the one on screen is not drawn again: the
// window keeps showing it, except after the window was uncovered, resized, mapped or focused,
// and once a second.
class DisplayManager : public Manager {
public:
    static constexpr int32_t windowWidthPixels = 1472;
    static constexpr int32_t windowHeightPixels = 960;
    static constexpr int32_t windowColumns = 115;
    static constexpr int32_t windowRows = 30;
    static constexpr const char* windowTitle = "velquon";
    static constexpr const char* defaultFontFile = "vq-font.ttf";

    static DisplayManager& getInstance();
    ~DisplayManager() override;

    int32_t startUp() override;
    void shutDown() override;

    int32_t drawChar(const Vector& position, char ch, int32_t color);
    int32_t drawText(const Vector& position, const std::string& text, Justification justification,
                     int32_t color);
    int32_t swapBuffers();

    int32_t getColumns() const;
    int32_t getRows() const;
    float charWidth() const;
    float charHeight() const;

    void setCustomColor(uint32_t value);
    uint32_t getCustomColor() const { return customColorValue; }
    void setViewRelative(bool flag) { viewRelative = flag; }
    bool getViewRelative() const { return viewRelative; }

    // Borderless over the whole screen (on the desktop's current video mode) instead of a
    // window. Before startUp, how the window opens; while started, the switch happens at the
    // next swapBuffers. A press of F11 in the window asks for the other one.
    void setFullScreen(bool enabled) { fullScreenWanted = enabled; }
    bool isFullScreen() const { return isStarted() ? fullScreen : fullScreenWanted; }
    // The canvas's scale in the window (1 when the window is 1472 x 960); 1 while stopped.
    float getScale() const;
    // The cell position under a pixel of the window (a mouse position), through the scale and
    // the bars around the canvas, not rounded; over a bar it lies outside the grid. While
    // stopped the pixel position itself.
    Vector cellAtWindowPixel(int32_t x, int32_t y) const;

    // The font file opened by the next startUp; lets tests exercise a missing font.
    void setFontFile(const std::string& path) { fontFileOverride = path; }

    // Number of vertices composed for the current frame (12 per glyph, 6 per blank cell).
    size_t vertexCount() const;
    // One composed vertex, in the order appended; index must be below vertexCount().
    ComposedVertex vertexAt(size_t index) const;
    // Drops the composed frame without showing it (for measuring composition on its own).
    void discardFrame();
    int32_t getCharacterSize() const { return characterSize; }

    // Frames drawn on the window and frames left on it unchanged since start-up.
    int64_t getRedrawCount() const { return redrawCount; }
    int64_t getReusedFrameCount() const { return reusedFrameCount; }
    // The shortcuts (keeping an unchanged frame, drawing only the cells that changed into the
    // kept picture of the canvas, leaving out background rectangles that would only cover
    // background) are on by default. Off, every frame is drawn whole as composed straight onto
    // the window: the picture the shortcuts must reproduce (within 1/255 per channel, as drawing
    // through the kept picture rounds its blending differently).
    void setFrameShortcuts(bool enabled) { frameShortcuts = enabled; }
    // The clock, in nanoseconds, that decides when an unchanged frame is drawn again anyway;
    // tests step it by hand.
    using ClockSource = int64_t (*)();
    void setClockSource(ClockSource source);
    // What the window shows, row by row from its top-left pixel; empty while stopped or when the
    // window system cannot say.
    std::vector<Rgba> readShownPixels() const;

    // The window's oldest pending event in the engine's terms; none when its queue is empty or
    // the display is stopped. A press of F11 also asks for the switch to or from full screen.
    std::optional<WindowEvent> pollEvent();
    // Whether a key held down keeps sending presses; nothing happens while stopped.
    void setKeyRepeat(bool enabled);

private:
    // The window itself is reached only through the SFML adapter (SfmlAdapter.hpp).
    friend struct DisplayManagerAccess;

    DisplayManager();
    void closeWindow();
    bool openWindowForMode(bool borderless);
    void switchFullScreen();
    void followWindowSize();

    struct Impl;
    std::unique_ptr<Impl> impl;

    int32_t widthPixels = 0;
    int32_t heightPixels = 0;
    int32_t columns = 0;
    int32_t rows = 0;
    std::string title;
    std::string fontFile;
    std::string fontFileOverride = defaultFontFile;
    uint32_t customColorValue = 0;
    Rgba customColor{0, 0, 0, 255};
    Rgba backgroundColor{0, 0, 0, 255};
    bool viewRelative = true;
    int32_t characterSize = 0;
    bool frameShortcuts = true;
    bool fullScreen = false;
    bool fullScreenWanted = false;
    bool keyRepeat = true;
    ClockSource clock;
    int64_t redrawCount = 0;
    int64_t reusedFrameCount = 0;
    // widthPixels / columns and heightPixels / rows, kept while started so drawing need not
    // divide; the cell sizes on the canvas are these times the scale.
    float cellWidth = 1.0f;
    float cellHeight = 1.0f;
};

} // namespace vq

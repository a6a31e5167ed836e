#pragma once

#include "engine/core/Manager.hpp"
#include "engine/core/Vector.hpp"
#include "engine/display/Color.hpp"
#include "engine/display/WindowEvent.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vq {

namespace detail {
struct DisplayManagerAccess;
} // namespace detail

/// The program's one window, used as a grid of 115 x 30 character cells on a canvas of 1472 x
/// 960 pixels. The window may have any size: the canvas is scaled by the same factor across and
/// down to fit it, centred, with bars of background around it, and its glyphs are rasterised at
/// the size shown. Characters drawn during a frame are collected and shown together by
/// swapBuffers, which the game loop calls once a frame; a game only draws. A frame composed
/// exactly like the one on screen is not drawn again: the window keeps showing it, except after
/// the window was uncovered, resized, mapped or focused, and once a second.
class DisplayManager : public Manager {
public:
    /// Canvas width in pixels at scale 1.
    static constexpr int32_t windowWidthPixels = 1472;
    /// Canvas height in pixels at scale 1.
    static constexpr int32_t windowHeightPixels = 960;
    /// Cells across the window.
    static constexpr int32_t windowColumns = 115;
    /// Cells down the window.
    static constexpr int32_t windowRows = 30;
    /// The window's title.
    static constexpr const char* windowTitle = "velquon";
    /// The font startUp opens unless setFontFile names another, found from the working folder.
    static constexpr const char* defaultFontFile = "vq-font.ttf";

    /// The one display manager, created on first use.
    static DisplayManager& getInstance();
    /// Closes the window if it is still open.
    ~DisplayManager() override;

    /// Opens the window (or full screen, see setFullScreen) and its font. 0 when started (also
    /// when the window is already open); -1 when no window system can be reached, the window
    /// cannot open or the font cannot be read, with the reason in getFailureReason.
    [[nodiscard]] int32_t startUp() override;
    /// Closes the window and forgets the frame; view-relative drawing is on again at the next
    /// startUp.
    void shutDown() override;

    /// Draws a character in a cell of the coming frame, in a Color value (others draw in
    /// fallbackRgba), over a cell-sized rectangle of background. The position is in cells and may
    /// be fractional; while view-relative drawing is on (the default) it is a world cell and is
    /// shifted by the current camera view. Blank characters draw only the background. 0, also
    /// when the cell lies outside the window; -1 while stopped.
    int32_t drawChar(const Vector& position, char ch, int32_t color);
    /// Draws a text from a cell, one character per cell as drawChar does; a line feed starts the
    /// next row at the same column. Each line is placed by the justification. The last drawChar's
    /// result: 0, or -1 while stopped.
    int32_t drawText(const Vector& position, const std::string& text, Justification justification,
                     int32_t color);
    /// Shows the frame drawn since the last call and starts a new, empty one; the game loop calls
    /// it once a frame. 0, or -1 while stopped.
    int32_t swapBuffers();
    /// A hash of what the last shown frame drew: each character's cell, character and colour, in
    /// drawing order. Equal drawings give equal hashes on every platform, so a replayed run can
    /// be checked against its record. Kept after a stop.
    uint64_t getFrameHash() const { return shownHash; }

    /// Cells across the window (115); -1 while stopped.
    int32_t getColumns() const;
    /// Cells down the window (30); -1 while stopped.
    int32_t getRows() const;
    /// A cell's width in canvas pixels at scale 1 (1472 / 115); 1 while stopped.
    float charWidth() const;
    /// A cell's height in canvas pixels at scale 1 (960 / 30); 1 while stopped.
    float charHeight() const;

    /// Sets the colour that Custom draws in, as 0xRRGGBBAA. Sprites with a colour of their own
    /// set it while they are drawn.
    void setCustomColor(uint32_t value);
    /// The colour that Custom draws in, as 0xRRGGBBAA.
    uint32_t getCustomColor() const { return customColorValue; }
    /// Whether drawChar shifts positions by the camera view: true for world cells, false for
    /// window cells. Objects set it for their own drawing (Object::setViewRelative).
    void setViewRelative(bool flag) { viewRelative = flag; }
    /// Whether drawChar shifts positions by the camera view.
    bool getViewRelative() const { return viewRelative; }

    /// Borderless over the whole screen (on the desktop's current video mode) instead of a
    /// window. Before startUp, how the window opens; while started, the switch happens at the
    /// next swapBuffers. A press of F11 in the window asks for the other one.
    void setFullScreen(bool enabled) { fullScreenWanted = enabled; }
    /// Whether the display is (while started) or will open (while stopped) full screen.
    bool isFullScreen() const { return isStarted() ? fullScreen : fullScreenWanted; }
    /// The canvas's scale in the window (1 when the window is 1472 x 960); 1 while stopped.
    float getScale() const;
    /// The cell position under a pixel of the window (a mouse position), through the scale and
    /// the bars around the canvas, not rounded; over a bar it lies outside the grid. While
    /// stopped the pixel position itself.
    Vector cellAtWindowPixel(int32_t x, int32_t y) const;

    /// The font file opened by the next startUp, instead of defaultFontFile.
    void setFontFile(const std::string& path) { fontFileOverride = path; }

    /// Reads an image file (PNG, BMP, TGA or JPEG, at most maxIconPixels across and down) and
    /// shows it as the window's icon in the taskbar and title bar, now and for every window the
    /// display opens later; it may be called before startUp. 0, or -1 when the file cannot be
    /// read or is too large, leaving the icon as it was.
    [[nodiscard]] int32_t setIcon(const std::string& imageFile);
    /// The largest icon setIcon takes, in pixels across and down.
    static constexpr int32_t maxIconPixels = 512;
    /// The name by which the desktop ties the window to the program's menu entry and groups its
    /// windows (on X11 both parts of WM_CLASS); call it before startUp, as a window manager may
    /// read it only when the window opens. Empty keeps the window library's own choice.
    void setWindowClass(const std::string& name);

private:
    // The input manager reads the window; a game receives input as events instead.
    friend class InputManager;
    // The engine's own tests and benchmarks look inside through it.
    friend struct detail::DisplayManagerAccess;

    /// The window's oldest pending event in the engine's terms; none when its queue is empty or
    /// the display is stopped. A press of F11 also asks for the switch to or from full screen.
    std::optional<WindowEvent> pollEvent();
    /// Whether a key held down keeps sending presses; nothing happens while stopped. The input
    /// manager turns it off when it starts.
    void setKeyRepeat(bool enabled);

    DisplayManager();
    void closeWindow();
    bool openWindowForMode(bool borderless);
    void switchFullScreen();
    void followWindowSize();
    // Alike on every platform (DisplayManagerCommon.cpp): the grid and window settings startUp
    // takes and shutDown drops, the cell under a pixel of a window of the given size, and
    // whether an image of the given size may be the icon.
    void takeSettings();
    void dropSettings();
    Vector cellAtPixel(int32_t windowWidth, int32_t windowHeight, int32_t x, int32_t y) const;
    static bool iconFits(const std::string& imageFile, int32_t width, int32_t height);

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
    int64_t (*clock)();
    int64_t redrawCount = 0;
    int64_t reusedFrameCount = 0;
    uint64_t composingHash;
    uint64_t shownHash;
    // widthPixels / columns and heightPixels / rows, kept while started so drawing need not
    // divide; the cell sizes on the canvas are these times the scale.
    float cellWidth = 1.0f;
    float cellHeight = 1.0f;
};

} // namespace vq

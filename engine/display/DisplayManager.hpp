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

// A composed vertex in the engine's own types: window pixels, colour, glyph-texture pixels.
struct ComposedVertex {
    float x = 0.0f;
    float y = 0.0f;
    Rgba color;
    float u = 0.0f;
    float v = 0.0f;
};

// The program's one window, used as a grid of 115 x 30 character cells. Characters are only
// appended to one vertex array while a frame is composed; swapBuffers draws it in one call.
// A frame composed exactly like the one on screen is not drawn again: the window keeps showing
// it, except after the window was uncovered, resized, mapped or focused, and once a second.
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
    // The shortcuts (keeping an unchanged frame, leaving out background rectangles that would
    // only cover background) are on by default. Off, every frame is drawn whole as composed:
    // the picture the shortcuts must reproduce exactly.
    void setFrameShortcuts(bool enabled) { frameShortcuts = enabled; }
    // The clock, in nanoseconds, that decides when an unchanged frame is drawn again anyway;
    // tests step it by hand.
    using ClockSource = int64_t (*)();
    void setClockSource(ClockSource source);
    // What the window shows, row by row from its top-left pixel; empty while stopped or when the
    // window system cannot say.
    std::vector<Rgba> readShownPixels() const;

    // The window's oldest pending event in the engine's terms; none when its queue is empty or
    // the display is stopped.
    std::optional<WindowEvent> pollEvent();
    // Whether a key held down keeps sending presses; nothing happens while stopped.
    void setKeyRepeat(bool enabled);

private:
    // The window itself is reached only through the SFML adapter (SfmlAdapter.hpp).
    friend struct DisplayManagerAccess;

    DisplayManager();
    void closeWindow();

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
    ClockSource clock;
    int64_t redrawCount = 0;
    int64_t reusedFrameCount = 0;
    // widthPixels / columns and heightPixels / rows, kept while started so drawing need not divide.
    float cellWidth = 1.0f;
    float cellHeight = 1.0f;
};

} // namespace vq

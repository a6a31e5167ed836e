#include "engine/display/DisplayManager.hpp"

#include "engine/core/Clock.hpp"
#include "engine/core/LogManager.hpp"
#include "engine/display/detail/CanvasPlacement.hpp"
#include "engine/display/detail/ComposedFrame.hpp"
#include "engine/display/detail/DisplayManagerAccess.hpp"
#include "engine/display/detail/DisplayWindow.hpp"
#include "engine/display/detail/GlyphCache.hpp"
#include "engine/display/detail/GlyphGeometry.hpp"
#include "engine/display/detail/InPlacePresenter.hpp"
#include "engine/display/detail/KeptTexturePresenter.hpp"
#include "engine/display/detail/PackedRgba.hpp"
#include "engine/display/detail/SfmlAdapter.hpp"
#include "engine/display/detail/WholeFramePresenter.hpp"
#include "engine/display/detail/WindowCells.hpp"

#include <SFML/Graphics.hpp>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vq {

using detail::CanvasPlacement;
using detail::DesktopSize;
using detail::FrameToShow;
using detail::GlyphQuad;

namespace {

constexpr size_t backgroundVertices = 6;
constexpr size_t glyphVertices = 6;
// An unchanged frame is still drawn again after this long, whatever the window system says.
constexpr int64_t repaintIntervalNanos = 1'000'000'000;
#if defined(__GLIBC__)
// A software renderer frees about a megabyte at the top of the heap after every frame it draws;
// by default the C library hands that back to the kernel and the next frame faults it in again
// page by page, a quarter of the cost of drawing. Up to this much freed memory at the top of the
// heap is kept instead.
constexpr int keptFreeHeapBytes = 64 * 1024 * 1024;
#endif

// A glyph's left edge moved to a whole pixel, so that its texels meet the pixels one to one: the
// nearest one whose ink (inside the texel of margin on each side) stays in the cell's pixels. A
// narrowed glyph blends its texels anyway and stays where it is.
float wholePixelLeft(float cellLeft, const GlyphQuad& quad, float cellWidthShown) {
    const float left = cellLeft + quad.left;
    const float width = quad.right - quad.left;
    if (width != quad.textureRight - quad.textureLeft) {
        return left;
    }
    // The cell's pixels, as its background covers them (pixelEdge).
    const float cellFirst = std::ceil(cellLeft - 0.5f);
    const float cellEnd = std::ceil(cellLeft + cellWidthShown - 0.5f);
    for (const float whole : {std::round(left), std::floor(left), std::ceil(left)}) {
        if (whole + 1.0f >= cellFirst && whole + width - 1.0f <= cellEnd) {
            return whole;
        }
    }
    return left;
}

sf::Color toSfColor(const Rgba& rgba) {
    return sf::Color(rgba.r, rgba.g, rgba.b, rgba.a);
}

// The whole-pixel edges of `count` cells of the size along one side of the canvas at the scale.
void layEdges(std::vector<int32_t>& edges, int32_t count, float cellSize, float scale) {
    edges.resize(static_cast<size_t>(count) + 1);
    for (int32_t k = 0; k <= count; ++k) {
        edges[static_cast<size_t>(k)] =
            static_cast<int32_t>(detail::pixelEdge(cellSize * static_cast<float>(k), scale));
    }
}

} // namespace

struct DisplayManager::Impl {
    detail::DisplayWindow window;
    detail::GlyphCache glyphs;
    detail::ComposedFrame frame;
    // The ways of showing a frame; present picks one for each frame.
    detail::InPlacePresenter inPlace{window.native()};
    detail::KeptTexturePresenter kept;
    detail::WholeFramePresenter whole;
    // Whether frames may be drawn in place where the driver allows it.
    bool inPlaceAllowed = true;

    // The canvas's scale and size for the window's size when the frame began, with the cells'
    // whole-pixel edges on it (frame.grid). A new window size is taken up when the next frame
    // begins and makes that frame be drawn whatever it holds.
    CanvasPlacement placement;
    bool placementChanged = false;

    // The colours of the Color values Black..Custom and, last, the fallback, ready for the
    // vertices; building an sf::Color per character is a library call.
    static constexpr size_t fallbackSlot = Custom + 1;
    std::array<sf::Color, fallbackSlot + 1> palette{};

    Impl() {
        for (int32_t color = Black; color <= White; ++color) {
            palette[static_cast<size_t>(color)] = toSfColor(rgbaOf(color, Rgba{}));
        }
        palette[Custom] = sf::Color::Black;
        palette[fallbackSlot] = toSfColor(fallbackRgba);
    }

    sf::Color colorOf(int32_t color) const {
        if (color >= Black && color <= Custom) {
            return palette[static_cast<size_t>(color)];
        }
        return palette[fallbackSlot];
    }

    bool drawsInPlace(bool shortcuts) const {
        return shortcuts && window.copiesToFront() && inPlaceAllowed;
    }

    // Shows the composed frame the cheapest way the window allows: drawn in place where the
    // driver copies parts of the back buffer to the screen; otherwise through the kept picture
    // of the canvas, unless that way declines the frame and it is drawn whole.
    void present(const FrameToShow& shown) {
        if (drawsInPlace(shown.shortcuts)) {
            inPlace.show(shown);
            return;
        }
        // A swap leaves the back buffer undefined.
        inPlace.frameSwapped(shown.windowSize);
        const int64_t drawStart = steadyNanos();
        bool throughPicture = false;
        if (shown.shortcuts) {
            throughPicture = kept.show(shown);
        } else {
            forgetCanvas();
        }
        if (!throughPicture) {
            whole.show(shown);
        }
        if (shown.shortcuts && !shown.sameAsShown) {
            kept.measured(throughPicture, steadyNanos() - drawStart);
        }
    }

    // Nothing drawn before stands for the canvas any more.
    void forgetCanvas() {
        kept.forget();
        frame.forgetCellLists();
    }
};

DisplayManager::DisplayManager()
    : impl(std::make_unique<Impl>()), clock(steadyNanos), composingHash(detail::cellHashStart),
      shownHash(detail::cellHashStart) {
    setType("DisplayManager");
}

DisplayManager::~DisplayManager() = default;

void DisplayManager::closeWindow() {
    impl->window.close();
}

// Opens the window for windowed or full-screen showing, replacing any open one only once the
// new one is there.
bool DisplayManager::openWindowForMode(bool borderless) {
    if (!impl->window.open(title, borderless, keyRepeat)) {
        return false;
    }
    // A new window's back buffer holds nothing yet.
    impl->inPlace.windowOpened();
    fullScreen = borderless;
    return true;
}

void DisplayManager::switchFullScreen() {
    const bool wanted = fullScreenWanted;
    if (wanted) {
        // Leaving the window: its size, place and maximised state come back with it.
        impl->window.rememberWindowed();
    }
    if (!openWindowForMode(wanted)) {
        LogManager::getInstance().writeLog("DisplayManager: could not switch %s full screen",
                                           wanted ? "to" : "from");
        fullScreenWanted = fullScreen;
        return;
    }
    LogManager::getInstance().writeLog("DisplayManager: %s", wanted ? "full screen" : "windowed");
    // The new window shows nothing yet, whatever the frame holds.
    impl->window.forgetFollowedSize();
}

// Takes up the window's present size: the canvas's scale, its cells' whole-pixel edges and the
// glyph size shown follow it.
void DisplayManager::followWindowSize() {
    int32_t width = 0;
    int32_t height = 0;
    if (!impl->window.takeNewSize(width, height)) {
        return;
    }
    impl->placementChanged = true;
    const CanvasPlacement placement = detail::placeCanvas(width, height, widthPixels, heightPixels);
    detail::CellGrid& grid = impl->frame.grid;
    const bool rescaled = placement.scale != impl->placement.scale || grid.columnEdges.empty();
    impl->placement = placement;
    if (!rescaled) {
        return;
    }
    const float scale = placement.scale;
    layEdges(grid.columnEdges, columns, cellWidth, scale);
    layEdges(grid.rowEdges, rows, cellHeight, scale);
    // The canvas ends at its last cell's edge, so the cells tile it exactly.
    impl->placement.width = grid.columnEdges.back();
    impl->placement.height = grid.rowEdges.back();
    impl->placement.left = (width - impl->placement.width) / 2;
    impl->placement.top = (height - impl->placement.height) / 2;
    // The glyphs are rasterised at the size they are shown: 25 pixels at scale 1.
    const float unscaledSize = std::trunc(2.0f * std::min(cellWidth, cellHeight));
    impl->glyphs.choose(scale, std::max(1, static_cast<int32_t>(std::lround(unscaledSize * scale))),
                        cellWidth * scale, cellHeight * scale);
    characterSize = impl->glyphs.rasterSize;
    grid.columns = columns;
    grid.rows = rows;
    grid.cellWidth = cellWidth * scale;
    grid.cellHeight = cellHeight * scale;
    impl->forgetCanvas();
}

int32_t DisplayManager::startUp() {
    if (impl->window.isOpen()) {
        return 0;
    }
    takeSettings();
    impl->frame.background = toSfColor(backgroundColor);

#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, keptFreeHeapBytes);
#endif
    // Without a reachable window server SFML aborts the whole process, so ask first.
    std::string reason;
    if (!impl->window.connect(reason)) {
        setFailureReason(reason);
        return -1;
    }
    if (!openWindowForMode(fullScreenWanted)) {
        impl->window.close();
        setFailureReason(fullScreenWanted ? "could not open a full-screen window"
                                          : "could not open the window");
        return -1;
    }

    impl->placement = CanvasPlacement{};
    impl->frame.grid.columnEdges.clear();
    impl->window.forgetFollowedSize();
    impl->kept.allowPicture();
    if (!detail::openFontFile(impl->glyphs.font, fontFile)) {
        closeWindow();
        setFailureReason("could not open the font file \"" + fontFile + "\"");
        return -1;
    }
    // The glyphs chosen for the window's size come from the font.
    followWindowSize();
    impl->frame.forgetShown();
    redrawCount = 0;
    reusedFrameCount = 0;
    return Manager::startUp();
}

void DisplayManager::shutDown() {
    closeWindow();
    impl->frame.release();
    impl->kept.release();
    impl->glyphs.release();
    impl->placement = CanvasPlacement{};
    dropSettings();
    impl->frame.background = toSfColor(backgroundColor);
    Manager::shutDown();
}

int32_t DisplayManager::drawChar(const Vector& position, char ch, int32_t color) {
    if (!isStarted()) {
        return -1;
    }
    if (impl->frame.used == 0) {
        // A frame begins: it is composed for the window's size as it is now.
        followWindowSize();
    }
    const std::optional<Vector> cell = detail::windowCellOf(position, viewRelative, columns, rows);
    if (!cell) {
        return 0;
    }
    composingHash = detail::mixCellHash(composingHash, cell->x, cell->y, ch, color);
    const float x = cell->x;
    const float y = cell->y;
    const float scale = impl->placement.scale;
    const float w = cellWidth * scale;
    const float h = cellHeight * scale;
    const float cellLeft = w * x;
    const float cellTop = h * y;

    const bool blank = detail::isBlank(ch);
    sf::Vertex* out =
        impl->frame.append(blank ? backgroundVertices : backgroundVertices + glyphVertices);

    // The background covers the cell exactly, its edges on whole pixels so that neighbouring
    // cells share them: every glyph lies inside its own cell, so this hides whatever was drawn
    // in the cell before and nothing of its neighbours. Texel (1, 1) lies in the opaque white
    // square the font keeps at the top-left of its texture, so the rectangle shows in its plain
    // vertex colour.
    detail::writeQuad(out, detail::pixelEdge(cellWidth * x, scale),
                      detail::pixelEdge(cellHeight * y, scale),
                      detail::pixelEdge(cellWidth * (x + 1.0f), scale),
                      detail::pixelEdge(cellHeight * (y + 1.0f), scale), impl->frame.background,
                      1.0f, 1.0f, 1.0f, 1.0f);
    if (blank) {
        return 0;
    }

    // Down, the glyph starts on a whole pixel, so its texel rows meet pixel rows one to one.
    const GlyphQuad& quad = impl->glyphs.glyph(static_cast<unsigned char>(ch), characterSize);
    const float glyphTop = std::round(cellTop + quad.top);
    const float glyphLeft =
        impl->glyphs.whole ? wholePixelLeft(cellLeft, quad, w) : cellLeft + quad.left;
    detail::writeQuad(out + backgroundVertices, glyphLeft, glyphTop,
                      glyphLeft + (quad.right - quad.left), glyphTop + (quad.bottom - quad.top),
                      impl->colorOf(color), quad.textureLeft, quad.textureTop, quad.textureRight,
                      quad.textureBottom);
    return 0;
}

int32_t DisplayManager::swapBuffers() {
    if (!isStarted()) {
        return -1;
    }
    shownHash = composingHash;
    composingHash = detail::cellHashStart;
    const int64_t now = clock();
    // Read every time, so that a request is never left waiting for a later frame.
    bool repaint = impl->window.native().takeRepaintRequest();
    if (fullScreenWanted != fullScreen) {
        switchFullScreen();
    }
    if (impl->frame.used == 0) {
        followWindowSize();
    }
    if (impl->placementChanged) {
        impl->placementChanged = false;
        repaint = true;
    }
    const sf::Vector2u windowSize = impl->window.size();
    if (!impl->window.isFollowed(windowSize)) {
        repaint = true;
    }
    const bool sameAsShown = impl->frame.composedIsShown(characterSize);
    if (frameShortcuts && !repaint && now - impl->frame.lastRedrawNanos() < repaintIntervalNanos &&
        sameAsShown) {
        // The window still shows this very picture.
        impl->frame.used = 0;
        ++reusedFrameCount;
        return 0;
    }
    // The frame was composed for the canvas's present scale; should the window have changed
    // size since, it is centred in the window as it is now and the next frame takes the size up.
    CanvasPlacement shownAt = impl->placement;
    shownAt.left = (static_cast<int32_t>(windowSize.x) - shownAt.width) / 2;
    shownAt.top = (static_cast<int32_t>(windowSize.y) - shownAt.height) / 2;
    const sf::Texture& glyphTexture =
        impl->glyphs.font.getTexture(static_cast<unsigned int>(std::max(characterSize, 1)));
    impl->present(FrameToShow{impl->window.get(), impl->frame, shownAt, windowSize, glyphTexture,
                              sameAsShown, repaint, frameShortcuts});
    impl->frame.frameShown(characterSize, now);
    ++redrawCount;
    return 0;
}

void DisplayManager::setCustomColor(uint32_t value) {
    customColorValue = value;
    customColor = detail::unpackRgba(value);
    impl->palette[Custom] = toSfColor(customColor);
}

std::optional<WindowEvent> DisplayManager::pollEvent() {
    if (!isStarted()) {
        return std::nullopt;
    }
    while (std::optional<WindowEvent> event = detail::pollWindowEvent(impl->window.get())) {
        const bool keyEvent = event->kind == WindowEventKind::KeyPressed ||
                              event->kind == WindowEventKind::KeyReleased;
        if (!keyEvent || event->key != Key::F11) {
            return event;
        }
        // F11 belongs to the window: no screen of the game ever sees it. The switch happens when
        // the frame is shown, not while the window's queue is being read.
        if (event->kind == WindowEventKind::KeyPressed) {
            fullScreenWanted = !fullScreenWanted;
        }
    }
    return std::nullopt;
}

int32_t DisplayManager::setIcon(const std::string& imageFile) {
    auto image = std::make_unique<sf::Image>();
    if (!detail::openImageFile(*image, imageFile)) {
        LogManager::getInstance().writeLog("DisplayManager: cannot read the icon \"%s\"",
                                           imageFile.c_str());
        return -1;
    }
    const DesktopSize size = detail::imageSize(*image);
    if (!iconFits(imageFile, size.width, size.height)) {
        return -1;
    }
    impl->window.setIcon(std::move(image));
    return 0;
}

void DisplayManager::setWindowClass(const std::string& name) {
    impl->window.setWindowClass(name);
}

void DisplayManager::setKeyRepeat(bool enabled) {
    keyRepeat = enabled;
    impl->window.setKeyRepeat(enabled);
}

float DisplayManager::getScale() const {
    return isStarted() ? impl->placement.scale : 1.0f;
}

Vector DisplayManager::cellAtWindowPixel(int32_t x, int32_t y) const {
    if (!isStarted()) {
        return Vector(static_cast<float>(x), static_cast<float>(y));
    }
    // The window as it is now, which may be newer than the frame on screen.
    const sf::Vector2u size = impl->window.size();
    return cellAtPixel(static_cast<int32_t>(size.x), static_cast<int32_t>(size.y), x, y);
}

sf::RenderWindow* detail::DisplayManagerAccess::window(const DisplayManager& display) {
    return display.isStarted() ? display.impl->window.getIfOpen() : nullptr;
}

size_t detail::DisplayManagerAccess::vertexCount(const DisplayManager& display) {
    return display.impl->frame.used;
}

detail::ComposedVertex detail::DisplayManagerAccess::vertexAt(const DisplayManager& display,
                                                              size_t index) {
    ComposedVertex result;
    const ComposedFrame& frame = display.impl->frame;
    if (index >= frame.used) {
        return result;
    }
    const sf::Vertex& vertex = frame.vertices[index];
    result.x = vertex.position.x;
    result.y = vertex.position.y;
    result.color = Rgba{vertex.color.r, vertex.color.g, vertex.color.b, vertex.color.a};
    result.u = vertex.texCoords.x;
    result.v = vertex.texCoords.y;
    return result;
}

void detail::DisplayManagerAccess::discardFrame(DisplayManager& display) {
    display.impl->frame.used = 0;
}

int32_t detail::DisplayManagerAccess::characterSize(const DisplayManager& display) {
    return display.characterSize;
}

int64_t detail::DisplayManagerAccess::redrawCount(const DisplayManager& display) {
    return display.redrawCount;
}

int64_t detail::DisplayManagerAccess::reusedFrameCount(const DisplayManager& display) {
    return display.reusedFrameCount;
}

void detail::DisplayManagerAccess::setFrameShortcuts(DisplayManager& display, bool enabled) {
    display.frameShortcuts = enabled;
}

void detail::DisplayManagerAccess::setDrawInPlace(DisplayManager& display, bool allowed) {
    display.impl->inPlaceAllowed = allowed;
    display.impl->inPlace.forget();
}

bool detail::DisplayManagerAccess::drawsInPlace(const DisplayManager& display) {
    return display.isStarted() && display.impl->drawsInPlace(display.frameShortcuts);
}

void detail::DisplayManagerAccess::setClockSource(DisplayManager& display, ClockSource source) {
    display.clock = source != nullptr ? source : steadyNanos;
}

std::vector<Rgba> detail::DisplayManagerAccess::readShownPixels(const DisplayManager& display) {
    if (!display.isStarted()) {
        return {};
    }
    DisplayWindow& window = display.impl->window;
    const sf::Vector2u size = window.size();
    return window.native().readPixels(nativeHandle(window.get()), static_cast<int32_t>(size.x),
                                      static_cast<int32_t>(size.y));
}

std::optional<WindowEvent> detail::DisplayManagerAccess::pollEvent(DisplayManager& display) {
    return display.pollEvent();
}

void detail::DisplayManagerAccess::setKeyRepeat(DisplayManager& display, bool enabled) {
    display.setKeyRepeat(enabled);
}

} // namespace vq

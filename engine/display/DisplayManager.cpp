#include "engine/display/DisplayManager.hpp"

#include "engine/core/Clock.hpp"
#include "engine/core/LogManager.hpp"
#include "engine/display/CameraManager.hpp"
#include "engine/display/detail/CanvasPlacement.hpp"
#include "engine/display/detail/DisplayManagerAccess.hpp"
#include "engine/display/detail/GlyphGeometry.hpp"
#include "engine/display/detail/NativeDisplay.hpp"
#include "engine/display/detail/OverdrawTrim.hpp"
#include "engine/display/detail/SfmlAdapter.hpp"

#include <SFML/Graphics.hpp>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace vq {

// The display's private helpers are this file's working vocabulary.
using namespace detail;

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
// Room the window leaves on the screen for its title bar and panels when the window manager
// does not say where they are, and for the title bar when it does.
constexpr int32_t marginAcross = 16;
constexpr int32_t marginDown = 48;
constexpr int32_t titleBarAllowance = 32;
// How long a new window waits for the window manager to say how large its frame is.
constexpr int32_t frameWaitMillis = 500;
// Room for one full window of glyphs, so a normal frame never grows the vertex storage.
constexpr size_t initialVertexRoom = static_cast<size_t>(DisplayManager::windowColumns + 1) *
                                     (DisplayManager::windowRows + 1) *
                                     (backgroundVertices + glyphVertices);

// The window as it was before full screen: its own rectangle on the screen, and whether the
// window manager showed it maximised.
struct WindowedState {
    NativeDisplay::PixelRect rect;
    bool maximised = false;
};

// Where a window of the canvas's proportions opens: the largest size whose window and frame fit
// where windows may go, centred there with its frame. In window pixels of the screen, the
// window's own rectangle inside the frame.
NativeDisplay::PixelRect openingRect(const NativeDisplay& native,
                                     const NativeDisplay::FrameExtents& frame) {
    const DesktopSize desktop = desktopSize();
    NativeDisplay::PixelRect room{0, 0, desktop.width, desktop.height};
    int32_t availableWidth = desktop.width - marginAcross;
    int32_t availableHeight = desktop.height - marginDown;
    // Without a work area there is no window manager to frame the window either.
    NativeDisplay::FrameExtents around;
    if (const auto area = native.workArea()) {
        room = *area;
        around = frame;
        availableWidth = area->width - frame.left - frame.right;
        availableHeight = area->height - frame.top - frame.bottom;
    }
    const float scale =
        openingScale(availableWidth, availableHeight, DisplayManager::windowWidthPixels,
                     DisplayManager::windowHeightPixels);
    const auto width = static_cast<int32_t>(
        pixelEdge(static_cast<float>(DisplayManager::windowWidthPixels), scale));
    const auto height = static_cast<int32_t>(
        pixelEdge(static_cast<float>(DisplayManager::windowHeightPixels), scale));
    const int32_t outerWidth = width + around.left + around.right;
    const int32_t outerHeight = height + around.top + around.bottom;
    return NativeDisplay::PixelRect{
        room.left + std::max(0, (room.width - outerWidth) / 2) + around.left,
        room.top + std::max(0, (room.height - outerHeight) / 2) + around.top, width, height};
}

// Moves the open window so that its own rectangle (inside the frame) starts at the given screen
// pixel. Window managers differ in whether a move places the window or its frame there, so the
// place reached is read back and the move corrected once.
void moveWindowTo(sf::RenderWindow& window, const NativeDisplay& native, int32_t left,
                  int32_t top) {
    window.setPosition(sf::Vector2i(left, top));
    const uint64_t handle = nativeHandle(window);
    for (int attempt = 0; attempt < 20; ++attempt) {
        const auto at = native.windowRect(handle);
        if (!at) {
            return;
        }
        if (at->left == left && at->top == top) {
            return;
        }
        // The window manager may still be handling the move: wait for the window to get there
        // or to settle somewhere else.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto settled = native.windowRect(handle);
        if (settled && settled->left == at->left && settled->top == at->top && attempt >= 2) {
            window.setPosition(sf::Vector2i(2 * left - at->left, 2 * top - at->top));
            return;
        }
    }
}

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

// The canvas as placed, in window pixels from its own top-left corner: what a draw list covers.
Area canvasAreaOf(const CanvasPlacement& at) {
    return Area{0.0f, 0.0f, static_cast<float>(at.width), static_cast<float>(at.height)};
}

} // namespace

struct DisplayManager::Impl {
    sf::Font font;
    std::unique_ptr<sf::RenderWindow> window;
    NativeDisplay native;
    std::unique_ptr<sf::Image> icon;
    std::string windowClass;
    // The frame the window manager put around the last window, guessed before the first: a title
    // bar and no borders.
    NativeDisplay::FrameExtents frameGuess{0, 0, titleBarAllowance, 0};
    // The window as it was before full screen, to come back to.
    std::optional<WindowedState> windowedBefore;
    // Storage only ever grows; the first `used` vertices are the frame being composed. Keeping
    // the storage between frames spares a per-vertex initialisation on every append.
    std::vector<sf::Vertex> vertices;
    size_t used = 0;

    // The frame on screen, as composed, and the glyph size it was drawn with. After a redraw
    // the two vertex stores swap places, so neither is ever copied.
    std::vector<sf::Vertex> shown;
    size_t shownUsed = 0;
    int32_t shownSize = -1;
    bool haveShown = false;
    int64_t lastRedrawNanos = 0;

    // The frame as it is drawn with the shortcuts, and for every cell of the window the area in
    // which the glyphs drawn so far may have left something other than background.
    std::vector<sf::Vertex> drawList;
    std::vector<Area> marked;
    std::vector<CellRange> quadCells;

    // Looking a glyph up in the font costs a map search per character; the frame only ever
    // uses one size and 256 code points, so their quads are kept here. A font's glyph
    // rectangles never move once placed (a growing page keeps its old content), so the cache
    // stays valid until the font or the size changes.
    std::array<GlyphQuad, 256> glyphs{};
    std::array<bool, 256> glyphKnown{};
    int32_t glyphSize = -1;
    // The size the font is rasterised at for the present scale, with its baseline this many
    // pixels below a cell's top, and whether the library emboldens it (chooseGlyphs).
    int32_t glyphRasterSize = 1;
    int32_t glyphBaseline = 1;
    bool glyphBold = true;
    // Whether glyphs are drawn texel for pixel, their left edge on a whole pixel.
    bool glyphsWhole = false;
    float glyphCellWidth = 1.0f;
    float glyphCellHeight = 1.0f;

    // The canvas's scale and size for the window's size when the frame began, with the cells'
    // whole-pixel edges on it. A new window size is taken up when the next frame begins and
    // makes that frame be drawn whatever it holds.
    CanvasPlacement placement;
    int32_t windowWidth = -1;
    int32_t windowHeight = -1;
    bool placementChanged = false;
    CellGrid grid;

    // The picture of the canvas that the window shows, and for the frame composed now and the
    // one drawn into the picture last, the composed rectangles over each cell, in drawing order
    // (cell c's are cellQuads[cellStart[c]] up to cellQuads[cellStart[c + 1]]).
    std::unique_ptr<sf::RenderTexture> canvas;
    bool canvasUsable = true;
    bool canvasValid = false;
    bool shownListsValid = false;
    // What showing a changed frame has cost through the canvas's picture (cells updated in it)
    // and drawn straight onto the window, in steady nanoseconds averaged over recent frames; 0
    // until measured.
    bool canvasPartial = false;
    int64_t canvasNanos = 0;
    int64_t directNanos = 0;
    uint32_t changedFrames = 0;
    std::vector<int32_t> cellStart;
    std::vector<int32_t> cellQuads;
    std::vector<int32_t> shownCellStart;
    std::vector<int32_t> shownCellQuads;
    std::vector<int32_t> cellFill;
    std::vector<uint8_t> dirty;
    std::vector<int32_t> dirtyQueue;

    // Whether the driver copies parts of the window's back buffer to the screen, and whether the
    // back buffer holds the frame shown, drawn at backAt in a window of the size it has now.
    // Frames are then drawn in place: only the changed cells, and only their pixels are copied.
    bool frontCopy = false;
    bool frontCopyAllowed = true;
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

    // The colours of the Color values Black..Custom and, last, the fallback, ready for the
    // vertices; building an sf::Color per character is a library call.
    static constexpr size_t fallbackSlot = Custom + 1;
    std::array<sf::Color, fallbackSlot + 1> palette{};
    sf::Color background = sf::Color::Black;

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

    sf::Vertex* append(size_t count) {
        if (used + count > vertices.size()) {
            vertices.resize(std::max({vertices.size() * 2, used + count, initialVertexRoom}));
        }
        sf::Vertex* out = vertices.data() + used;
        used += count;
        return out;
    }

    const GlyphQuad& glyph(unsigned char ch, int32_t size) {
        if (size != glyphSize) {
            forgetGlyphs();
            glyphSize = size;
        }
        if (!glyphKnown[ch]) {
            glyphs[ch] =
                glyphsWhole ? wholeGlyphQuad(ch, size)
                            : glyphQuad(fontGlyph(font, ch, static_cast<uint32_t>(size), glyphBold),
                                        glyphBaseline, glyphCellWidth, glyphCellHeight);
            glyphKnown[ch] = true;
        }
        return glyphs[ch];
    }

    // How the glyphs are rasterised for cells of the given size in pixels as shown, where the
    // canvas's own glyph size (25 at scale 1) becomes `nominal`. From scale 1 up the glyphs are
    // emboldened at that size and narrowed to the cell. Below it a narrowed glyph's strokes run
    // together ("m" turns into a block), so the font is rasterised in its own weight, on the
    // same baseline, at the largest size that fits the cell unnarrowed and whose crowded letters
    // keep their strokes apart (the hinting of some sizes joins them); its glyphs are then drawn
    // on whole pixels.
    void chooseGlyphs(float scale, int32_t nominal, float cellWidthShown) {
        forgetGlyphs();
        glyphBaseline = nominal;
        glyphBold = scale >= 1.0f;
        glyphsWhole = !glyphBold;
        glyphRasterSize = nominal;
        if (glyphBold) {
            return;
        }
        for (int32_t size = nominal; size >= 1; --size) {
            if (fitsUnnarrowed(size, cellWidthShown) && keepsStrokesApart(size)) {
                glyphRasterSize = size;
                return;
            }
        }
        // A cell too small for any clean raster: the largest that fits at all.
        for (glyphRasterSize = nominal;
             glyphRasterSize > 1 && !fitsUnnarrowed(glyphRasterSize, cellWidthShown);
             --glyphRasterSize) {
        }
    }

    // A glyph drawn texel for pixel blends nothing around its ink, so it needs no half texel of
    // room on either side: only its ink must fit the cell. Laid out for a cell half a pixel wider
    // on each side, then moved back by that half.
    // A glyph too wide even for that is narrowed as usual, with room for its blended edges.
    GlyphQuad wholeGlyphQuad(unsigned char ch, int32_t size) const {
        const GlyphMetrics metrics = fontGlyph(font, ch, static_cast<uint32_t>(size), false);
        GlyphQuad quad = glyphQuad(metrics, glyphBaseline, glyphCellWidth + 1.0f, glyphCellHeight);
        if (quad.right - quad.left != quad.textureRight - quad.textureLeft) {
            return glyphQuad(metrics, glyphBaseline, glyphCellWidth, glyphCellHeight);
        }
        quad.left -= 0.5f;
        quad.right -= 0.5f;
        return quad;
    }

    // Whether the font's own weight at the size fits a cell of the width unnarrowed (its advance
    // with the pixel of margin on each side that a glyph's rectangle keeps), and whether the
    // letters whose strokes lie closest keep them apart in its raster.
    bool fitsUnnarrowed(int32_t size, float cellWidthShown) const {
        const auto rasterSize = static_cast<uint32_t>(size);
        return fontGlyph(font, 'M', rasterSize, false).advance + 1.0f <= cellWidthShown;
    }
    bool keepsStrokesApart(int32_t size) const {
        struct Crowded {
            char ch;
            int32_t strokes;
        };
        for (const Crowded letter : {Crowded{'m', 3}, Crowded{'w', 3}, Crowded{'M', 2},
                                     Crowded{'W', 3}, Crowded{'@', 3}, Crowded{'#', 2}}) {
            const GlyphCoverage coverage = glyphCoverage(font, static_cast<uint32_t>(letter.ch),
                                                         static_cast<uint32_t>(size), false);
            if (strokesApart(coverage) < letter.strokes) {
                return false;
            }
        }
        return true;
    }

    void forgetGlyphs() {
        glyphKnown.fill(false);
        glyphSize = -1;
    }

    bool composedIsShown(int32_t size) const {
        if (!haveShown || used != shownUsed || size != shownSize) {
            return false;
        }
        return used == 0 ||
               std::memcmp(vertices.data(), shown.data(), used * sizeof(sf::Vertex)) == 0;
    }

    void frameShown(int32_t size, int64_t now) {
        std::swap(vertices, shown);
        shownUsed = used;
        shownSize = size;
        haveShown = true;
        lastRedrawNanos = now;
        used = 0;
    }

    void forgetShown() {
        shown.clear();
        shown.shrink_to_fit();
        shownUsed = 0;
        shownSize = -1;
        haveShown = false;
    }

    // The composed frame with the same picture for fewer pixels (trimOverdraw); with
    // onlyChanged, only what brings a picture of the frame before to this one.
    void buildDrawList(const Area& canvasArea, bool onlyChanged) {
        const ChangedCells changed{quadCells, dirty};
        trimOverdraw(grid, vertices.data(), used, canvasArea, background,
                     onlyChanged ? &changed : nullptr, marked, drawList);
    }

    // For every composed rectangle the cells it paints pixels of, and for every cell the
    // rectangles over it in drawing order.
    void listCells() {
        const size_t quads = used / quadVertices;
        const size_t cells = grid.cellCount();
        quadCells.resize(quads);
        cellStart.assign(cells + 1, 0);
        for (size_t q = 0; q < quads; ++q) {
            const sf::Vertex* quad = vertices.data() + q * quadVertices;
            quadCells[q] = grid.cellsOfQuad(quad);
            grid.forCellsOf(quadCells[q], [&](size_t cell) { ++cellStart[cell + 1]; });
        }
        for (size_t cell = 1; cell <= cells; ++cell) {
            cellStart[cell] += cellStart[cell - 1];
        }
        cellQuads.resize(static_cast<size_t>(cellStart[cells]));
        cellFill.assign(cellStart.begin(), cellStart.end() - 1);
        for (size_t q = 0; q < quads; ++q) {
            grid.forCellsOf(quadCells[q], [&](size_t cell) {
                cellQuads[static_cast<size_t>(cellFill[cell]++)] = static_cast<int32_t>(q);
            });
        }
    }

    // Whether a cell is covered by the same rectangles, in the same order, as in the frame the
    // canvas shows.
    bool cellUnchanged(size_t cell) const {
        const auto begin = static_cast<size_t>(cellStart[cell]);
        const auto end = static_cast<size_t>(cellStart[cell + 1]);
        const auto shownBegin = static_cast<size_t>(shownCellStart[cell]);
        const auto shownEnd = static_cast<size_t>(shownCellStart[cell + 1]);
        if (end - begin != shownEnd - shownBegin) {
            return false;
        }
        for (size_t k = 0; k < end - begin; ++k) {
            const sf::Vertex* now =
                vertices.data() + static_cast<size_t>(cellQuads[begin + k]) * quadVertices;
            const sf::Vertex* before =
                shown.data() + static_cast<size_t>(shownCellQuads[shownBegin + k]) * quadVertices;
            if (std::memcmp(now, before, quadVertices * sizeof(sf::Vertex)) != 0) {
                return false;
            }
        }
        return true;
    }

    // Marks the cells to draw again: those that changed, and every cell a rectangle over one of
    // them reaches, since that rectangle is drawn again whole. Returns how many there are.
    size_t findChangedCells() {
        const size_t cells = grid.cellCount();
        dirty.assign(cells, 0);
        dirtyQueue.clear();
        for (size_t cell = 0; cell < cells; ++cell) {
            if (!cellUnchanged(cell)) {
                dirty[cell] = 1;
                dirtyQueue.push_back(static_cast<int32_t>(cell));
            }
        }
        size_t count = dirtyQueue.size();
        while (!dirtyQueue.empty()) {
            const auto cell = static_cast<size_t>(dirtyQueue.back());
            dirtyQueue.pop_back();
            for (auto k = static_cast<size_t>(cellStart[cell]);
                 k < static_cast<size_t>(cellStart[cell + 1]); ++k) {
                grid.forCellsOf(quadCells[static_cast<size_t>(cellQuads[k])], [&](size_t reached) {
                    if (dirty[reached] == 0) {
                        dirty[reached] = 1;
                        dirtyQueue.push_back(static_cast<int32_t>(reached));
                        ++count;
                    }
                });
            }
        }
        return count;
    }

    // Lists the composed frame's rectangles per cell and, with `compare` and the lists of the
    // frame shown at hand, marks the cells that changed; the lists then stand for the frame
    // shown. How many cells are to be drawn again: every cell when not compared.
    size_t takeUpCellLists(bool compare) {
        listCells();
        const size_t changed = compare && shownListsValid ? findChangedCells() : grid.cellCount();
        std::swap(cellStart, shownCellStart);
        std::swap(cellQuads, shownCellQuads);
        shownListsValid = true;
        return changed;
    }

    // Brings the canvas's picture to the composed frame by drawing the cells that changed since
    // the frame before (all of them when the picture does not hold that frame). False when the
    // frame is better drawn straight onto the window: when most cells changed, copying the
    // picture onto the window as well would cost more than it saves, and when there can be no
    // picture at all. The picture is then out of date until a frame changes few cells again.
    bool updateCanvas(bool sameAsShown, const sf::Texture& glyphTexture) {
        if (!canvasUsable) {
            return false;
        }
        if (sameAsShown) {
            return canvasValid;
        }
        const size_t cells = grid.cellCount();
        const size_t changed = takeUpCellLists(true);
        if (2 * changed > cells || !canvasChosen()) {
            canvasValid = false;
            return false;
        }
        if (!canvas) {
            canvas = std::make_unique<sf::RenderTexture>();
        }
        const sf::Vector2u size = canvas->getSize();
        if (static_cast<int32_t>(size.x) != placement.width ||
            static_cast<int32_t>(size.y) != placement.height) {
            canvasValid = false;
            if (!sizeRenderTexture(*canvas, placement.width, placement.height)) {
                canvasUsable = false;
                LogManager::getInstance().writeLog(
                    "DisplayManager: no offscreen picture of %d x %d pixels; drawing whole frames",
                    placement.width, placement.height);
                return false;
            }
        }
        const bool everything = !canvasValid;
        if (everything) {
            canvas->clear(background);
        }
        if (everything || changed > 0) {
            buildDrawList(canvasAreaOf(placement), !everything);
            if (!drawList.empty()) {
                canvas->draw(drawList.data(), drawList.size(), sf::PrimitiveType::Triangles,
                             sf::RenderStates(&glyphTexture));
            }
        }
        canvas->display();
        canvasValid = true;
        canvasPartial = !everything;
        return true;
    }

    // Whether a changed frame goes through the canvas's picture. Copying the picture onto the
    // window is a full-window fill, which a software renderer may find dearer than drawing the
    // cells themselves (more so at large scales); so each way's cost is measured as frames are
    // shown and the cheaper one is taken, with two frames in every 64 given to the other way
    // to keep its figure current.
    bool canvasChosen() {
        const bool probe = changedFrames++ % 64 < 2;
        bool preferred = true;
        if (canvasNanos > 0 && directNanos > 0) {
            preferred = canvasNanos <= directNanos;
        }
        return probe ? !preferred : preferred;
    }

    static void average(int64_t& cost, int64_t sample) {
        cost = cost == 0 ? sample : (7 * cost + sample) / 8;
    }

    // Draws the canvas's picture onto the window, pixel for pixel, at the placement.
    void showCanvas(sf::RenderWindow& target, const CanvasPlacement& at) {
        const auto width = static_cast<float>(at.width);
        const auto height = static_cast<float>(at.height);
        std::array<sf::Vertex, quadVertices> quad;
        writeQuad(quad.data(), 0.0f, 0.0f, width, height, sf::Color::White, 0.0f, 0.0f, width,
                  height);
        viewCanvasAt(target, at);
        // The picture is opaque: copied, not blended, which costs a software renderer less.
        sf::RenderStates states(&canvas->getTexture());
        states.blendMode = sf::BlendNone;
        target.draw(quad.data(), quad.size(), sf::PrimitiveType::Triangles, states);
    }

    // The changed cells' pixels in the window as rectangles: one per run of changed cells in a
    // row, with the same run in the row below joined to it.
    void listChangedRects(const CanvasPlacement& at) {
        copyRects.clear();
        openRects.clear(); // the rectangles that reach down to the row before
        for (int32_t row = 0; row < grid.rows; ++row) {
            const auto r = static_cast<size_t>(row);
            const int32_t top = at.top + grid.rowEdges[r];
            const int32_t height = grid.rowEdges[r + 1] - grid.rowEdges[r];
            nextOpenRects.clear();
            for (int32_t column = 0; column < grid.columns; ++column) {
                if (dirty[grid.cellIndex(column, row)] == 0) {
                    continue;
                }
                const auto first = static_cast<size_t>(column);
                while (column + 1 < grid.columns && dirty[grid.cellIndex(column + 1, row)] != 0) {
                    ++column;
                }
                const int32_t left = at.left + grid.columnEdges[first];
                const int32_t width =
                    grid.columnEdges[static_cast<size_t>(column) + 1] - grid.columnEdges[first];
                size_t index = copyRects.size();
                for (const size_t k : openRects) {
                    if (copyRects[k].left == left && copyRects[k].width == width) {
                        index = k;
                        break;
                    }
                }
                if (index == copyRects.size()) {
                    copyRects.push_back(NativeDisplay::PixelRect{left, top, width, height});
                } else {
                    copyRects[index].height += height;
                }
                nextOpenRects.push_back(index);
            }
            std::swap(openRects, nextOpenRects);
        }
    }

    // Shows the composed frame by drawing into the window's back buffer only the cells that
    // changed, and copying only their pixels to the screen; a repaint copies the whole window.
    // That needs the back buffer to hold the frame shown, drawn at the same place in a window of
    // the same size. The driver sizes the back buffer to the window only when a frame is swapped
    // in, so a window of a new size first gets a whole frame swapped in, and the changed frame
    // after it is drawn whole and copied out; from then on the back buffer holds every frame.
    void showInPlace(sf::RenderWindow& target, bool sameAsShown, bool repaint,
                     const CanvasPlacement& at, sf::Vector2u windowSize,
                     const sf::Texture& glyphTexture) {
        const auto width = static_cast<int32_t>(windowSize.x);
        const auto height = static_cast<int32_t>(windowSize.y);
        const bool backUsable = backHoldsShown && backAt.left == at.left && backAt.top == at.top &&
                                backAt.width == at.width && backAt.height == at.height &&
                                width == backWidth && height == backHeight;
        const bool backSized = width == swappedWidth && height == swappedHeight;
        const size_t cells = grid.cellCount();
        size_t changed = backUsable ? 0 : cells;
        if (!sameAsShown) {
            changed = takeUpCellLists(backUsable);
        }
        const NativeDisplay::PixelRect wholeWindow{0, 0, width, height};
        copyRects.clear();
        const bool whole = !backUsable || 2 * changed > cells;
        if (whole) {
            drawWhole(target, at, glyphTexture);
            copyRects.push_back(wholeWindow);
        } else {
            if (changed > 0) {
                viewCanvasAt(target, at);
                buildDrawList(canvasAreaOf(at), true);
                if (!drawList.empty()) {
                    target.draw(drawList.data(), drawList.size(), sf::PrimitiveType::Triangles,
                                sf::RenderStates(&glyphTexture));
                }
            }
            if (repaint || sameAsShown) {
                copyRects.push_back(wholeWindow);
            } else {
                listChangedRects(at);
            }
        }
        const bool copied =
            backSized && target.setActive(true) && native.copyToFront(copyRects, height);
        if (!copied) {
            // Swapped in whole instead, which also has the driver size the back buffer anew.
            if (!whole) {
                drawWhole(target, at, glyphTexture);
            }
            target.display();
            backHoldsShown = false;
            swappedWidth = width;
            swappedHeight = height;
            return;
        }
        backHoldsShown = true;
        backAt = at;
        backWidth = width;
        backHeight = height;
    }

    void drawWhole(sf::RenderWindow& target, const CanvasPlacement& at,
                   const sf::Texture& glyphTexture) {
        target.clear(background);
        viewCanvasAt(target, at);
        if (used > 0) {
            buildDrawList(canvasAreaOf(at), false);
            target.draw(drawList.data(), drawList.size(), sf::PrimitiveType::Triangles,
                        sf::RenderStates(&glyphTexture));
        }
    }

    // Once the window manager has framed the new window, its frame is known: an opening window is
    // sized and centred again so that window and frame fit where windows may go, and a window
    // coming back from full screen returns to where it was, maximised again if it was.
    void placeInFrame(bool restoring) {
        const uint64_t handle = nativeHandle(*window);
        const auto frame = native.frameExtents(handle, frameWaitMillis);
        if (restoring) {
            const WindowedState before = *windowedBefore;
            windowedBefore.reset();
            if (frame) {
                moveWindowTo(*window, native, before.rect.left, before.rect.top);
            }
            if (before.maximised) {
                native.askMaximised(handle);
            }
            return;
        }
        if (!frame) {
            return;
        }
        frameGuess = *frame;
        const NativeDisplay::PixelRect rect = openingRect(native, *frame);
        const sf::Vector2u size = window->getSize();
        if (static_cast<int32_t>(size.x) != rect.width ||
            static_cast<int32_t>(size.y) != rect.height) {
            window->setSize(sf::Vector2u(static_cast<unsigned>(rect.width),
                                         static_cast<unsigned>(rect.height)));
        }
        moveWindowTo(*window, native, rect.left, rect.top);
    }

    void forgetCanvas() {
        canvasValid = false;
        shownListsValid = false;
        canvasNanos = 0;
        directNanos = 0;
        shownCellStart.clear();
        shownCellQuads.clear();
    }
};

DisplayManager::DisplayManager() : impl(std::make_unique<Impl>()), clock(steadyNanos) {
    setType("DisplayManager");
}

DisplayManager::~DisplayManager() = default;

DisplayManager& DisplayManager::getInstance() {
    static DisplayManager instance;
    return instance;
}

void DisplayManager::closeWindow() {
    if (impl->window && impl->window->isOpen()) {
        impl->window->close();
    }
    impl->window.reset();
    impl->native.close();
}

// Opens the window for windowed or full-screen showing, replacing any open one only once the
// new one is there.
bool DisplayManager::openWindowForMode(bool borderless) {
    const DesktopSize desktop = desktopSize();
    NativeDisplay::PixelRect rect{0, 0, desktop.width, desktop.height};
    const bool restoring = !borderless && impl->windowedBefore.has_value();
    if (restoring) {
        rect = impl->windowedBefore->rect;
    } else if (!borderless) {
        rect = openingRect(impl->native, impl->frameGuess);
    }
    std::unique_ptr<sf::RenderWindow> window =
        detail::openWindow(rect.width, rect.height, title, rect.left, rect.top, borderless);
    if (!window) {
        return false;
    }
    if (impl->window && impl->window->isOpen()) {
        impl->window->close();
    }
    impl->window = std::move(window);
    impl->window->setMouseCursorVisible(false);
    impl->window->setVerticalSyncEnabled(true);
    detail::setKeyRepeat(*impl->window, keyRepeat);
    const uint64_t handle = nativeHandle(*impl->window);
    impl->native.setWindowClass(handle, impl->windowClass);
    if (impl->icon) {
        setWindowIcon(*impl->window, *impl->icon);
    }
    if (borderless) {
        impl->native.askFullScreen(handle);
    } else {
        impl->placeInFrame(restoring);
    }
    impl->native.watch(handle);
    // A new window's back buffer holds nothing yet.
    impl->backHoldsShown = false;
    impl->swappedWidth = -1;
    impl->swappedHeight = -1;
    impl->frontCopy = impl->window->setActive(true) && impl->native.canCopyToFront();
    fullScreen = borderless;
    return true;
}

void DisplayManager::switchFullScreen() {
    const bool wanted = fullScreenWanted;
    if (wanted) {
        // Leaving the window: its size, place and maximised state come back with it.
        const uint64_t handle = nativeHandle(*impl->window);
        WindowedState state;
        const sf::Vector2u size = impl->window->getSize();
        const sf::Vector2i position = impl->window->getPosition();
        state.rect = impl->native.windowRect(handle).value_or(NativeDisplay::PixelRect{
            position.x, position.y, static_cast<int32_t>(size.x), static_cast<int32_t>(size.y)});
        state.maximised = impl->native.isMaximised(handle);
        impl->windowedBefore = state;
    }
    if (!openWindowForMode(wanted)) {
        LogManager::getInstance().writeLog("DisplayManager: could not switch %s full screen",
                                           wanted ? "to" : "from");
        fullScreenWanted = fullScreen;
        return;
    }
    LogManager::getInstance().writeLog("DisplayManager: %s", wanted ? "full screen" : "windowed");
    // The new window shows nothing yet, whatever the frame holds.
    impl->windowWidth = -1;
    impl->windowHeight = -1;
}

// Takes up the window's present size: the canvas's scale, its cells' whole-pixel edges and the
// glyph size shown follow it.
void DisplayManager::followWindowSize() {
    const sf::Vector2u size = impl->window->getSize();
    const auto width = static_cast<int32_t>(size.x);
    const auto height = static_cast<int32_t>(size.y);
    if (width == impl->windowWidth && height == impl->windowHeight) {
        return;
    }
    impl->windowWidth = width;
    impl->windowHeight = height;
    impl->placementChanged = true;
    const CanvasPlacement placement = placeCanvas(width, height, widthPixels, heightPixels);
    const bool rescaled =
        placement.scale != impl->placement.scale || impl->grid.columnEdges.empty();
    impl->placement = placement;
    if (!rescaled) {
        return;
    }
    const float scale = placement.scale;
    impl->grid.columnEdges.resize(static_cast<size_t>(columns) + 1);
    for (int32_t column = 0; column <= columns; ++column) {
        impl->grid.columnEdges[static_cast<size_t>(column)] =
            static_cast<int32_t>(pixelEdge(cellWidth * static_cast<float>(column), scale));
    }
    impl->grid.rowEdges.resize(static_cast<size_t>(rows) + 1);
    for (int32_t row = 0; row <= rows; ++row) {
        impl->grid.rowEdges[static_cast<size_t>(row)] =
            static_cast<int32_t>(pixelEdge(cellHeight * static_cast<float>(row), scale));
    }
    // The canvas ends at its last cell's edge, so the cells tile it exactly.
    impl->placement.width = impl->grid.columnEdges.back();
    impl->placement.height = impl->grid.rowEdges.back();
    impl->placement.left = (width - impl->placement.width) / 2;
    impl->placement.top = (height - impl->placement.height) / 2;
    // The glyphs are rasterised at the size they are shown: 25 pixels at scale 1.
    const float unscaledSize = std::trunc(2.0f * std::min(cellWidth, cellHeight));
    impl->chooseGlyphs(scale, std::max(1, static_cast<int32_t>(std::lround(unscaledSize * scale))),
                       cellWidth * scale);
    characterSize = impl->glyphRasterSize;
    impl->glyphCellWidth = cellWidth * scale;
    impl->glyphCellHeight = cellHeight * scale;
    impl->grid.columns = columns;
    impl->grid.rows = rows;
    impl->grid.cellWidth = cellWidth * scale;
    impl->grid.cellHeight = cellHeight * scale;
    impl->forgetCanvas();
}

int32_t DisplayManager::startUp() {
    if (impl->window) {
        return 0;
    }
    setFailureReason("");
    widthPixels = windowWidthPixels;
    heightPixels = windowHeightPixels;
    columns = windowColumns;
    rows = windowRows;
    title = windowTitle;
    fontFile = fontFileOverride;
    backgroundColor = Rgba{0, 0, 0, 255};
    impl->background = toSfColor(backgroundColor);
    viewRelative = true;

#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, keptFreeHeapBytes);
#endif
    // Without a reachable window server SFML aborts the whole process, so ask first.
    std::string reason;
    if (!impl->native.open(reason)) {
        setFailureReason(reason);
        return -1;
    }
    if (!openWindowForMode(fullScreenWanted)) {
        impl->native.close();
        setFailureReason(fullScreenWanted ? "could not open a full-screen window"
                                          : "could not open the window");
        return -1;
    }

    cellWidth = static_cast<float>(widthPixels) / static_cast<float>(columns);
    cellHeight = static_cast<float>(heightPixels) / static_cast<float>(rows);
    impl->placement = CanvasPlacement{};
    impl->grid.columnEdges.clear();
    impl->windowWidth = -1;
    impl->windowHeight = -1;
    impl->canvasUsable = true;
    if (!openFontFile(impl->font, fontFile)) {
        closeWindow();
        setFailureReason("could not open the font file \"" + fontFile + "\"");
        return -1;
    }
    // The glyphs chosen for the window's size come from the font.
    followWindowSize();
    impl->forgetShown();
    redrawCount = 0;
    reusedFrameCount = 0;
    return Manager::startUp();
}

void DisplayManager::shutDown() {
    closeWindow();
    impl->vertices.clear();
    impl->vertices.shrink_to_fit();
    impl->used = 0;
    impl->forgetShown();
    impl->drawList.clear();
    impl->drawList.shrink_to_fit();
    impl->marked.clear();
    impl->marked.shrink_to_fit();
    impl->forgetCanvas();
    impl->canvas.reset();
    impl->font = sf::Font();
    impl->forgetGlyphs();
    impl->placement = CanvasPlacement{};
    impl->grid.columnEdges.clear();
    impl->grid.rowEdges.clear();
    widthPixels = 0;
    heightPixels = 0;
    columns = 0;
    rows = 0;
    cellWidth = 1.0f;
    cellHeight = 1.0f;
    characterSize = 0;
    fullScreen = false;
    title.clear();
    fontFile.clear();
    backgroundColor = Rgba{0, 0, 0, 255};
    impl->background = toSfColor(backgroundColor);
    Manager::shutDown();
}

int32_t DisplayManager::drawChar(const Vector& position, char ch, int32_t color) {
    if (!isStarted()) {
        return -1;
    }
    if (impl->used == 0) {
        // A frame begins: it is composed for the window's size as it is now.
        followWindowSize();
    }
    float x = position.x;
    float y = position.y;
    if (viewRelative) {
        if (const auto offset = CameraManager::getInstance().viewOffset()) {
            x -= offset->x;
            y -= offset->y;
        }
    }
    // The far edges are inclusive: column 115 and row 30 are composed, just off the window.
    if (x < 0.0f || x > static_cast<float>(columns) || y < 0.0f || y > static_cast<float>(rows)) {
        return 0;
    }
    const float scale = impl->placement.scale;
    const float w = cellWidth * scale;
    const float h = cellHeight * scale;
    const float cellLeft = w * x;
    const float cellTop = h * y;

    const bool blank = isBlank(ch);
    sf::Vertex* out = impl->append(blank ? backgroundVertices : backgroundVertices + glyphVertices);

    // The background covers the cell exactly, its edges on whole pixels so that neighbouring
    // cells share them: every glyph lies inside its own cell, so this hides whatever was drawn
    // in the cell before and nothing of its neighbours. Texel (1, 1) lies in the opaque white
    // square the font keeps at the top-left of its texture, so the rectangle shows in its plain
    // vertex colour.
    writeQuad(out, pixelEdge(cellWidth * x, scale), pixelEdge(cellHeight * y, scale),
              pixelEdge(cellWidth * (x + 1.0f), scale), pixelEdge(cellHeight * (y + 1.0f), scale),
              impl->background, 1.0f, 1.0f, 1.0f, 1.0f);
    if (blank) {
        return 0;
    }

    // Down, the glyph starts on a whole pixel, so its texel rows meet pixel rows one to one.
    const GlyphQuad& quad = impl->glyph(static_cast<unsigned char>(ch), characterSize);
    const float glyphTop = std::round(cellTop + quad.top);
    const float glyphLeft =
        impl->glyphsWhole ? wholePixelLeft(cellLeft, quad, w) : cellLeft + quad.left;
    writeQuad(out + backgroundVertices, glyphLeft, glyphTop, glyphLeft + (quad.right - quad.left),
              glyphTop + (quad.bottom - quad.top), impl->colorOf(color), quad.textureLeft,
              quad.textureTop, quad.textureRight, quad.textureBottom);
    return 0;
}

int32_t DisplayManager::drawText(const Vector& position, const std::string& text,
                                 Justification justification, int32_t color) {
    // A '\n' ends a line even when nothing follows it; the empty line it leaves at the very end
    // draws nothing, so only the lines with characters need visiting.
    int32_t result = 0;
    size_t lineStart = 0;
    int32_t line = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos) {
            lineEnd = text.size();
        }
        const auto length = static_cast<int32_t>(lineEnd - lineStart);
        float first = position.x;
        if (justification == Justification::Center) {
            first -= static_cast<float>(length / 2);
        } else if (justification == Justification::Right) {
            first -= static_cast<float>(length);
        }
        for (int32_t i = 0; i < length; ++i) {
            result = drawChar(
                Vector(first + static_cast<float>(i), position.y + static_cast<float>(line)),
                text[lineStart + static_cast<size_t>(i)], color);
        }
        lineStart = lineEnd + 1;
        ++line;
    }
    return result;
}

int32_t DisplayManager::swapBuffers() {
    if (!isStarted()) {
        return -1;
    }
    const int64_t now = clock();
    // Read every time, so that a request is never left waiting for a later frame.
    bool repaint = impl->native.takeRepaintRequest();
    if (fullScreenWanted != fullScreen) {
        switchFullScreen();
    }
    if (impl->used == 0) {
        followWindowSize();
    }
    if (impl->placementChanged) {
        impl->placementChanged = false;
        repaint = true;
    }
    // The frame was composed for the canvas's present scale; should the window have changed
    // size since, it is centred in the window as it is now and the next frame takes the size up.
    const sf::Vector2u windowSize = impl->window->getSize();
    CanvasPlacement shownAt = impl->placement;
    shownAt.left = (static_cast<int32_t>(windowSize.x) - shownAt.width) / 2;
    shownAt.top = (static_cast<int32_t>(windowSize.y) - shownAt.height) / 2;
    if (static_cast<int32_t>(windowSize.x) != impl->windowWidth ||
        static_cast<int32_t>(windowSize.y) != impl->windowHeight) {
        repaint = true;
    }
    const bool sameAsShown = impl->composedIsShown(characterSize);
    if (frameShortcuts && !repaint && now - impl->lastRedrawNanos < repaintIntervalNanos &&
        sameAsShown) {
        // The window still shows this very picture.
        impl->used = 0;
        ++reusedFrameCount;
        return 0;
    }
    const sf::Texture& glyphTexture =
        impl->font.getTexture(static_cast<unsigned int>(std::max(characterSize, 1)));
    // Cleared before drawing rather than after showing: the back buffer of a window that has not
    // been drawn for a while may hold anything. The clear paints the bars around the canvas; a
    // canvas that fills the window overwrites every pixel of it anyway.
    const bool canvasFillsWindow =
        shownAt.left <= 0 && shownAt.top <= 0 &&
        shownAt.left + shownAt.width >= static_cast<int32_t>(windowSize.x) &&
        shownAt.top + shownAt.height >= static_cast<int32_t>(windowSize.y);
    if (frameShortcuts && impl->frontCopy && impl->frontCopyAllowed) {
        impl->showInPlace(*impl->window, sameAsShown, repaint, shownAt, windowSize, glyphTexture);
        impl->frameShown(characterSize, now);
        ++redrawCount;
        return 0;
    }
    // A swap leaves the back buffer undefined.
    impl->backHoldsShown = false;
    impl->swappedWidth = static_cast<int32_t>(windowSize.x);
    impl->swappedHeight = static_cast<int32_t>(windowSize.y);
    const int64_t drawStart = steadyNanos();
    bool throughCanvas = false;
    impl->canvasPartial = false;
    if (frameShortcuts) {
        throughCanvas = impl->updateCanvas(sameAsShown, glyphTexture);
    } else {
        impl->forgetCanvas();
    }
    if (throughCanvas) {
        if (!canvasFillsWindow) {
            impl->window->clear(impl->background);
        }
        impl->showCanvas(*impl->window, shownAt);
    } else {
        impl->window->clear(impl->background);
        viewCanvasAt(*impl->window, shownAt);
        if (impl->used > 0) {
            const sf::RenderStates states(&glyphTexture);
            if (frameShortcuts) {
                impl->buildDrawList(canvasAreaOf(shownAt), false);
                impl->window->draw(impl->drawList.data(), impl->drawList.size(),
                                   sf::PrimitiveType::Triangles, states);
            } else {
                impl->window->draw(impl->vertices.data(), impl->used, sf::PrimitiveType::Triangles,
                                   states);
            }
        }
    }
    impl->window->display();
    // Only changed frames count; a full redraw of the picture or a repaint says nothing about
    // the usual cost.
    if (frameShortcuts && !sameAsShown) {
        if (throughCanvas && impl->canvasPartial) {
            Impl::average(impl->canvasNanos, steadyNanos() - drawStart);
        } else if (!throughCanvas) {
            Impl::average(impl->directNanos, steadyNanos() - drawStart);
        }
    }
    impl->frameShown(characterSize, now);
    ++redrawCount;
    return 0;
}

int32_t DisplayManager::getColumns() const {
    return isStarted() ? columns : -1;
}

int32_t DisplayManager::getRows() const {
    return isStarted() ? rows : -1;
}

float DisplayManager::charWidth() const {
    return isStarted() ? cellWidth : 1.0f;
}

float DisplayManager::charHeight() const {
    return isStarted() ? cellHeight : 1.0f;
}

void DisplayManager::setCustomColor(uint32_t value) {
    customColorValue = value;
    customColor = Rgba{static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                       static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    impl->palette[Custom] = toSfColor(customColor);
}

std::optional<WindowEvent> DisplayManager::pollEvent() {
    if (!isStarted()) {
        return std::nullopt;
    }
    while (std::optional<WindowEvent> event = pollWindowEvent(*impl->window)) {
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
    if (!openImageFile(*image, imageFile)) {
        LogManager::getInstance().writeLog("DisplayManager: cannot read the icon \"%s\"",
                                           imageFile.c_str());
        return -1;
    }
    const DesktopSize size = imageSize(*image);
    if (size.width <= 0 || size.height <= 0 || size.width > maxIconPixels ||
        size.height > maxIconPixels) {
        LogManager::getInstance().writeLog("DisplayManager: the icon \"%s\" is %d x %d pixels",
                                           imageFile.c_str(), size.width, size.height);
        return -1;
    }
    impl->icon = std::move(image);
    if (isStarted()) {
        setWindowIcon(*impl->window, *impl->icon);
    }
    return 0;
}

void DisplayManager::setWindowClass(const std::string& name) {
    impl->windowClass = name;
    if (isStarted()) {
        impl->native.setWindowClass(nativeHandle(*impl->window), name);
    }
}

void DisplayManager::setKeyRepeat(bool enabled) {
    keyRepeat = enabled;
    if (isStarted()) {
        detail::setKeyRepeat(*impl->window, enabled);
    }
}

float DisplayManager::getScale() const {
    return isStarted() ? impl->placement.scale : 1.0f;
}

Vector DisplayManager::cellAtWindowPixel(int32_t x, int32_t y) const {
    if (!isStarted()) {
        return Vector(static_cast<float>(x), static_cast<float>(y));
    }
    // The window as it is now, which may be newer than the frame on screen.
    const sf::Vector2u size = impl->window->getSize();
    const CanvasPoint point =
        canvasPointAt(placeCanvas(static_cast<int32_t>(size.x), static_cast<int32_t>(size.y),
                                  widthPixels, heightPixels),
                      x, y);
    return Vector(point.x / cellWidth, point.y / cellHeight);
}

sf::RenderWindow* detail::DisplayManagerAccess::window(const DisplayManager& display) {
    return display.isStarted() ? display.impl->window.get() : nullptr;
}

size_t detail::DisplayManagerAccess::vertexCount(const DisplayManager& display) {
    return display.impl->used;
}

ComposedVertex detail::DisplayManagerAccess::vertexAt(const DisplayManager& display, size_t index) {
    ComposedVertex result;
    if (index >= display.impl->used) {
        return result;
    }
    const sf::Vertex& vertex = display.impl->vertices[index];
    result.x = vertex.position.x;
    result.y = vertex.position.y;
    result.color = Rgba{vertex.color.r, vertex.color.g, vertex.color.b, vertex.color.a};
    result.u = vertex.texCoords.x;
    result.v = vertex.texCoords.y;
    return result;
}

void detail::DisplayManagerAccess::discardFrame(DisplayManager& display) {
    display.impl->used = 0;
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
    display.impl->frontCopyAllowed = allowed;
    display.impl->backHoldsShown = false;
}

bool detail::DisplayManagerAccess::drawsInPlace(const DisplayManager& display) {
    return display.isStarted() && display.frameShortcuts && display.impl->frontCopy &&
           display.impl->frontCopyAllowed;
}

void detail::DisplayManagerAccess::setClockSource(DisplayManager& display, ClockSource source) {
    display.clock = source != nullptr ? source : steadyNanos;
}

std::vector<Rgba> detail::DisplayManagerAccess::readShownPixels(const DisplayManager& display) {
    if (!display.isStarted()) {
        return {};
    }
    const sf::Vector2u size = display.impl->window->getSize();
    return display.impl->native.readPixels(nativeHandle(*display.impl->window),
                                           static_cast<int32_t>(size.x),
                                           static_cast<int32_t>(size.y));
}

std::optional<WindowEvent> detail::DisplayManagerAccess::pollEvent(DisplayManager& display) {
    return display.pollEvent();
}

void detail::DisplayManagerAccess::setKeyRepeat(DisplayManager& display, bool enabled) {
    display.setKeyRepeat(enabled);
}

} // namespace vq

#include "engine/display/DisplayManager.hpp"

#include "engine/core/Clock.hpp"
#include "engine/display/CameraManager.hpp"
#include "engine/display/detail/NativeDisplay.hpp"
#include "engine/display/detail/SfmlAdapter.hpp"

#include <SFML/Graphics.hpp>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace vq {

namespace {

constexpr size_t backgroundVertices = 6;
constexpr size_t glyphVertices = 6;
constexpr size_t quadVertices = 6;
// An unchanged frame is still drawn again after this long, whatever the window system says.
constexpr int64_t repaintIntervalNanos = 1'000'000'000;
#if defined(__GLIBC__)
// A software renderer frees about a megabyte at the top of the heap after every frame it draws;
// by default the C library hands that back to the kernel and the next frame faults it in again
// page by page, a quarter of the cost of drawing. Up to this much freed memory at the top of the
// heap is kept instead.
constexpr int keptFreeHeapBytes = 64 * 1024 * 1024;
#endif
// Room for one full window of glyphs, so a normal frame never grows the vertex storage.
constexpr size_t initialVertexRoom = static_cast<size_t>(DisplayManager::windowColumns + 1) *
                                     (DisplayManager::windowRows + 1) *
                                     (backgroundVertices + glyphVertices);

// A glyph's rectangle relative to its cell's top-left corner, already grown by one pixel on
// every side, with the matching rectangle in the glyph texture.
struct GlyphQuad {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float textureLeft = 0.0f;
    float textureTop = 0.0f;
    float textureRight = 0.0f;
    float textureBottom = 0.0f;
};

sf::Color toSfColor(const Rgba& rgba) {
    return sf::Color(rgba.r, rgba.g, rgba.b, rgba.a);
}

bool isBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n';
}

void putVertex(sf::Vertex& vertex, float x, float y, sf::Color color, float u, float v) {
    vertex.position.x = x;
    vertex.position.y = y;
    vertex.color = color;
    vertex.texCoords.x = u;
    vertex.texCoords.y = v;
}

// Two triangles: (left, top), (right, top), (left, bottom), (left, bottom), (right, top),
// (right, bottom). Every vertex is stored outright rather than copied from one already written:
// reading freshly stored vertices back stalls the store buffer and doubled the cost of a frame.
void writeQuad(sf::Vertex* out, float left, float top, float right, float bottom, sf::Color color,
               float textureLeft, float textureTop, float textureRight, float textureBottom) {
    putVertex(out[0], left, top, color, textureLeft, textureTop);
    putVertex(out[1], right, top, color, textureRight, textureTop);
    putVertex(out[2], left, bottom, color, textureLeft, textureBottom);
    putVertex(out[3], left, bottom, color, textureLeft, textureBottom);
    putVertex(out[4], right, top, color, textureRight, textureTop);
    putVertex(out[5], right, bottom, color, textureRight, textureBottom);
}

// An axis-aligned rectangle in window pixels; empty when it has no area.
struct Area {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    bool isEmpty() const { return !(left < right && top < bottom); }
    bool contains(const Area& other) const {
        return other.left >= left && other.right <= right && other.top >= top &&
               other.bottom <= bottom;
    }
    Area intersect(const Area& other) const {
        return Area{std::max(left, other.left), std::max(top, other.top),
                    std::min(right, other.right), std::min(bottom, other.bottom)};
    }
    void include(const Area& other) {
        if (other.isEmpty()) {
            return;
        }
        if (isEmpty()) {
            *this = other;
            return;
        }
        left = std::min(left, other.left);
        top = std::min(top, other.top);
        right = std::max(right, other.right);
        bottom = std::max(bottom, other.bottom);
    }
};

Area areaOfQuad(const sf::Vertex* quad) {
    return Area{quad[0].position.x, quad[0].position.y, quad[5].position.x, quad[5].position.y};
}

} // namespace

struct DisplayManager::Impl {
    sf::Font font;
    std::unique_ptr<sf::RenderWindow> window;
    NativeDisplay native;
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
    int32_t markColumns = 0;
    int32_t markRows = 0;
    float markCellWidth = 1.0f;
    float markCellHeight = 1.0f;

    // Looking a glyph up in the font costs a map search per character; the frame only ever
    // uses one size and 256 code points, so their quads are kept here. A font's glyph
    // rectangles never move once placed (a growing page keeps its old content), so the cache
    // stays valid until the font or the size changes.
    std::array<GlyphQuad, 256> glyphs{};
    std::array<bool, 256> glyphKnown{};
    int32_t glyphSize = -1;
    float glyphCellWidth = 1.0f;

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
                makeQuad(boldGlyph(font, ch, static_cast<uint32_t>(size)), size, glyphCellWidth);
            glyphKnown[ch] = true;
        }
        return glyphs[ch];
    }

    static GlyphQuad makeQuad(const GlyphMetrics& metrics, int32_t size, float cellWidth) {
        // The baseline sits characterSize pixels below the cell's top, which keeps every glyph
        // of the font between the cell's top and bottom edges. Across, the mono font's advance
        // (16 pixels at 25) is wider than a cell (12.8), so the glyph is narrowed until its ink
        // and the half texel around it that smooth sampling blends into the next pixels fit the
        // cell, and centred in it. Then no background of a neighbour cuts a glyph off, and the
        // background of a later character in the same cell hides all of it.
        float scale = std::min(1.0f, cellWidth / (std::max(metrics.advance, metrics.width) + 1.0f));
        float left = scale * (metrics.left - 1.0f);
        float right = scale * (metrics.left + metrics.width + 1.0f);
        // The rectangle holds the glyph's texels and a margin of one on each side; sampling
        // reaches half a texel beyond the glyph. The bounds SFML reports may differ from the
        // texel count by a fraction, so the texels decide.
        const float texels = metrics.textureWidth + 2.0f;
        float reach = (right - left) * (texels - 1.0f) / texels;
        if (reach > cellWidth) {
            scale *= cellWidth / reach;
            left = scale * (metrics.left - 1.0f);
            right = scale * (metrics.left + metrics.width + 1.0f);
            reach = cellWidth;
        }
        // Centred on its advance; a glyph whose ink leaves the advance is moved back in.
        float offset = (cellWidth - scale * metrics.advance) / 2.0f;
        const float margin = (right - left - reach) / 2.0f;
        const float reachLeft = offset + left + margin;
        const float reachRight = offset + right - margin;
        if (reachLeft < 0.0f) {
            offset -= reachLeft;
        } else if (reachRight > cellWidth) {
            offset -= reachRight - cellWidth;
        }
        const auto baseline = static_cast<float>(size);
        GlyphQuad quad;
        quad.left = offset + left;
        quad.top = baseline + metrics.top - 1.0f;
        quad.right = offset + right;
        quad.bottom = baseline + metrics.top + metrics.height + 1.0f;
        quad.textureLeft = metrics.textureLeft - 1.0f;
        quad.textureTop = metrics.textureTop - 1.0f;
        quad.textureRight = metrics.textureLeft + metrics.textureWidth + 1.0f;
        quad.textureBottom = metrics.textureTop + metrics.textureHeight + 1.0f;
        return quad;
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

    void startMarking(int32_t columns, int32_t rows, float cellWidth, float cellHeight) {
        markColumns = columns;
        markRows = rows;
        markCellWidth = cellWidth;
        markCellHeight = cellHeight;
        marked.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), Area{});
    }

    Area cellArea(int32_t column, int32_t row) const {
        const float left = markCellWidth * static_cast<float>(column);
        const float top = markCellHeight * static_cast<float>(row);
        return Area{left, top, left + markCellWidth, top + markCellHeight};
    }

    // Calls visit(index, cell area) for every cell the area overlaps. One cell of slack on each
    // side absorbs rounding in the division; the exact overlap test decides.
    template <typename Visit> void forCellsUnder(const Area& area, Visit visit) {
        const auto firstColumn =
            std::max(0, static_cast<int32_t>(std::floor(area.left / markCellWidth)) - 1);
        const auto lastColumn = std::min(
            markColumns - 1, static_cast<int32_t>(std::floor(area.right / markCellWidth)) + 1);
        const auto firstRow =
            std::max(0, static_cast<int32_t>(std::floor(area.top / markCellHeight)) - 1);
        const auto lastRow = std::min(
            markRows - 1, static_cast<int32_t>(std::floor(area.bottom / markCellHeight)) + 1);
        for (int32_t row = firstRow; row <= lastRow; ++row) {
            for (int32_t column = firstColumn; column <= lastColumn; ++column) {
                const Area cell = cellArea(column, row);
                if (!area.intersect(cell).isEmpty()) {
                    visit(static_cast<size_t>(row) * static_cast<size_t>(markColumns) +
                              static_cast<size_t>(column),
                          cell);
                }
            }
        }
    }

    void appendQuad(const sf::Vertex* quad) {
        drawList.insert(drawList.end(), quad, quad + quadVertices);
    }

    // The composed frame with the same picture for fewer pixels. The window is cleared to the
    // background colour, and a background rectangle paints that same colour, so it changes
    // only the pixels where a glyph drawn before it in this frame left something else. Those
    // pixels are tracked per cell as the bounding box of the glyph rectangles over the cell;
    // each background rectangle shrinks to the box of what it covers of them, or goes when it
    // covers none. Rectangles wholly outside the window go as well.
    void buildDrawList(const Area& window) {
        drawList.clear();
        std::fill(marked.begin(), marked.end(), Area{});
        for (size_t first = 0; first + quadVertices <= used; first += quadVertices) {
            const sf::Vertex* quad = vertices.data() + first;
            const Area area = areaOfQuad(quad).intersect(window);
            if (area.isEmpty()) {
                continue;
            }
            const bool plainBackground = quad[0].texCoords == sf::Vector2f(1.0f, 1.0f) &&
                                         quad[5].texCoords == sf::Vector2f(1.0f, 1.0f) &&
                                         quad[0].color == background;
            if (!plainBackground) {
                appendQuad(quad);
                forCellsUnder(area, [&](size_t cell, const Area&) { marked[cell].include(area); });
                continue;
            }
            Area needed;
            forCellsUnder(area, [&](size_t cell, const Area& cellBox) {
                needed.include(marked[cell].intersect(area));
                // Once the rectangle covers everything marked inside the cell, the cell holds
                // only background again.
                if (area.contains(marked[cell].intersect(cellBox))) {
                    marked[cell] = Area{};
                }
            });
            if (needed.isEmpty()) {
                continue;
            }
            sf::Vertex* out = &*drawList.insert(drawList.end(), quadVertices, sf::Vertex());
            writeQuad(out, needed.left, needed.top, needed.right, needed.bottom, background, 1.0f,
                      1.0f, 1.0f, 1.0f);
        }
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
    impl->window = openWindow(widthPixels, heightPixels, title);
    if (!impl->window) {
        impl->native.close();
        setFailureReason("could not open a window of " + std::to_string(widthPixels) + " x " +
                         std::to_string(heightPixels) + " pixels");
        return -1;
    }
    impl->window->setMouseCursorVisible(false);
    impl->window->setVerticalSyncEnabled(true);
    impl->native.watch(nativeHandle(*impl->window));

    cellWidth = static_cast<float>(widthPixels) / static_cast<float>(columns);
    cellHeight = static_cast<float>(heightPixels) / static_cast<float>(rows);
    impl->forgetGlyphs();
    impl->glyphCellWidth = cellWidth;
    if (!openFontFile(impl->font, fontFile)) {
        closeWindow();
        setFailureReason("could not open the font file \"" + fontFile + "\"");
        return -1;
    }
    if (isStarted()) {
        closeWindow();
        impl->font = sf::Font();
        return -1;
    }
    impl->forgetShown();
    impl->startMarking(columns, rows, cellWidth, cellHeight);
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
    impl->font = sf::Font();
    impl->forgetGlyphs();
    widthPixels = 0;
    heightPixels = 0;
    columns = 0;
    rows = 0;
    cellWidth = 1.0f;
    cellHeight = 1.0f;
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
    const float w = cellWidth;
    const float h = cellHeight;
    const float cellLeft = w * x;
    const float cellTop = h * y;
    characterSize = static_cast<int32_t>(2.0f * std::min(w, h));

    const bool blank = isBlank(ch);
    sf::Vertex* out = impl->append(blank ? backgroundVertices : backgroundVertices + glyphVertices);

    // The background covers the cell exactly: every glyph lies inside its own cell, so this hides
    // whatever was drawn in the cell before and nothing of its neighbours. Texel (1, 1) lies in
    // the opaque white square the font keeps at the top-left of its texture, so the rectangle
    // shows in its plain vertex colour.
    writeQuad(out, cellLeft, cellTop, cellLeft + w, cellTop + h, impl->background, 1.0f, 1.0f, 1.0f,
              1.0f);
    if (blank) {
        return 0;
    }

    const GlyphQuad& quad = impl->glyph(static_cast<unsigned char>(ch), characterSize);
    writeQuad(out + backgroundVertices, cellLeft + quad.left, cellTop + quad.top,
              cellLeft + quad.right, cellTop + quad.bottom, impl->colorOf(color), quad.textureLeft,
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
    const bool repaintAsked = impl->native.takeRepaintRequest();
    if (frameShortcuts && !repaintAsked && now - impl->lastRedrawNanos < repaintIntervalNanos &&
        impl->composedIsShown(characterSize)) {
        // The window still shows this very picture.
        impl->used = 0;
        ++reusedFrameCount;
        return 0;
    }
    // Cleared before drawing rather than after showing: the back buffer of a window that has not
    // been drawn for a while may hold anything.
    impl->window->clear(impl->background);
    if (impl->used > 0) {
        const sf::RenderStates states(
            &impl->font.getTexture(static_cast<unsigned int>(characterSize)));
        if (frameShortcuts) {
            impl->buildDrawList(Area{0.0f, 0.0f, static_cast<float>(widthPixels),
                                     static_cast<float>(heightPixels)});
            impl->window->draw(impl->drawList.data(), impl->drawList.size(),
                               sf::PrimitiveType::Triangles, states);
        } else {
            impl->window->draw(impl->vertices.data(), impl->used, sf::PrimitiveType::Triangles,
                               states);
        }
    }
    impl->window->display();
    impl->frameShown(characterSize, now);
    ++redrawCount;
    return 0;
}

void DisplayManager::setClockSource(ClockSource source) {
    clock = source != nullptr ? source : steadyNanos;
}

std::vector<Rgba> DisplayManager::readShownPixels() const {
    if (!isStarted()) {
        return {};
    }
    const sf::Vector2u size = impl->window->getSize();
    return impl->native.readPixels(nativeHandle(*impl->window), static_cast<int32_t>(size.x),
                                   static_cast<int32_t>(size.y));
}

void DisplayManager::discardFrame() {
    impl->used = 0;
}

size_t DisplayManager::vertexCount() const {
    return impl->used;
}

ComposedVertex DisplayManager::vertexAt(size_t index) const {
    ComposedVertex result;
    if (index >= impl->used) {
        return result;
    }
    const sf::Vertex& vertex = impl->vertices[index];
    result.x = vertex.position.x;
    result.y = vertex.position.y;
    result.color = Rgba{vertex.color.r, vertex.color.g, vertex.color.b, vertex.color.a};
    result.u = vertex.texCoords.x;
    result.v = vertex.texCoords.y;
    return result;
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
    return pollWindowEvent(*impl->window);
}

void DisplayManager::setKeyRepeat(bool enabled) {
    if (isStarted()) {
        vq::setKeyRepeat(*impl->window, enabled);
    }
}

sf::RenderWindow* DisplayManagerAccess::window(const DisplayManager& display) {
    return display.isStarted() ? display.impl->window.get() : nullptr;
}

} // namespace vq

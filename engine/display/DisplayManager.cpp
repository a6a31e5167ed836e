#include "engine/display/DisplayManager.hpp"

#include "engine/display/CameraManager.hpp"
#include "engine/display/SfmlAdapter.hpp"

#include <SFML/Graphics.hpp>

#include <algorithm>
#include <array>
#include <vector>

namespace vq {

namespace {

constexpr size_t backgroundVertices = 6;
constexpr size_t glyphVertices = 6;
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

} // namespace

struct DisplayManager::Impl {
    sf::Font font;
    std::unique_ptr<sf::RenderWindow> window;
    // Storage only ever grows; the first `used` vertices are the frame being composed. Keeping
    // the storage between frames spares a per-vertex initialisation on every append.
    std::vector<sf::Vertex> vertices;
    size_t used = 0;

    // Looking a glyph up in the font costs a map search per character; the frame only ever
    // uses one size and 256 code points, so their quads are kept here. A font's glyph
    // rectangles never move once placed (a growing page keeps its old content), so the cache
    // stays valid until the font or the size changes.
    std::array<GlyphQuad, 256> glyphs{};
    std::array<bool, 256> glyphKnown{};
    int32_t glyphSize = -1;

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
            glyphs[ch] = makeQuad(boldGlyph(font, ch, static_cast<uint32_t>(size)), size);
            glyphKnown[ch] = true;
        }
        return glyphs[ch];
    }

    static GlyphQuad makeQuad(const GlyphMetrics& metrics, int32_t size) {
        // The baseline sits characterSize pixels below the cell's top.
        const auto baseline = static_cast<float>(size);
        GlyphQuad quad;
        quad.left = metrics.left - 1.0f;
        quad.top = baseline + metrics.top - 1.0f;
        quad.right = metrics.left + metrics.width + 1.0f;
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
};

DisplayManager::DisplayManager() : impl(std::make_unique<Impl>()) {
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

    impl->window = openWindow(widthPixels, heightPixels, title);
    if (!impl->window) {
        setFailureReason("could not open a window of " + std::to_string(widthPixels) + " x " +
                         std::to_string(heightPixels) + " pixels");
        return -1;
    }
    impl->window->setMouseCursorVisible(false);
    impl->window->setVerticalSyncEnabled(true);

    impl->forgetGlyphs();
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
    cellWidth = static_cast<float>(widthPixels) / static_cast<float>(columns);
    cellHeight = static_cast<float>(heightPixels) / static_cast<float>(rows);
    return Manager::startUp();
}

void DisplayManager::shutDown() {
    closeWindow();
    impl->vertices.clear();
    impl->vertices.shrink_to_fit();
    impl->used = 0;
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

    // The background is shifted up and left so that it sits behind the glyph's ink. Texel (1, 1)
    // lies in the opaque white square the font keeps at the top-left of its texture, so the
    // rectangle shows in its plain vertex colour.
    const float backLeft = cellLeft - w / 10.0f;
    const float backTop = cellTop - h / 5.0f;
    writeQuad(out, backLeft, backTop, backLeft + w, backTop + h, impl->background, 1.0f, 1.0f, 1.0f,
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
    if (impl->used > 0) {
        const sf::RenderStates states(
            &impl->font.getTexture(static_cast<unsigned int>(characterSize)));
        impl->window->draw(impl->vertices.data(), impl->used, sf::PrimitiveType::Triangles, states);
        impl->used = 0;
    }
    impl->window->display();
    impl->window->clear(impl->background);
    return 0;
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

sf::RenderWindow* DisplayManager::getWindow() const {
    return isStarted() ? impl->window.get() : nullptr;
}

} // namespace vq

#pragma once

#include "engine/display/detail/WindowCells.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Vertex.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

// Where a character's rectangles go, in pixels of the canvas as shown: pure arithmetic over the
// font's glyph metrics and the vertices, with no window or font behind it.
namespace vq::detail {

// Vertices of one rectangle (two triangles).
constexpr size_t quadVertices = 6;

// A glyph's bounds relative to the baseline, its advance to the next glyph and its rectangle in
// the font's glyph texture.
struct GlyphMetrics {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float textureLeft = 0.0f;
    float textureTop = 0.0f;
    float textureWidth = 0.0f;
    float textureHeight = 0.0f;
    float advance = 0.0f;
};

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

// A glyph's pixels as the font rasterised them: coverage 0 to 255, row by row.
struct GlyphCoverage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> alpha;
};

// The most strokes any row of the glyph shows apart: runs of pixels at least two thirds covered,
// each two with a pixel less than a third covered between them. A letter whose hinting ran its
// stems together shows fewer than it has.
int32_t strokesApart(const GlyphCoverage& coverage);

inline void putVertex(sf::Vertex& vertex, float x, float y, sf::Color color, float u, float v) {
    vertex.position.x = x;
    vertex.position.y = y;
    vertex.color = color;
    vertex.texCoords.x = u;
    vertex.texCoords.y = v;
}

// Two triangles: (left, top), (right, top), (left, bottom), (left, bottom), (right, top),
// (right, bottom). Every vertex is stored outright rather than copied from one already written:
// reading freshly stored vertices back stalls the store buffer and doubled the cost of a frame.
inline void writeQuad(sf::Vertex* out, float left, float top, float right, float bottom,
                      sf::Color color, float textureLeft, float textureTop, float textureRight,
                      float textureBottom) {
    putVertex(out[0], left, top, color, textureLeft, textureTop);
    putVertex(out[1], right, top, color, textureRight, textureTop);
    putVertex(out[2], left, bottom, color, textureLeft, textureBottom);
    putVertex(out[3], left, bottom, color, textureLeft, textureBottom);
    putVertex(out[4], right, top, color, textureRight, textureTop);
    putVertex(out[5], right, bottom, color, textureRight, textureBottom);
}

// The rectangle a glyph of the given metrics is drawn in within a cell of the given size (all in
// pixels as shown), on a baseline `size` pixels below the cell's top (the size the font is
// rasterised at, or the canvas's glyph size when it is rasterised smaller): its ink, with the
// half texel that smooth sampling blends around it, stays inside the cell.
GlyphQuad glyphQuad(const GlyphMetrics& metrics, int32_t size, float cellWidth, float cellHeight);

} // namespace vq::detail

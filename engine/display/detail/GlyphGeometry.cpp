#include "engine/display/detail/GlyphGeometry.hpp"

#include <algorithm>
#include <cmath>

namespace vq::detail {

int32_t strokesApart(const GlyphCoverage& coverage) {
    constexpr uint8_t covered = 170;
    constexpr uint8_t clear = 85;
    if (coverage.width <= 0 || coverage.height <= 0 ||
        coverage.alpha.size() !=
            static_cast<size_t>(coverage.width) * static_cast<size_t>(coverage.height)) {
        return 0;
    }
    int32_t most = 0;
    for (int32_t y = 0; y < coverage.height; ++y) {
        int32_t strokes = 0;
        bool inStroke = false;
        bool clearSince = true;
        for (int32_t x = 0; x < coverage.width; ++x) {
            const uint8_t a =
                coverage.alpha[static_cast<size_t>(y) * static_cast<size_t>(coverage.width) +
                               static_cast<size_t>(x)];
            if (a >= covered) {
                strokes += !inStroke && clearSince ? 1 : 0;
                inStroke = true;
                clearSince = false;
            } else {
                inStroke = false;
                clearSince = clearSince || a < clear;
            }
        }
        most = std::max(most, strokes);
    }
    return most;
}

GlyphQuad glyphQuad(const GlyphMetrics& metrics, int32_t size, float cellWidth, float cellHeight) {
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
    // Rounding the size at other scales can leave a descender reaching below the cell (the
    // emboldened bitmap is a little taller than the bounds it is placed by, so its last row
    // of ink may reach into the margin); the glyph moves up by whole pixels, so the texels
    // still meet the pixels as before.
    const float below = std::ceil(quad.bottom - cellHeight);
    if (below > 0.0f) {
        const float shift = std::min(below, std::max(0.0f, quad.top + 1.0f));
        quad.top -= shift;
        quad.bottom -= shift;
    }
    return quad;
}

} // namespace vq::detail

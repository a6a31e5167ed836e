#include "engine/display/detail/GlyphCache.hpp"

#include "engine/display/detail/SfmlAdapter.hpp"

namespace vq::detail {

const GlyphQuad& GlyphCache::glyph(unsigned char ch, int32_t glyphSize) {
    if (glyphSize != size) {
        forget();
        size = glyphSize;
    }
    if (!known[ch]) {
        glyphs[ch] = whole ? wholeGlyphQuad(ch, glyphSize)
                           : glyphQuad(fontGlyph(font, ch, static_cast<uint32_t>(glyphSize), bold),
                                       baseline, cellWidth, cellHeight);
        known[ch] = true;
    }
    return glyphs[ch];
}

void GlyphCache::choose(float scale, int32_t nominal, float cellWidthShown, float cellHeightShown) {
    forget();
    baseline = nominal;
    bold = scale >= 1.0f;
    whole = !bold;
    rasterSize = nominal;
    cellWidth = cellWidthShown;
    cellHeight = cellHeightShown;
    if (bold) {
        return;
    }
    for (int32_t candidate = nominal; candidate >= 1; --candidate) {
        if (fitsUnnarrowed(candidate, cellWidthShown) && keepsStrokesApart(candidate)) {
            rasterSize = candidate;
            return;
        }
    }
    // A cell too small for any clean raster: the largest that fits at all.
    for (rasterSize = nominal; rasterSize > 1 && !fitsUnnarrowed(rasterSize, cellWidthShown);
         --rasterSize) {
    }
}

void GlyphCache::forget() {
    known.fill(false);
    size = -1;
}

void GlyphCache::release() {
    font = sf::Font();
    forget();
}

// A glyph drawn texel for pixel blends nothing around its ink, so it needs no half texel of room
// on either side: only its ink must fit the cell. Laid out for a cell half a pixel wider on each
// side, then moved back by that half. A glyph too wide even for that is narrowed as usual, with
// room for its blended edges.
GlyphQuad GlyphCache::wholeGlyphQuad(unsigned char ch, int32_t glyphSize) const {
    const GlyphMetrics metrics = fontGlyph(font, ch, static_cast<uint32_t>(glyphSize), false);
    GlyphQuad quad = glyphQuad(metrics, baseline, cellWidth + 1.0f, cellHeight);
    if (quad.right - quad.left != quad.textureRight - quad.textureLeft) {
        return glyphQuad(metrics, baseline, cellWidth, cellHeight);
    }
    quad.left -= 0.5f;
    quad.right -= 0.5f;
    return quad;
}

// Whether the font's own weight at the size fits a cell of the width unnarrowed (its advance
// with the pixel of margin on each side that a glyph's rectangle keeps).
bool GlyphCache::fitsUnnarrowed(int32_t glyphSize, float cellWidthShown) const {
    const auto rasterSizeTried = static_cast<uint32_t>(glyphSize);
    return fontGlyph(font, 'M', rasterSizeTried, false).advance + 1.0f <= cellWidthShown;
}

// Whether the letters whose strokes lie closest keep them apart in the font's own weight at the
// size.
bool GlyphCache::keepsStrokesApart(int32_t glyphSize) const {
    struct Crowded {
        char ch;
        int32_t strokes;
    };
    for (const Crowded letter : {Crowded{'m', 3}, Crowded{'w', 3}, Crowded{'M', 2}, Crowded{'W', 3},
                                 Crowded{'@', 3}, Crowded{'#', 2}}) {
        const GlyphCoverage coverage = glyphCoverage(font, static_cast<uint32_t>(letter.ch),
                                                     static_cast<uint32_t>(glyphSize), false);
        if (strokesApart(coverage) < letter.strokes) {
            return false;
        }
    }
    return true;
}

} // namespace vq::detail

#pragma once

#include "engine/display/detail/GlyphGeometry.hpp"

#include <SFML/Graphics/Font.hpp>

#include <array>
#include <cstdint>

namespace vq::detail {

// The font and its glyphs' rectangles as laid out in cells of the size shown. Looking a glyph up
// in the font costs a map search per character; the frame only ever uses one size and 256 code
// points, so their quads are kept here. A font's glyph rectangles never move once placed (a
// growing page keeps its old content), so the cache stays valid until the font or the size
// changes.
class GlyphCache {
public:
    sf::Font font;
    // The size the font is rasterised at for the present scale (choose).
    int32_t rasterSize = 1;
    // Whether glyphs are drawn texel for pixel, their left edge on a whole pixel.
    bool whole = false;

    // The rectangles of a character's glyph at the raster size.
    const GlyphQuad& glyph(unsigned char ch, int32_t size);

    // How the glyphs are rasterised for cells of the given size in pixels as shown (cellWidth x
    // cellHeight), where the canvas's own glyph size (25 at scale 1) becomes `nominal`. From
    // scale 1 up the glyphs are emboldened at that size and narrowed to the cell. Below it a
    // narrowed glyph's strokes run together ("m" turns into a block), so the font is rasterised
    // in its own weight, on the same baseline, at the largest size that fits the cell unnarrowed
    // and whose crowded letters keep their strokes apart (the hinting of some sizes joins them);
    // its glyphs are then drawn on whole pixels.
    void choose(float scale, int32_t nominal, float cellWidth, float cellHeight);
    void forget();
    // Drops the font and its glyphs, as after shutting down.
    void release();

private:
    GlyphQuad wholeGlyphQuad(unsigned char ch, int32_t size) const;
    bool fitsUnnarrowed(int32_t size, float cellWidthShown) const;
    bool keepsStrokesApart(int32_t size) const;

    std::array<GlyphQuad, 256> glyphs{};
    std::array<bool, 256> known{};
    int32_t size = -1;
    // The baseline lies this many pixels below a cell's top; whether the library emboldens the
    // glyphs.
    int32_t baseline = 1;
    bool bold = true;
    float cellWidth = 1.0f;
    float cellHeight = 1.0f;
};

} // namespace vq::detail

// Where a glyph's rectangle goes in its cell, from made-up font metrics: no window and no font.
#include "engine/display/detail/GlyphGeometry.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>

namespace {

TEST(GlyphGeometryTest, QuadIsTwoTrianglesCornerByCorner) {
    std::array<sf::Vertex, vq::detail::quadVertices> quad;
    vq::detail::writeQuad(quad.data(), 1.0f, 2.0f, 3.0f, 4.0f, sf::Color::Red, 10.0f, 20.0f, 30.0f,
                          40.0f);
    const std::array<std::array<float, 4>, 6> expected{{{1, 2, 10, 20},
                                                        {3, 2, 30, 20},
                                                        {1, 4, 10, 40},
                                                        {1, 4, 10, 40},
                                                        {3, 2, 30, 20},
                                                        {3, 4, 30, 40}}};
    for (size_t i = 0; i < quad.size(); ++i) {
        EXPECT_EQ(quad[i].position, sf::Vector2f(expected[i][0], expected[i][1])) << i;
        EXPECT_EQ(quad[i].texCoords, sf::Vector2f(expected[i][2], expected[i][3])) << i;
        EXPECT_EQ(quad[i].color, sf::Color::Red) << i;
    }
}

struct GlyphCase {
    const char* name;
    vq::detail::GlyphMetrics metrics;
    int32_t size;
    float cellWidth;
    float cellHeight;
};

std::ostream& operator<<(std::ostream& out, const GlyphCase& c) {
    return out << c.name;
}

class GlyphQuadTest : public testing::TestWithParam<GlyphCase> {};

// Whatever the metrics, the glyph's texels (with the half texel that smooth sampling reaches
// beyond them) stay inside the cell, its texture rectangle is the glyph's grown by one texel on
// every side, and it keeps its texels on whole pixels down.
TEST_P(GlyphQuadTest, InkStaysInsideItsCell) {
    const GlyphCase& c = GetParam();
    const vq::detail::GlyphQuad quad =
        vq::detail::glyphQuad(c.metrics, c.size, c.cellWidth, c.cellHeight);

    const float texels = c.metrics.textureWidth + 2.0f;
    const float margin = (quad.right - quad.left) / texels / 2.0f;
    EXPECT_GE(quad.left + margin, -1e-4f);
    EXPECT_LE(quad.right - margin, c.cellWidth + 1e-4f);
    EXPECT_GE(quad.top, -1.0f);
    EXPECT_LE(quad.bottom, c.cellHeight);

    EXPECT_EQ(quad.textureLeft, c.metrics.textureLeft - 1.0f);
    EXPECT_EQ(quad.textureTop, c.metrics.textureTop - 1.0f);
    EXPECT_EQ(quad.textureRight, c.metrics.textureLeft + c.metrics.textureWidth + 1.0f);
    EXPECT_EQ(quad.textureBottom, c.metrics.textureTop + c.metrics.textureHeight + 1.0f);
    // Down, the glyph is never scaled: its height is its texels' and its offset whole.
    EXPECT_EQ(quad.bottom - quad.top, c.metrics.height + 2.0f);
    const float drop = quad.top - (static_cast<float>(c.size) + c.metrics.top - 1.0f);
    EXPECT_EQ(drop, std::round(drop));
}

INSTANTIATE_TEST_SUITE_P(
    Glyphs, GlyphQuadTest,
    testing::Values(
        // The mono font at scale 1: advance 16 in a cell 12.8 wide, narrowed to fit.
        GlyphCase{"wide_advance", {2, -18, 11, 18, 100, 0, 11, 18, 16}, 25, 12.8f, 32.0f},
        // A glyph narrower than the cell, as at a large scale: not widened.
        GlyphCase{"narrow", {1, -10, 4, 10, 0, 0, 4, 10, 6}, 25, 25.6f, 64.0f},
        // Ink reaching left of the origin is moved back into the cell.
        GlyphCase{"ink_left_of_origin", {-4, -18, 12, 18, 0, 0, 12, 18, 12}, 25, 12.8f, 32.0f},
        // A descender below the cell moves the glyph up by whole pixels.
        GlyphCase{"deep_descender", {1, -5, 8, 30, 0, 0, 8, 30, 10}, 25, 12.8f, 32.0f},
        // Reported bounds a fraction wider than the texels.
        GlyphCase{
            "fractional_bounds", {0.5f, -17.5f, 12.4f, 17.5f, 0, 0, 12, 18, 14}, 25, 12.8f, 32.0f}),
    [](const testing::TestParamInfo<GlyphCase>& info) { return std::string(info.param.name); });

TEST(GlyphGeometryTest, SymmetricGlyphIsCentredInItsCell) {
    // Ink in the middle of its advance lands in the middle of the cell.
    const vq::detail::GlyphMetrics metrics{4, -18, 8, 18, 0, 0, 8, 18, 16};
    const vq::detail::GlyphQuad quad = vq::detail::glyphQuad(metrics, 25, 12.8f, 32.0f);
    EXPECT_NEAR((quad.left + quad.right) / 2.0f, 6.4f, 1e-4f);
    // The baseline lies 25 pixels below the cell's top.
    EXPECT_EQ(quad.top, 25.0f - 18.0f - 1.0f);
}

TEST(GlyphGeometryTest, BlankCharactersAreSpaceTabAndLineFeed) {
    EXPECT_TRUE(vq::detail::isBlank(' '));
    EXPECT_TRUE(vq::detail::isBlank('\t'));
    EXPECT_TRUE(vq::detail::isBlank('\n'));
    EXPECT_FALSE(vq::detail::isBlank('.'));
    EXPECT_FALSE(vq::detail::isBlank('\0'));
}

} // namespace

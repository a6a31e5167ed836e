// Leaving out background rectangles that would paint only background, on a small grid of made-up
// cells: no window.
#include "engine/display/detail/OverdrawTrim.hpp"
#include "engine/display/detail/GlyphGeometry.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

const sf::Color background = sf::Color::Black;

// Four cells across and two down, 10 x 20 pixels each.
vq::detail::CellGrid smallGrid() {
    vq::detail::CellGrid grid;
    grid.columns = 4;
    grid.rows = 2;
    grid.cellWidth = 10.0f;
    grid.cellHeight = 20.0f;
    grid.columnEdges = {0, 10, 20, 30, 40};
    grid.rowEdges = {0, 20, 40};
    return grid;
}

class OverdrawTrimTest : public testing::Test {
protected:
    void addBackground(int32_t column, int32_t row) {
        const vq::detail::Area cell = grid.cellArea(column, row);
        addQuad(cell, background, 1.0f);
    }
    void addGlyph(const vq::detail::Area& area) { addQuad(area, sf::Color::Green, 50.0f); }
    void addQuad(const vq::detail::Area& area, sf::Color color, float texel) {
        vertices.resize(vertices.size() + vq::detail::quadVertices);
        vq::detail::writeQuad(&vertices[vertices.size() - vq::detail::quadVertices], area.left,
                              area.top, area.right, area.bottom, color, texel, texel, texel, texel);
    }
    void trim(const vq::detail::ChangedCells* changed = nullptr) {
        vq::detail::trimOverdraw(grid, vertices.data(), vertices.size(), canvas, background,
                                 changed, marked, drawList);
    }
    // The rectangles of the draw list, in order.
    std::vector<vq::detail::Area> drawn() const {
        std::vector<vq::detail::Area> areas;
        for (size_t i = 0; i + vq::detail::quadVertices <= drawList.size();
             i += vq::detail::quadVertices) {
            areas.push_back(vq::detail::areaOfQuad(&drawList[i]));
        }
        return areas;
    }
    static void expectAreas(const std::vector<vq::detail::Area>& actual,
                            const std::vector<vq::detail::Area>& expected) {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(actual[i].left, expected[i].left) << i;
            EXPECT_EQ(actual[i].top, expected[i].top) << i;
            EXPECT_EQ(actual[i].right, expected[i].right) << i;
            EXPECT_EQ(actual[i].bottom, expected[i].bottom) << i;
        }
    }

    vq::detail::CellGrid grid = smallGrid();
    vq::detail::Area canvas{0.0f, 0.0f, 40.0f, 40.0f};
    std::vector<sf::Vertex> vertices;
    std::vector<vq::detail::Area> marked;
    std::vector<sf::Vertex> drawList{sf::Vertex()}; // left over from an earlier frame
};

TEST_F(OverdrawTrimTest, BackgroundOverBackgroundIsLeftOut) {
    addBackground(0, 0);
    addBackground(3, 1);
    trim();
    EXPECT_TRUE(drawList.empty());
}

TEST_F(OverdrawTrimTest, BackgroundShrinksToTheGlyphItCovers) {
    // A glyph in cell (1, 0), then a later character's background over that cell: only the
    // glyph's pixels need painting again. A third background finds the cell clean.
    addGlyph(vq::detail::Area{12.0f, 2.0f, 18.0f, 18.0f});
    addBackground(1, 0);
    addBackground(1, 0);
    trim();
    expectAreas(drawn(), {{12.0f, 2.0f, 18.0f, 18.0f}, {12.0f, 2.0f, 18.0f, 18.0f}});
    EXPECT_EQ(drawList[0].color, sf::Color::Green);
    EXPECT_EQ(drawList[vq::detail::quadVertices].color, background);
    EXPECT_EQ(drawList[vq::detail::quadVertices].texCoords, sf::Vector2f(1.0f, 1.0f));
}

TEST_F(OverdrawTrimTest, GlyphAcrossAnEdgeMarksBothCells) {
    addGlyph(vq::detail::Area{8.0f, 4.0f, 14.0f, 16.0f});
    addBackground(0, 0);
    addBackground(1, 0);
    addBackground(2, 0);
    trim();
    expectAreas(
        drawn(),
        {{8.0f, 4.0f, 14.0f, 16.0f}, {8.0f, 4.0f, 10.0f, 16.0f}, {10.0f, 4.0f, 14.0f, 16.0f}});
}

TEST_F(OverdrawTrimTest, BackgroundColouredGlyphIsKept) {
    // A glyph drawn in the background's colour still samples the glyph texture.
    addQuad(vq::detail::Area{2.0f, 2.0f, 8.0f, 18.0f}, background, 50.0f);
    trim();
    expectAreas(drawn(), {{2.0f, 2.0f, 8.0f, 18.0f}});
}

TEST_F(OverdrawTrimTest, QuadsOutsideTheCanvasGo) {
    addGlyph(vq::detail::Area{40.0f, 0.0f, 50.0f, 20.0f});
    addGlyph(vq::detail::Area{0.0f, 40.0f, 10.0f, 60.0f});
    trim();
    EXPECT_TRUE(drawList.empty());
}

TEST_F(OverdrawTrimTest, ChangedCellsArePaintedInRunsAndOnlyTheirQuadsDrawn) {
    addGlyph(vq::detail::Area{2.0f, 22.0f, 8.0f, 38.0f});   // cell (0, 1): changed
    addGlyph(vq::detail::Area{22.0f, 22.0f, 28.0f, 38.0f}); // cell (2, 1): unchanged
    addBackground(3, 1);                                    // changed, but paints nothing new
    std::vector<vq::detail::CellRange> quadCells;
    for (size_t i = 0; i < vertices.size(); i += vq::detail::quadVertices) {
        quadCells.push_back(grid.cellsOfQuad(&vertices[i]));
    }
    const std::vector<uint8_t> dirty{0, 0, 0, 0, 1, 1, 0, 1};
    const vq::detail::ChangedCells changed{quadCells, dirty};
    trim(&changed);
    expectAreas(
        drawn(),
        {{0.0f, 20.0f, 20.0f, 40.0f}, {30.0f, 20.0f, 40.0f, 40.0f}, {2.0f, 22.0f, 8.0f, 38.0f}});
}

TEST(OverdrawTrimCells, PixelsBelongToTheCellBetweenTheirEdges) {
    // Cells 12.8 pixels wide on whole-pixel edges.
    const std::vector<int32_t> edges{0, 13, 26, 38, 51};
    const std::vector<std::pair<int32_t, int32_t>> pixelToCell{{0, 0},  {12, 0}, {13, 1}, {25, 1},
                                                               {26, 2}, {37, 2}, {38, 3}, {50, 3}};
    for (const auto& [pixel, cell] : pixelToCell) {
        EXPECT_EQ(vq::detail::cellOfPixel(edges, 12.8f, pixel), cell) << pixel;
    }

    int32_t first = -1;
    int32_t last = -1;
    // [12.6, 25.9) paints pixels 13 to 25: cell 1 only.
    ASSERT_TRUE(vq::detail::cellsAlong(edges, 12.8f, 12.6f, 25.9f, first, last));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 1);
    // Beyond the last edge and before the first, clamped to the grid.
    ASSERT_TRUE(vq::detail::cellsAlong(edges, 12.8f, -5.0f, 80.0f, first, last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 3);
    // A rectangle narrower than a pixel centre paints nothing.
    EXPECT_FALSE(vq::detail::cellsAlong(edges, 12.8f, 13.6f, 14.4f, first, last));
}

} // namespace

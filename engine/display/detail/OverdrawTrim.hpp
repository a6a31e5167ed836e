#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Vertex.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// Leaving out background rectangles that would only paint background: pure arithmetic over the
// composed vertices and the cells' pixel edges, with no window behind it.
namespace vq::detail {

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

// The rectangle of a quad written by writeQuad.
inline Area areaOfQuad(const sf::Vertex* quad) {
    return Area{quad[0].position.x, quad[0].position.y, quad[5].position.x, quad[5].position.y};
}

// The cells a rectangle paints pixels of: columns first..last and rows top..bottom; none when
// first > last.
struct CellRange {
    int32_t first = 0;
    int32_t last = -1;
    int32_t top = 0;
    int32_t bottom = -1;

    bool isEmpty() const { return first > last || top > bottom; }
};

// The first whole pixel a rectangle's edge at e paints, as the rasteriser decides it.
int32_t firstPixel(float e);

// The index of the cell holding a pixel, given the cells' whole-pixel edges (count + 1 of them,
// the first 0); the guess from the average size is off by at most one.
int32_t cellOfPixel(const std::vector<int32_t>& edges, float size, int32_t pixel);

// The cells whose pixels lie within [from, to) along one axis, as first and last index.
bool cellsAlong(const std::vector<int32_t>& edges, float size, float from, float to, int32_t& first,
                int32_t& last);

// The grid of cells as shown at one scale: how many, their average size in pixels and their
// whole-pixel edges (columns + 1 and rows + 1 of them, the first 0), so that neighbouring cells
// share their edges.
struct CellGrid {
    int32_t columns = 0;
    int32_t rows = 0;
    float cellWidth = 1.0f;
    float cellHeight = 1.0f;
    std::vector<int32_t> columnEdges;
    std::vector<int32_t> rowEdges;

    size_t cellCount() const { return static_cast<size_t>(columns) * static_cast<size_t>(rows); }
    size_t cellIndex(int32_t column, int32_t row) const {
        return static_cast<size_t>(row) * static_cast<size_t>(columns) +
               static_cast<size_t>(column);
    }
    Area cellArea(int32_t column, int32_t row) const {
        const auto c = static_cast<size_t>(column);
        const auto r = static_cast<size_t>(row);
        return Area{static_cast<float>(columnEdges[c]), static_cast<float>(rowEdges[r]),
                    static_cast<float>(columnEdges[c + 1]), static_cast<float>(rowEdges[r + 1])};
    }
    // The cells a quad paints pixels of; none when it paints none.
    CellRange cellsOfQuad(const sf::Vertex* quad) const;

    // Calls visit(index) for every cell of the range, row by row.
    template <typename Visit> void forCellsOf(const CellRange& range, Visit visit) const {
        for (int32_t row = range.top; row <= range.bottom; ++row) {
            for (int32_t column = range.first; column <= range.last; ++column) {
                visit(cellIndex(column, row));
            }
        }
    }

    // Calls visit(index, cell area) for every cell the area overlaps. One cell of slack on each
    // side absorbs rounding in the division; the exact overlap test decides.
    template <typename Visit> void forCellsUnder(const Area& area, Visit visit) const {
        const auto firstColumn =
            std::max(0, static_cast<int32_t>(std::floor(area.left / cellWidth)) - 1);
        const auto lastColumn =
            std::min(columns - 1, static_cast<int32_t>(std::floor(area.right / cellWidth)) + 1);
        const auto firstRow =
            std::max(0, static_cast<int32_t>(std::floor(area.top / cellHeight)) - 1);
        const auto lastRow =
            std::min(rows - 1, static_cast<int32_t>(std::floor(area.bottom / cellHeight)) + 1);
        for (int32_t row = firstRow; row <= lastRow; ++row) {
            for (int32_t column = firstColumn; column <= lastColumn; ++column) {
                const Area cell = cellArea(column, row);
                if (!area.intersect(cell).isEmpty()) {
                    visit(cellIndex(column, row), cell);
                }
            }
        }
    }
};

// Which cells a frame draws again when only its changed cells are drawn: for every composed
// quad the cells it paints, and per cell nonzero when it is to be drawn.
struct ChangedCells {
    const std::vector<CellRange>& quadCells;
    const std::vector<uint8_t>& dirty;
};

// Fills drawList with the composed frame (`used` vertices, whole quads) with the same picture
// for fewer pixels. The target is cleared to the background colour, and a background rectangle
// (plain background colour, texel (1, 1)) paints that same colour, so it changes only the pixels
// where a glyph drawn before it in this frame left something else. Those pixels are tracked per
// cell in `marked` as the bounding box of the glyph rectangles over the cell; each background
// rectangle shrinks to the box of what it covers of them, or goes when it covers none.
// Rectangles wholly outside the canvas go as well. With changed cells, the list paints those
// cells with background first, one rectangle per run in a row, and then holds only the
// rectangles over them, so a picture of the frame before becomes this one.
void trimOverdraw(const CellGrid& grid, const sf::Vertex* vertices, size_t used,
                  const Area& canvasArea, sf::Color background, const ChangedCells* changed,
                  std::vector<Area>& marked, std::vector<sf::Vertex>& drawList);

} // namespace vq::detail

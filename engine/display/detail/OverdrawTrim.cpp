/*
 * Rewrites a composed frame's quads into a shorter draw list, and maps quads to the grid cells
 * whose pixels they paint. cellsOfQuad turns two opposite corners into a range of cells through
 * cellsAlong, cellOfPixel and firstPixel, and trimOverdraw takes such ranges back in ChangedCells.
 * trimOverdraw walks the quads in paint order, so the boxes in marked describe only what was drawn
 * before the current quad.
 */
#include "engine/display/detail/OverdrawTrim.hpp"

#include "engine/display/detail/GlyphGeometry.hpp"

namespace vq::detail {

// A pixel counts when its centre lies at or past the starting edge and before the ending one: an
// edge at 2.5 gives pixel 2, one at 2.6 gives pixel 3.
int32_t firstPixel(float e) {
    return static_cast<int32_t>(std::ceil(e - 0.5f));
}

int32_t cellOfPixel(const std::vector<int32_t>& edges, float size, int32_t pixel) {
    const auto count = static_cast<int32_t>(edges.size()) - 1;
    // The clamp needs at least one cell. With edges {0, 3, 5} and size 2.5, pixel 2 is guessed as
    // cell 1, and the loop below steps back to cell 0 because cell 1 starts at 3.
    auto cell =
        std::clamp(static_cast<int32_t>((static_cast<float>(pixel) + 0.5f) / size), 0, count - 1);
    while (cell > 0 && edges[static_cast<size_t>(cell)] > pixel) {
        --cell;
    }
    while (cell < count - 1 && edges[static_cast<size_t>(cell) + 1] <= pixel) {
        ++cell;
    }
    return cell;
}

bool cellsAlong(const std::vector<int32_t>& edges, float size, float from, float to, int32_t& first,
                int32_t& last) {
    const int32_t begin = std::max(firstPixel(from), 0);
    // The end is exclusive: 2.4 to 5.2 gives pixels 2 to 4. When nothing is left after clipping to
    // the grid, first and last stay unwritten.
    const int32_t end = std::min(firstPixel(to), edges.back());
    if (begin >= end) {
        return false;
    }
    first = cellOfPixel(edges, size, begin);
    last = cellOfPixel(edges, size, end - 1);
    return true;
}

CellRange CellGrid::cellsOfQuad(const sf::Vertex* quad) const {
    CellRange range;
    if (!cellsAlong(columnEdges, cellWidth, quad[0].position.x, quad[5].position.x, range.first,
                    range.last) ||
        !cellsAlong(rowEdges, cellHeight, quad[0].position.y, quad[5].position.y, range.top,
                    range.bottom)) {
        return CellRange{};
    }
    return range;
}

namespace {

void appendBackground(std::vector<sf::Vertex>& drawList, const Area& area, sf::Color background) {
    sf::Vertex* out = &*drawList.insert(drawList.end(), quadVertices, sf::Vertex());
    writeQuad(out, area.left, area.top, area.right, area.bottom, background, 1.0f, 1.0f, 1.0f,
              1.0f);
}

// One background rectangle per run of changed cells in a row.
void appendChangedRuns(const CellGrid& grid, const std::vector<uint8_t>& dirty,
                       sf::Color background, std::vector<sf::Vertex>& drawList) {
    for (int32_t row = 0; row < grid.rows; ++row) {
        int32_t column = 0;
        while (column < grid.columns) {
            if (dirty[grid.cellIndex(column, row)] == 0) {
                ++column;
                continue;
            }
            const int32_t start = column;
            while (column < grid.columns && dirty[grid.cellIndex(column, row)] != 0) {
                ++column;
            }
            // column now stands one past the run: flags 0, 1, 1, 0, 1 give one rectangle over
            // columns 1 and 2 and another over column 4.
            const Area left = grid.cellArea(start, row);
            const Area right = grid.cellArea(column - 1, row);
            appendBackground(drawList, Area{left.left, left.top, right.right, right.bottom},
                             background);
        }
    }
}

} // namespace

void trimOverdraw(const CellGrid& grid, const sf::Vertex* vertices, size_t used,
                  const Area& canvasArea, sf::Color background, const ChangedCells* changed,
                  std::vector<Area>& marked, std::vector<sf::Vertex>& drawList) {
    drawList.clear();
    marked.assign(grid.cellCount(), Area{});
    if (changed != nullptr) {
        appendChangedRuns(grid, changed->dirty, background, drawList);
    }
    for (size_t first = 0; first + quadVertices <= used; first += quadVertices) {
        if (changed != nullptr) {
            const CellRange& cells = changed->quadCells[first / quadVertices];
            // Only the quad's first cell is looked up, so a quad's cells have to be flagged
            // together by whoever fills dirty.
            if (cells.isEmpty() || changed->dirty[grid.cellIndex(cells.first, cells.top)] == 0) {
                continue;
            }
        }
        const sf::Vertex* quad = vertices + first;
        const Area area = areaOfQuad(quad).intersect(canvasArea);
        if (area.isEmpty()) {
            continue;
        }
        const bool plainBackground = quad[0].texCoords == sf::Vector2f(1.0f, 1.0f) &&
                                     quad[5].texCoords == sf::Vector2f(1.0f, 1.0f) &&
                                     quad[0].color == background;
        if (!plainBackground) {
            drawList.insert(drawList.end(), quad, quad + quadVertices);
            // The quad goes in unclipped, while its clipped box is recorded whole in each cell it
            // touches, even where it reaches beyond that cell.
            grid.forCellsUnder(area, [&](size_t cell, const Area&) { marked[cell].include(area); });
            continue;
        }
        Area needed;
        grid.forCellsUnder(area, [&](size_t cell, const Area& cellBox) {
            // A background from 0 to 20 over a glyph box from 4 to 9 needs only 4 to 9.
            needed.include(marked[cell].intersect(area));
            // Once the rectangle covers everything marked inside the cell, the cell holds only
            // background again.
            if (area.contains(marked[cell].intersect(cellBox))) {
                marked[cell] = Area{};
            }
        });
        if (needed.isEmpty()) {
            continue;
        }
        appendBackground(drawList, needed, background);
    }
}

} // namespace vq::detail

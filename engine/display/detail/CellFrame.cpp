#include "engine/display/detail/CellFrame.hpp"

#include "engine/display/detail/CanvasPlacement.hpp"
#include "engine/display/detail/WindowCells.hpp"

#include <algorithm>

namespace vq::detail {

void CellFrame::reset(int32_t columnCount, int32_t rowCount) {
    columns = std::max(columnCount, 0);
    rows = std::max(rowCount, 0);
    const size_t cells = static_cast<size_t>(columns + 1) * static_cast<size_t>(rows + 1);
    composed.assign(cells, Cell{});
    shown.assign(cells, Cell{});
    drawn.clear();
    fractional = false;
    layOut(cellWidth, cellHeight, scale);
}

void CellFrame::layOut(float width, float height, float shownScale) {
    cellWidth = width;
    cellHeight = height;
    scale = shownScale;
    forgetShown();
}

void CellFrame::forgetShown() {
    shownKnown = false;
}

size_t CellFrame::indexOf(int32_t column, int32_t row) const {
    return static_cast<size_t>(row) * static_cast<size_t>(columns + 1) +
           static_cast<size_t>(column);
}

void CellFrame::draw(float x, float y, char ch, uint32_t rgba) {
    // Written so that a NaN position is left out too.
    if (!(x >= 0.0f && x <= static_cast<float>(columns) && y >= 0.0f &&
          y <= static_cast<float>(rows))) {
        return;
    }
    const Cell cell = isBlank(ch) ? Cell{} : Cell{ch, rgba};
    drawn.push_back(Drawn{x, y, cell});
    const auto column = static_cast<int32_t>(x);
    const auto row = static_cast<int32_t>(y);
    if (static_cast<float>(column) != x || static_cast<float>(row) != y) {
        fractional = true;
    }
    composed[indexOf(column, row)] = cell;
}

// The background covers the cell's pixels as the desktop's does (pixelEdge), so that neighbours
// share their edges and a cell drawn again hides all of what it showed and nothing of theirs.
CellRecord CellFrame::recordOf(float x, float y, const Cell& cell) const {
    CellRecord record;
    record.left = static_cast<int32_t>(pixelEdge(cellWidth * x, scale));
    record.top = static_cast<int32_t>(pixelEdge(cellHeight * y, scale));
    record.right = static_cast<int32_t>(pixelEdge(cellWidth * (x + 1.0f), scale));
    record.bottom = static_cast<int32_t>(pixelEdge(cellHeight * (y + 1.0f), scale));
    record.cellLeft = cellWidth * scale * x;
    record.cellTop = cellHeight * scale * y;
    record.code = static_cast<unsigned char>(cell.ch);
    record.rgba = cell.rgba;
    return record;
}

CellDrawing CellFrame::takeChanges(std::vector<CellRecord>& records) {
    records.clear();
    CellDrawing drawing = CellDrawing::InOrder;
    if (fractional) {
        for (const Drawn& each : drawn) {
            records.push_back(recordOf(each.x, each.y, each.cell));
        }
        shownKnown = false;
    } else {
        // A cleared canvas needs only the cells that are not background; the column and row just
        // off it are never seen.
        drawing = shownKnown ? CellDrawing::Changed : CellDrawing::Cleared;
        if (!shownKnown) {
            std::fill(shown.begin(), shown.end(), Cell{});
        }
        for (int32_t row = 0; row < rows; ++row) {
            for (int32_t column = 0; column < columns; ++column) {
                const size_t index = indexOf(column, row);
                if (composed[index] != shown[index]) {
                    records.push_back(recordOf(static_cast<float>(column), static_cast<float>(row),
                                               composed[index]));
                }
            }
        }
        shown.swap(composed);
        shownKnown = true;
    }
    std::fill(composed.begin(), composed.end(), Cell{});
    drawn.clear();
    fractional = false;
    return drawing;
}

} // namespace vq::detail

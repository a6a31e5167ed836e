/*
 * Collects a frame's vertices, compares them with the frame on screen and works out which cells
 * must be drawn again. Vertices go in through append; composedIsShown then tells whether the whole
 * frame is a repeat. For a partial redraw, takeUpCellLists has to run before buildDrawList, which
 * reads the marks it leaves, and frameShown comes last because it swaps the vertex stores that the
 * comparison reads. The cell lists hold rectangle numbers, not vertices, so they are only
 * meaningful next to the store they were built from.
 */
#include "engine/display/detail/ComposedFrame.hpp"

#include "engine/display/DisplayManager.hpp"
#include "engine/display/detail/GlyphGeometry.hpp"

#include <algorithm>
#include <cstring>

namespace vq::detail {

namespace {

// Room for one full window of glyphs (a background and a glyph rectangle per cell), so a normal
// frame never grows the vertex storage.
constexpr size_t initialVertexRoom = static_cast<size_t>(DisplayManager::windowColumns + 1) *
                                     (DisplayManager::windowRows + 1) * 2 * quadVertices;

} // namespace

// The pointer holds only until the next append, which may move the storage. The vertices handed
// out can still carry values from an earlier frame, so the caller must write every field; the
// comparisons are bytewise and would see leftovers as changes.
sf::Vertex* ComposedFrame::append(size_t count) {
    if (used + count > vertices.size()) {
        vertices.resize(std::max({vertices.size() * 2, used + count, initialVertexRoom}));
    }
    sf::Vertex* out = vertices.data() + used;
    used += count;
    return out;
}

bool ComposedFrame::composedIsShown(int32_t size) const {
    if (!haveShown || used != shownUsed || size != shownSize) {
        return false;
    }
    // An empty frame is settled before memcmp, since an empty vector's data() may be null.
    return used == 0 || std::memcmp(vertices.data(), shown.data(), used * sizeof(sf::Vertex)) == 0;
}

void ComposedFrame::frameShown(int32_t size, int64_t now) {
    // The composed store now holds stale vertices of an older frame; setting used to 0 below is
    // what makes it empty.
    std::swap(vertices, shown);
    shownUsed = used;
    shownSize = size;
    haveShown = true;
    lastRedraw = now;
    used = 0;
}

void ComposedFrame::forgetShown() {
    shown.clear();
    shown.shrink_to_fit();
    shownUsed = 0;
    shownSize = -1;
    haveShown = false;
}

void ComposedFrame::buildDrawList(const Area& canvasArea, bool onlyChanged) {
    const ChangedCells changed{quadCells, dirty};
    trimOverdraw(grid, vertices.data(), used, canvasArea, background,
                 onlyChanged ? &changed : nullptr, marked, drawList);
}

// For every composed rectangle the cells it paints pixels of, and for every cell the rectangles
// over it in drawing order.
void ComposedFrame::listCells() {
    const size_t quads = used / quadVertices;
    const size_t cells = grid.cellCount();
    quadCells.resize(quads);
    // Counts go one slot late so that the running sum turns them into start offsets: cells with 2,
    // 0 and 1 rectangles give 0, 2, 1 after the zero, then 0, 2, 2, 3.
    cellStart.assign(cells + 1, 0);
    for (size_t q = 0; q < quads; ++q) {
        const sf::Vertex* quad = vertices.data() + q * quadVertices;
        quadCells[q] = grid.cellsOfQuad(quad);
        grid.forCellsOf(quadCells[q], [&](size_t cell) { ++cellStart[cell + 1]; });
    }
    for (size_t cell = 1; cell <= cells; ++cell) {
        cellStart[cell] += cellStart[cell - 1];
    }
    cellQuads.resize(static_cast<size_t>(cellStart[cells]));
    cellFill.assign(cellStart.begin(), cellStart.end() - 1);
    // Going through the rectangles in ascending order again keeps each cell's list in drawing
    // order; cellFill is the next free slot per cell.
    for (size_t q = 0; q < quads; ++q) {
        grid.forCellsOf(quadCells[q], [&](size_t cell) {
            cellQuads[static_cast<size_t>(cellFill[cell]++)] = static_cast<int32_t>(q);
        });
    }
}

// Whether a cell is covered by the same rectangles, in the same order, as in the frame shown.
bool ComposedFrame::cellUnchanged(size_t cell) const {
    // Both lists must come from a grid with the same cells. Rectangles are compared by content, so
    // one added elsewhere, which only shifts the numbering, leaves this cell unchanged.
    const auto begin = static_cast<size_t>(cellStart[cell]);
    const auto end = static_cast<size_t>(cellStart[cell + 1]);
    const auto shownBegin = static_cast<size_t>(shownCellStart[cell]);
    const auto shownEnd = static_cast<size_t>(shownCellStart[cell + 1]);
    if (end - begin != shownEnd - shownBegin) {
        return false;
    }
    for (size_t k = 0; k < end - begin; ++k) {
        const sf::Vertex* now =
            vertices.data() + static_cast<size_t>(cellQuads[begin + k]) * quadVertices;
        const sf::Vertex* before =
            shown.data() + static_cast<size_t>(shownCellQuads[shownBegin + k]) * quadVertices;
        if (std::memcmp(now, before, quadVertices * sizeof(sf::Vertex)) != 0) {
            return false;
        }
    }
    return true;
}

// Marks the cells to draw again: those that changed, and every cell a rectangle over one of
// them reaches, since that rectangle is drawn again whole. Returns how many there are.
size_t ComposedFrame::findChangedCells() {
    const size_t cells = grid.cellCount();
    dirty.assign(cells, 0);
    dirtyQueue.clear();
    for (size_t cell = 0; cell < cells; ++cell) {
        if (!cellUnchanged(cell)) {
            dirty[cell] = 1;
            dirtyQueue.push_back(static_cast<int32_t>(cell));
        }
    }
    size_t count = dirtyQueue.size();
    // A cell is marked as it is queued, so it enters once and the count stays exact. If cell 5
    // changed and a rectangle covers 5 and 6, cell 6 joins, and then whatever the rectangles over
    // 6 reach.
    while (!dirtyQueue.empty()) {
        const auto cell = static_cast<size_t>(dirtyQueue.back());
        dirtyQueue.pop_back();
        for (auto k = static_cast<size_t>(cellStart[cell]);
             k < static_cast<size_t>(cellStart[cell + 1]); ++k) {
            grid.forCellsOf(quadCells[static_cast<size_t>(cellQuads[k])], [&](size_t reached) {
                if (dirty[reached] == 0) {
                    dirty[reached] = 1;
                    dirtyQueue.push_back(static_cast<int32_t>(reached));
                    ++count;
                }
            });
        }
    }
    return count;
}

size_t ComposedFrame::takeUpCellLists(bool compare) {
    listCells();
    // Without a comparison dirty keeps its old contents, so buildDrawList may be asked for only
    // the changes just after a call that compared.
    const size_t changed = compare && shownListsValid ? findChangedCells() : grid.cellCount();
    // The former shown lists become scratch space that the next listCells overwrites.
    std::swap(cellStart, shownCellStart);
    std::swap(cellQuads, shownCellQuads);
    shownListsValid = true;
    return changed;
}

void ComposedFrame::forgetCellLists() {
    shownListsValid = false;
    shownCellStart.clear();
    shownCellQuads.clear();
}

void ComposedFrame::release() {
    vertices.clear();
    vertices.shrink_to_fit();
    used = 0;
    forgetShown();
    drawList.clear();
    drawList.shrink_to_fit();
    marked.clear();
    marked.shrink_to_fit();
    forgetCellLists();
    grid.columnEdges.clear();
    grid.rowEdges.clear();
}

} // namespace vq::detail

/*
 * Shows a composed frame by drawing it into the window's back buffer and copying rectangles of
 * that to the screen, so a small change needs neither a full redraw nor a buffer swap. When the
 * copy is not possible, the frame is drawn whole and swapped in. The members about the back buffer
 * carry over between frames and decide how much the next one may reuse. After a swap, the next
 * frame is drawn whole and copied, and only the one after that can be drawn in part.
 */
#include "engine/display/detail/InPlacePresenter.hpp"

#include "engine/display/detail/SfmlAdapter.hpp"

#include <SFML/Graphics.hpp>

namespace vq::detail {

// No real size equals -1, so the first frame in a new window goes through a swap before any copy
// is tried.
void InPlacePresenter::windowOpened() {
    backHoldsShown = false;
    swappedWidth = -1;
    swappedHeight = -1;
}

// A swap leaves the back buffer's content undefined, so nothing may be drawn on top of it until a
// whole frame has been drawn again.
void InPlacePresenter::frameSwapped(sf::Vector2u windowSize) {
    backHoldsShown = false;
    swappedWidth = static_cast<int32_t>(windowSize.x);
    swappedHeight = static_cast<int32_t>(windowSize.y);
}

// Old pixels can be kept only if canvas and window are exactly where and as large as they were,
// since a shift of one pixel would misplace every unchanged cell.
bool InPlacePresenter::backUsableFor(const CanvasPlacement& at, int32_t width,
                                     int32_t height) const {
    return backHoldsShown && backAt.left == at.left && backAt.top == at.top &&
           backAt.width == at.width && backAt.height == at.height && width == backWidth &&
           height == backHeight;
}

bool InPlacePresenter::show(const FrameToShow& frame) {
    const auto width = static_cast<int32_t>(frame.windowSize.x);
    const auto height = static_cast<int32_t>(frame.windowSize.y);
    const bool backUsable = backUsableFor(frame.at, width, height);
    const bool backSized = width == swappedWidth && height == swappedHeight;
    const size_t cells = frame.frame.grid.cellCount();
    size_t changed = backUsable ? 0 : cells;
    if (!frame.sameAsShown) {
        changed = frame.frame.takeUpCellLists(backUsable);
    }
    const NativeDisplay::PixelRect wholeWindow{0, 0, width, height};
    copyRects.clear();
    // More than half the cells changed means a full redraw: of 2000 cells, 1000 are still drawn
    // singly and 1001 are not.
    const bool whole = !backUsable || 2 * changed > cells;
    if (whole) {
        drawWhole(frame);
        copyRects.push_back(wholeWindow);
    } else {
        drawChanged(frame, changed);
        // An unchanged frame has no fresh list of changed cells to go by, and a repaint must
        // restore all of the window, so both copy everything.
        if (frame.repaint || frame.sameAsShown) {
            copyRects.push_back(wholeWindow);
        } else {
            listChangedRects(frame.frame, frame.at);
        }
    }
    const bool copied =
        backSized && frame.window.setActive(true) && native.copyToFront(copyRects, height);
    if (!copied) {
        // Swapped in whole instead, which also has the driver size the back buffer anew.
        if (!whole) {
            drawWhole(frame);
        }
        frame.window.display();
        frameSwapped(frame.windowSize);
        return true;
    }
    backHoldsShown = true;
    backAt = frame.at;
    backWidth = width;
    backHeight = height;
    return true;
}

// Draws over the back buffer without clearing it, because the unchanged cells must keep their
// pixels.
void InPlacePresenter::drawChanged(const FrameToShow& frame, size_t changed) {
    if (changed == 0) {
        return;
    }
    ComposedFrame& composed = frame.frame;
    viewCanvasAt(frame.window, frame.at);
    composed.buildDrawList(canvasAreaOf(frame.at), true);
    if (!composed.drawList.empty()) {
        frame.window.draw(composed.drawList.data(), composed.drawList.size(),
                          sf::PrimitiveType::Triangles, sf::RenderStates(&frame.glyphTexture));
    }
}

void InPlacePresenter::drawWhole(const FrameToShow& frame) {
    ComposedFrame& composed = frame.frame;
    // Clearing also paints the strips of window around the canvas.
    frame.window.clear(composed.background);
    viewCanvasAt(frame.window, frame.at);
    if (composed.used > 0) {
        composed.buildDrawList(canvasAreaOf(frame.at), false);
        frame.window.draw(composed.drawList.data(), composed.drawList.size(),
                          sf::PrimitiveType::Triangles, sf::RenderStates(&frame.glyphTexture));
    }
}

// The changed cells' pixels in the window as rectangles: one per run of changed cells in a row,
// with the same run in the row below joined to it.
void InPlacePresenter::listChangedRects(const ComposedFrame& composed, const CanvasPlacement& at) {
    const CellGrid& grid = composed.grid;
    const std::vector<uint8_t>& dirty = composed.dirty;
    copyRects.clear();
    // Holds indexes into copyRects rather than pointers, which a growing vector would invalidate.
    openRects.clear(); // the rectangles that reach down to the row before
    for (int32_t row = 0; row < grid.rows; ++row) {
        const auto r = static_cast<size_t>(row);
        const int32_t top = at.top + grid.rowEdges[r];
        const int32_t height = grid.rowEdges[r + 1] - grid.rowEdges[r];
        nextOpenRects.clear();
        for (int32_t column = 0; column < grid.columns; ++column) {
            if (dirty[grid.cellIndex(column, row)] == 0) {
                continue;
            }
            const auto first = static_cast<size_t>(column);
            while (column + 1 < grid.columns && dirty[grid.cellIndex(column + 1, row)] != 0) {
                ++column;
            }
            const int32_t left = at.left + grid.columnEdges[first];
            const int32_t width =
                grid.columnEdges[static_cast<size_t>(column) + 1] - grid.columnEdges[first];
            size_t index = copyRects.size();
            for (const size_t k : openRects) {
                // Only a run with the same left edge and width is joined. Columns 3 to 5 changed
                // in two rows 20 and 21 pixels high give one rectangle 41 high; columns 3 to 6 in
                // the row below start another.
                if (copyRects[k].left == left && copyRects[k].width == width) {
                    index = k;
                    break;
                }
            }
            if (index == copyRects.size()) {
                copyRects.push_back(NativeDisplay::PixelRect{left, top, width, height});
            } else {
                copyRects[index].height += height;
            }
            nextOpenRects.push_back(index);
        }
        // A row without changes leaves this list empty, so no rectangle grows across a gap.
        std::swap(openRects, nextOpenRects);
    }
}

} // namespace vq::detail

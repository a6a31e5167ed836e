#pragma once

#include "engine/display/detail/OverdrawTrim.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Vertex.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vq::detail {

// The frame being composed, the frame on screen as it was composed, and what tells them apart:
// which cells each composed rectangle paints and which cells changed since the frame shown.
class ComposedFrame {
public:
    // Storage only ever grows; the first `used` vertices are the frame being composed. Keeping
    // the storage between frames spares a per-vertex initialisation on every append.
    std::vector<sf::Vertex> vertices;
    size_t used = 0;
    // The cells' whole-pixel edges on the canvas as placed, and the background they are
    // cleared to.
    CellGrid grid;
    sf::Color background = sf::Color::Black;
    // The frame as it is drawn with the shortcuts: the same picture for fewer pixels.
    std::vector<sf::Vertex> drawList;
    // Per cell nonzero when findChangedCells found it to be drawn again.
    std::vector<uint8_t> dirty;

    // Room at the end of the composed frame for `count` more vertices.
    sf::Vertex* append(size_t count);

    // Whether the composed frame is the one on screen, drawn with glyphs of the size.
    bool composedIsShown(int32_t size) const;
    // The composed frame is now on screen; a new, empty one begins.
    void frameShown(int32_t size, int64_t now);
    void forgetShown();
    // When a frame was last drawn on the window, in the display's clock.
    int64_t lastRedrawNanos() const { return lastRedraw; }

    // The composed frame with the same picture for fewer pixels (trimOverdraw) into drawList;
    // with onlyChanged, only what brings a picture of the frame before to this one.
    void buildDrawList(const Area& canvasArea, bool onlyChanged);

    // Lists the composed frame's rectangles per cell and, with `compare` and the lists of the
    // frame shown at hand, marks the cells that changed; the lists then stand for the frame
    // shown. How many cells are to be drawn again: every cell when not compared.
    size_t takeUpCellLists(bool compare);
    // The cell lists of the frame shown no longer stand for any picture.
    void forgetCellLists();
    // Frees the storage and forgets the cells' edges, as after shutting down.
    void release();

private:
    void listCells();
    bool cellUnchanged(size_t cell) const;
    size_t findChangedCells();

    // The frame on screen, as composed, and the glyph size it was drawn with. After a redraw
    // the two vertex stores swap places, so neither is ever copied.
    std::vector<sf::Vertex> shown;
    size_t shownUsed = 0;
    int32_t shownSize = -1;
    bool haveShown = false;
    int64_t lastRedraw = 0;

    // For every cell of the window the area in which the glyphs drawn so far may have left
    // something other than background (trimOverdraw's working store).
    std::vector<Area> marked;
    // For the frame composed now and the one shown, the composed rectangles over each cell, in
    // drawing order (cell c's are cellQuads[cellStart[c]] up to cellQuads[cellStart[c + 1]]).
    std::vector<CellRange> quadCells;
    bool shownListsValid = false;
    std::vector<int32_t> cellStart;
    std::vector<int32_t> cellQuads;
    std::vector<int32_t> shownCellStart;
    std::vector<int32_t> shownCellQuads;
    std::vector<int32_t> cellFill;
    std::vector<int32_t> dirtyQueue;
};

} // namespace vq::detail

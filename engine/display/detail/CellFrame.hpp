#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vq::detail {

// One cell as the canvas draws it: its background rectangle on whole pixels, the top-left corner
// of the cell the glyph is placed in, and the glyph. Pixels are the canvas's as shown (its
// top-left corner at 0, 0). Eight 32-bit words, read as they are by the page's script.
struct CellRecord {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    float cellLeft = 0.0f;
    float cellTop = 0.0f;
    // The character as a code from 0 to 255; a space draws only the background.
    int32_t code = ' ';
    // 0xRRGGBBAA (packRgba).
    uint32_t rgba = 0;
};

// How a frame's records are drawn on the canvas.
enum class CellDrawing : int32_t {
    // Over what the canvas shows, each on a cell of its own: the cells that changed, none when
    // the frame is the one shown.
    Changed = 0,
    // On the canvas cleared to the background, each on a cell of its own: the cells that are
    // not background.
    Cleared = 1,
    // On the canvas cleared to the background, one after the other as drawn: some lie across
    // cells and overlap their neighbours.
    InOrder = 2,
};

// A frame composed as a grid of cells and the grid the canvas shows, for a canvas that keeps
// its pixels between frames: only the cells that changed need drawing. A character at a
// fractional cell overlaps its neighbours, so a frame holding one is drawn whole, in the order
// drawn.
class CellFrame {
public:
    // A grid of columns x rows cells on the canvas (plus the composed column and row just off
    // it), empty, with nothing known to be shown, laid out as before.
    void reset(int32_t columns, int32_t rows);
    // The cells' size on the canvas at scale 1 and the scale they are shown at; what the canvas
    // showed no longer stands.
    void layOut(float cellWidth, float cellHeight, float scale);
    // Draws a character into the frame at a window cell (0..columns, 0..rows, both inclusive).
    void draw(float x, float y, char ch, uint32_t rgba);
    // The canvas no longer shows the last frame handed out (it was cleared or resized).
    void forgetShown();

    // Hands out the composed frame as the records that draw it on the canvas, and how, and
    // starts a new, empty frame, taking the one handed out as shown.
    CellDrawing takeChanges(std::vector<CellRecord>& records);

private:
    struct Cell {
        char ch = ' ';
        uint32_t rgba = 0;
        bool operator==(const Cell&) const = default;
    };
    // One drawChar call, kept for a frame that must be drawn in order.
    struct Drawn {
        float x = 0.0f;
        float y = 0.0f;
        Cell cell;
    };

    CellRecord recordOf(float x, float y, const Cell& cell) const;
    size_t indexOf(int32_t column, int32_t row) const;

    int32_t columns = 0;
    int32_t rows = 0;
    float cellWidth = 1.0f;
    float cellHeight = 1.0f;
    float scale = 1.0f;
    std::vector<Cell> composed;
    std::vector<Cell> shown;
    std::vector<Drawn> drawn;
    bool fractional = false;
    bool shownKnown = false;
};

} // namespace vq::detail

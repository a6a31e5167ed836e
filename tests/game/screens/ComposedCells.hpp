#pragma once

#include "engine/display/DisplayManager.hpp"
#include "engine/display/detail/DisplayManagerAccess.hpp"

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace screentest {

// How one cell of the composed frame looks: blank (background only) or a glyph, named by its
// place in the font texture, in a colour.
struct CellLook {
    bool blank = true;
    float u = 0.0f;
    float v = 0.0f;
    vq::Rgba color;
    bool operator==(const CellLook&) const = default;
};

using Cell = std::pair<int, int>; // column, row
using Cells = std::map<Cell, CellLook>;

// Reads the frame composed so far back into cells. Every character starts with a background
// quad whose texture coordinates all sit at (1, 1); a glyph quad may follow it. A later
// character in the same cell replaces the earlier one, as it does on screen.
inline Cells composedCells() {
    const vq::DisplayManager& display = vq::DisplayManager::getInstance();
    const float width = display.charWidth();
    const float height = display.charHeight();
    Cells cells;
    Cell current{0, 0};
    for (size_t i = 0; i + 6 <= vq::detail::DisplayManagerAccess::vertexCount(display); i += 6) {
        const vq::detail::ComposedVertex corner =
            vq::detail::DisplayManagerAccess::vertexAt(display, i);
        if (corner.u == 1.0f && corner.v == 1.0f) {
            current = {static_cast<int>(std::lround(corner.x / width)),
                       static_cast<int>(std::lround(corner.y / height))};
            cells[current] = CellLook{};
        } else {
            cells[current] = CellLook{false, corner.u, corner.v, corner.color};
        }
    }
    return cells;
}

struct ScreenText {
    float column;
    float row;
    std::string text;
    vq::Justification justification;
    int32_t color;
};

// The cells that exactly these texts compose, drawn on a frame of their own.
inline Cells cellsOf(const std::vector<ScreenText>& texts) {
    vq::DisplayManager& display = vq::DisplayManager::getInstance();
    display.swapBuffers();
    for (const ScreenText& text : texts) {
        display.drawText(vq::Vector(text.column, text.row), text.text, text.justification,
                         text.color);
    }
    Cells cells = composedCells();
    display.swapBuffers();
    return cells;
}

// One line per cell that differs, empty when the frames match.
inline std::string differences(const Cells& drawn, const Cells& expected) {
    std::string report;
    auto name = [](const Cell& cell) {
        std::string text = "(";
        text += std::to_string(cell.first);
        text += ", ";
        text += std::to_string(cell.second);
        text += ')';
        return text;
    };
    for (const auto& [cell, look] : expected) {
        const auto found = drawn.find(cell);
        if (found == drawn.end()) {
            report += "missing " + name(cell) + "\n";
        } else if (!(found->second == look)) {
            report += "different " + name(cell) + "\n";
        }
    }
    for (const auto& [cell, look] : drawn) {
        if (expected.find(cell) == expected.end()) {
            report += "unexpected " + name(cell) + "\n";
        }
    }
    return report;
}

} // namespace screentest

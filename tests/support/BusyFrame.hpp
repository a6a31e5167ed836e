#pragma once

#include "engine/core/Vector.hpp"
#include "engine/display/DisplayManager.hpp"

namespace vqtest {

// A busy frame for the pixel tests: every cell of the window, characters drawn twice in a cell,
// a character between cells, characters on the far edges and a translucent custom colour.
// variant shifts which character and colour lands where, so two variants differ in every cell.
inline void composeBusyFrame(int variant) {
    using vq::DisplayManager;
    using vq::Vector;
    DisplayManager& display = DisplayManager::getInstance();
    display.setCustomColor(0x40C0FF80u);
    for (int row = 0; row < DisplayManager::windowRows; ++row) {
        for (int column = 0; column < DisplayManager::windowColumns; ++column) {
            const int mix = column * 7 + row * 3 + variant;
            const char ch = mix % 9 == 0 ? ' ' : static_cast<char>('!' + mix % 94);
            display.drawChar(Vector(static_cast<float>(column), static_cast<float>(row)), ch,
                             mix % 12);
        }
    }
    display.drawText(Vector(20, 10), "over the top", vq::Justification::Left, vq::Yellow);
    display.drawText(Vector(20, 11), "            ", vq::Justification::Left, vq::White);
    display.drawChar(Vector(40.5f, 12.25f), '@', vq::Red);
    display.drawChar(Vector(115, 30), 'X', vq::White);
    display.drawChar(Vector(114, 29), '_', vq::White);
}

} // namespace vqtest

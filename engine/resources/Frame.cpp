/*
 * Draws the text of a frame cell by cell through the display manager, around a centre position.
 */
#include "engine/resources/Frame.hpp"

#include "engine/display/DisplayManager.hpp"

namespace vq {

int32_t Frame::draw(const Vector& position, int32_t color, char transparency) const {
    if (text.empty()) {
        return -1;
    }
    DisplayManager& display = DisplayManager::getInstance();
    const int32_t halfWidth = width / 2;
    const int32_t halfHeight = height / 2;
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            // Rows follow each other without separators: in a 3-wide frame, row 1, column 2 is
            // character 5.
            const size_t index = static_cast<size_t>(row * width + column);
            // A text shorter than width times height ends the drawing early, and what was drawn
            // still counts as success.
            if (index >= text.size()) {
                return 0;
            }
            const char c = text[index];
            if (transparency != 0 && c == transparency) {
                continue;
            }
            display.drawChar(Vector(position.x + static_cast<float>(column - halfWidth),
                                    position.y + static_cast<float>(row - halfHeight)),
                             c, color);
        }
    }
    return 0;
}

} // namespace vq

/*
 * Tests cells and positions against the display's size, which is read anew on each call.
 */
#include "game/objects/TileSteps.hpp"

#include "engine/display/DisplayManager.hpp"

namespace nivlet {

bool insideWindow(int32_t column, int32_t row) {
    const vq::DisplayManager& display = vq::DisplayManager::getInstance();
    return column >= 0 && column < display.getColumns() && row >= 0 && row < display.getRows();
}

// Compares without rounding: with 80 columns, 79.5 is inside and 80 is not.
bool insideWindow(const vq::Vector& at) {
    const vq::DisplayManager& display = vq::DisplayManager::getInstance();
    return at.x >= 0 && at.x < static_cast<float>(display.getColumns()) && at.y >= 0 &&
           at.y < static_cast<float>(display.getRows());
}

} // namespace nivlet

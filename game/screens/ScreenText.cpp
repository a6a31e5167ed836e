/*
 * Thin wrappers that turn whole columns and rows into the display's float positions, so screens
 * can lay out text on a character grid without handling vectors or justification themselves.
 */
#include "game/screens/ScreenText.hpp"

#include "engine/display/DisplayManager.hpp"

namespace nivlet {

void drawCentered(int32_t row, const std::string& text, int32_t color) {
    vq::DisplayManager::getInstance().drawText(
        vq::Vector(static_cast<float>(screenCenterColumn), static_cast<float>(row)), text,
        vq::Justification::Center, color);
}

void drawLeft(int32_t column, int32_t row, const std::string& text, int32_t color) {
    vq::DisplayManager::getInstance().drawText(
        vq::Vector(static_cast<float>(column), static_cast<float>(row)), text,
        vq::Justification::Left, color);
}

} // namespace nivlet

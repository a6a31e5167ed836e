// What the display manager does alike on every platform: the grid's settings and sizes, text laid
// out as characters over drawChar, the cell under a pixel and the icon's size limit.
#include "engine/display/DisplayManager.hpp"

#include "engine/core/LogManager.hpp"
#include "engine/display/detail/CanvasPlacement.hpp"

namespace vq {

// The static local is built on the first call and the same object is returned from then on.
DisplayManager& DisplayManager::getInstance() {
    static DisplayManager instance;
    return instance;
}

// On the web, startUp runs this before opening anything, since sizing the canvas reads the cell
// sizes set here. Clearing the failure reason keeps an earlier failed start from showing after a
// good one.
void DisplayManager::takeSettings() {
    setFailureReason("");
    widthPixels = windowWidthPixels;
    heightPixels = windowHeightPixels;
    columns = windowColumns;
    rows = windowRows;
    // Dividing as floats gives 1472 / 115 = 12.8; whole-number division would give 12 and leave 92
    // pixels uncovered.
    cellWidth = static_cast<float>(widthPixels) / static_cast<float>(columns);
    cellHeight = static_cast<float>(heightPixels) / static_cast<float>(rows);
    title = windowTitle;
    fontFile = fontFileOverride;
    backgroundColor = Rgba{0, 0, 0, 255};
    viewRelative = true;
}

// The font override, custom colour, key repeat and wanted full screen mode are kept for the next
// start.
void DisplayManager::dropSettings() {
    widthPixels = 0;
    heightPixels = 0;
    columns = 0;
    rows = 0;
    // One rather than zero, as cellAtPixel divides by these.
    cellWidth = 1.0f;
    cellHeight = 1.0f;
    characterSize = 0;
    fullScreen = false;
    title.clear();
    fontFile.clear();
    backgroundColor = Rgba{0, 0, 0, 255};
}

// At scale 1 with no bars, pixel (128, 64) gives cell (128 / 12.8, 64 / 32) = (10, 2).
Vector DisplayManager::cellAtPixel(int32_t windowWidth, int32_t windowHeight, int32_t x,
                                   int32_t y) const {
    const detail::CanvasPoint point = detail::canvasPointAt(
        detail::placeCanvas(windowWidth, windowHeight, widthPixels, heightPixels), x, y);
    return Vector(point.x / cellWidth, point.y / cellHeight);
}

bool DisplayManager::iconFits(const std::string& imageFile, int32_t width, int32_t height) {
    // A side of 512 passes; 513 or 0 does not.
    if (width <= 0 || height <= 0 || width > maxIconPixels || height > maxIconPixels) {
        LogManager::getInstance().writeLog("DisplayManager: the icon \"%s\" is %d x %d pixels",
                                           imageFile.c_str(), width, height);
        return false;
    }
    return true;
}

int32_t DisplayManager::drawText(const Vector& position, const std::string& text,
                                 Justification justification, int32_t color) {
    // A '\n' ends a line even when nothing follows it; the empty line it leaves at the very end
    // draws nothing, so only the lines with characters need visiting.
    int32_t result = 0;
    size_t lineStart = 0;
    int32_t line = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos) {
            lineEnd = text.size();
        }
        const auto length = static_cast<int32_t>(lineEnd - lineStart);
        float first = position.x;
        if (justification == Justification::Center) {
            // Halving in whole numbers shifts by whole cells: five characters centred on column 10
            // fill 8 to 12, four fill 8 to 11.
            first -= static_cast<float>(length / 2);
        } else if (justification == Justification::Right) {
            // The text ends just left of the position: five characters at column 10 fill 5 to 9.
            first -= static_cast<float>(length);
        }
        for (int32_t i = 0; i < length; ++i) {
            result = drawChar(
                Vector(first + static_cast<float>(i), position.y + static_cast<float>(line)),
                text[lineStart + static_cast<size_t>(i)], color);
        }
        // Steps over the line feed; after the last line this passes the text's size and ends the
        // loop.
        lineStart = lineEnd + 1;
        ++line;
    }
    return result;
}

// Tests isStarted because a failed web startUp leaves the fields filled.
int32_t DisplayManager::getColumns() const {
    return isStarted() ? columns : -1;
}

int32_t DisplayManager::getRows() const {
    return isStarted() ? rows : -1;
}

float DisplayManager::charWidth() const {
    return isStarted() ? cellWidth : 1.0f;
}

float DisplayManager::charHeight() const {
    return isStarted() ? cellHeight : 1.0f;
}

} // namespace vq

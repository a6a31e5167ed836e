#pragma once

#include "engine/display/DisplayManager.hpp"
#include "engine/display/detail/DisplayManagerAccess.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace vqtest {

// What the window shows, read back from the window system after the last swapBuffers.
class WindowPixels {
public:
    static WindowPixels read() {
        WindowPixels picture;
        picture.pixels =
            vq::detail::DisplayManagerAccess::readShownPixels(vq::DisplayManager::getInstance());
        return picture;
    }

    bool valid() const { return pixels.size() == static_cast<size_t>(width * height); }

    // Brightest channel of a pixel, 0 outside the window or when nothing could be read.
    int brightness(int x, int y) const {
        if (!valid() || x < 0 || y < 0 || x >= width || y >= height) {
            return 0;
        }
        const vq::Rgba& pixel = pixels[static_cast<size_t>(y * width + x)];
        return std::max({pixel.r, pixel.g, pixel.b});
    }

    // Dimmest channel of a pixel: how white it is. 0 outside the window.
    int whiteness(int x, int y) const {
        if (!valid() || x < 0 || y < 0 || x >= width || y >= height) {
            return 0;
        }
        const vq::Rgba& pixel = pixels[static_cast<size_t>(y * width + x)];
        return std::min({pixel.r, pixel.g, pixel.b});
    }

    // Green with neither red nor blue: the trees' colour, whatever its brightness.
    bool isPureGreen(int x, int y) const {
        if (!valid() || x < 0 || y < 0 || x >= width || y >= height) {
            return false;
        }
        const vq::Rgba& pixel = pixels[static_cast<size_t>(y * width + x)];
        return pixel.g > 0 && pixel.r == 0 && pixel.b == 0;
    }

    // Pixels of at least half brightness whose centres lie in the given part of a cell (in
    // pixels from the cell's top-left corner).
    int inkIn(int column, int row, float left, float top, float right, float bottom) const {
        int count = 0;
        forPixels(column, row, left, top, right, bottom,
                  [&](int x, int y) { count += brightness(x, y) >= 128 ? 1 : 0; });
        return count;
    }

    // The brightest pixel whose centre lies in the given part of a cell.
    int brightestIn(int column, int row, float left, float top, float right, float bottom) const {
        int brightest = 0;
        forPixels(column, row, left, top, right, bottom,
                  [&](int x, int y) { brightest = std::max(brightest, brightness(x, y)); });
        return brightest;
    }

    // Positions of the pixels that are at least half white in a cell and the cells around it.
    std::vector<int> whiteAround(int column, int row) const {
        std::vector<int> ink;
        forPixels(column, row, -cellWidth, -cellHeight, 2 * cellWidth, 2 * cellHeight,
                  [&](int x, int y) {
                      if (whiteness(x, y) >= 128) {
                          ink.push_back(y * width + x);
                      }
                  });
        return ink;
    }

    bool operator==(const WindowPixels& other) const { return pixels == other.pixels; }

    // Number of pixels that differ from another picture of the same size.
    size_t differences(const WindowPixels& other) const {
        size_t count = 0;
        for (size_t i = 0; i < pixels.size() && i < other.pixels.size(); ++i) {
            count += pixels[i] == other.pixels[i] ? 0 : 1;
        }
        return count + std::max(pixels.size(), other.pixels.size()) -
               std::min(pixels.size(), other.pixels.size());
    }

    // The largest difference in any colour channel of any pixel from another picture of the
    // same size; 255 when the sizes differ.
    int largestChannelDifference(const WindowPixels& other) const {
        if (pixels.size() != other.pixels.size()) {
            return 255;
        }
        int largest = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            const vq::Rgba& a = pixels[i];
            const vq::Rgba& b = other.pixels[i];
            largest =
                std::max({largest, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        }
        return largest;
    }

    static constexpr int width = vq::DisplayManager::windowWidthPixels;
    static constexpr int height = vq::DisplayManager::windowHeightPixels;
    static constexpr float cellWidth = 12.8f;
    static constexpr float cellHeight = 32.0f;

private:
    template <typename Visit>
    static void forPixels(int column, int row, float left, float top, float right, float bottom,
                          Visit visit) {
        const float x0 = cellWidth * static_cast<float>(column);
        const float y0 = cellHeight * static_cast<float>(row);
        for (int y = static_cast<int>(std::floor(y0 + top)); y < static_cast<int>(y0 + bottom) + 1;
             ++y) {
            const float centreY = static_cast<float>(y) + 0.5f;
            if (centreY < y0 + top || centreY >= y0 + bottom) {
                continue;
            }
            for (int x = static_cast<int>(std::floor(x0 + left));
                 x < static_cast<int>(x0 + right) + 1; ++x) {
                const float centreX = static_cast<float>(x) + 0.5f;
                if (centreX >= x0 + left && centreX < x0 + right) {
                    visit(x, y);
                }
            }
        }
    }

    std::vector<vq::Rgba> pixels;
};

} // namespace vqtest

#pragma once

// The owl icon of the desktop entry: pixel art scaled to the icon theme's sizes and saved as PNG
// through SFML, so the project commits no binary picture. Header-only so the test program can
// compile the same drawing in.

#include "tools/common/SfmlFiles.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace nivlet::icongen {

constexpr int32_t artSize = 16;

// One character per pixel; each names an entry of the palette below.
inline constexpr std::array<std::string_view, artSize> owlArt = {
    "................", //
    "..DD........DD..", //
    "..DBD......DBD..", //
    "..DBBBBBBBBBBD..", //
    ".DBWWWWBBWWWWBD.", //
    ".DWWKKWWWWKKWWD.", //
    ".DWWKKWYYWKKWWD.", //
    ".DBWWWWYYWWWWBD.", //
    ".DBBBBBYYBBBBBD.", //
    ".DBBLLLLLLLLBBD.", //
    ".DBLLBLLLLBLLBD.", //
    ".DBLLLLBBLLLLBD.", //
    "..DBLLLLLLLLBD..", //
    "...DBBBBBBBBD...", //
    "....YY....YY....", //
    "...YYYY..YYYY...", //
};

struct PaletteEntry {
    char key;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t alpha;
};

inline constexpr std::array<PaletteEntry, 7> palette = {{
    {'.', 0, 0, 0, 0},         // transparent background
    {'D', 90, 58, 30, 255},    // dark feathers: outline and ear tufts
    {'B', 150, 98, 48, 255},   // brown feathers
    {'L', 222, 190, 140, 255}, // light belly
    {'W', 246, 242, 226, 255}, // eye discs
    {'K', 16, 16, 16, 255},    // pupils
    {'Y', 240, 176, 32, 255},  // beak and feet
}};

// The sizes an icon theme looks for first; each a whole multiple of the art.
inline constexpr std::array<int32_t, 4> iconSizes = {32, 48, 64, 128};

inline int32_t paletteIndex(char key) {
    for (size_t i = 0; i < palette.size(); ++i) {
        if (palette[i].key == key) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Palette indices of the owl scaled to size x size pixels, row by row; empty when size is not a
// positive multiple of the art.
inline std::vector<uint8_t> owlIndices(int32_t size) {
    if (size <= 0 || size % artSize != 0) {
        return {};
    }
    const int32_t scale = size / artSize;
    std::vector<uint8_t> indices;
    indices.reserve(static_cast<size_t>(size) * static_cast<size_t>(size));
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            const char key = owlArt[static_cast<size_t>(y / scale)][static_cast<size_t>(x / scale)];
            indices.push_back(static_cast<uint8_t>(paletteIndex(key)));
        }
    }
    return indices;
}

// The owl scaled to size x size pixels as red, green, blue and alpha bytes, row by row; empty
// when size is not a positive multiple of the art.
inline std::vector<uint8_t> owlPixels(int32_t size) {
    std::vector<uint8_t> pixels;
    for (const uint8_t index : owlIndices(size)) {
        const PaletteEntry& entry = palette[index];
        pixels.insert(pixels.end(), {entry.red, entry.green, entry.blue, entry.alpha});
    }
    return pixels;
}

// Writes <folder>/<n>x<n>/apps/nivlet.png for every icon size, as an icon theme lays them out.
// Returns the number of files that could not be written.
inline int32_t writeIcons(const std::filesystem::path& folder) {
    int32_t failures = 0;
    for (const int32_t size : iconSizes) {
        const std::string sizeName = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path dir = folder / sizeName / "apps";
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        const auto side = static_cast<uint32_t>(size);
        if (!tools::saveImage(dir / "nivlet.png", side, side, owlPixels(size))) {
            ++failures;
        }
    }
    return failures;
}

} // namespace nivlet::icongen

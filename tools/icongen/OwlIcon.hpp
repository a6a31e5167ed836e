#pragma once

// The owl icon of the desktop entry: pixel art scaled to the icon theme's sizes and written as
// PNG without an image library (indexed colour, stored deflate blocks), so the project commits
// no binary picture. Header-only so the test program can compile the same encoder in.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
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

inline uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> values{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int bit = 0; bit < 8; ++bit) {
                c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            values[n] = c;
        }
        return values;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    }
    return ~crc;
}

inline uint32_t adler32(const std::vector<uint8_t>& data) {
    constexpr uint32_t modulus = 65521;
    uint32_t a = 1;
    uint32_t b = 0;
    for (const uint8_t byte : data) {
        a = (a + byte) % modulus;
        b = (b + a) % modulus;
    }
    return (b << 16) | a;
}

inline void appendBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// A zlib stream of stored deflate blocks: the icons are small enough that compressing them is
// not worth an encoder.
inline std::vector<uint8_t> zlibStored(const std::vector<uint8_t>& raw) {
    constexpr size_t maxBlock = 65535;
    // Deflate with a 32 KiB window, no preset dictionary; 0x7801 is a multiple of 31 as required.
    std::vector<uint8_t> out = {0x78, 0x01};
    size_t offset = 0;
    do {
        const size_t length = std::min(maxBlock, raw.size() - offset);
        const bool last = offset + length == raw.size();
        out.push_back(last ? 1 : 0);
        const auto len = static_cast<uint16_t>(length);
        const auto nlen = static_cast<uint16_t>(~len);
        out.push_back(static_cast<uint8_t>(len & 0xFFu));
        out.push_back(static_cast<uint8_t>(len >> 8));
        out.push_back(static_cast<uint8_t>(nlen & 0xFFu));
        out.push_back(static_cast<uint8_t>(nlen >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
                   raw.begin() + static_cast<std::ptrdiff_t>(offset + length));
        offset += length;
    } while (offset < raw.size());
    appendBigEndian(out, adler32(raw));
    return out;
}

inline void appendChunk(std::vector<uint8_t>& png, const char* type,
                        const std::vector<uint8_t>& data) {
    appendBigEndian(png, static_cast<uint32_t>(data.size()));
    const size_t typeStart = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    appendBigEndian(png, crc32(png.data() + typeStart, png.size() - typeStart));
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

// An indexed-colour PNG of the palette above; indices holds width x height entries.
inline std::vector<uint8_t> encodePng(int32_t width, int32_t height,
                                      const std::vector<uint8_t>& indices) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::vector<uint8_t> header;
    appendBigEndian(header, static_cast<uint32_t>(width));
    appendBigEndian(header, static_cast<uint32_t>(height));
    // 8 bits per index, colour type 3 (palette), deflate, adaptive filtering, no interlace.
    header.insert(header.end(), {8, 3, 0, 0, 0});
    appendChunk(png, "IHDR", header);

    std::vector<uint8_t> colours;
    std::vector<uint8_t> alphas;
    for (const PaletteEntry& entry : palette) {
        colours.insert(colours.end(), {entry.red, entry.green, entry.blue});
        alphas.push_back(entry.alpha);
    }
    appendChunk(png, "PLTE", colours);
    appendChunk(png, "tRNS", alphas);

    // Every scanline starts with filter type 0 (none).
    std::vector<uint8_t> raw;
    for (int32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        const auto rowStart = indices.begin() + static_cast<std::ptrdiff_t>(y) * width;
        raw.insert(raw.end(), rowStart, rowStart + width);
    }
    appendChunk(png, "IDAT", zlibStored(raw));
    appendChunk(png, "IEND", {});
    return png;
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
        const std::vector<uint8_t> png = encodePng(size, size, owlIndices(size));
        std::FILE* file = std::fopen((dir / "nivlet.png").string().c_str(), "wb");
        if (file == nullptr) {
            ++failures;
            continue;
        }
        const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
        if (std::fclose(file) != 0 || !written) {
            ++failures;
        }
    }
    return failures;
}

} // namespace nivlet::icongen

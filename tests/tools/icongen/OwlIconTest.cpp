#include "tools/icongen/OwlIcon.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace icongen = nivlet::icongen;

namespace {

std::vector<uint8_t> bytesOf(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

uint32_t bigEndianAt(const std::vector<uint8_t>& data, size_t at) {
    return (uint32_t{data[at]} << 24) | (uint32_t{data[at + 1]} << 16) |
           (uint32_t{data[at + 2]} << 8) | uint32_t{data[at + 3]};
}

// Reads a zlib stream made only of stored deflate blocks back, checking every framing field on
// the way; fails the test and returns what it got so far on the first bad field.
std::vector<uint8_t> unstore(const std::vector<uint8_t>& stream) {
    std::vector<uint8_t> out;
    EXPECT_GE(stream.size(), 6u);
    EXPECT_EQ(((stream[0] << 8) | stream[1]) % 31, 0) << "zlib header check bits";
    EXPECT_EQ(stream[0] & 0x0F, 8) << "compression method deflate";
    size_t at = 2;
    bool last = false;
    while (!last && at + 5 <= stream.size()) {
        last = (stream[at] & 1) != 0;
        EXPECT_EQ(stream[at] >> 1, 0) << "block type must be stored";
        const size_t len = stream[at + 1] | (stream[at + 2] << 8);
        const size_t nlen = stream[at + 3] | (stream[at + 4] << 8);
        EXPECT_EQ(len ^ 0xFFFFu, nlen) << "NLEN is the complement of LEN";
        at += 5;
        if (at + len > stream.size()) {
            ADD_FAILURE() << "block runs past the stream";
            return out;
        }
        out.insert(out.end(), stream.begin() + static_cast<std::ptrdiff_t>(at),
                   stream.begin() + static_cast<std::ptrdiff_t>(at + len));
        at += len;
    }
    EXPECT_TRUE(last) << "no final block";
    EXPECT_EQ(at + 4, stream.size()) << "only the checksum follows the final block";
    if (at + 4 <= stream.size()) {
        EXPECT_EQ(bigEndianAt(stream, at), icongen::adler32(out));
    }
    return out;
}

struct Chunk {
    std::string type;
    std::vector<uint8_t> data;
};

std::vector<Chunk> chunksOf(const std::vector<uint8_t>& png) {
    const std::vector<uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
    std::vector<Chunk> chunks;
    size_t at = signature.size();
    while (at + 12 <= png.size()) {
        const uint32_t length = bigEndianAt(png, at);
        if (at + 12 + length > png.size()) {
            ADD_FAILURE() << "chunk runs past the file";
            break;
        }
        Chunk chunk{std::string(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                png.begin() + static_cast<std::ptrdiff_t>(at + 8)),
                    {}};
        chunk.data.assign(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                          png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        EXPECT_EQ(bigEndianAt(png, at + 8 + length), icongen::crc32(&png[at + 4], length + 4))
            << "CRC of " << chunk.type;
        chunks.push_back(chunk);
        at += 12 + length;
    }
    EXPECT_EQ(at, png.size()) << "bytes after the last chunk";
    return chunks;
}

} // namespace

TEST(OwlIcon, ChecksumsMatchPublishedValues) {
    // The check values of the CRC-32 catalogue and of the Adler-32 article example.
    const std::vector<uint8_t> digits = bytesOf("123456789");
    EXPECT_EQ(icongen::crc32(digits.data(), digits.size()), 0xCBF43926u);
    EXPECT_EQ(icongen::crc32(nullptr, 0), 0u);
    EXPECT_EQ(icongen::adler32(bytesOf("Wikipedia")), 0x11E60398u);
    EXPECT_EQ(icongen::adler32({}), 1u);
}

TEST(OwlIcon, StoredStreamsRoundTripAcrossBlockLimits) {
    // Empty, one byte, exactly one full block, one byte over, several blocks.
    for (const size_t size : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{200000}}) {
        std::vector<uint8_t> raw(size);
        for (size_t i = 0; i < size; ++i) {
            raw[i] = static_cast<uint8_t>((i * 131u) ^ (i >> 8));
        }
        EXPECT_EQ(unstore(icongen::zlibStored(raw)), raw) << size << " bytes";
    }
}

TEST(OwlIcon, ArtUsesOnlyPaletteColoursAndFillsItsSquare) {
    for (const std::string_view row : icongen::owlArt) {
        ASSERT_EQ(row.size(), static_cast<size_t>(icongen::artSize)) << row;
        for (const char key : row) {
            EXPECT_GE(icongen::paletteIndex(key), 0) << "'" << key << "' in " << row;
        }
    }
    EXPECT_TRUE(icongen::owlIndices(0).empty());
    EXPECT_TRUE(icongen::owlIndices(24).empty());
}

TEST(OwlIcon, EveryIconSizeDecodesToTheScaledArt) {
    for (const int32_t size : icongen::iconSizes) {
        SCOPED_TRACE(size);
        const std::vector<Chunk> chunks =
            chunksOf(icongen::encodePng(size, size, icongen::owlIndices(size)));
        ASSERT_EQ(chunks.size(), 5u);
        const std::vector<std::string> order = {"IHDR", "PLTE", "tRNS", "IDAT", "IEND"};
        for (size_t i = 0; i < order.size(); ++i) {
            EXPECT_EQ(chunks[i].type, order[i]);
        }
        ASSERT_EQ(chunks[0].data.size(), 13u);
        EXPECT_EQ(bigEndianAt(chunks[0].data, 0), static_cast<uint32_t>(size));
        EXPECT_EQ(bigEndianAt(chunks[0].data, 4), static_cast<uint32_t>(size));
        EXPECT_EQ(chunks[1].data.size(), icongen::palette.size() * 3);
        EXPECT_EQ(chunks[2].data.size(), icongen::palette.size());

        // Each scanline: filter byte 0, then the palette index of every pixel, which must be
        // the art's pixel under it.
        const std::vector<uint8_t> raw = unstore(chunks[3].data);
        ASSERT_EQ(raw.size(), static_cast<size_t>(size) * static_cast<size_t>(size + 1));
        const int32_t scale = size / icongen::artSize;
        for (int32_t y = 0; y < size; ++y) {
            const size_t line = static_cast<size_t>(y) * static_cast<size_t>(size + 1);
            ASSERT_EQ(raw[line], 0) << "row " << y;
            for (int32_t x = 0; x < size; ++x) {
                const char key =
                    icongen::owlArt[static_cast<size_t>(y / scale)][static_cast<size_t>(x / scale)];
                ASSERT_EQ(raw[line + 1 + static_cast<size_t>(x)], icongen::paletteIndex(key))
                    << "pixel " << x << "," << y;
            }
        }
    }
}

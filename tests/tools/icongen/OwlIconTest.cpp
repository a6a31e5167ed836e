/*
 * Tests the owl icon from its source art to the files on disk. The art and palette are checked in
 * memory first, then the written PNGs are decoded and every pixel is compared with the art
 * character it was scaled from. The remaining tests cover refusals: a folder that cannot be
 * written to and pixel data that does not fit the stated size. Output goes to paths relative to
 * the current folder.
 */
#include "tools/icongen/OwlIcon.hpp"

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace icongen = nivlet::icongen;

TEST(OwlIcon, ArtUsesOnlyPaletteColoursAndFillsItsSquare) {
    for (const std::string_view row : icongen::owlArt) {
        ASSERT_EQ(row.size(), static_cast<size_t>(icongen::artSize)) << row;
        for (const char key : row) {
            // A negative index means the character has no palette entry. The decoding test below
            // casts this index to size_t unchecked, so it relies on this holding for every
            // character.
            EXPECT_GE(icongen::paletteIndex(key), 0) << "'" << key << "' in " << row;
        }
    }
    // A refused size is reported by an empty result.
    EXPECT_TRUE(icongen::owlIndices(0).empty());
    EXPECT_TRUE(icongen::owlIndices(24).empty());
    EXPECT_TRUE(icongen::owlPixels(24).empty());
}

// The files as an icon theme reads them: every size decodes to the art scaled up, with the
// palette's colours and a transparent background.
TEST(OwlIcon, EveryWrittenIconDecodesToTheScaledArt) {
    // The result is the number of icons that failed, so 0 means every size was written and the
    // loop has files to read.
    ASSERT_EQ(icongen::writeIcons("icons"), 0);
    for (const int32_t size : icongen::iconSizes) {
        SCOPED_TRACE(size);
        const std::string name =
            "icons/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/nivlet.png";
        std::ifstream file(name, std::ios::binary);
        // Zero-filled so that a missing or short file fails the comparison. The signature is
        // checked separately because SFML also loads other image formats.
        char signature[8] = {};
        file.read(signature, sizeof signature);
        EXPECT_EQ(std::memcmp(signature, "\x89PNG\r\n\x1a\n", 8), 0) << "not a PNG file";

        sf::Image image;
        ASSERT_TRUE(image.loadFromFile(name));
        ASSERT_EQ(image.getSize().x, static_cast<unsigned>(size));
        ASSERT_EQ(image.getSize().y, static_cast<unsigned>(size));
        const uint8_t* decoded = image.getPixelsPtr();
        // Each art character covers a block of scale by scale pixels: at scale 2, pixels 0 and 1
        // come from column 0, pixels 2 and 3 from column 1.
        const int32_t scale = size / icongen::artSize;
        for (int32_t y = 0; y < size; ++y) {
            for (int32_t x = 0; x < size; ++x) {
                const char key =
                    icongen::owlArt[static_cast<size_t>(y / scale)][static_cast<size_t>(x / scale)];
                const icongen::PaletteEntry& want =
                    icongen::palette[static_cast<size_t>(icongen::paletteIndex(key))];
                // Four bytes per pixel, row by row: in an image 16 wide, pixel 3,1 starts at byte
                // (16 + 3) * 4 = 76.
                const uint8_t* got = decoded + (static_cast<size_t>(y) * size + x) * 4;
                ASSERT_EQ(std::vector<uint8_t>(got, got + 4),
                          (std::vector<uint8_t>{want.red, want.green, want.blue, want.alpha}))
                    << "pixel " << x << "," << y << " ('" << key << "')";
            }
        }
    }
}

TEST(OwlIcon, UnwritableFolderCountsEveryIconAsFailed) {
    // A plain file where the theme folder should be: no size can be written below it.
    std::ofstream("not-a-folder") << "x";
    EXPECT_EQ(icongen::writeIcons("not-a-folder"), static_cast<int32_t>(icongen::iconSizes.size()));
}

TEST(SfmlFiles, ImageWithTheWrongPixelCountIsRefused) {
    const std::vector<uint8_t> onePixel = {1, 2, 3, 4};
    // Two pixels need 8 bytes and only 4 are given. The 0 by 0 image is refused although its empty
    // data matches its size.
    EXPECT_FALSE(nivlet::tools::saveImage("wrong.png", 2, 1, onePixel));
    EXPECT_FALSE(nivlet::tools::saveImage("empty.png", 0, 0, {}));
    EXPECT_FALSE(std::ifstream("wrong.png").good());
    EXPECT_TRUE(nivlet::tools::saveImage("right.png", 1, 1, onePixel));
}

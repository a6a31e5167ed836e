#pragma once

#include "engine/resources/Sprite.hpp"
#include "engine/resources/TextFileReader.hpp"

#include <cstdint>
#include <memory>
#include <string>

// The sprite file reader's names are private to the resource store, so they live in vq::detail.
namespace vq::detail {

// What reading one sprite file gave: the sprite (none when an error ended the load), whether
// errors that did not end it were reported, and the lines left after the last frame row.
struct SpriteFileResult {
    std::unique_ptr<Sprite> sprite;
    bool hadErrors = false;
    int64_t lastRowLine = -1;
    int64_t extraLines = 0;
};

// Reads a sprite file from its first line, appending every report to message (logged by the
// caller as one entry).
SpriteFileResult readSpriteFile(TextFileReader& file, const std::string& label,
                                std::string& message);

// Reading helpers of the sprite file format.
// The first blank-separated word of text, in lower case.
std::string firstWord(const std::string& text);
// The first word as a number: decimal digits as they are, #hex or 0xhex as 0xhex; empty when
// it is not one.
std::string numberText(const std::string& text);
// The leading decimal digits of numberText; -1 when there is no number or it passes INT32_MAX.
int32_t readInt(const std::string& text);
// What readUnsigned gives for a text that is not a number from 0 to 4294967295.
inline constexpr uint64_t readFailure = 18446744073709551615ULL;
// numberText read in the C library's automatic base (hex, octal, decimal).
uint64_t readUnsigned(const std::string& text);

} // namespace vq::detail

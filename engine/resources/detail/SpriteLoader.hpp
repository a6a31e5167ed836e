#pragma once

#include "engine/resources/Sprite.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace vq {

class ResourceManager;
class TextFileReader;

// What reading one sprite file gave: the sprite (none when an error ended the load), whether
// errors that did not end it were reported, and the lines left after the last frame row.
struct SpriteFileResult {
    std::unique_ptr<Sprite> sprite;
    bool hadErrors = false;
    int64_t lastRowLine = -1;
    int64_t extraLines = 0;
};

// Reads a sprite file from its first line, appending every report to message (logged by the
// caller as one entry). resources supplies the header's word and number readers.
SpriteFileResult readSpriteFile(const ResourceManager& resources, TextFileReader& file,
                                const std::string& label, std::string& message);

} // namespace vq

#pragma once

#include "engine/resources/Sprite.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace vq {

class ResourceManager;
class TextFileReader;

/// What reading one sprite file gave: the sprite (none when an error ended the load), whether
/// errors that did not end it were reported, and the lines left after the last frame row.
struct SpriteFileResult {
    std::unique_ptr<Sprite> sprite; ///< The sprite read, owned by the caller; none on failure.
    bool hadErrors = false;         ///< Some errors were reported without ending the load.
    int64_t lastRowLine = -1;       ///< Line number of the last frame row, from 0.
    int64_t extraLines = 0;         ///< Lines left after the last frame row.
};

/// Reads a sprite file from its first line, appending every report to message (logged by the
/// caller as one entry). resources supplies the header's word and number readers. The format is
/// on the \ref sprite-files "main page"; ResourceManager::loadSprite is the way to load one.
SpriteFileResult readSpriteFile(const ResourceManager& resources, TextFileReader& file,
                                const std::string& label, std::string& message);

} // namespace vq

#pragma once

#include "engine/resources/Frame.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vq {

/// One loaded sprite file: frames of one size and one colour. The resource manager owns every
/// sprite (ResourceManager::loadSprite); objects and animations only point at them.
class Sprite {
public:
    /// An empty sprite that will hold up to declaredFrames frames.
    explicit Sprite(int32_t declaredFrames) : maxFrameCount(declaredFrames) {}

    /// Appends while fewer than the declared number of frames are held; -1 otherwise.
    int32_t addFrame(const Frame& frame);

    int32_t width = 0;         ///< Columns of every frame.
    int32_t height = 0;        ///< Rows of every frame.
    int32_t maxFrameCount = 0; ///< Frames the file declares.
    int32_t frameCount = 0;    ///< Frames held.
    int32_t color = -1;        ///< A Color value; -1 when the file's colour was not recognised.
    int32_t slowdown = 0;      ///< Draws (frames of 33 ms) each frame stays up; 0 acts as 1.
    std::vector<Frame> frames; ///< The frames in file order.
    std::string label;         ///< The name it is stored and found under.
    char transparency = 0;     ///< Character that is not drawn; 0: no transparency.
    uint32_t customColor = 0;  ///< 0xRRGGBBAA, used when color is Custom.
};

} // namespace vq

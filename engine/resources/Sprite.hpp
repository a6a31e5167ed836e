#pragma once

#include "engine/resources/Frame.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vq {

// One loaded sprite file: frames of one size and one colour.
class Sprite {
public:
    explicit Sprite(int32_t declaredFrames) : maxFrameCount(declaredFrames) {}

    // Appends while fewer than the declared number of frames are held; -1 otherwise.
    int32_t addFrame(const Frame& frame);

    int32_t width = 0;
    int32_t height = 0;
    int32_t maxFrameCount = 0;
    int32_t frameCount = 0;
    int32_t color = -1; // -1 when the file's colour was not recognised
    int32_t slowdown = 0;
    std::vector<Frame> frames;
    std::string label;
    char transparency = 0;    // 0: no transparency
    uint32_t customColor = 0; // 0xRRGGBBAA, used when color is Custom
};

} // namespace vq

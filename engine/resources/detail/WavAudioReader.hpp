#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace vq::detail {

// The layout of a WAV file's samples, as its header gives it.
struct WavFormat {
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    // Bits each sample is stored in: 8, 16, 24 or 32 for integers, 32 or 64 for floats.
    uint16_t bitsPerSample = 0;
    bool floating = false;
    // Whole frames (one sample per channel) the file holds.
    uint64_t frames = 0;
    // Whether the file holds every byte of sound its header promises.
    bool complete = false;
};

// Decodes an uncompressed WAV file (integer PCM of 8 to 32 bits, 32 or 64-bit float, in the
// plain or the extensible header) into floats from -1 to 1, a piece at a time, so that a long
// track never needs its whole file in memory at once. Strict where a sloppy file could be
// mistaken for sound: anything else is refused at open.
class WavAudioReader {
public:
    // Most channels accepted, as many as a 7.1 file has.
    static constexpr uint16_t maxChannels = 8;

    // Reads the header up to the start of the samples. False when the file cannot be read, is
    // not a WAV file of a kind decoded here, or holds no whole frame.
    [[nodiscard]] bool open(const std::string& fileName);
    const WavFormat& format() const { return wav; }
    // Decodes up to maxFrames of the frames that follow into planar: channel after channel, each
    // the returned number of samples long. 0 once every frame has been read, or when the file
    // could not be read.
    uint64_t read(std::vector<float>& planar, uint64_t maxFrames);

private:
    float sampleAt(const unsigned char* bytes) const;

    std::ifstream file;
    WavFormat wav;
    uint64_t framesLeft = 0;
    std::vector<unsigned char> bytes;
};

} // namespace vq::detail

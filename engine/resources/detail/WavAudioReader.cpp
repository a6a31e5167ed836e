/*
 * Finds the samples of a WAV file by walking its chunks, then decodes them to floats piece by
 * piece. A successful open leaves the stream on the first sample byte, with the layout in wav and
 * the frame count in framesLeft. Each read continues from that position and lowers framesLeft, so
 * nothing else may move the stream between reads. The checks made on the format chunk are what the
 * later arithmetic and sample decoding rely on.
 */
#include "engine/resources/detail/WavAudioReader.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>

namespace vq::detail {

namespace {

constexpr uint16_t formatPcm = 1;
constexpr uint16_t formatFloat = 3;
constexpr uint16_t formatExtensible = 0xFFFE;
// The rest of the extensible header's sub-format GUID after its first two bytes, which hold the
// plain format code; any other GUID is a format of someone else's.
constexpr std::array<unsigned char, 14> extensibleGuidTail{
    0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr size_t plainFormatSize = 16;
// The extensible form puts its valid bit count at byte 18 and its sub-format GUID at byte 24: 24 +
// 2 + 14 = 40.
constexpr size_t extensibleFormatSize = 40;

// Starts at the last byte, the most significant one, so 0x34 0x12 gives 0x1234 whatever the byte
// order of the machine. The result holds at most 4 bytes.
uint32_t littleEndian(const unsigned char* bytes, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

// Not std::bit_cast: the web build's standard library predates it.
template <typename Floating, typename Bits> Floating fromBits(Bits bits) {
    static_assert(sizeof(Floating) == sizeof(Bits));
    Floating value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A short read is a failure, even though the bytes that were there have been stored.
bool readBytes(std::ifstream& file, unsigned char* into, size_t count) {
    file.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(count));
    return static_cast<size_t>(file.gcount()) == count;
}

// The format chunk's fields, checked against what the decoder handles.
bool readFormat(const unsigned char* chunk, size_t size, WavFormat& wav) {
    // This is the size the chunk claims; the buffer holds only its first 40 bytes, so nothing
    // beyond them may be read here.
    if (size < plainFormatSize) {
        return false;
    }
    uint16_t code = static_cast<uint16_t>(littleEndian(chunk, 2));
    wav.channels = static_cast<uint16_t>(littleEndian(chunk + 2, 2));
    wav.sampleRate = littleEndian(chunk + 4, 4);
    const uint32_t blockAlign = littleEndian(chunk + 12, 2);
    wav.bitsPerSample = static_cast<uint16_t>(littleEndian(chunk + 14, 2));
    if (code == formatExtensible) {
        if (size < extensibleFormatSize ||
            !std::equal(extensibleGuidTail.begin(), extensibleGuidTail.end(), chunk + 26)) {
            return false;
        }
        const uint32_t validBits = littleEndian(chunk + 18, 2);
        // Fewer valid bits than stored bits are accepted, and such samples are still decoded at
        // their full stored size.
        if (validBits > wav.bitsPerSample) {
            return false;
        }
        // From here on an extensible file is judged by the same rules as a plain one.
        code = static_cast<uint16_t>(littleEndian(chunk + 24, 2));
    }
    wav.floating = code == formatFloat;
    const uint16_t bits = wav.bitsPerSample;
    const bool knownSize = wav.floating ? (bits == 32 || bits == 64)
                                        : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    // At least one channel and a known sample size also mean a frame is never 0 bytes, which open
    // divides by. The block size must match tightly packed samples: 16-bit stereo needs 2 * 16 / 8
    // = 4.
    return (code == formatPcm || code == formatFloat) && knownSize && wav.channels >= 1 &&
           wav.channels <= WavAudioReader::maxChannels && wav.sampleRate > 0 &&
           blockAlign == static_cast<uint32_t>(wav.channels) * bits / 8;
}

} // namespace

// Clears the frame count first and sets it again only on success, so a read after a failed open
// gives 0 frames.
bool WavAudioReader::open(const std::string& fileName) {
    wav = WavFormat{};
    framesLeft = 0;
    file.close();
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName, error)) {
        return false;
    }
    file.open(fileName, std::ios::binary);
    const uint64_t fileSize = std::filesystem::file_size(fileName, error);
    std::array<unsigned char, 12> riff{};
    if (!file || error || !readBytes(file, riff.data(), riff.size()) ||
        std::memcmp(riff.data(), "RIFF", 4) != 0 || std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
        return false;
    }
    // The chunks in order, to the samples; the RIFF size is not trusted, as writers that stream
    // leave it wrong.
    uint64_t at = riff.size();
    bool haveFormat = false;
    for (;;) {
        std::array<unsigned char, 8> header{};
        if (!readBytes(file, header.data(), header.size())) {
            return false;
        }
        at += header.size();
        const uint64_t size = littleEndian(header.data() + 4, 4);
        if (std::memcmp(header.data(), "fmt ", 4) == 0) {
            std::array<unsigned char, extensibleFormatSize> chunk{};
            // Bytes of the chunk past the first 40 stay unread; the seek at the end of the loop
            // passes over them, as it goes by the chunk's size and not by the stream's position.
            const size_t kept = static_cast<size_t>(std::min<uint64_t>(size, chunk.size()));
            if (haveFormat || !readBytes(file, chunk.data(), kept) ||
                !readFormat(chunk.data(), static_cast<size_t>(size), wav)) {
                return false;
            }
            haveFormat = true;
        } else if (std::memcmp(header.data(), "data", 4) == 0) {
            // The samples cannot be measured without the format, so a data chunk that comes first
            // is refused.
            if (!haveFormat) {
                return false;
            }
            const uint64_t frameBytes = static_cast<uint64_t>(wav.channels) * wav.bitsPerSample / 8;
            // A cut-off file yields what is there: with 1000 bytes promised, 600 present and 4
            // bytes per frame, frames is 150 and complete is false. The division also drops a
            // partial frame at the end.
            const uint64_t held = fileSize > at ? std::min(size, fileSize - at) : 0;
            wav.frames = held / frameBytes;
            wav.complete = held == size;
            framesLeft = wav.frames;
            return wav.frames > 0;
        }
        // Chunks are padded to an even size.
        at += size + (size & 1U);
        // Every round moves at least 8 bytes on, so the walk ends here at the latest once it
        // passes the file's size.
        if (at >= fileSize) {
            return false;
        }
        file.seekg(static_cast<std::streamoff>(at));
    }
}

// Integers are divided by half their range, so they run from -1 to just below 1: in 16 bits 0x8000
// gives -1 and 0x4000 gives 0.5. Floats are passed on as stored, without clamping.
float WavAudioReader::sampleAt(const unsigned char* sample) const {
    switch (wav.bitsPerSample) {
    case 8:
        // The one unsigned size.
        return (static_cast<float>(sample[0]) - 128.F) / 128.F;
    case 16:
        return static_cast<float>(static_cast<int16_t>(littleEndian(sample, 2))) / 32768.F;
    case 24:
        // Shifted up to the top of a 32-bit word for its sign, then down to its 24-bit range.
        return static_cast<float>(static_cast<int32_t>(littleEndian(sample, 3) << 8U)) /
               2147483648.F;
    case 32:
        if (wav.floating) {
            return fromBits<float>(littleEndian(sample, 4));
        }
        return static_cast<float>(static_cast<int32_t>(littleEndian(sample, 4))) / 2147483648.F;
    // Only 64-bit floats get here, as readFormat admits no other size.
    default: {
        const uint64_t bits =
            littleEndian(sample, 4) | (static_cast<uint64_t>(littleEndian(sample + 4, 4)) << 32U);
        return static_cast<float>(fromBits<double>(bits));
    }
    }
}

uint64_t WavAudioReader::read(std::vector<float>& planar, uint64_t maxFrames) {
    const uint64_t frames = std::min(maxFrames, framesLeft);
    const size_t sampleBytes = wav.bitsPerSample / 8U;
    const size_t frameBytes = sampleBytes * wav.channels;
    bytes.resize(static_cast<size_t>(frames) * frameBytes);
    // A failed read ends the track for good: framesLeft becomes 0, so later calls return 0 as at
    // the normal end.
    if (frames == 0 || !readBytes(file, bytes.data(), bytes.size())) {
        framesLeft = 0;
        planar.clear();
        return 0;
    }
    framesLeft -= frames;
    planar.resize(static_cast<size_t>(frames) * wav.channels);
    for (size_t frame = 0; frame < frames; ++frame) {
        const unsigned char* first = bytes.data() + frame * frameBytes;
        for (size_t channel = 0; channel < wav.channels; ++channel) {
            // The distance between channels is the number of frames returned, not maxFrames, and
            // shrinks on a shorter last piece. With 100 frames of 16-bit stereo, frame 5 of
            // channel 1 comes from byte 5 * 4 + 2 = 22 and goes to index 105.
            planar[channel * frames + frame] = sampleAt(first + channel * sampleBytes);
        }
    }
    return frames;
}

} // namespace vq::detail

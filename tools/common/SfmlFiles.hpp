#pragma once

// Image and sound files written through SFML for the build-time asset generators. SFML 3 changed
// the calls that fill an image from memory and open a sound file for writing; this header is the
// tools' one place that knows, as the engine's adapters are the engine's.

#include <SFML/Audio/InputSoundFile.hpp>
#include <SFML/Audio/OutputSoundFile.hpp>
#include <SFML/Config.hpp>
#include <SFML/Graphics/Image.hpp>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace nivlet::tools {

// Saves width x height pixels, four bytes (red, green, blue, alpha) each, row by row from the
// top, as an image whose format follows the file's extension (".png"). False when the pixel
// count does not match or the file cannot be written.
[[nodiscard]] inline bool saveImage(const std::filesystem::path& path, uint32_t width,
                                    uint32_t height, const std::vector<uint8_t>& rgba) {
    if (width == 0 || height == 0 || rgba.size() != size_t{width} * height * 4) {
        return false;
    }
#if SFML_VERSION_MAJOR >= 3
    const sf::Image image({width, height}, rgba.data());
#else
    sf::Image image;
    image.create(width, height, rgba.data());
#endif
    return image.saveToFile(path.string());
}

// Saves 16-bit mono samples at sampleRate samples per second as a sound file whose format
// follows the file's extension (".wav"), then reads its header back, since SFML reports no
// failed write. False when there are no samples or the file is not complete.
//
// Written through a sound file rather than sf::SoundBuffer::saveToFile: SFML 2.5's buffer asks
// OpenAL for its rate and channel count, and with no audio device at build time the header then
// says 0 channels at 0 Hz.
[[nodiscard]] inline bool saveMonoSamples(const std::filesystem::path& path,
                                          const std::vector<int16_t>& samples,
                                          uint32_t sampleRate) {
    if (samples.empty() || sampleRate == 0) {
        return false;
    }
    { // the file is finished when output goes out of scope
        sf::OutputSoundFile output;
#if SFML_VERSION_MAJOR >= 3
        const bool opened = output.openFromFile(path, sampleRate, 1, {sf::SoundChannel::Mono});
#else
        const bool opened = output.openFromFile(path.string(), sampleRate, 1);
#endif
        if (!opened) {
            return false;
        }
        output.write(samples.data(), samples.size());
    }

    sf::InputSoundFile input;
    return input.openFromFile(path.string()) && input.getChannelCount() == 1 &&
           input.getSampleRate() == sampleRate && input.getSampleCount() == samples.size();
}

} // namespace nivlet::tools

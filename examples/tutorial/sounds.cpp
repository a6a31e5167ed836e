// Synthesises the tutorial's sounds at build time, so the example ships no audio: pickup.wav (a
// rising chirp), hit.wav (a falling buzz) and theme.wav (a four-second tune that loops). They are
// 16-bit mono PCM WAV files, which loadSound and loadMusic read.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int rate = 22050; // samples per second
using Samples = std::vector<double>;

// Adds a tone gliding from fromHz to toHz that fades out to silence at its end, so that no
// sound clicks. square: a square wave's buzz instead of a sine.
void addTone(Samples& out, double start, double seconds, double fromHz, double toHz, double volume,
             bool square = false) {
    const auto first = static_cast<size_t>(start * rate);
    const auto count = static_cast<size_t>(seconds * rate);
    double phase = 0.0;
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(count);
        const double wave = std::sin(phase);
        const double value = square ? (wave >= 0.0 ? 0.5 : -0.5) : wave;
        out[first + i] += volume * std::min(1.0, 50.0 * t) * (1.0 - t) * value;
        phase += 2.0 * std::numbers::pi * (fromHz + (toHz - fromHz) * t) / rate;
    }
}

bool writeWav(const std::string& fileName, const Samples& samples) {
    std::ofstream file(fileName, std::ios::binary);
    const auto put = [&file](uint32_t value, int bytes) { // little-endian
        for (int i = 0; i < bytes; ++i) {
            file.put(static_cast<char>((value >> (8 * i)) & 0xFFu));
        }
    };
    const auto dataBytes = static_cast<uint32_t>(2 * samples.size());
    file.write("RIFF", 4);
    put(36 + dataBytes, 4);
    file.write("WAVEfmt ", 8);
    put(16, 4);       // size of the format block
    put(1, 2);        // PCM
    put(1, 2);        // mono
    put(rate, 4);     // samples per second
    put(2 * rate, 4); // bytes per second
    put(2, 2);        // bytes per sample
    put(16, 2);       // bits per sample
    file.write("data", 4);
    put(dataBytes, 4);
    for (const double sample : samples) {
        const auto value = static_cast<int16_t>(std::lround(std::clamp(sample, -1.0, 1.0) * 32767));
        put(static_cast<uint16_t>(value), 2);
    }
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tutorial-sounds <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];

    Samples pickup(rate / 5, 0.0);
    addTone(pickup, 0.0, 0.08, 880, 1320, 0.5);
    addTone(pickup, 0.07, 0.13, 1320, 1760, 0.5);

    Samples hit(rate / 4, 0.0);
    addTone(hit, 0.0, 0.25, 300, 80, 0.6, true);

    // Four bars of a broken chord over a bass note, eight notes a second.
    Samples theme(4 * rate, 0.0);
    const double chords[4][3] = {
        {262, 330, 392}, {220, 262, 330}, {175, 220, 262}, {196, 247, 294}};
    for (int bar = 0; bar < 4; ++bar) {
        addTone(theme, bar, 1.0, chords[bar][0] / 2, chords[bar][0] / 2, 0.3);
        for (int note = 0; note < 8; ++note) {
            const double hz = chords[bar][note % 3] * (note >= 4 ? 2 : 1);
            addTone(theme, bar + note / 8.0, 0.12, hz, hz, 0.2);
        }
    }

    const bool written = writeWav(folder + "/pickup.wav", pickup) &&
                         writeWav(folder + "/hit.wav", hit) &&
                         writeWav(folder + "/theme.wav", theme);
    if (!written) {
        std::fprintf(stderr, "tutorial-sounds: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}

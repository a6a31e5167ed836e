#pragma once

// The game's sound effects and its forest tune, synthesized from sine partials so the project
// ships no recorded audio. Saved as WAV through SFML. Header-only so the test program can compile
// the same synthesis in.

#include "game/core/AssetLabels.hpp"
#include "tools/common/SfmlFiles.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

namespace nivlet::soundgen {

constexpr int32_t sampleRate = 22050;
constexpr double musicSeconds = 32.0;

// Everything is mixed in floating point and turned into 16-bit samples at the end.
using Mix = std::vector<double>;

inline int32_t samplesFor(double seconds) {
    return static_cast<int32_t>(std::lround(seconds * sampleRate));
}

// Rises over attack seconds and falls back to exactly zero at length, so no sound starts or
// ends with a click.
inline double envelope(double t, double attack, double length) {
    if (t <= 0.0 || t >= length) {
        return 0.0;
    }
    if (t < attack) {
        return std::sin(0.5 * std::numbers::pi * t / attack);
    }
    const double rest = 1.0 - (t - attack) / (length - attack);
    return rest * rest;
}

struct Tone {
    double start = 0.0;  // seconds
    double length = 0.1; // seconds
    double fromHz = 440.0;
    double toHz = 440.0; // glides exponentially from fromHz
    double amplitude = 0.5;
    double attack = 0.005;
    double vibratoHz = 0.0;
    double vibratoDepth = 0.0;                     // fraction of the frequency
    std::array<double, 3> partials{1.0, 0.0, 0.0}; // weights of harmonics 1, 2 and 3
};

// The phase is accumulated sample by sample so a glide never jumps.
inline void addTone(Mix& mix, const Tone& tone) {
    const int32_t first = samplesFor(tone.start);
    const int32_t count = samplesFor(tone.length);
    const double glidePerSample = std::pow(tone.toHz / tone.fromHz, 1.0 / count);
    double hz = tone.fromHz;
    double phase = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t at = first + i;
        const double t = static_cast<double>(i) / sampleRate;
        if (at >= 0 && at < static_cast<int32_t>(mix.size())) {
            double value = 0.0;
            for (size_t h = 0; h < tone.partials.size(); ++h) {
                if (tone.partials[h] != 0.0) {
                    value += tone.partials[h] * std::sin(static_cast<double>(h + 1) * phase);
                }
            }
            mix[static_cast<size_t>(at)] +=
                tone.amplitude * envelope(t, tone.attack, tone.length) * value;
        }
        double vibrato = 1.0;
        if (tone.vibratoDepth != 0.0) {
            vibrato += tone.vibratoDepth * std::sin(2.0 * std::numbers::pi * tone.vibratoHz * t);
        }
        phase += 2.0 * std::numbers::pi * hz * vibrato / sampleRate;
        hz *= glidePerSample;
    }
}

// Scales the mix so its loudest sample reaches peak (of full scale).
inline std::vector<int16_t> toPcm(const Mix& mix, double peak) {
    double loudest = 0.0;
    for (const double value : mix) {
        loudest = std::max(loudest, std::abs(value));
    }
    const double scale = loudest > 0.0 ? peak / loudest : 0.0;
    std::vector<int16_t> samples;
    samples.reserve(mix.size());
    for (const double value : mix) {
        const double scaled = std::clamp(value * scale, -1.0, 1.0) * 32767.0;
        samples.push_back(static_cast<int16_t>(std::lround(scaled)));
    }
    return samples;
}

inline std::vector<int16_t> makeMove() {
    Mix mix(static_cast<size_t>(samplesFor(0.07)), 0.0);
    Tone hop;
    hop.length = 0.07;
    hop.fromHz = 520.0;
    hop.toHz = 820.0;
    hop.attack = 0.004;
    hop.partials = {1.0, 0.15, 0.0};
    addTone(mix, hop);
    return toPcm(mix, 0.45);
}

inline std::vector<int16_t> makeGetSeed() {
    Mix mix(static_cast<size_t>(samplesFor(0.34)), 0.0);
    const std::array<Tone, 2> notes{{
        {.start = 0.0,
         .length = 0.1,
         .fromHz = 1318.5,
         .toHz = 1318.5,
         .amplitude = 0.6,
         .attack = 0.003,
         .partials = {1.0, 0.25, 0.1}},
        {.start = 0.07,
         .length = 0.27,
         .fromHz = 1975.5,
         .toHz = 1975.5,
         .amplitude = 0.8,
         .attack = 0.003,
         .partials = {1.0, 0.2, 0.08}},
    }};
    for (const Tone& note : notes) {
        addTone(mix, note);
    }
    return toPcm(mix, 0.7);
}

inline std::vector<int16_t> makeNextLevel() {
    Mix mix(static_cast<size_t>(samplesFor(0.64)), 0.0);
    const std::array<double, 4> notes{523.25, 659.25, 783.99, 1046.5};
    for (size_t i = 0; i < notes.size(); ++i) {
        Tone note;
        note.start = 0.09 * static_cast<double>(i);
        note.length = i + 1 == notes.size() ? 0.37 : 0.2;
        note.fromHz = notes[i];
        note.toHz = notes[i];
        note.amplitude = 0.5;
        note.attack = 0.006;
        note.partials = {1.0, 0.0, 0.3};
        addTone(mix, note);
    }
    return toPcm(mix, 0.7);
}

inline std::vector<int16_t> makeDeath() {
    Mix mix(static_cast<size_t>(samplesFor(0.8)), 0.0);
    Tone fall;
    fall.length = 0.8;
    fall.fromHz = 660.0;
    fall.toHz = 110.0;
    fall.attack = 0.01;
    fall.vibratoHz = 7.0;
    fall.vibratoDepth = 0.03;
    fall.partials = {1.0, 0.0, 0.33};
    addTone(mix, fall);
    return toPcm(mix, 0.7);
}

// A fixed-seed generator, so every build writes the same bird calls.
class Noise {
public:
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 4294967296.0;
    }

private:
    uint32_t state = 0x6e69766cU;
};

// A drone frequency that runs a whole number of cycles per loop, so it meets itself at the seam.
inline double loopAligned(double hz) {
    return std::round(hz * musicSeconds) / musicSeconds;
}

inline void addDrone(Mix& mix) {
    const std::array<double, 3> drones{loopAligned(110.0), loopAligned(164.81), loopAligned(220.0)};
    const std::array<double, 3> weights{0.16, 0.08, 0.05};
    // Four slow swells per loop, whole cycles like the drones themselves.
    const double swellHz = 4.0 / musicSeconds;
    // The drone breathes out before the loop point and in after it, so the seam sits on silence.
    constexpr double seamFade = 2.0;
    for (size_t i = 0; i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        double swell = 0.75 + 0.25 * std::cos(2.0 * std::numbers::pi * swellHz * t);
        const double toSeam = std::min(t, musicSeconds - t);
        if (toSeam < seamFade) {
            swell *= 0.5 - 0.5 * std::cos(std::numbers::pi * toSeam / seamFade);
        }
        double value = 0.0;
        for (size_t d = 0; d < drones.size(); ++d) {
            value += weights[d] * std::sin(2.0 * std::numbers::pi * drones[d] * t);
        }
        mix[i] += swell * value;
    }
}

// A minor pentatonic melody over 64 beats of half a second; every note lies inside the loop.
inline void addMelody(Mix& mix) {
    constexpr double beat = 0.5;
    constexpr int rest = -99;
    struct Note {
        int degree; // steps of the pentatonic scale from A4; rest for silence
        int beats;
    };
    // Four phrases of 16 beats; the tune opens and closes on a rest so the loop point is quiet.
    // clang-format off
    const std::array<Note, 37> melody{{
        {rest, 1}, {3, 1}, {2, 1}, {1, 1}, {0, 2}, {rest, 2}, {1, 1}, {2, 1}, {3, 2}, {4, 2},
        {rest, 2},
        {5, 2}, {4, 1}, {3, 1}, {2, 2}, {3, 2}, {1, 4}, {rest, 4},
        {0, 1}, {1, 1}, {2, 2}, {3, 1}, {2, 1}, {1, 2}, {-1, 2}, {0, 4}, {rest, 2},
        {-2, 1}, {-1, 1}, {0, 2}, {1, 1}, {2, 1}, {3, 2}, {2, 2}, {0, 2}, {0, 2}, {rest, 2},
    }};
    // clang-format on
    const auto scaleHz = [](int degree) {
        static constexpr std::array<int, 5> semitones{0, 3, 5, 7, 10};
        const int octave = degree >= 0 ? degree / 5 : -((-degree + 4) / 5);
        const int step = degree - octave * 5;
        const int semitone = octave * 12 + semitones[static_cast<size_t>(step)];
        return 440.0 * std::pow(2.0, semitone / 12.0);
    };
    int at = 0;
    for (const Note& note : melody) {
        if (note.degree != rest) {
            Tone tone;
            tone.start = at * beat;
            tone.length = note.beats * beat;
            tone.fromHz = scaleHz(note.degree);
            tone.toHz = tone.fromHz;
            tone.amplitude = 0.22;
            tone.attack = 0.03;
            tone.vibratoHz = 5.0;
            tone.vibratoDepth = 0.004;
            tone.partials = {1.0, 0.3, 0.08};
            addTone(mix, tone);
        }
        at += note.beats;
    }
}

inline void addBirds(Mix& mix) {
    Noise noise;
    for (int call = 0; call < 9; ++call) {
        const double start = 1.0 + noise.next() * (musicSeconds - 3.0);
        const int chirps = 2 + static_cast<int>(noise.next() * 2.0);
        const double pitch = 2600.0 + noise.next() * 1200.0;
        for (int c = 0; c < chirps; ++c) {
            Tone chirp;
            chirp.start = start + 0.11 * c;
            chirp.length = 0.07;
            chirp.fromHz = pitch;
            chirp.toHz = pitch * 1.35;
            chirp.amplitude = 0.035;
            chirp.attack = 0.01;
            addTone(mix, chirp);
        }
    }
}

inline std::vector<int16_t> makeOutside() {
    Mix mix(static_cast<size_t>(samplesFor(musicSeconds)), 0.0);
    addDrone(mix);
    addMelody(mix);
    addBirds(mix);
    return toPcm(mix, 0.6);
}

struct SoundFile {
    const char* name;
    std::vector<int16_t> (*make)();
};

// The synthesis of each label of the game's sound list.
struct Synthesis {
    const char* label;
    std::vector<int16_t> (*make)();
};

inline constexpr std::array<Synthesis, 5> syntheses{{
    {assets::moveSound, makeMove},
    {assets::getSeedSound, makeGetSeed},
    {assets::nextLevelSound, makeNextLevel},
    {assets::deathSound, makeDeath},
    {assets::outsideMusic, makeOutside},
}};

constexpr const Synthesis* synthesisFor(std::string_view label) {
    return std::ranges::find_if(
        syntheses, [label](const Synthesis& synthesis) { return label == synthesis.label; });
}

constexpr bool everySoundSynthesized() {
    return std::ranges::all_of(assets::soundFiles, [](const assets::AssetFile& sound) {
        return synthesisFor(sound.label) != syntheses.end();
    });
}
static_assert(everySoundSynthesized(), "a sound of the game's list has no synthesis");

// The file's name without its folders.
constexpr const char* baseName(std::string_view path) {
    return path.data() + path.rfind('/') + 1;
}

// The sounds are the game's own list (game/core/AssetLabels.hpp), each with its synthesis.
inline const std::array<SoundFile, assets::soundFiles.size()>& soundFiles() {
    static constexpr std::array<SoundFile, assets::soundFiles.size()> files = [] {
        std::array<SoundFile, assets::soundFiles.size()> listed{};
        for (size_t i = 0; i < listed.size(); ++i) {
            listed[i] = {baseName(assets::soundFiles[i].file),
                         synthesisFor(assets::soundFiles[i].label)->make};
        }
        return listed;
    }();
    return files;
}

// Writes every sound into folder (created if needed); returns the number of files that failed.
inline int writeAllSounds(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "nivlet-soundgen: cannot create the folder %s\n",
                     folder.string().c_str());
        return static_cast<int>(soundFiles().size());
    }
    int failures = 0;
    for (const SoundFile& file : soundFiles()) {
        if (!tools::saveMonoSamples(folder / file.name, file.make(), sampleRate)) {
            std::fprintf(stderr, "nivlet-soundgen: cannot write %s\n",
                         (folder / file.name).string().c_str());
            ++failures;
        }
    }
    return failures;
}

} // namespace nivlet::soundgen

/*
 * Writes real sound files into the working folder and decodes them through SFML, so the
 * synthesizer and the saving code are tested on what actually lands on disk. The tests share the
 * decode helper, which reports a file that won't open through a flag and leaves the assertion to
 * its caller. The refusal cases check the return value and, for empty input, that no file was left
 * behind.
 */
#include "tools/soundgen/SoundSynth.hpp"

#include <SFML/Audio/InputSoundFile.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace soundgen = nivlet::soundgen;

namespace {

struct Decoded {
    bool opened = false;
    unsigned channels = 0;
    unsigned rate = 0;
    std::vector<int16_t> samples;
};

Decoded decode(const std::string& path) {
    Decoded out;
    sf::InputSoundFile file;
    out.opened = file.openFromFile(path);
    if (!out.opened) {
        return out;
    }
    out.channels = file.getChannelCount();
    out.rate = file.getSampleRate();
    out.samples.resize(static_cast<size_t>(file.getSampleCount()));
    // read returns how many samples it delivered, so the second resize drops the unfilled tail and
    // a file that ends early shows up as a size mismatch.
    out.samples.resize(static_cast<size_t>(file.read(out.samples.data(), out.samples.size())));
    return out;
}

} // namespace

// Every file the game loads decodes to exactly the synthesized samples: mono, 16 bits, at the
// synthesis rate, in a RIFF WAVE file.
TEST(SoundSynth, EveryWrittenSoundDecodesToTheSynthesizedSamples) {
    ASSERT_EQ(soundgen::writeAllSounds("sounds"), 0);
    for (const soundgen::SoundFile& sound : soundgen::soundFiles()) {
        SCOPED_TRACE(sound.name);
        const std::string path = std::string("sounds/") + sound.name;
        std::ifstream file(path, std::ios::binary);
        // Bytes 0 to 3 hold "RIFF", 4 to 7 a size and 8 to 11 "WAVE"; a missing or short file
        // leaves NULs here, and the comparisons fail.
        std::string riff(12, '\0');
        file.read(riff.data(), 12);
        EXPECT_EQ(riff.substr(0, 4), "RIFF");
        EXPECT_EQ(riff.substr(8, 4), "WAVE");

        const Decoded decoded = decode(path);
        ASSERT_TRUE(decoded.opened);
        EXPECT_EQ(decoded.channels, 1u);
        EXPECT_EQ(decoded.rate, static_cast<unsigned>(soundgen::sampleRate));
        const std::vector<int16_t> want = sound.make();
        ASSERT_EQ(decoded.samples.size(), want.size());
        EXPECT_TRUE(decoded.samples == want) << "the decoded samples differ";
    }
}

TEST(SoundSynth, FolderThatCannotBeMadeFailsEveryFile) {
    // A plain file now holds the name "blocked", so no folder can be created beneath it. The
    // temporary stream closes at the end of this statement, before the call below.
    std::ofstream("blocked") << "x";
    EXPECT_EQ(soundgen::writeAllSounds("blocked/sounds"),
              static_cast<int>(soundgen::soundFiles().size()));
}

TEST(SfmlFiles, NoSamplesOrNoRateIsRefused) {
    EXPECT_FALSE(nivlet::tools::saveMonoSamples("empty.wav", {}, 22050));
    EXPECT_FALSE(nivlet::tools::saveMonoSamples("norate.wav", {1, 2}, 0));
    EXPECT_FALSE(std::ifstream("empty.wav").good());
    EXPECT_TRUE(nivlet::tools::saveMonoSamples("two.wav", {1, -2}, 22050));
    EXPECT_EQ(decode("two.wav").samples, (std::vector<int16_t>{1, -2}));
}

#include "tools/soundgen/SoundSynth.hpp"

#include "game/FileTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One percent of full scale: quiet enough that a jump of this size does not click.
constexpr int32_t nearZero = 328;

struct Wav {
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint32_t byteRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
    std::vector<int16_t> samples;
};

uint32_t little(const std::string& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    }
    return value;
}

// Reads the canonical 44-byte header that a plain PCM file carries, checking every size field.
Wav readWav(const fs::path& path) {
    const std::string bytes = filetest::readFile(path);
    Wav wav;
    EXPECT_GE(bytes.size(), 44u);
    if (bytes.size() < 44) {
        return wav;
    }
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(little(bytes, 4, 4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(8, 4), "WAVE");
    EXPECT_EQ(bytes.substr(12, 4), "fmt ");
    EXPECT_EQ(little(bytes, 16, 4), 16u);
    wav.format = static_cast<uint16_t>(little(bytes, 20, 2));
    wav.channels = static_cast<uint16_t>(little(bytes, 22, 2));
    wav.rate = little(bytes, 24, 4);
    wav.byteRate = little(bytes, 28, 4);
    wav.blockAlign = static_cast<uint16_t>(little(bytes, 32, 2));
    wav.bits = static_cast<uint16_t>(little(bytes, 34, 2));
    EXPECT_EQ(bytes.substr(36, 4), "data");
    const uint32_t dataSize = little(bytes, 40, 4);
    EXPECT_EQ(dataSize, bytes.size() - 44);
    for (size_t at = 44; at + 1 < bytes.size(); at += 2) {
        wav.samples.push_back(static_cast<int16_t>(little(bytes, at, 2)));
    }
    return wav;
}

class SoundFilesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = std::make_unique<filetest::TempFolder>();
        failures = nivlet::soundgen::writeAllSounds(folder->path() / "Sounds");
    }
    static void TearDownTestSuite() { folder.reset(); }
    static fs::path sound(const std::string& name) { return folder->path() / "Sounds" / name; }

    // Synthesized once for the whole suite: the tune takes a noticeable moment under the
    // sanitizers.
    static inline std::unique_ptr<filetest::TempFolder> folder;
    static inline int failures = -1;
};

TEST_F(SoundFilesTest, EveryFileIsPcmMonoOfTheRightLengthWithoutClicksAtItsEnds) {
    ASSERT_EQ(failures, 0);
    const struct {
        const char* name;
        double minSeconds;
        double maxSeconds;
    } cases[] = {
        {"move.wav", 0.03, 0.3}, {"getseed.wav", 0.1, 1.0},   {"nextlevel.wav", 0.2, 1.5},
        {"death.wav", 0.3, 1.5}, {"outside.wav", 20.0, 40.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Wav wav = readWav(sound(c.name));
        EXPECT_EQ(wav.format, 1);
        EXPECT_EQ(wav.channels, 1);
        EXPECT_TRUE(wav.rate == 22050 || wav.rate == 44100) << wav.rate;
        EXPECT_EQ(wav.bits, 16);
        EXPECT_EQ(wav.blockAlign, 2);
        EXPECT_EQ(wav.byteRate, wav.rate * 2);
        ASSERT_FALSE(wav.samples.empty());
        const double seconds = static_cast<double>(wav.samples.size()) / wav.rate;
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
        EXPECT_LE(std::abs(wav.samples.front()), nearZero);
        EXPECT_LE(std::abs(wav.samples.back()), nearZero);
        // Audible but never clipped.
        int32_t peak = 0;
        for (const int16_t sample : wav.samples) {
            peak = std::max(peak, std::abs(static_cast<int32_t>(sample)));
        }
        EXPECT_GE(peak, 32767 / 5);
        EXPECT_LT(peak, 32767);
    }
}

TEST_F(SoundFilesTest, MusicLoopsWithoutAJumpAtTheSeam) {
    ASSERT_EQ(failures, 0);
    const Wav wav = readWav(sound("outside.wav"));
    ASSERT_GE(wav.samples.size(), 2u);
    // Played in a loop, the last sample is followed by the first one.
    EXPECT_LE(std::abs(wav.samples.back() - wav.samples.front()), nearZero);
    // Around the seam the tune is quiet, so its ends meet without a step in loudness.
    const size_t tenMillis = wav.rate / 100;
    for (size_t i = 0; i < tenMillis; ++i) {
        EXPECT_LE(std::abs(wav.samples[i]), 2 * nearZero) << "sample " << i;
        EXPECT_LE(std::abs(wav.samples[wav.samples.size() - 1 - i]), 2 * nearZero)
            << "sample from the end " << i;
    }
}

TEST_F(SoundFilesTest, GenerationIsDeterministic) {
    ASSERT_EQ(failures, 0);
    filetest::TempFolder again;
    ASSERT_EQ(nivlet::soundgen::writeAllSounds(again.path()), 0);
    for (const nivlet::soundgen::SoundFile& file : nivlet::soundgen::soundFiles()) {
        EXPECT_EQ(filetest::readFile(again / file.name), filetest::readFile(sound(file.name)))
            << file.name;
    }
}

TEST_F(SoundFilesTest, CountsTheFilesThatCannotBeWritten) {
    filetest::TempFolder blocked;
    // A plain file where the folder should be: nothing can be written.
    filetest::writeFile(blocked / "plain", "a file, not a folder");
    EXPECT_EQ(nivlet::soundgen::writeAllSounds(blocked / "plain"), 5);
    // A folder in place of one sound: only that one fails, the others are written.
    fs::create_directories(blocked / "Sounds" / "death.wav");
    EXPECT_EQ(nivlet::soundgen::writeAllSounds(blocked / "Sounds"), 1);
    EXPECT_TRUE(fs::is_regular_file(blocked / "Sounds" / "outside.wav"));
}

} // namespace

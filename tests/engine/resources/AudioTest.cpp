/*
 * Tests how the resource manager loads, finds, plays, mutes and releases sounds and music. The
 * manager is a single shared instance, so the fixture resets it around each test and writes two
 * small WAV files into a folder that it later deletes. Tests load these files under labels and
 * then query counts, pointers and playing state. Mute outlives a shutdown, so it has to be reset
 * on its own.
 */
#include "engine/resources/ResourceManager.hpp"

#include "engine/core/LogManager.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Relative to the working directory. The fixture deletes this folder with all its content before
// and after each test, so nothing else may be kept there.
const fs::path audioFolder = "audio";

// Writes the lowest byte first whatever the host's byte order: 0x1234 in two bytes becomes 34 12.
void putLittleEndian(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// A mono 16-bit PCM WAV file holding a square wave of the given length; its header may promise
// more samples than it holds.
std::string writeWav(const std::string& name, uint32_t sampleCount, uint32_t promised = 0) {
    constexpr uint32_t sampleRate = 22050;
    // Each sample takes two bytes, so 2205 samples give 4410. A promised count of 0 means the
    // header tells the true length, so a header that promises no samples cannot be asked for.
    const uint32_t dataBytes = (promised == 0 ? sampleCount : promised) * 2;
    const fs::path path = audioFolder / name;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // This size counts what follows the field itself: 36 bytes of remaining header plus the
    // samples, 4446 for 2205 samples.
    putLittleEndian(out, 36 + dataBytes, 4);
    // The space after "fmt" belongs to the four-character chunk name.
    out.write("WAVEfmt ", 8);
    putLittleEndian(out, 16, 4);             // format chunk size
    putLittleEndian(out, 1, 2);              // PCM
    putLittleEndian(out, 1, 2);              // channels
    putLittleEndian(out, sampleRate, 4);     // samples per second
    putLittleEndian(out, sampleRate * 2, 4); // bytes per second
    putLittleEndian(out, 2, 2);              // bytes per sample frame
    putLittleEndian(out, 16, 2);             // bits per sample
    out.write("data", 4);
    putLittleEndian(out, dataBytes, 4);
    for (uint32_t i = 0; i < sampleCount; ++i) {
        // The sign flips every 50 samples, so a full wave takes 100 samples, about 220 waves a
        // second at this rate.
        const int16_t sample = (i / 50) % 2 == 0 ? 8000 : -8000;
        // The cast to unsigned keeps the bit pattern, so -8000 is written as 0xE0C0 and is not
        // sign-extended to 32 bits.
        putLittleEndian(out, static_cast<uint16_t>(sample), 2);
    }
    // The stream is closed and flushed when it goes out of scope here, so the caller can load the
    // file at once.
    return path.string();
}

// Binary mode keeps line feeds as given on each platform.
std::string writeText(const std::string& name, const std::string& content) {
    const fs::path path = audioFolder / name;
    std::ofstream out(path, std::ios::binary);
    out << content;
    return path.string();
}

// A file that cannot be opened gives an empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears what an earlier test may have left in the shared manager, so that startUp begins
        // from a stopped state and the counts from zero.
        resources.shutDown();
        resources.setMuted(false);
        ASSERT_EQ(resources.startUp(), 0);
        fs::remove_all(audioFolder);
        fs::create_directory(audioFolder);
        // At 22050 samples a second the beep lasts a tenth of a second and the tune one second.
        beep = writeWav("beep.wav", 2205);
        tune = writeWav("tune.wav", 22050);
    }

    void TearDown() override {
        // Audio is released before the folder is deleted, since a streamed track may still hold
        // its file open.
        resources.shutDown();
        resources.setMuted(false);
        fs::remove_all(audioFolder);
    }

    vq::ResourceManager& resources = vq::ResourceManager::getInstance();
    std::string beep;
    std::string tune;
};

TEST_F(AudioTest, LoadsSoundsAndMusicUnderExactLabels) {
    EXPECT_EQ(resources.loadSound(beep, "move"), 0);
    EXPECT_EQ(resources.loadMusic(tune, "outside"), 0);
    // A sound and a track may share a label.
    EXPECT_EQ(resources.loadMusic(tune, "move"), 0);

    EXPECT_EQ(resources.soundCount(), 1);
    EXPECT_EQ(resources.musicCount(), 2);
    EXPECT_NE(resources.getSound("move"), nullptr);
    EXPECT_EQ(resources.getSound("Move"), nullptr);
    EXPECT_EQ(resources.getSound("outside"), nullptr);
    EXPECT_NE(resources.getMusic("outside"), nullptr);
    // One file loaded under two labels gives two separate tracks.
    EXPECT_NE(resources.getMusic("outside"), resources.getMusic("move"));
    EXPECT_EQ(resources.getMusic("OUTSIDE"), nullptr);
}

TEST_F(AudioTest, UnusableFilesLeaveTheListsUnchanged) {
    ASSERT_EQ(resources.loadSound(beep, "kept"), 0);
    ASSERT_EQ(resources.loadMusic(tune, "kept"), 0);
    const auto* keptSound = resources.getSound("kept");
    const auto* keptMusic = resources.getMusic("kept");
    // A missing file, text that is no audio, an empty file and a folder: each must fail for sounds
    // and music alike.
    const std::string files[] = {
        (audioFolder / "missing.wav").string(),
        writeText("text.wav", "1\n3\n1\n0\nred\nabc\n"),
        writeText("empty.wav", ""),
        audioFolder.string(),
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        EXPECT_EQ(resources.loadSound(file, "bad"), -1);
        EXPECT_EQ(resources.loadMusic(file, "bad"), -1);
        EXPECT_EQ(resources.soundCount(), 1);
        EXPECT_EQ(resources.musicCount(), 1);
        EXPECT_EQ(resources.getSound("bad"), nullptr);
        EXPECT_EQ(resources.getMusic("bad"), nullptr);
    }
    // The same pointers as before show that failed loads neither replaced nor moved the entries
    // already held.
    EXPECT_EQ(resources.getSound("kept"), keptSound);
    EXPECT_EQ(resources.getMusic("kept"), keptMusic);
}

TEST_F(AudioTest, RepeatedLabelFailsAndKeepsTheFirst) {
    ASSERT_EQ(resources.loadSound(beep, "seed"), 0);
    ASSERT_EQ(resources.loadMusic(tune, "outside"), 0);
    const auto* sound = resources.getSound("seed");
    const auto* track = resources.getMusic("outside");

    // The files are swapped, so each is usable and new to its list; only the label can be the
    // reason for the refusal.
    EXPECT_EQ(resources.loadSound(tune, "seed"), -1);
    EXPECT_EQ(resources.loadMusic(beep, "outside"), -1);
    EXPECT_EQ(resources.getSound("seed"), sound);
    EXPECT_EQ(resources.getMusic("outside"), track);
    EXPECT_EQ(resources.soundCount(), 1);
    EXPECT_EQ(resources.musicCount(), 1);
}

TEST_F(AudioTest, FiftyFirstSoundAndTrackFail) {
    for (int i = 0; i < vq::ResourceManager::maxSounds; ++i) {
        ASSERT_EQ(resources.loadSound(beep, "sound" + std::to_string(i)), 0) << i;
    }
    // Music still loads with the sound list full, so the two limits are counted separately.
    for (int i = 0; i < vq::ResourceManager::maxMusic; ++i) {
        ASSERT_EQ(resources.loadMusic(beep, "track" + std::to_string(i)), 0) << i;
    }
    // The same file under different labels gives separate entries.
    EXPECT_NE(resources.getSound("sound0"), resources.getSound("sound1"));
    EXPECT_NE(resources.getMusic("track0"), resources.getMusic("track1"));

    // The file is usable and the label new, so only the full list can refuse it.
    EXPECT_EQ(resources.loadSound(beep, "one more"), -1);
    EXPECT_EQ(resources.loadMusic(beep, "one more"), -1);
    EXPECT_EQ(resources.soundCount(), vq::ResourceManager::maxSounds);
    EXPECT_EQ(resources.musicCount(), vq::ResourceManager::maxMusic);
    EXPECT_EQ(resources.getSound("one more"), nullptr);
    EXPECT_EQ(resources.getMusic("one more"), nullptr);
}

TEST_F(AudioTest, PlaysOnlyLoadedLabels) {
    ASSERT_EQ(resources.loadSound(beep, "move"), 0);
    ASSERT_EQ(resources.loadMusic(tune, "outside"), 0);

    resources.playSound("move");
    // Asked straight after the start, because the beep is over in a tenth of a second.
    EXPECT_TRUE(resources.isSoundPlaying("move"));

    resources.playMusic("outside", true);
    EXPECT_TRUE(resources.isMusicPlaying("outside"));
    resources.stopMusic("outside");
    EXPECT_FALSE(resources.isMusicPlaying("outside"));

    // Unknown labels play nothing and change nothing.
    vq::playSound("never loaded");
    resources.playMusic("never loaded", true);
    resources.stopMusic("never loaded");
    EXPECT_FALSE(resources.isSoundPlaying("never loaded"));
    EXPECT_FALSE(resources.isMusicPlaying("never loaded"));
    EXPECT_EQ(resources.soundCount(), 1);
    EXPECT_EQ(resources.musicCount(), 1);
}

TEST_F(AudioTest, TruncatedFileStreamsButDoesNotLoadWhole) {
    // The header promises 44100 bytes of samples but only 200 follow. Loading as a sound needs
    // them at once and fails, while opening as music succeeds.
    const std::string truncated = writeWav("truncated.wav", 100, 22050);
    EXPECT_EQ(resources.loadSound(truncated, "cut"), -1);
    EXPECT_EQ(resources.loadMusic(truncated, "cut"), 0);
}

// The test programs run on OpenAL's null output: a device that opens, so audio is not silent
// and nothing says it is.
TEST_F(AudioTest, AWorkingOutputIsNotReportedSilent) {
    vq::LogManager& log = vq::LogManager::getInstance();
    ASSERT_EQ(log.startUp(false), 0);
    // Without flushing, entries could still sit in a buffer when the file is read below, and the
    // check for "silent" would prove nothing.
    log.setFlushEachEntry(true);
    ASSERT_EQ(resources.loadSound(beep, "move"), 0);
    ASSERT_EQ(resources.loadMusic(tune, "outside"), 0);
    resources.playSound("move");
    EXPECT_FALSE(resources.isAudioSilent());
    EXPECT_TRUE(resources.isSoundPlaying("move"));
    const std::string written = readFile(vq::LogManager::fileName);
    log.shutDown();
    EXPECT_EQ(written.find("silent"), std::string::npos) << written;
}

TEST_F(AudioTest, MutedAudioPlaysOnAndUnmutesWhereItIs) {
    ASSERT_EQ(resources.loadSound(beep, "move"), 0);
    ASSERT_EQ(resources.loadMusic(tune, "outside"), 0);
    resources.playMusic("outside", true);

    resources.setMuted(true);
    EXPECT_TRUE(resources.isMuted());
    // Muting must not stop a track, and a sound started while muted still counts as playing.
    EXPECT_TRUE(resources.isMusicPlaying("outside"));
    resources.playSound("move");
    EXPECT_TRUE(resources.isSoundPlaying("move"));

    // A release and a new load do not unmute: the player asked for quiet.
    resources.shutDown();
    EXPECT_TRUE(resources.isMuted());
    ASSERT_EQ(resources.loadMusic(tune, "outside"), 0);
    resources.playMusic("outside", true);
    EXPECT_TRUE(resources.isMuted());
    EXPECT_TRUE(resources.isMusicPlaying("outside"));

    resources.setMuted(false);
    EXPECT_FALSE(resources.isMuted());
    EXPECT_TRUE(resources.isMusicPlaying("outside"));
}

TEST_F(AudioTest, TwoShutDownsReleaseEverything) {
    ASSERT_EQ(resources.loadSound(beep, "death"), 0);
    ASSERT_EQ(resources.loadMusic(tune, "outside"), 0);
    ASSERT_EQ(resources.loadMusic(tune, "again"), 0);
    resources.playSound("death");
    resources.playMusic("outside", true);

    resources.shutDown();
    // The second call finds nothing left to release and must be harmless.
    resources.shutDown();
    EXPECT_FALSE(resources.isStarted());
    EXPECT_EQ(resources.soundCount(), 0);
    EXPECT_EQ(resources.musicCount(), 0);
    EXPECT_EQ(resources.getSound("death"), nullptr);
    EXPECT_EQ(resources.getMusic("outside"), nullptr);

    // Audio does not depend on the manager being started, and a stopped manager still releases.
    EXPECT_EQ(resources.loadSound(beep, "death"), 0);
    EXPECT_EQ(resources.soundCount(), 1);
    // The manager was not started again after the earlier shutdowns, yet this call still has to
    // release the sound.
    resources.shutDown();
    EXPECT_EQ(resources.soundCount(), 0);
}

} // namespace

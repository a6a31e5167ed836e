// Audio on a machine where no audio device opens: this program runs with ALSOFT_DRIVERS naming
// a backend that does not exist, so OpenAL finds no device at all (not even its null output).
#include "engine/core/LogManager.hpp"
#include "engine/resources/ResourceManager.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path audioFolder = "nodevice-audio";

void putLittleEndian(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// A mono 16-bit PCM WAV file of a square wave; dataBytes may promise more than is written.
std::string writeWav(const std::string& name, uint32_t sampleCount, uint32_t promisedSamples) {
    const fs::path path = audioFolder / name;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    putLittleEndian(out, 36 + promisedSamples * 2, 4);
    out.write("WAVEfmt ", 8);
    putLittleEndian(out, 16, 4);
    putLittleEndian(out, 1, 2);
    putLittleEndian(out, 1, 2);
    putLittleEndian(out, 22050, 4);
    putLittleEndian(out, 44100, 4);
    putLittleEndian(out, 2, 2);
    putLittleEndian(out, 16, 2);
    out.write("data", 4);
    putLittleEndian(out, promisedSamples * 2, 4);
    for (uint32_t i = 0; i < sampleCount; ++i) {
        putLittleEndian(out, (i / 50) % 2 == 0 ? 8000U : 0xE0C0U, 2);
    }
    return path.string();
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int countOccurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Sends the process's standard error into a file until restore(), so a test sees what the
// audio library wrote there.
class StderrCapture {
public:
    explicit StderrCapture(fs::path file) : path(std::move(file)) {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        if (std::FILE* out = std::fopen(path.c_str(), "w"); out != nullptr) {
            dup2(fileno(out), STDERR_FILENO);
            std::fclose(out);
        }
    }
    ~StderrCapture() { restore(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // What was written, with standard error put back.
    std::string restore() {
        if (saved >= 0) {
            std::fflush(stderr);
            dup2(saved, STDERR_FILENO);
            close(saved);
            saved = -1;
        }
        return readFile(path);
    }

private:
    fs::path path;
    int saved = -1;
};

constexpr const char* silenceNote = "the game runs silent";

class NoDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(vq::LogManager::getInstance().startUp(false), 0);
        vq::LogManager::getInstance().setFlushEachEntry(true);
        fs::remove_all(audioFolder);
        fs::create_directory(audioFolder);
        beep = writeWav("beep.wav", 2205, 2205);
        tune = writeWav("tune.wav", 22050, 22050);
    }

    void TearDown() override {
        resources.shutDown();
        resources.setMuted(false);
        vq::LogManager::getInstance().shutDown();
        fs::remove_all(audioFolder);
    }

    static std::string log() { return readFile(vq::LogManager::fileName); }

    // ALSOFT_DRIVERS is OpenAL's: an engine on SFML 3 (miniaudio) may still find a device here,
    // or play on without one, as SFML 3 does without a report per call.
    void skipWhereTheDriverDoesNotApply() {
#if VQ_TEST_SFML_MAJOR >= 3
        if (!resources.isAudioSilent()) {
            GTEST_SKIP()
                << "SFML 3 plays on, with a device or without; ALSOFT_DRIVERS does not apply to it";
        }
#endif
    }

    // Everything a game does with sound for a while: effects on every frame, the music started,
    // stopped and started again, and the player muting and unmuting.
    void play(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            resources.playSound("move");
            vq::playSound("seed");
            static_cast<void>(resources.isSoundPlaying("move"));
            static_cast<void>(resources.isMusicPlaying("outside"));
            if (frame % 100 == 0) {
                resources.stopMusic("outside");
                resources.playMusic("outside", true);
                resources.setMuted(!resources.isMuted());
            }
        }
    }

    vq::ResourceManager& resources = vq::ResourceManager::getInstance();
    std::string beep;
    std::string tune;
};

TEST_F(NoDeviceTest, PlaysNothingSaysSoOnceAndKeepsStderrQuiet) {
    StderrCapture capture(audioFolder / "stderr.txt");
    ASSERT_EQ(resources.loadSound(beep, "move"), 0);
    ASSERT_EQ(resources.loadSound(beep, "seed"), 0);
    ASSERT_EQ(resources.loadMusic(tune, "outside"), 0);
    skipWhereTheDriverDoesNotApply();
    if (IsSkipped()) {
        return;
    }
    EXPECT_TRUE(resources.isAudioSilent());

    play(1000);
    resources.playMusic("outside", true);
    // Time for a music thread, were there one, to write its own reports.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(resources.isSoundPlaying("move"));
    EXPECT_FALSE(resources.isMusicPlaying("outside"));

    // Released and loaded again, as a game does from one run to the next: still silent, and
    // not reported a second time.
    resources.shutDown();
    ASSERT_EQ(resources.loadSound(beep, "move"), 0);
    ASSERT_EQ(resources.loadMusic(tune, "outside"), 0);
    play(1000);
    EXPECT_TRUE(resources.isAudioSilent());
    resources.shutDown();

    const std::string written = capture.restore();
    // A few lines of the audio library's own at most; one failed call used to write 150 bytes.
    EXPECT_LT(written.size(), 1024U) << written.substr(0, 2000);
    EXPECT_EQ(countOccurrences(log(), silenceNote), 1) << log();
}

TEST_F(NoDeviceTest, LoadsStillCheckTheirFiles) {
    const std::string truncated = writeWav("truncated.wav", 100, 22050);
    std::ofstream(audioFolder / "text.wav") << "1\n3\n1\n0\nred\nabc\n";
    std::ofstream(audioFolder / "empty.wav");
    ASSERT_EQ(resources.loadSound(beep, "kept"), 0);
    ASSERT_EQ(resources.loadMusic(tune, "kept"), 0);
    skipWhereTheDriverDoesNotApply();
    if (IsSkipped()) {
        return;
    }
    ASSERT_TRUE(resources.isAudioSilent());

    struct Case {
        std::string file;
        bool soundLoads;
        bool musicLoads;
    };
    const Case cases[] = {
        {(audioFolder / "missing.wav").string(), false, false},
        {(audioFolder / "text.wav").string(), false, false},
        {(audioFolder / "empty.wav").string(), false, false},
        {audioFolder.string(), false, false},
        // Its samples cannot all be read, which a sound loaded whole notices and a stream not.
        {truncated, false, true},
        {beep, true, true},
    };
    int label = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string name = "case" + std::to_string(label++);
        EXPECT_EQ(resources.loadSound(c.file, name), c.soundLoads ? 0 : -1);
        EXPECT_EQ(resources.loadMusic(c.file, name), c.musicLoads ? 0 : -1);
        EXPECT_EQ(resources.getSound(name) != nullptr, c.soundLoads);
        EXPECT_EQ(resources.getMusic(name) != nullptr, c.musicLoads);
    }
    // Mute is kept for a device that never opened, and changes nothing else.
    resources.setMuted(true);
    EXPECT_TRUE(resources.isMuted());
    resources.playSound("kept");
    EXPECT_FALSE(resources.isSoundPlaying("kept"));
    EXPECT_EQ(countOccurrences(log(), silenceNote), 1) << log();
}

} // namespace

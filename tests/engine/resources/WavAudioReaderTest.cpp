/*
 * Builds WAV files byte by byte in memory, writes them to a scratch folder and checks what the
 * reader makes of them. Small helpers nest to form a file: numbers into chunk bodies, bodies into
 * chunks, chunks into a RIFF container. Two tables feed the parameterized tests, one of files that
 * must decode to known samples and one of files that must be refused. The remaining tests cover
 * missing and shortened files, reading in pieces and the game's own sounds. Expected samples are
 * listed channel after channel, the order in which readAll returns them.
 */
#include "engine/resources/detail/WavAudioReader.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path wavFolder = "wav-reader";

// Puts the lowest byte first and drops whatever lies above the given width: 0xC000 in 2 bytes
// becomes 00 C0, and 0x800000 in 3 becomes 00 00 80.
std::string littleEndian(uint64_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return out;
}

std::string floatBytes(float value) {
    uint32_t bits = 0;
    // Copies the bit pattern; a cast would convert the number instead. 0.25F is 0x3E800000 and is
    // stored as 00 00 80 3E.
    std::memcpy(&bits, &value, sizeof bits);
    return littleEndian(bits, 4);
}

std::string doubleBytes(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return littleEndian(bits, 8);
}

// The size field counts the body without the pad byte that brings an odd body to an even length.
// "abc" gets size 3 but takes 12 bytes: 4 of id, 4 of size, 3 of body and 1 of padding.
std::string chunk(const std::string& id, const std::string& body) {
    std::string out = id + littleEndian(body.size(), 4) + body;
    if (body.size() % 2 != 0) {
        out += '\0';
    }
    return out;
}

// A format chunk's body; blockAlign 0 means the right one.
std::string format(uint16_t code, uint16_t channels, uint16_t bits, uint32_t rate = 22050,
                   uint16_t blockAlign = 0) {
    // Two channels of 16 bits give 4 bytes a frame. The division rounds down, so 12 bits would
    // give 1; that case passes its block size itself, as does the one with no channels, where the
    // product would be 0.
    const uint16_t align = blockAlign != 0 ? blockAlign : channels * bits / 8;
    // The byte rate follows the block size in use, even a deliberately wrong one, so the two
    // fields agree. The body is 16 bytes long.
    return littleEndian(code, 2) + littleEndian(channels, 2) + littleEndian(rate, 4) +
           littleEndian(static_cast<uint64_t>(rate) * align, 4) + littleEndian(align, 2) +
           littleEndian(bits, 2);
}

// The length is given because the bytes contain zeros, at which a plain C string would end. This
// must stay above the tables: globals in one file are initialized in order, and decodeCases
// already uses it.
const std::string extensibleGuidTail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71",
                                     14);

// The code 0xFFFE hands the choice of format to subCode. The 22 counts the bytes after that size
// field: 2 of valid bits, 4 of channel mask, 2 of subCode and 14 of tail, which makes a body of 40
// bytes.
std::string extensibleFormat(uint16_t subCode, uint16_t channels, uint16_t bits, uint16_t validBits,
                             const std::string& guidTail = extensibleGuidTail) {
    return format(0xFFFE, channels, bits) + littleEndian(22, 2) + littleEndian(validBits, 2) +
           littleEndian(0, 4) + littleEndian(subCode, 2) + guidTail;
}

// The size covers "WAVE" and the chunks but not the 8 bytes before them, so a file without chunks
// says 4.
std::string riff(const std::string& chunks) {
    return "RIFF" + littleEndian(4 + chunks.size(), 4) + "WAVE" + chunks;
}

// The format goes before the samples, as the reader refuses the reverse. With a 16-byte format
// body the samples start at byte 44.
std::string wav(const std::string& formatBody, const std::string& samples) {
    return riff(chunk("fmt ", formatBody) + chunk("data", samples));
}

// The stream is closed on return, so the content is on disk before a caller opens the path. An
// existing file of that name is replaced.
std::string writeFile(const std::string& name, const std::string& content) {
    fs::create_directories(wavFolder);
    const fs::path path = wavFolder / name;
    std::ofstream out(path, std::ios::binary);
    out << content;
    return path.string();
}

// Reads until a read returns 0 and regroups the pieces. Each piece is planar in itself, so
// appending them as they come would mix the channels: five stereo frames in pieces of 2 arrive as
// 2, 2 and 1 frames, each with its left part before its right.
std::vector<float> readAll(vq::detail::WavAudioReader& reader, uint64_t piece) {
    std::vector<std::vector<float>> channels(reader.format().channels);
    std::vector<float> planar;
    while (const uint64_t got = reader.read(planar, piece)) {
        EXPECT_EQ(planar.size(), got * channels.size());
        for (size_t c = 0; c < channels.size(); ++c) {
            // Channel c fills the got values from c * got on; got is the count really read, which
            // may be below piece at the end.
            channels[c].insert(channels[c].end(), planar.begin() + c * got,
                               planar.begin() + (c + 1) * got);
        }
    }
    std::vector<float> all;
    for (const std::vector<float>& channel : channels) {
        all.insert(all.end(), channel.begin(), channel.end());
    }
    return all;
}

class WavAudioReaderTest : public ::testing::Test {
protected:
    // Runs after tests that wrote nothing too, since removing a missing folder is no error.
    void TearDown() override { fs::remove_all(wavFolder); }
};

// One file and what must be read from it; the frame count is not stored but follows as
// samples.size() / channels.
struct DecodeCase {
    const char* name;
    std::string content;
    uint16_t channels;
    uint16_t bits;
    bool floating;
    // Channel after channel.
    std::vector<float> samples;
};

// GoogleTest finds this by argument lookup and prints the name in place of the object's raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.name;
}

// Integers are divided by half their range, so the lowest value gives -1 and the highest stays
// just below 1: 0x4000 in 16 bits is 16384 / 32768 = 0.5. Eight-bit samples are unsigned around
// 128, so 0xC0 is (192 - 128) / 128 = 0.5. The 24-bit 0xFFFFFF is -1 and shows that the sign is
// extended.
const DecodeCase decodeCases[] = {
    {"Unsigned8",
     wav(format(1, 1, 8), std::string("\x00\x80\xFF\xC0", 4)),
     1,
     8,
     false,
     {-1.F, 0.F, 127.F / 128.F, 0.5F}},
    {"Signed16",
     wav(format(1, 1, 16), littleEndian(0x8000, 2) + littleEndian(0, 2) + littleEndian(0x7FFF, 2) +
                               littleEndian(0xC000, 2)),
     1,
     16,
     false,
     {-1.F, 0.F, 32767.F / 32768.F, -0.5F}},
    {"Signed24",
     wav(format(1, 1, 24),
         littleEndian(0x800000, 3) + littleEndian(0x400000, 3) + littleEndian(0xFFFFFF, 3)),
     1,
     24,
     false,
     {-1.F, 0.5F, -1.F / 8388608.F}},
    {"Signed32",
     wav(format(1, 1, 32), littleEndian(0x80000000, 4) + littleEndian(0x40000000, 4)),
     1,
     32,
     false,
     {-1.F, 0.5F}},
    {"Float32",
     wav(format(3, 1, 32), floatBytes(0.25F) + floatBytes(-1.F)),
     1,
     32,
     true,
     {0.25F, -1.F}},
    {"Float64",
     wav(format(3, 1, 64), doubleBytes(0.75) + doubleBytes(-0.5)),
     1,
     64,
     true,
     {0.75F, -0.5F}},
    // Interleaved in the file, left then right; planar once read.
    {"StereoIsSplitIntoChannels",
     wav(format(1, 2, 16), littleEndian(0x4000, 2) + littleEndian(0xC000, 2) +
                               littleEndian(0x2000, 2) + littleEndian(0xE000, 2)),
     2,
     16,
     false,
     {0.5F, 0.25F, -0.5F, -0.25F}},
    {"ExtensiblePcm",
     wav(extensibleFormat(1, 1, 16, 16), littleEndian(0x4000, 2)),
     1,
     16,
     false,
     {0.5F}},
    // 20 valid bits in 24-bit containers, left-justified: read by the container.
    {"ExtensiblePcmFewerValidBits",
     wav(extensibleFormat(1, 1, 24, 20), littleEndian(0x400000, 3)),
     1,
     24,
     false,
     {0.5F}},
    {"ExtensibleFloat",
     wav(extensibleFormat(3, 1, 32, 32), floatBytes(0.125F)),
     1,
     32,
     true,
     {0.125F}},
    // The 18-byte format chunk many writers make, and an odd-sized chunk with its pad byte.
    {"OtherChunksAreSkipped",
     riff(chunk("fmt ", format(1, 1, 16) + littleEndian(0, 2)) + chunk("LIST", "abc") +
          chunk("data", littleEndian(0x4000, 2)) + chunk("LIST", "trailing")),
     1,
     16,
     false,
     {0.5F}},
    {"WrongRiffSizeIsIgnored",
     "RIFF" + littleEndian(7, 4) + "WAVE" + chunk("fmt ", format(1, 1, 16)) +
         chunk("data", littleEndian(0x4000, 2)),
     1,
     16,
     false,
     {0.5F}},
};

// Takes only the parameter interface, because the fixture already derives from Test and
// TestWithParam would bring in a second one.
class WavAudioDecodeTest : public WavAudioReaderTest,
                           public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(WavAudioDecodeTest, DecodesEverySample) {
    const DecodeCase& c = GetParam();
    vq::detail::WavAudioReader reader;
    ASSERT_TRUE(reader.open(writeFile("sound.wav", c.content)));
    const vq::detail::WavFormat& wav = reader.format();
    EXPECT_EQ(wav.channels, c.channels);
    EXPECT_EQ(wav.sampleRate, 22050U);
    EXPECT_EQ(wav.bitsPerSample, c.bits);
    EXPECT_EQ(wav.floating, c.floating);
    EXPECT_EQ(wav.frames, c.samples.size() / c.channels);
    EXPECT_TRUE(wav.complete);
    // The piece is larger than any file in the table, so one read takes everything.
    const std::vector<float> samples = readAll(reader, 1000);
    // Asserted, as the loop below indexes both lists by the same number.
    ASSERT_EQ(samples.size(), c.samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        EXPECT_FLOAT_EQ(samples[i], c.samples[i]) << "sample " << i;
    }
}

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Formats, WavAudioDecodeTest, ::testing::ValuesIn(decodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    std::string content;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

// Must stay above refusedCases, which copies it while the globals are being initialized.
const std::string oneSample = littleEndian(0x4000, 2);

// Where a format field is at fault, the data is kept long enough that its length is not the
// reason. WrongBlockAlign claims 4 bytes where 1 * 16 / 8 is 2, and brings two samples to fill
// such a block; NineChannels brings all nine bytes of a frame.
const RefusedCase refusedCases[] = {
    {"Empty", ""},
    {"Text", "1\n3\n1\n0\nred\nabc\n"},
    {"BigEndianRifx", "RIFX" + wav(format(1, 1, 16), oneSample).substr(4)},
    {"NotWave", "RIFF" + littleEndian(4, 4) + "AVI " + chunk("data", oneSample)},
    {"HeaderOnly", riff("")},
    {"NoFormat", riff(chunk("data", oneSample))},
    {"DataBeforeFormat", riff(chunk("data", oneSample) + chunk("fmt ", format(1, 1, 16)))},
    {"NoData", riff(chunk("fmt ", format(1, 1, 16)) + chunk("LIST", "abcd"))},
    {"FormatTooShort",
     riff(chunk("fmt ", format(1, 1, 16).substr(0, 14)) + chunk("data", oneSample))},
    {"TwoFormats", riff(chunk("fmt ", format(1, 1, 16)) + chunk("fmt ", format(1, 1, 16)) +
                        chunk("data", oneSample))},
    {"Adpcm", wav(format(2, 1, 16), oneSample)},
    {"TwelveBits", wav(format(1, 1, 12, 22050, 2), oneSample)},
    {"SixteenBitFloat", wav(format(3, 1, 16), oneSample)},
    {"WrongBlockAlign", wav(format(1, 1, 16, 22050, 4), oneSample + oneSample)},
    {"NoChannels", wav(format(1, 0, 16, 22050, 2), oneSample)},
    {"NineChannels", wav(format(1, 9, 8), std::string(9, '\x80'))},
    {"NoSampleRate", wav(format(1, 1, 16, 0), oneSample)},
    {"ExtensibleOfAnotherFormat",
     wav(extensibleFormat(1, 1, 16, 16, std::string(14, '\x01')), oneSample)},
    {"ExtensibleTooShort", wav(extensibleFormat(1, 1, 16, 16).substr(0, 30), oneSample)},
    {"MoreValidBitsThanStored", wav(extensibleFormat(1, 1, 16, 24), oneSample)},
    {"NoSamples", wav(format(1, 1, 16), "")},
    {"LessThanOneFrame", wav(format(1, 2, 16), oneSample)},
};

class WavAudioRefusedTest : public WavAudioReaderTest,
                            public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(WavAudioRefusedTest, IsNotOpened) {
    vq::detail::WavAudioReader reader;
    EXPECT_FALSE(reader.open(writeFile("bad.wav", GetParam().content)));
    std::vector<float> planar{1.F};
    // After a refused open, reading must yield 0 frames even into a vector that already holds
    // something.
    EXPECT_EQ(reader.read(planar, 100), 0U);
}

INSTANTIATE_TEST_SUITE_P(Files, WavAudioRefusedTest, ::testing::ValuesIn(refusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WavAudioReaderTest, MissingFileAndFolderAreNotOpened) {
    // Creates the scratch folder as well, so missing.wav is absent from a folder that exists. The
    // same reader is then opened twice, the first failure not standing in the way of the second
    // try.
    fs::create_directories(wavFolder / "folder.wav");
    vq::detail::WavAudioReader reader;
    EXPECT_FALSE(reader.open((wavFolder / "missing.wav").string()));
    EXPECT_FALSE(reader.open((wavFolder / "folder.wav").string()));
}

// A file cut short still opens with the frames it holds, the last partial one dropped, and says
// it is incomplete, so a whole-file load can refuse it.
TEST_F(WavAudioReaderTest, TruncatedFileHoldsWhatIsThere) {
    std::string samples;
    for (int i = 0; i < 10; ++i) {
        samples += littleEndian(static_cast<uint16_t>(i * 1000), 2);
    }
    // Ten values of 2 bytes, taken twice, make 40 bytes or ten stereo frames. Cutting 19 leaves
    // 21, which is 5 * 4 + 1, while the data chunk's size still says 40.
    const std::string whole = wav(format(1, 2, 16), samples + samples);
    // Five stereo frames and one byte of the sixth.
    const std::string cut = whole.substr(0, whole.size() - 19);
    vq::detail::WavAudioReader reader;
    ASSERT_TRUE(reader.open(writeFile("cut.wav", cut)));
    EXPECT_EQ(reader.format().frames, 5U);
    EXPECT_FALSE(reader.format().complete);
    EXPECT_EQ(readAll(reader, 2).size(), 10U);
}

// A track is decoded a piece at a time; the pieces must join into exactly the whole.
TEST_F(WavAudioReaderTest, PiecesJoinIntoTheWhole) {
    std::string samples;
    // The left channel fills the first 1001 places and the right one the rest, matching readAll.
    std::vector<float> expected(2 * 1001);
    for (int frame = 0; frame < 1001; ++frame) {
        // Left climbs from -8000 to 9000 and right falls from 9000 to -4000, so both fit 16 bits,
        // cross zero and differ enough to reveal swapped channels.
        const auto left = static_cast<int16_t>(frame * 17 - 8000);
        const auto right = static_cast<int16_t>(9000 - frame * 13);
        samples += littleEndian(static_cast<uint16_t>(left), 2) +
                   littleEndian(static_cast<uint16_t>(right), 2);
        expected[frame] = static_cast<float>(left) / 32768.F;
        expected[1001 + frame] = static_cast<float>(right) / 32768.F;
    }
    const std::string file = writeFile("long.wav", wav(format(1, 2, 16), samples));
    // The sizes cover single frames, an even split (1001 is 7 * 143), one frame left over, an
    // exact fit and a request beyond the end.
    for (const uint64_t piece : {1U, 7U, 1000U, 1001U, 5000U}) {
        SCOPED_TRACE(piece);
        vq::detail::WavAudioReader reader;
        ASSERT_TRUE(reader.open(file));
        // Exact comparison works here, since a 16-bit integer divided by 32768 has an exact float
        // value.
        EXPECT_EQ(readAll(reader, piece), expected);
        std::vector<float> planar;
        // readAll has already met the end once; asking again must still give 0.
        EXPECT_EQ(reader.read(planar, piece), 0U);
    }
}

// The game's own synthesized sounds: 16-bit mono PCM, each with every frame it promises.
TEST_F(WavAudioReaderTest, OpensTheGamesSounds) {
    // The path is relative, so the test has to run where Resources/Sounds can be found.
    for (const char* name : {"move", "getseed", "nextlevel", "death", "outside"}) {
        SCOPED_TRACE(name);
        const std::string file = std::string("Resources/Sounds/") + name + ".wav";
        vq::detail::WavAudioReader reader;
        ASSERT_TRUE(reader.open(file));
        const vq::detail::WavFormat& wav = reader.format();
        EXPECT_EQ(wav.channels, 1U);
        EXPECT_EQ(wav.bitsPerSample, 16U);
        EXPECT_TRUE(wav.complete);
        // The 44 bytes are 12 of RIFF header, 24 of format chunk and 8 of data header; the rest is
        // 2 bytes a frame. A sound saved with further chunks would fail here.
        EXPECT_EQ(wav.frames, (fs::file_size(file) - 44) / 2);
    }
}

} // namespace

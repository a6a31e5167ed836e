/*
 * Checks the sprite loader from the outside and its reading helpers directly. The table cases each
 * write a sprite file, load it through the resource manager and compare the complete log entry,
 * the result and the stored sprite. Further tests cover the sprite limit, repeated labels,
 * unreadable paths and a stopped manager. The helper tests at the end show where the numbers in
 * the error messages come from, such as -1 for a word in place of a count.
 */
#include "engine/resources/detail/SpriteLoader.hpp"
#include "engine/core/LogManager.hpp"
#include "engine/display/Color.hpp"
#include "engine/resources/ResourceManager.hpp"

#include "SpriteLoaderFixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using spriteloadertest::spriteFolder;
using spriteloadertest::SpriteLoaderTest;
using spriteloadertest::validSprite;

// One sprite file and what loading it must give. The defaults describe the sprite in validSprite,
// so a case names only the fields in which it differs. Cases use designated initializers, which
// have to follow the order of the fields here.
struct LoadCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::string content;
    std::string ending; // the entry after its "loading: ..." line
    // 0 when the sprite is stored, even if the entry reports errors along the way, and -1 when
    // nothing is stored.
    int32_t result;
    // Checked only when the sprite was stored.
    int32_t color = vq::Red;
    // Stays 0 unless the file's colour line asks for a custom colour.
    uint32_t customColor = 0;
    // 0 stands for a file that defines no transparency character.
    char transparency = 0;
    int32_t width = 3;
    int32_t height = 1;
    int32_t slowdown = 0;
    // One string for each frame, with its rows joined without separators: a frame 2 wide and 2
    // high with rows "ab" and "cd" is "abcd".
    std::vector<std::string> frames = {"abc"};
};

// Keeps ctest's names short: gtest would otherwise print the case's bytes.
void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.name;
}

// A row of exactly the longest length that is still read. It is cut to the frame's width and the
// load goes on, while one more character ends the load.
const std::string rowAtLineLimit(static_cast<size_t>(vq::ResourceManager::maxSpriteLineLength),
                                 'x');

const std::string badCustom =
    "load error: invalid custom color value of: 18446744073709551615 at line: 5!";

const LoadCase loadCases[] = {
    {.name = "EmptyFile",
     .content = "",
     .ending = "load error: file ended early at line: 0!",
     .result = -1},
    {.name = "Minimal", .content = validSprite, .ending = "successful!", .result = 0},
    {.name = "LastLineWithoutLineFeed",
     .content = "1\n3\n1\n0\nred\nabc",
     .ending = "successful!",
     .result = 0},
    {.name = "WindowsLineEnds",
     .content = "1\r\n3\r\n1\r\n0\r\nred\r\nabc\r\n",
     .ending = "successful!",
     .result = 0},
    {.name = "OnlyFirstWordOfHeaderCounts",
     .content = "3 frames\n 2\twide\n1 high\n4 draws\n  Green is nice\nab\ncd\nef\n",
     .ending = "successful!",
     .result = 0,
     .color = vq::Green,
     .width = 2,
     .slowdown = 4,
     .frames = {"ab", "cd", "ef"}},
    {.name = "RowsAreTakenRaw",
     .content = "1\n3\n2\n0\nred\n   \n x \n",
     .ending = "successful!",
     .result = 0,
     .height = 2,
     .frames = {"    x "}},
    {.name = "TwoBlankLinesBeforeData",
     .content = "\n \t\n1\n3\n1\n0\nred\nabc\n",
     .ending = "load error: data not started yet at line: 0!\n"
               "load error: data not started yet at line: 1!\n"
               "load completed with errors!",
     .result = 0},
    {.name = "OnlyBlankLines",
     .content = "\n\n",
     .ending = "load error: data not started yet at line: 0!\n"
               "load error: data not started yet at line: 1!\n"
               "load error: file ended early at line: 2!",
     .result = -1},
    {.name = "BlankLineThenBadFrameCount",
     .content = "\n0\n3\n1\n0\nred\nabc\n",
     .ending = "load error: data not started yet at line: 0!\n"
               "load error: invalid frame count of: 0 at line: 1!",
     .result = -1},
    {.name = "FrameCountZero",
     .content = "0\n3\n1\n0\nred\nabc\n",
     .ending = "load error: invalid frame count of: 0 at line: 0!",
     .result = -1},
    {.name = "FrameCountNegative",
     .content = "-2\n3\n1\n0\nred\nabc\n",
     .ending = "load error: invalid frame count of: -1 at line: 0!",
     .result = -1},
    {.name = "FrameCountWord",
     .content = "two\n3\n1\n0\nred\nabc\n",
     .ending = "load error: invalid frame count of: -1 at line: 0!",
     .result = -1},
    {.name = "FrameCountHexReadsZero",
     .content = "#10\n3\n1\n0\nred\nabc\n",
     .ending = "load error: invalid frame count of: 0 at line: 0!",
     .result = -1},
    {.name = "FrameCountBeyond32Bits",
     .content = "2147483648\n3\n1\n0\nred\nabc\n",
     .ending = "load error: invalid frame count of: -1 at line: 0!",
     .result = -1},
    {.name = "WidthZero",
     .content = "1\n0\n1\n0\nred\nabc\n",
     .ending = "load error: invalid width of: 0 at line: 1!",
     .result = -1},
    {.name = "HeightWord",
     .content = "1\n3\nx\n0\nred\nabc\n",
     .ending = "load error: invalid height of: -1 at line: 2!",
     .result = -1},
    {.name = "HeightMissing",
     .content = "1\n3\n",
     .ending = "load error: file ended early at line: 2!",
     .result = -1},
    {.name = "SlowdownNegative",
     .content = "1\n3\n1\n-1\nred\nabc\n",
     .ending = "load error: invalid slowdown of: -1 at line: 3!",
     .result = -1},
    {.name = "ColorMissing",
     .content = "1\n3\n1\n0\n",
     .ending = "load error: file ended early at line: 4!",
     .result = -1},
    {.name = "ColorUpperCase",
     .content = "1\n3\n1\n0\nRED\nabc\n",
     .ending = "successful!",
     .result = 0},
    {.name = "ColorUnknown",
     .content = "1\n3\n1\n0\nPink\nabc\n",
     .ending = "load error: no valid color found at line: 4! invalid value: pink\n"
               "load completed with errors!",
     .result = 0,
     .color = -1},
    {.name = "CustomHex",
     .content = "1\n3\n1\n0\ncustom_color\n#00ff00ff\nabc\n",
     .ending = "successful!",
     .result = 0,
     .color = vq::Custom,
     .customColor = 0x00FF00FFu},
    {.name = "CustomDecimalMaximum",
     .content = "1\n3\n1\n0\ncustom_color\n4294967295\nabc\n",
     .ending = "successful!",
     .result = 0,
     .color = vq::Custom,
     .customColor = 0xFFFFFFFFu},
    {.name = "CustomBeyond32Bits",
     .content = "1\n3\n1\n0\ncustom_color\n0x1ffffffff\nabc\n",
     .ending = badCustom,
     .result = -1},
    {.name = "CustomNotHex",
     .content = "1\n3\n1\n0\ncustom_color\n#xyz\nabc\n",
     .ending = badCustom,
     .result = -1},
    {.name = "CustomBadOctal",
     .content = "1\n3\n1\n0\ncustom_color\n09\nabc\n",
     .ending = badCustom,
     .result = -1},
    {.name = "CustomMissing",
     .content = "1\n3\n1\n0\ncustom_color\n",
     .ending = "load error: file ended early at line: 5!",
     .result = -1},
    {.name = "Transparency",
     .content = "1\n3\n1\n0\nred\ndefine_transparency_char\n.\na.c\n",
     .ending = "successful!",
     .result = 0,
     .transparency = '.',
     .frames = {"a.c"}},
    {.name = "TransparencyLineTooLong",
     .content = "1\n3\n1\n0\nred\ndefine_transparency_char\nab\nabc\n",
     .ending = "load error: line too long at length: 2 at line: 6!\nload completed with errors!",
     .result = 0,
     .transparency = 'a'},
    {.name = "TransparencyLineEmpty",
     .content = "1\n3\n1\n0\nred\ndefine_transparency_char\n\nabc\n",
     .ending = "load error: no valid transparency character found at line: 6!",
     .result = -1},
    {.name = "TransparencyLineMissing",
     .content = "1\n3\n1\n0\nred\ndefine_transparency_char\n",
     .ending = "load error: file ended early at line: 6!",
     .result = -1},
    {.name = "NoFrameRows",
     .content = "1\n3\n1\n0\nred\n",
     .ending = "load error: file ended early at line: 5!",
     .result = -1},
    {.name = "RowTooShort",
     .content = "1\n3\n1\n0\nred\nab\n",
     .ending = "load error: line too short at length: 2 at line: 5!",
     .result = -1},
    {.name = "RowTooLongIsCut",
     .content = "1\n3\n1\n0\nred\nabcd\n",
     .ending = "load error: line too long at length: 4 at line: 5!\nload completed with errors!",
     .result = 0},
    {.name = "OneExtraEmptyLine",
     .content = validSprite + "\n",
     .ending = "load error: more lines than neccesary, extra lines: 1 at line: 5!"
               "load completed with errors!",
     .result = 0},
    {.name = "FileEndsInsideSecondFrame",
     .content = "2\n3\n2\n0\nred\nabc\ndef\nghi\n",
     .ending = "load error: file ended early at line: 8!",
     .result = -1},
    {.name = "RowNumbersCountOnAfterTransparency",
     .content = "2\n2\n2\n1\nblue\ndefine_transparency_char\n \nab\ncd\nefg\ngh\nx\n\n",
     .ending = "load error: line too long at length: 3 at line: 9!\n"
               "load error: more lines than neccesary, extra lines: 2 at line: 10!"
               "load completed with errors!",
     .result = 0,
     .color = vq::Blue,
     .transparency = ' ',
     .width = 2,
     .height = 2,
     .slowdown = 1,
     .frames = {"abcd", "efgh"}},
    // A carriage return is dropped only where the line would otherwise be too long.
    {.name = "RowEndingInCarriageReturnKeepsIt",
     .content = "1\n3\n1\n0\nred\nab\r\n",
     .ending = "successful!",
     .result = 0,
     .frames = {"ab\r"}},
    {.name = "CarriageReturnAsTransparency",
     .content = "1\n3\n1\n0\nred\ndefine_transparency_char\n\r\nabc\n",
     .ending = "successful!",
     .result = 0,
     .transparency = '\r'},
    {.name = "WindowsTransparencyLine",
     .content = "1\r\n3\r\n1\r\n0\r\nred\r\ndefine_transparency_char\r\n.\r\na.c\r\n",
     .ending = "successful!",
     .result = 0,
     .transparency = '.',
     .frames = {"a.c"}},
    {.name = "WindowsRowStillTooLong",
     .content = "1\n3\n1\n0\nred\nabcd\r\n",
     .ending = "load error: line too long at length: 4 at line: 5!\nload completed with errors!",
     .result = 0},
    // Lines are read up to a limit; a longer one ends the load.
    {.name = "RowAtTheLineLimit",
     .content = "1\n3\n1\n0\nred\n" + rowAtLineLimit + "\n",
     .ending = "load error: line too long at length: " +
               std::to_string(vq::ResourceManager::maxSpriteLineLength) +
               " at line: 5!\nload completed with errors!",
     .result = 0,
     .frames = {"xxx"}},
    {.name = "RowBeyondTheLineLimit",
     .content = "1\n3\n1\n0\nred\n" + rowAtLineLimit + "x\n",
     .ending = "load error: line too long at length: " +
               std::to_string(vq::ResourceManager::maxSpriteLineLength + 1) + " at line: 5!",
     .result = -1},
    {.name = "HeaderLineBeyondTheLineLimit",
     .content = "1\n3" + rowAtLineLimit + "\n1\n0\nred\nabc\n",
     .ending = "load error: line too long at length: " +
               std::to_string(vq::ResourceManager::maxSpriteLineLength + 1) + " at line: 1!",
     .result = -1},
    {.name = "ExtraLinesBeyondTheLineLimitAreCounted",
     .content = validSprite + rowAtLineLimit + "xx\n\n",
     .ending = "load error: more lines than neccesary, extra lines: 2 at line: 5!"
               "load completed with errors!",
     .result = 0},
    {.name = "ErrorAfterBlankLineStillFails",
     .content = "\n1\n3\n1\n0\ncustom_color\n#xyz\nabc\n",
     .ending = "load error: data not started yet at line: 0!\n"
               "load error: invalid custom color value of: 18446744073709551615 at line: 6!",
     .result = -1},
};

// Joins the fixture to the table, so each case starts with its own empty folder, empty manager and
// new log.
class SpriteFileTest : public SpriteLoaderTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SpriteFileTest, WritesOneEntryAndStoresOnlyOnSuccess) {
    const LoadCase& c = GetParam();
    // A sprite that is already stored lets the test see whether the case's load disturbs its
    // neighbours, whether that load succeeds or fails.
    ASSERT_EQ(resources.loadSprite(writeSprite("existing.sprite", validSprite), "existing"), 0);
    const vq::Sprite* existing = resources.getSprite("existing");
    // Without this, the later comparison with the pointer could pass on two nulls.
    ASSERT_NE(existing, nullptr);

    const std::string file = writeSprite("case.sprite", c.content);
    int32_t result = 0;
    const std::string entry = loadAndReadEntry(file, "case", result);

    // The whole message is compared, so an additional or missing error line fails the case as
    // surely as a wrong one.
    EXPECT_EQ(entry, "loading: case from: " + file + "\n" + c.ending);
    EXPECT_EQ(result, c.result);
    // The pointer must survive the second load, as callers may keep it: storing a sprite must not
    // move those already held.
    EXPECT_EQ(resources.getSprite("existing"), existing);
    const vq::Sprite* sprite = resources.getSprite("case");
    if (c.result != 0) {
        EXPECT_EQ(sprite, nullptr);
        // Only the sprite loaded at the start may be left; a half-read one must not be counted.
        EXPECT_EQ(resources.spriteCount(), 1);
        return;
    }
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(resources.spriteCount(), 2);
    EXPECT_EQ(sprite->label, "case");
    // An unknown colour word does not stop the load, and the sprite then keeps -1, the colour of a
    // newly made sprite.
    EXPECT_EQ(sprite->color, c.color);
    EXPECT_EQ(sprite->customColor, c.customColor);
    EXPECT_EQ(sprite->transparency, c.transparency);
    EXPECT_EQ(sprite->width, c.width);
    EXPECT_EQ(sprite->height, c.height);
    EXPECT_EQ(sprite->slowdown, c.slowdown);
    // Both the declared and the reached count must equal the number of expected frames, so a
    // stored sprite is a complete one.
    EXPECT_EQ(sprite->maxFrameCount, static_cast<int32_t>(c.frames.size()));
    EXPECT_EQ(sprite->frameCount, static_cast<int32_t>(c.frames.size()));
    // Fatal on a mismatch, because the loop below indexes the sprite's frames by the expected
    // count.
    ASSERT_EQ(sprite->frames.size(), c.frames.size());
    for (size_t i = 0; i < c.frames.size(); ++i) {
        // Rows are compared byte for byte. A row "ab\r" in a frame 3 wide keeps its carriage
        // return, since the line is not too long.
        EXPECT_EQ(sprite->frames[i].getText(), c.frames[i]) << "frame " << i;
        EXPECT_EQ(sprite->frames[i].getWidth(), c.width);
        EXPECT_EQ(sprite->frames[i].getHeight(), c.height);
    }
}

// The last argument names each test after its case instead of its position, as in
// "Files/SpriteFileTest.WritesOneEntryAndStoresOnlyOnSuccess/EmptyFile". Inserting a case
// therefore leaves the names of the others unchanged.
INSTANTIATE_TEST_SUITE_P(Files, SpriteFileTest, ::testing::ValuesIn(loadCases),
                         [](const ::testing::TestParamInfo<LoadCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SpriteLoaderTest, LimitIsCheckedBeforeEveryLoad) {
    const std::string file = writeSprite("valid.sprite", validSprite);
    // Only labels have to differ, so one file can fill the manager up to its limit.
    for (int i = 0; i < vq::ResourceManager::maxSprites; ++i) {
        // Appended, not "s" + to_string: GCC 12 warns falsely (-Wrestrict) on that at -O3.
        std::string label = "s";
        label += std::to_string(i);
        // Fatal, so that a load failing early stops the test here with its number and the limit is
        // not tested on a manager that is not full.
        ASSERT_EQ(resources.loadSprite(file, label), 0) << i;
    }
    int32_t result = 0;
    EXPECT_EQ(loadAndReadEntry(file, "new", result),
              "loading: new from: " + file + "\nload error: simaltainous sprite limit reached!");
    EXPECT_EQ(result, -1);
    // The limit comes before the label check.
    EXPECT_EQ(loadAndReadEntry(file, "s0", result),
              "loading: s0 from: " + file + "\nload error: simaltainous sprite limit reached!");
    // Neither refused load may change the count, whether its label was new or already taken.
    EXPECT_EQ(resources.spriteCount(), vq::ResourceManager::maxSprites);
    EXPECT_EQ(resources.getSprite("new"), nullptr);
    // Asks for a label from the loop above, so it holds only while the limit is at least 500.
    EXPECT_NE(resources.getSprite("s499"), nullptr);
}

TEST_F(SpriteLoaderTest, RepeatedLabelIsRefusedBeforeTheFileIsOpened) {
    ASSERT_EQ(resources.loadSprite(writeSprite("hero.sprite", validSprite), "hero"), 0);
    const vq::Sprite* first = resources.getSprite("hero");
    int32_t result = 0;
    // The file does not exist, so an entry about the label, and not about the file, proves that
    // the label is checked first.
    EXPECT_EQ(loadAndReadEntry("sprites/missing.sprite", "hero", result),
              "loading: hero from: sprites/missing.sprite\n"
              "load error: sprite with the label: \"hero\" already exists!");
    EXPECT_EQ(result, -1);
    // The refused load must leave the first sprite in place under its label.
    EXPECT_EQ(resources.getSprite("hero"), first);
    EXPECT_EQ(resources.spriteCount(), 1);

    // Labels are case-sensitive.
    EXPECT_EQ(resources.loadSprite("sprites/hero.sprite", "Hero"), 0);
    // "Hero" is stored next to "hero" although both come from the same file, and "HERO" matches
    // neither.
    EXPECT_NE(resources.getSprite("Hero"), first);
    EXPECT_EQ(resources.getSprite("HERO"), nullptr);
}

TEST_F(SpriteLoaderTest, UnreadableFileIsReported) {
    // A missing file and a folder must end in the same message. The literals are character
    // pointers, so each pass builds its own string from one.
    for (const std::string file : {"sprites/missing.sprite", "sprites"}) {
        SCOPED_TRACE(file);
        int32_t result = 0;
        EXPECT_EQ(loadAndReadEntry(file, "gone", result),
                  "loading: gone from: " + file + "\nload error: asset file could not be loaded!");
        EXPECT_EQ(result, -1);
        EXPECT_EQ(resources.spriteCount(), 0);
    }
}

// If the label or path were used as a printf format, "%d", "%s" and "%n" would be taken as
// conversions and would no longer appear as written, or worse. They have to go through as plain
// data.
TEST_F(SpriteLoaderTest, PercentSignsInLabelAndPathAreWrittenUnchanged) {
    const std::string file = writeSprite("50%d.sprite", validSprite);
    // Starts at -1 so that the 0 checked below can only have come from the load.
    int32_t result = -1;
    EXPECT_EQ(loadAndReadEntry(file, "100%s%n", result),
              "loading: 100%s%n from: " + file + "\nsuccessful!");
    EXPECT_EQ(result, 0);
    EXPECT_NE(resources.getSprite("100%s%n"), nullptr);
}

TEST_F(SpriteLoaderTest, StoppedManagerLoadsNothingAndLogsNothing) {
    const std::string file = writeSprite("valid.sprite", validSprite);
    ASSERT_EQ(resources.loadSprite(file, "kept"), 0);
    // Starting a manager that is already running is refused.
    EXPECT_EQ(resources.startUp(), -1);

    resources.shutDown();
    // Stopping twice must be as harmless as stopping once.
    resources.shutDown();
    EXPECT_FALSE(resources.isStarted());
    EXPECT_EQ(resources.getSprite("kept"), nullptr);
    // The log itself is still running and flushes each entry, so an unchanged size shows that the
    // refused load wrote nothing.
    const std::streamoff before = logSize();
    EXPECT_EQ(resources.loadSprite(file, "late"), -1);
    EXPECT_EQ(logSize(), before);

    // A restarted manager begins empty, and the label used before the stop is free again.
    ASSERT_EQ(resources.startUp(), 0);
    EXPECT_EQ(resources.spriteCount(), 0);
    EXPECT_EQ(resources.getSprite("kept"), nullptr);
    EXPECT_EQ(resources.loadSprite(file, "kept"), 0);
}

// firstWord skips leading blanks, takes the text up to the next blank and turns it to lower case.
// numberText accepts that word only if it is a plain number: digits alone, or hexadecimal digits
// after "0x" or "#".
TEST(ReadingHelperTest, FirstWordAndNumberText) {
    struct Case {
        std::string text;
        std::string word;
        std::string number;
    };
    // "#FF8000ff" becomes "0xff8000ff", as "#" is rewritten to "0x". Signs, a prefix without
    // digits and trailing letters all give an empty text, while leading zeros stay, which matters
    // for octal reading later.
    const Case cases[] = {
        {"  Red apples", "red", ""},
        {"\tTWO\t", "two", ""},
        {"", "", ""},
        {" \t\r", "", ""},
        {"42 and more", "42", "42"},
        {"007", "007", "007"},
        {"#FF8000ff", "#ff8000ff", "0xff8000ff"},
        {"0X1f", "0x1f", "0x1f"},
        {"#", "#", ""},
        {"0x", "0x", ""},
        {"#xyz", "#xyz", ""},
        {"0x1g", "0x1g", ""},
        {"-2", "-2", ""},
        {"+3", "+3", ""},
        {"12ab", "12ab", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text: \"" + c.text + "\"");
        EXPECT_EQ(vq::detail::firstWord(c.text), c.word);
        EXPECT_EQ(vq::detail::numberText(c.text), c.number);
    }
}

// Runs both readers on the same texts, because they differ on purpose: readInt reads decimal, and
// readUnsigned also follows the hexadecimal and octal prefixes.
TEST(ReadingHelperTest, ReadIntAndReadUnsigned) {
    // The largest 64-bit value. Accepted numbers fit in 32 bits, so it cannot be mistaken for one
    // of them.
    constexpr uint64_t failure = 18446744073709551615ULL;
    struct Case {
        std::string text;
        // -1 marks failure and cannot be a value that was read, since a sign makes the text
        // invalid: "-2" gives -1 too.
        int32_t intValue;
        uint64_t unsignedValue;
    };
    // "017" is 17 in decimal but 15 in octal, and "09" is 9 in decimal but fails in octal, which
    // has no digit 9. For "#10" readInt stops at the "x" of "0x10" and gives 0, while readUnsigned
    // gives 16. 2147483648 is one too large for readInt yet fits readUnsigned, whose own limit is
    // 4294967295. Length alone is no error: twenty-one zeros before a 7 still read as 7.
    const Case cases[] = {
        {"42 apples", 42, 42},
        {"0", 0, 0},
        {"2147483647", 2147483647, 2147483647},
        {"2147483648", -1, 2147483648ULL},
        {"0000000000000000000007", 7, 7},
        {"4294967295", -1, 4294967295ULL},
        {"4294967296", -1, failure},
        {"99999999999999999999999", -1, failure},
        {"#10", 0, 16},
        {"0x7", 0, 7},
        {"#00ff00ff", 0, 0x00FF00FFULL},
        {"0x1ffffffff", 0, failure},
        {"017", 17, 15},
        {"09", 9, failure},
        {"#xyz", -1, failure},
        {"-2", -1, failure},
        {"two", -1, failure},
        {"", -1, failure},
    };
    for (const Case& c : cases) {
        // The text is quoted in the trace so that the empty case can be recognised in a failure.
        SCOPED_TRACE("text: \"" + c.text + "\"");
        EXPECT_EQ(vq::detail::readInt(c.text), c.intValue);
        EXPECT_EQ(vq::detail::readUnsigned(c.text), c.unsignedValue);
    }
}

} // namespace

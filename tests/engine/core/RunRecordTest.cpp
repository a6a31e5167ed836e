// The record of a run: its text read and written back, streamed by the writer while a run goes
// on, and every kind of broken record refused with its place and why.
#include "engine/core/detail/RunRecord.hpp"

#include "support/TestPlatform.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vq::Key;
using vq::MouseButton;
using vq::detail::RecordEntry;
using vq::detail::RecordWriter;
using vq::detail::RunRecord;
using Kind = RecordEntry::Kind;

const std::string header = "velquon-record 1\nengine 1.1.0\ngame nivlet 1.1.0\n";

// The base of the helpers below. Fields that a kind does not use keep their defaults, so a made
// entry can be compared whole with a parsed one.
RecordEntry entry(int64_t frame, Kind kind) {
    RecordEntry made;
    made.frame = frame;
    made.kind = kind;
    return made;
}

RecordEntry keyEntry(int64_t frame, Kind kind, Key key) {
    RecordEntry made = entry(frame, kind);
    made.key = key;
    return made;
}

RecordEntry buttonEntry(int64_t frame, Kind kind, MouseButton button) {
    RecordEntry made = entry(frame, kind);
    made.button = button;
    return made;
}

RecordEntry pointerEntry(int64_t frame, int32_t x, int32_t y) {
    RecordEntry made = entry(frame, Kind::Pointer);
    made.x = x;
    made.y = y;
    return made;
}

// Seeds pass a value; arrivals and kept texts leave it at 0, and a kept text is set by the caller
// afterwards.
RecordEntry namedEntry(int64_t frame, Kind kind, const std::string& name, uint64_t value = 0) {
    RecordEntry made = entry(frame, kind);
    made.name = name;
    made.value = value;
    return made;
}

// The hash travels in the same field as a seed's value, which is why that field is 64 bits wide
// although seeds stop at 4294967295.
RecordEntry hashEntry(int64_t frame, uint64_t hash) {
    RecordEntry made = entry(frame, Kind::Hash);
    made.value = hash;
    return made;
}

// The record that the header alone stands for: no entries, no clock steps and no end.
RunRecord emptyRecord() {
    RunRecord record;
    record.engineVersion = "1.1.0";
    record.gameName = "nivlet";
    record.gameVersion = "1.1.0";
    return record;
}

// Each copy has a space in front, so the result goes straight after "clock": repeated("40", 2)
// gives " 40 40".
std::string repeated(const std::string& value, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += " " + value;
    }
    return text;
}

// Copies without anything between them, for building long escaped texts inside a single word.
std::string joined(const std::string& value, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += value;
    }
    return text;
}

// What a record keeps of the steps of frames 0, 1, ...: the ones that are not the default.
std::vector<std::pair<int64_t, int32_t>> nonDefault(const std::vector<int32_t>& steps) {
    std::vector<std::pair<int64_t, int32_t>> kept;
    for (size_t frame = 0; frame < steps.size(); ++frame) {
        // Steps 34, 33, 34 are kept as (0, 34) and (2, 34). A frame that is absent therefore means
        // the default of 33, not an unknown step.
        if (steps[frame] != vq::detail::recordFrameMillis) {
            kept.emplace_back(static_cast<int64_t>(frame), steps[frame]);
        }
    }
    return kept;
}

// ---- Reading and formatting text ---------------------------------------------------------------

TEST(RunRecordText, RepresentativeRecordReadsAndFormatsCanonically) {
    // Mixes the freedoms a reader grants: CRLF and LF ends, tabs and trailing blanks, indented
    // comments, key and button names in another case, and hash digits in either case. None of them
    // may survive into the formatted text below.
    const std::string text = "velquon-record 1\r\n"
                             "engine 1.1.0\n"
                             "# comments and blank lines may stand between the header lines\n"
                             "\n"
                             "game nivlet 1.1.0  \n"
                             "0 seed bugs-step 123456789\n"
                             "0 clock 34 33 34\n"
                             "45 press Space\n"
                             "47\trelease   space \t\r\n"
                             "   # an indented comment\n"
                             "50 pointer 120 -3\n"
                             "50 mouse-press Left\n"
                             "50 mouse-release right\n"
                             "60 focus-lost\n"
                             "61 focus-gained\n"
                             "300 hash 0123456789ABCDEF\n"
                             "900 arrive map\n"
                             "5400 close\n"
                             "5401 end fedcba9876543210\n"
                             "# nothing but comments after the end\n";
    RunRecord record;
    std::string error;
    // The "r" is the name that stands before the line number in error messages, where loadRecord
    // puts the file's path.
    ASSERT_TRUE(vq::detail::parseRecord(text, "r", record, error)) << error;

    RunRecord expected = emptyRecord();
    // Clock lines and the end line are not entries; they are checked through clockSteps, endFrame
    // and endHash.
    expected.entries = {
        namedEntry(0, Kind::Seed, "bugs-step", 123456789),
        keyEntry(45, Kind::Press, Key::Space),
        keyEntry(47, Kind::Release, Key::Space),
        pointerEntry(50, 120, -3),
        buttonEntry(50, Kind::MousePress, MouseButton::Left),
        buttonEntry(50, Kind::MouseRelease, MouseButton::Right),
        entry(60, Kind::FocusLost),
        entry(61, Kind::FocusGained),
        hashEntry(300, 0x0123456789abcdefULL),
        namedEntry(900, Kind::Arrival, "map"),
        entry(5400, Kind::Close),
    };
    // Frame 1's step is the default and so not kept.
    expected.clockSteps = {{0, 34}, {2, 34}};
    expected.endFrame = 5401;
    expected.endHash = 0xfedcba9876543210ULL;
    EXPECT_EQ(record, expected);

    // The clock line of a frame comes before its entries, and an entry ends the run of steps
    // that reaches its frame, as the writer streams them.
    const std::string formatted = vq::detail::formatRecord(record);
    // The single clock line of the input comes out as two: the seed at frame 0 ends the run after
    // that frame's 34, the default step of frame 1 is left out, and frame 2 starts a new line.
    // Names take their canonical case and hashes lower-case digits.
    EXPECT_EQ(formatted, header + "0 clock 34\n"
                                  "0 seed bugs-step 123456789\n"
                                  "2 clock 34\n"
                                  "45 press Space\n"
                                  "47 release Space\n"
                                  "50 pointer 120 -3\n"
                                  "50 mouse-press Left\n"
                                  "50 mouse-release Right\n"
                                  "60 focus-lost\n"
                                  "61 focus-gained\n"
                                  "300 hash 0123456789abcdef\n"
                                  "900 arrive map\n"
                                  "5400 close\n"
                                  "5401 end fedcba9876543210\n");
    RunRecord again;
    // Formatting must lose nothing, so reading its output has to give the same record again.
    ASSERT_TRUE(vq::detail::parseRecord(formatted, "r", again, error)) << error;
    EXPECT_EQ(again, record);
}

TEST(RunRecordText, EveryKeyAndButtonNameRoundTrips) {
    RunRecord record = emptyRecord();
    // Key values run from 0 to 93 and each is pressed at the frame of the same number, which keeps
    // frames ascending and ties a line to its key. A key added to the enum beyond 93 is not
    // covered until this bound is raised.
    for (int value = 0; value <= 93; ++value) {
        record.entries.push_back(keyEntry(value, Kind::Press, static_cast<Key>(value)));
    }
    // Frame 94 follows the last key's frame, because a record may not go back in frames.
    for (MouseButton button : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
        record.entries.push_back(buttonEntry(94, Kind::MousePress, button));
    }
    const std::string text = vq::detail::formatRecord(record);
    // A round trip alone would also pass if two names were swapped in both directions, so one key
    // and one button are pinned to their written names.
    EXPECT_NE(text.find("\n65 press Num9\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n94 mouse-press Middle\n"), std::string::npos) << text;
    RunRecord again;
    std::string error;
    ASSERT_TRUE(vq::detail::parseRecord(text, "r", again, error)) << error;
    EXPECT_EQ(again, record);
}

TEST(RunRecordText, KeptTextsKeepEveryByteAndStayOneWord) {
    // Spaces, control characters, the percent sign and the byte 0xFF become %XX with upper-case
    // digits, so the text stays one word on one line; the "=" in front lets even an empty text be
    // seen. The string with a zero byte is given its length, 6, or it would be cut at that byte.
    // The last case is at the length limit: 1200 bytes are accepted here and 1201 are refused
    // further down.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "0 keep t =\n"},
        {"3", "0 keep t =3\n"},
        {"a b", "0 keep t =a%20b\n"},
        {"100%", "0 keep t =100%25\n"},
        {std::string("x\n\0\t\r\xff", 6), "0 keep t =x%0A%00%09%0D%FF\n"},
        {joined("%", 1200), "0 keep t =" + joined("%25", 1200) + "\n"},
    };
    for (const auto& [text, line] : cases) {
        RunRecord record = emptyRecord();
        RecordEntry kept = namedEntry(0, Kind::Keep, "t");
        kept.text = text;
        record.entries.push_back(kept);
        const std::string formatted = vq::detail::formatRecord(record);
        // The exact line is checked as well as the round trip, so that a change of the escaping in
        // both directions at once is noticed.
        EXPECT_EQ(formatted, header + line);
        RunRecord again;
        std::string error;
        ASSERT_TRUE(vq::detail::parseRecord(formatted, "r", again, error)) << error;
        EXPECT_EQ(again, record);
    }
}

TEST(RunRecordText, RecordWithoutItsEndIsReadAndWrittenWithoutOne) {
    RunRecord record;
    std::string error;
    // The clock line is last on purpose: with no entry or end after it, the formatter still has to
    // write out the steps it has gathered.
    ASSERT_TRUE(vq::detail::parseRecord(header + "3 press A\n4 clock 50\n", "r", record, error))
        << error;
    // -1 marks a record with no end line, as a run that was cut off leaves it; 0 cannot serve,
    // since a record may end at frame 0.
    EXPECT_EQ(record.endFrame, -1);
    EXPECT_EQ(record.entries.size(), 1U);
    EXPECT_EQ(vq::detail::formatRecord(record), header + "3 press A\n4 clock 50\n");

    // The same record object is read into again, so the entry and the step from the parse before
    // must be gone.
    ASSERT_TRUE(vq::detail::parseRecord(header, "r", record, error)) << error;
    EXPECT_EQ(record, emptyRecord());
}

// Lines at the edges of what a record may hold, each read into what it stands for.
struct AcceptedLine {
    std::string body; // after the header
    std::vector<RecordEntry> entries;
    // Pairs of frame and step in milliseconds, holding just the steps that differ from the
    // default, as nonDefault() gives them.
    std::vector<std::pair<int64_t, int32_t>> clockSteps;
    // There is no field for the end's hash, so a case with an end line has to use a hash of zeros
    // to match the expected record.
    int64_t endFrame = -1;
};

TEST(RunRecordText, LinesAtTheLimitsAreRead) {
    const std::string longestName(64, 'n');
    // Most cases have a partner just past the limit in the tables of broken lines. The highest
    // frame, 1099511627775, is 2^40 - 1, and a clock line may reach it but not pass it: 40 41 from
    // frame 1099511627774 is read, 40 40 from the next frame is refused. Sixty-four default steps
    // are a full line and yet leave nothing to keep. A last line without a newline counts, and
    // leading zeros in a frame number are allowed.
    const std::vector<AcceptedLine> cases{
        {"1099511627775 close\n", {entry(1099511627775, Kind::Close)}, {}},
        {"1099511627774 clock 40 41\n", {}, {{1099511627774, 40}, {1099511627775, 41}}},
        {"0 clock 0 86400000\n", {}, {{0, 0}, {1, 86400000}}},
        {"0 clock" + repeated("33", 64) + "\n", {}, {}},
        {"7 seed " + longestName + " 4294967295\n",
         {namedEntry(7, Kind::Seed, longestName, 4294967295U)},
         {}},
        {"7 arrive a.b_c-9\n", {namedEntry(7, Kind::Arrival, "a.b_c-9")}, {}},
        {"7 pointer -2147483648 2147483647\n", {pointerEntry(7, INT32_MIN, INT32_MAX)}, {}},
        {"7 press escape\n7 release NUMPAD0\n",
         {keyEntry(7, Kind::Press, Key::Escape), keyEntry(7, Kind::Release, Key::Numpad0)},
         {}},
        {"007 hash FFFFFFFFFFFFFFFF", {hashEntry(7, UINT64_MAX)}, {}},
        // A clock line after an entry of its frame, and one right after the frames of another.
        {"5 close\n5 clock 40\n6 clock 41\n", {entry(5, Kind::Close)}, {{5, 40}, {6, 41}}},
        // Entries inside the frames a clock line covered.
        {"5 clock 40 33 42\n6 close\n", {entry(6, Kind::Close)}, {{5, 40}, {7, 42}}},
        // The end may share its frame with the last entry and the last clock step.
        {"9 clock 33 40\n10 close\n10 end 0000000000000000\n",
         {entry(10, Kind::Close)},
         {{10, 40}},
         10},
        {"0 end 0000000000000000\n\n#\n", {}, {}, 0},
    };
    for (const AcceptedLine& accepted : cases) {
        RunRecord record;
        std::string error;
        // Failing here ends the whole table, as comparing a record that was not read would only
        // add noise.
        ASSERT_TRUE(vq::detail::parseRecord(header + accepted.body, "r", record, error))
            << accepted.body << "\n  " << error;
        RunRecord expected = emptyRecord();
        expected.entries = accepted.entries;
        expected.clockSteps = accepted.clockSteps;
        expected.endFrame = accepted.endFrame;
        EXPECT_EQ(record, expected) << accepted.body;

        // These lines need not be in canonical form, so the second reading is compared with the
        // first record and not the texts with each other.
        RunRecord again;
        ASSERT_TRUE(vq::detail::parseRecord(vq::detail::formatRecord(record), "r", again, error))
            << accepted.body << "\n  " << error;
        EXPECT_EQ(again, record) << accepted.body;
    }
}

TEST(RunRecordText, LineLimitCountsTheLineWithoutItsEnd) {
    RunRecord record;
    std::string error;
    // The two characters "# " plus the limit less 2 make a line of exactly 4096 characters. It
    // ends in CRLF here, so the test also shows that neither end character is counted.
    const std::string longest = "# " + std::string(vq::detail::recordLineLimit - 2, 'x');
    EXPECT_TRUE(vq::detail::parseRecord(header + longest + "\r\n0 close\n", "r", record, error))
        << error;
    EXPECT_EQ(record.entries.size(), 1U);

    // One more x makes 4097. The limit holds for comments too, even though their text is otherwise
    // ignored.
    EXPECT_FALSE(vq::detail::parseRecord(header + longest + "x\n0 close\n", "r", record, error));
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // message begins with this text.
    EXPECT_EQ(error.rfind("r:4: line longer than 4096 characters: \"# xxx", 0), 0U) << error;
    EXPECT_NE(error.find("xxx...\""), std::string::npos) << "the quoted line is cut: " << error;
    // The record still held the entry of the successful parse above; a refused text must clear it.
    EXPECT_EQ(record, RunRecord());
}

// A broken record and where and why it is refused.
struct BadRecord {
    // The whole text, header included, because the header itself is what some cases break.
    std::string text;
    std::string error; // the start of the message, place included
};

void expectRefused(const std::vector<BadRecord>& cases) {
    for (const BadRecord& bad : cases) {
        RunRecord record;
        std::string error;
        EXPECT_FALSE(vq::detail::parseRecord(bad.text, "r", record, error)) << bad.text;
        // Compares only the beginning, so a case may stop its expected message wherever the rest
        // adds nothing. An unexpected success leaves the error empty and fails here as well.
        EXPECT_EQ(error.rfind(bad.error, 0), 0U)
            << "record: " << bad.text << "\n  error: " << error << "\n  wanted: " << bad.error;
        // The header lines were read before the problem; none of it may stay.
        EXPECT_EQ(record, RunRecord()) << bad.text;
    }
}

TEST(RunRecordText, BrokenHeadersAreRefused) {
    // Used for a first line that is not a header of this kind at all; a well-formed one with
    // another number gets the message about the format version instead.
    const std::string noRecord = "not a run record: its first line must be \"velquon-record 1\"";
    expectRefused({
        {"", "r:1: missing header line \"velquon-record 1\": the record ends before it"},
        {"velquon-record 2\nengine 1.1.0\ngame nivlet 1.1.0\n",
         "r:1: the record's format version 2 is not the one this engine reads, 1: "
         "\"velquon-record 2\""},
        {"velquon-record 10\n", "r:1: the record's format version 10 is not the one"},
        {"velquon-record\n", "r:1: " + noRecord + ": \"velquon-record\""},
        {"velquon-record 1 2\n", "r:1: " + noRecord},
        {"velquon-record -1\n", "r:1: " + noRecord},
        {"Velquon-record 1\n", "r:1: " + noRecord},
        {"# a comment first\nvelquon-record 1\n", "r:1: " + noRecord},
        {"\nvelquon-record 1\n", "r:1: " + noRecord},
        {"velquon-record 1\n", "r:2: missing header line \"engine VERSION\": the record ends"},
        {"velquon-record 1\n\n# no header yet\n", "r:4: missing header line \"engine VERSION\""},
        {"velquon-record 1\ngame nivlet 1.1.0\nengine 1.1.0\n",
         "r:2: missing header line \"engine VERSION\": \"game nivlet 1.1.0\""},
        {"velquon-record 1\n0 close\n", "r:2: missing header line \"engine VERSION\""},
        {"velquon-record 1\nengine\n", "r:2: the header line must be \"engine VERSION\""},
        {"velquon-record 1\nengine 1 2\n", "r:2: the header line must be \"engine VERSION\""},
        {"velquon-record 1\nengine 1.1/0\n",
         "r:2: the engine version must be 1 to 64 letters, digits, '.', '_', '+' or '-'"},
        {"velquon-record 1\nengine " + std::string(65, '1') + "\n",
         "r:2: the engine version must be"},
        {"velquon-record 1\nengine 1.1.0\n", "r:3: missing header line \"game NAME VERSION\""},
        {"velquon-record 1\nengine 1.1.0\n0 close\n",
         "r:3: missing header line \"game NAME VERSION\": \"0 close\""},
        {"velquon-record 1\nengine 1.1.0\ngame nivlet\n",
         "r:3: the header line must be \"game NAME VERSION\""},
        {"velquon-record 1\nengine 1.1.0\ngame niv!et 1\n", "r:3: the game name must be"},
        {"velquon-record 1\nengine 1.1.0\ngame nivlet 1,1\n", "r:3: the game version must be"},
        {"velquon-record 1\nengine 1.1.0\ngame nivlet 1\ngame nivlet 1\n",
         "r:4: the frame is not a whole number from 0 to 1099511627775"},
    });
}

TEST(RunRecordText, BrokenLinesAreRefusedWithTheirPlaceAndWhy) {
    const std::string h = header;
    // Shared by the cases whose first word is no valid frame: signs, hexadecimal, a missing
    // number, and values past the limit, including one too large for 64 bits.
    const std::string notFrame = "the frame is not a whole number from 0 to 1099511627775";
    // Some cases guard a single spelling for each text: "%0a" fails for its lower-case digit and
    // "%41" because A needs no escape. Clock lines cover frames: "0 clock 40 40" covers 0 and 1,
    // so another clock line for 1 is refused, and an end at frame 4 is too early after three steps
    // from frame 3. The last cases quote control characters as "?" and leave the byte 0xFF alone;
    // two of them give the string's length, without which the one with a zero byte would be cut
    // short. Of two carriage returns just one belongs to the line's end.
    expectRefused({
        {h + "0 jump", "r:4: unknown word \"jump\" (press, release, pointer, "},
        {h + "0 Press A", "r:4: unknown word \"Press\""},
        {h + "5", "r:4: nothing at this frame: \"5\""},
        {h + "-1 press A", "r:4: " + notFrame},
        {h + "+1 press A", "r:4: " + notFrame},
        {h + "0x1 close", "r:4: " + notFrame},
        {h + "1099511627776 close", "r:4: " + notFrame},
        {h + "99999999999999999999 close", "r:4: " + notFrame},
        {h + "close", "r:4: " + notFrame},
        {h + "50 press A\n# fine\n40 press A", "r:6: frame goes back from 50 to 40"},
        {h + "50 clock 40\n49 close", "r:5: frame goes back from 50 to 49"},
        {h + "0 press Foo", "r:4: no key named \"Foo\": \"0 press Foo\""},
        {h + "0 press Undefined", "r:4: no key named \"Undefined\""},
        {h + "0 release", "r:4: release needs a key name"},
        {h + "0 press A B", "r:4: more words than press takes"},
        {h + "0 press A # a trailing comment", "r:4: more words than press takes"},
        {h + "0 mouse-press Back", "r:4: no mouse button named \"Back\""},
        {h + "0 mouse-release", "r:4: mouse-release needs a mouse button: Left, Right or Middle"},
        {h + "0 pointer 1", "r:4: pointer needs a column and a row, whole window cells"},
        {h + "0 pointer 1 2 3", "r:4: more words than pointer takes"},
        {h + "0 keep scores", "r:4: keep needs a name and =TEXT"},
        {h + "0 keep scores text", "r:4: keep needs a name and =TEXT"},
        {h + "0 keep sc/res =x", "r:4: not a name: \"sc/res\""},
        {h + "0 keep scores =a%2", "r:4: the kept text is not escaped as %XX"},
        {h + "0 keep scores =a%zz", "r:4: the kept text is not escaped as %XX"},
        {h + "0 keep scores =%0a", "r:4: the kept text is not escaped as %XX"},
        {h + "0 keep scores =%41", "r:4: the kept text is not escaped as %XX"},
        {h + "0 keep scores =" + joined("%00", 1201), "r:4: the kept text is not escaped"},
        {h + "0 pointer 1.5 2", "r:4: pointer needs a column and a row"},
        {h + "0 pointer +1 2", "r:4: pointer needs a column and a row"},
        {h + "0 pointer 1 -", "r:4: pointer needs a column and a row"},
        {h + "0 pointer 2147483648 0", "r:4: pointer needs a column and a row"},
        {h + "0 pointer 0 -2147483649", "r:4: pointer needs a column and a row"},
        {h + "0 focus-lost now", "r:4: more words than focus-lost takes"},
        {h + "0 close 1", "r:4: more words than close takes"},
        {h + "0 seed", "r:4: seed needs a name and a value"},
        {h + "0 seed bugs", "r:4: seed needs a name and a value"},
        {h + "0 seed bu/gs 1", "r:4: not a name: \"bu/gs\" (1 to 64 letters, digits, '-', '_'"},
        {h + "0 seed bugs 4294967296",
         "r:4: the seed value is not a whole number from 0 to 4294967295"},
        {h + "0 seed bugs -1", "r:4: the seed value is not a whole number"},
        {h + "0 seed bugs 1 2", "r:4: more words than seed takes"},
        {h + "0 arrive", "r:4: arrive needs a name"},
        {h + "0 arrive " + std::string(65, 'm'), "r:4: not a name: \"mmm"},
        {h + "0 arrive map+", "r:4: not a name: \"map+\""},
        {h + "0 hash 0123456789abcde", "r:4: hash needs 16 hexadecimal digits"},
        {h + "0 hash 0123456789abcdef0", "r:4: hash needs 16 hexadecimal digits"},
        {h + "0 hash 0x23456789abcdef", "r:4: hash needs 16 hexadecimal digits"},
        {h + "0 hash 0123456789abcdeg", "r:4: hash needs 16 hexadecimal digits"},
        {h + "0 hash", "r:4: hash needs 16 hexadecimal digits"},
        {h + "0 clock", "r:4: clock needs 1 to 64 steps in milliseconds"},
        {h + "0 clock" + repeated("40", 65), "r:4: more than 64 steps on one clock line"},
        {h + "0 clock 40 86400001",
         "r:4: the clock step \"86400001\" is not a whole number of milliseconds from 0 to "
         "86400000"},
        {h + "0 clock -1", "r:4: the clock step \"-1\" is not a whole number"},
        {h + "0 clock 4e1", "r:4: the clock step \"4e1\" is not a whole number"},
        {h + "0 clock 40 40\n1 clock 40",
         "r:5: the clock of frame 1 is given twice (the clock line before covers frames up to "
         "1)"},
        {h + "3 clock 40\n3 clock 40", "r:5: the clock of frame 3 is given twice"},
        {h + "1099511627775 clock 40 40", "r:4: the clock steps run past frame 1099511627775"},
        {h + "5 end", "r:4: end needs the hash after the last frame: 16 hexadecimal digits"},
        {h + "5 end 0123456789abcdef 1", "r:4: end needs the hash after the last frame"},
        {h + "5 close\n4 end 0123456789abcdef", "r:5: frame goes back from 5 to 4"},
        {h + "3 clock 40 40 40\n4 end 0123456789abcdef",
         "r:5: the end at frame 4 comes before the clock of frame 5"},
        {h + "5 end 0123456789abcdef\n6 close", "r:5: nothing may follow the end line"},
        {h + "5 end 0123456789abcdef\n# fine\n5 end 0123456789abcdef",
         "r:6: nothing may follow the end line"},
        {h + std::string("0 press \x01\x7f\xff", 11), "r:4: no key named \"??\xff\""},
        {h + std::string("0 press\0A", 9), "r:4: unknown word \"press?A\""},
        {h + "0 close\r\r", "r:4: unknown word \"close?\""},
    });
}

// ---- Streaming a record
// --------------------------------------------------------------------------

class RunRecordFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder = testsupport::makeTempFolder("velquon-record-");
        // Nothing below may run without a folder of its own, since the tests create and delete
        // files by paths built from it.
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override {
        std::error_code ignored;
        // The overload with an error code does not throw for a file that cannot be removed, so
        // cleaning up does not fail a test.
        fs::remove_all(folder, ignored);
    }

    static std::string bytes(const fs::path& path) {
        // Binary mode keeps carriage returns as they are on disk, which the check for "\r" below
        // depends on.
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Gives the writer one clock step for every frame from 0, the record's entries at their
    // frames after that frame's step, as the loop does; finishes with the record's end when it
    // has one, or else leaves the writer to close the file as a killed run would never do.
    static void stream(const RunRecord& record, const std::vector<int32_t>& steps,
                       const fs::path& path) {
        // Local on purpose: when the record has no end, leaving this function destroys the writer,
        // and the file must then hold all that was given to it.
        RecordWriter writer;
        std::string error;
        // A fatal failure leaves only this helper, not the test that called it; the caller goes on
        // and fails when it compares the file.
        ASSERT_TRUE(writer.open(path.string(), record.engineVersion, record.gameName,
                                record.gameVersion, error))
            << error;
        EXPECT_TRUE(writer.isOpen());
        // Goes through the entries once, across all frames, so the record's entries must be sorted
        // by frame.
        size_t next = 0;
        for (size_t frame = 0; frame < steps.size(); ++frame) {
            // The step comes before the frame's entries because an entry closes the run of steps
            // up to and including its own frame.
            writer.clockStep(static_cast<int64_t>(frame), steps[frame]);
            for (; next < record.entries.size() &&
                   record.entries[next].frame == static_cast<int64_t>(frame);
                 ++next) {
                writer.add(record.entries[next]);
            }
        }
        // An entry at a frame that has no step would never be handed over, and the test would then
        // compare less than it seems to.
        ASSERT_EQ(next, record.entries.size()) << "entries after the last frame";
        if (record.endFrame >= 0) {
            // finish() reports whether the record was completed and also closes the file, so the
            // writer is no longer open afterwards.
            EXPECT_TRUE(writer.finish(record.endFrame, record.endHash));
            EXPECT_FALSE(writer.isOpen());
        }
    }

    fs::path folder;
};

// A run of 400 frames: a clock that now and then misses its beat, a stretch that never does and
// one that always does, keys, the pointer, seeds, results and a hash every 30 frames.
struct GeneratedRun {
    RunRecord record = emptyRecord();
    // One step for each frame, defaults included, because the writer is told of all of them; the
    // record above keeps only the others.
    std::vector<int32_t> steps;
};

GeneratedRun generatedRun(bool ended) {
    GeneratedRun run;
    // A fixed start makes each call build the same run, so a failure can be repeated.
    uint32_t state = 12345;
    const auto next = [&state] {
        // Unsigned arithmetic wraps at 2^32, as this generator needs. The upper 16 bits are
        // reduced to 0..99, so "next() < 30" holds for roughly 30 draws in 100. The first draw
        // gives 36, so frame 0 keeps its default step.
        state = state * 1103515245U + 12345U;
        return (state >> 16) % 100;
    };
    for (int64_t frame = 0; frame < 400; ++frame) {
        int32_t step = vq::detail::recordFrameMillis;
        if (frame >= 100 && frame < 180) {
            // Frames 100 to 179 cycle through 40, 41 and 42, so the default never occurs and clock
            // lines run until an entry or the limit of 64 steps ends them.
            step = 40 + static_cast<int32_t>(frame % 3);
        } else if ((frame < 200 || frame >= 300) && next() < 30) {
            // Frames 200 to 299 do not get here and keep the default throughout. A drawn step lies
            // in 0..99 and can happen to be 33, which nonDefault() then leaves out like any other
            // default.
            step = static_cast<int32_t>(next());
        }
        run.steps.push_back(step);
        auto& entries = run.record.entries;
        if (frame == 0) {
            // Above the largest signed 32-bit number but within the unsigned range, so a seed
            // squeezed through a signed type would show.
            entries.push_back(namedEntry(0, Kind::Seed, "bugs", 4000000000U));
        }
        if (next() < 10) {
            // Keeps the key within the values 0 to 93; draws of 94 to 99 fall back to 0 to 5.
            entries.push_back(keyEntry(frame, Kind::Press, static_cast<Key>(next() % 94)));
            // Columns go from -50 to 49, so negative positions are written and read as well.
            entries.push_back(pointerEntry(frame, static_cast<int32_t>(next()) - 50, 7));
        }
        if (frame == 150) {
            entries.push_back(namedEntry(frame, Kind::Arrival, "map"));
            entries.push_back(buttonEntry(frame, Kind::MouseRelease, MouseButton::Middle));
        }
        // True at frames 29, 59 and so on up to 389, after any other entries of the frame.
        if ((frame + 1) % 30 == 0) {
            // The product wraps at 2^64 and gives each of these frames a different hash, many of
            // them using all 16 digits.
            entries.push_back(
                hashEntry(frame, 0x9e3779b97f4a7c15ULL * static_cast<uint64_t>(frame)));
        }
    }
    run.record.clockSteps = nonDefault(run.steps);
    if (ended) {
        // The last frame is 399, so the end stands at the number of frames played, one past the
        // last.
        run.record.endFrame = 400;
        run.record.endHash = 0xabcdef0123456789ULL;
    }
    return run;
}

TEST_F(RunRecordFiles, StreamedRecordIsTheFormattedOneAndLoadsBack) {
    // The two runs differ just in their end, so the second shows what a record looks like when
    // finish() was not called.
    for (const bool ended : {true, false}) {
        const GeneratedRun run = generatedRun(ended);
        const fs::path path = folder / (ended ? "ended.record" : "killed.record");
        stream(run.record, run.steps, path);
        const std::string written = bytes(path);
        // The writer decides line by line without knowing what comes next, while formatRecord()
        // has the whole record; both must arrive at the same bytes.
        EXPECT_EQ(written, vq::detail::formatRecord(run.record)) << (ended ? "ended" : "killed");
        // Records use a bare newline on each system, so the file must not be written through a
        // translating text mode.
        EXPECT_EQ(written.find("\r"), std::string::npos);
        // The last line is the end line exactly when the run was finished.
        EXPECT_EQ(written.ends_with(" end abcdef0123456789\n"), ended);

        RunRecord loaded;
        std::string error;
        ASSERT_TRUE(vq::detail::loadRecord(path.string(), loaded, error)) << error;
        EXPECT_EQ(loaded, run.record);
    }
}

// Steps from frame 0 and the frames of "press A" entries, and the lines they give.
struct ClockCase {
    const char* what;
    // The step at index n belongs to frame n, as stream() hands them over.
    std::vector<int32_t> steps;
    // Ascending, and each below the number of steps, or stream() is left with entries it cannot
    // place. A frame may appear twice for two presses.
    std::vector<int64_t> pressFrames;
    // What follows the header in the file, with the line ends.
    std::string lines;
};

// GoogleTest finds this by the argument's type and prints the case's name in failures instead of
// its raw bytes.
void PrintTo(const ClockCase& c, std::ostream* out) {
    *out << c.what;
}

// Steps written as (step, how many times) pairs.
std::vector<int32_t> times(std::initializer_list<std::pair<int32_t, int>> runs) {
    std::vector<int32_t> steps;
    for (const auto& [step, count] : runs) {
        // Appends the step count times: {{34, 1}, {33, 2}} gives 34, 33, 33.
        steps.insert(steps.end(), static_cast<size_t>(count), step);
    }
    return steps;
}

// Joins the temporary folder and the stream() helper with a test that takes its values from a
// table.
class ClockRuns : public RunRecordFiles, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockRuns, StepsAreWrittenAsRunsAndReadBack) {
    const ClockCase& c = GetParam();
    RunRecord record = emptyRecord();
    for (const int64_t frame : c.pressFrames) {
        record.entries.push_back(keyEntry(frame, Kind::Press, Key::A));
    }
    // Built from the same steps that go to the writer, so the record and the stream describe one
    // run.
    record.clockSteps = nonDefault(c.steps);
    const fs::path path = folder / "clock.record";
    stream(record, c.steps, path);
    // Streaming and formatting are held to the same expected lines, so a rule changed in one of
    // them alone fails here.
    EXPECT_EQ(bytes(path), header + c.lines);
    EXPECT_EQ(vq::detail::formatRecord(record), header + c.lines);

    RunRecord loaded;
    std::string error;
    ASSERT_TRUE(vq::detail::loadRecord(path.string(), loaded, error)) << error;
    EXPECT_EQ(loaded, record);
}

// The rules for gathering steps: a run starts at a step that is not the default, and up to seven
// defaults in a row stay inside it if another such step follows. Eight end it, so 34, eight times
// 33 and 34 give "0 clock 34" and "9 clock 34". Defaults at the end of a line are dropped, even
// when they filled it: 62 steps of 40 and two of 33 make 64, but 62 are written and frame 64
// starts anew. An entry at frame 1 closes the line there although the steps go on.
INSTANTIATE_TEST_SUITE_P(
    Runs, ClockRuns,
    ::testing::Values(
        ClockCase{"only default steps", times({{33, 100}}), {}, ""},
        ClockCase{"seven default steps stay in the run",
                  {34, 33, 33, 33, 33, 33, 33, 33, 34},
                  {},
                  "0 clock 34" + repeated("33", 7) + " 34\n"},
        ClockCase{"eight default steps end the run",
                  times({{34, 1}, {33, 8}, {34, 1}}),
                  {},
                  "0 clock 34\n9 clock 34\n"},
        ClockCase{"trailing default steps are dropped", {34, 33, 33}, {}, "0 clock 34\n"},
        ClockCase{"a line holds 64 steps",
                  times({{40, 70}}),
                  {},
                  "0 clock" + repeated("40", 64) + "\n64 clock" + repeated("40", 6) + "\n"},
        ClockCase{"a full line drops its default end",
                  times({{40, 62}, {33, 2}, {40, 1}}),
                  {},
                  "0 clock" + repeated("40", 62) + "\n64 clock 40\n"},
        ClockCase{"an entry ends the run that reaches its frame",
                  {34, 34, 34},
                  {1},
                  "0 clock 34 34\n1 press A\n2 clock 34\n"},
        ClockCase{"an entry after default steps in a run",
                  {34, 33, 33, 33, 34},
                  {2, 2},
                  "0 clock 34\n2 press A\n2 press A\n4 clock 34\n"},
        ClockCase{"steps at the limits", {0, 86400000, 1}, {}, "0 clock 0 86400000 1\n"}),
    [](const ::testing::TestParamInfo<ClockCase>& info) {
        // GoogleTest takes letters, digits and underscores in such names, so the descriptions may
        // hold only letters, digits and spaces, and no two may be the same.
        std::string name = info.param.what;
        for (char& c : name) {
            // "only default steps" becomes "only_default_steps".
            c = c == ' ' ? '_' : c;
        }
        return name;
    });

TEST_F(RunRecordFiles, KilledWriterLeavesTheRecordUpToItsLastFlush) {
    const fs::path path = folder / "running.record";
    RecordWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open(path.string(), "1.1.0", "nivlet", "1.1.0", error)) << error;
    for (int64_t frame = 0; frame <= 100; ++frame) {
        // Default steps leave no clock lines, so after the header the file holds just one line for
        // each frame.
        writer.clockStep(frame, vq::detail::recordFrameMillis);
        writer.add(keyEntry(frame, frame % 2 == 0 ? Kind::Press : Kind::Release, Key::Space));
    }
    // What a reader finds while the writer still holds the file: whole lines up to some frame.
    std::string text = bytes(path);
    // The last flush may have stopped in the middle of a line; everything after the final newline
    // is cut off. Without any newline the position wraps to 0, the text becomes empty and the
    // parse below fails.
    text.erase(text.rfind('\n') + 1);
    RunRecord partial;
    // What is left must be a valid record by itself, with no end line needed.
    ASSERT_TRUE(vq::detail::parseRecord(text, "r", partial, error)) << error;
    ASSERT_FALSE(partial.entries.empty());
    // Frames up to 100 were given, so at most the last 30 of them may still be waiting in memory
    // when a run is killed.
    EXPECT_GE(partial.entries.back().frame, 70);
    EXPECT_EQ(partial.endFrame, -1);
}

TEST_F(RunRecordFiles, WriterRefusesWhatCannotBecomeAReadableRecord) {
    RecordWriter writer;
    std::string error;
    const fs::path path = folder / "named.record";
    // The space would make two words of the game's name, and the header line could then not be
    // read back.
    EXPECT_FALSE(writer.open(path.string(), "1.1.0", "my game", "1.1.0", error));
    EXPECT_EQ(
        error.rfind("cannot write " + path.string() + ": the engine version, the game name", 0), 0U)
        << error;
    // The names are checked before the file is opened, so a refused call leaves no file behind and
    // would not empty one already there.
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(writer.isOpen());

    // The names are fine this time and the path is a folder, so the refusal comes from opening the
    // file.
    EXPECT_FALSE(writer.open(folder.string(), "1.1.0", "nivlet", "1.1.0", error));
    EXPECT_EQ(error.rfind("cannot write " + folder.string() + ": ", 0), 0U) << error;
    EXPECT_FALSE(writer.isOpen());
    EXPECT_FALSE(writer.finish(1, 0)) << "nothing open to finish";

    // A device that takes nothing: the header is found unwritten at once, not after the run.
    if (fs::exists("/dev/full")) {
        // On Linux this device can be opened, but writes to it fail for lack of space. The error
        // can only surface in open() if the header is pushed out there instead of staying in a
        // buffer.
        EXPECT_FALSE(writer.open("/dev/full", "1.1.0", "nivlet", "1.1.0", error));
        EXPECT_EQ(error, std::string("cannot write /dev/full: ") + std::strerror(ENOSPC));
        EXPECT_FALSE(writer.isOpen());
    }
}

TEST_F(RunRecordFiles, OnlyRegularFilesWithinTheLimitAreRead) {
    RunRecord record;
    std::string error;
    // A folder is turned away by its kind, with a message of its own and not the system's.
    EXPECT_FALSE(vq::detail::loadRecord(folder.string(), record, error));
    EXPECT_EQ(error, "cannot read " + folder.string() + ": not a regular file");

    const fs::path missing = folder / "missing.record";
    EXPECT_FALSE(vq::detail::loadRecord(missing.string(), record, error));
    // The system's own reason ends the message, so a missing file can be told from one that may
    // not be read.
    EXPECT_EQ(error, "cannot read " + missing.string() + ": " + std::strerror(ENOENT));

    // Sparse where the system allows, so it costs no disk space.
    const fs::path large = folder / "large.record";
    // The temporary stream is closed at the end of this statement, so the header is on disk before
    // the file is resized.
    std::ofstream(large, std::ios::binary) << header;
    // One byte over the limit of 268435456, which is 2^28. The header is valid, so the size is the
    // sole reason to refuse it.
    fs::resize_file(large, vq::detail::recordFileLimit + 1);
    EXPECT_FALSE(vq::detail::loadRecord(large.string(), record, error));
    EXPECT_EQ(error, "cannot read " + large.string() + ": larger than 268435456 bytes");
    // Removed at once, as the file may take up its full size where sparse files are not supported.
    fs::remove(large);

    const fs::path bad = folder / "bad.record";
    std::ofstream(bad, std::ios::binary) << header << "0 press Spice\n";
    // Filled beforehand so that the last check can tell a cleared record from one that was not
    // touched.
    record = emptyRecord();
    EXPECT_FALSE(vq::detail::loadRecord(bad.string(), record, error));
    EXPECT_EQ(error, bad.string() + ":4: no key named \"Spice\": \"0 press Spice\"");
    EXPECT_EQ(record, RunRecord());
}

} // namespace

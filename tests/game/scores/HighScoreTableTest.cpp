// The table as text: rows, names, ranking, the written form and the line reader, all on
// strings, with no file.
#include "game/scores/HighScoreTable.hpp"

#include "HighScoreTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using nivlet::HighScoreEntry;
using nivlet::HighScoreLines;
using scorestest::caseName;
using scorestest::expectSameEntries;
using scorestest::run;

// ---- one row ------------------------------------------------------------------------------

struct RowCase {
    // One line without its line feed. A carriage return may still be at its end, since the line
    // reader leaves it there.
    const char* line;
    bool parses;
    HighScoreEntry expected; // only looked at when parses
};

// The quotes make the empty line and blanks at either end visible in a failure message.
void PrintTo(const RowCase& c, std::ostream* out) {
    *out << '"' << c.line << '"';
}

class ParseRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(ParseRowTest, ReadsOnlyWholeValidRows) {
    const RowCase& c = GetParam();
    // Negative numbers are refused in a row, so these values cannot have come from parsing. If
    // they are still there after a failed parse, the entry was not touched, not even in part.
    const HighScoreEntry untouched = run(-5, -6, -7.0, "ZZZ");
    HighScoreEntry entry = untouched;
    EXPECT_EQ(nivlet::parseHighScoreRow(c.line, entry), c.parses);
    expectSameEntries({entry}, {c.parses ? c.expected : untouched});
}

// The number of fields picks the form: three are seeds, levels and time, four have a name in
// front. So ",1,2,3" has an empty name and passes, while ",2,3" has empty seeds and fails. As a
// closing comma opens no field, "5,2,3," is a whole row but "5,2," has just two fields. 2147483647
// is the largest 32-bit signed value and the next number fails instead of wrapping round; 1e999 is
// too large for a double.
INSTANTIATE_TEST_SUITE_P(
    Rows, ParseRowTest,
    ::testing::Values(
        // the written form and the older unnamed form
        RowCase{"ABC,12,3,45.67", true, run(12, 3, 45.67, "ABC")},
        RowCase{"9,2,30.00", true, run(9, 2, 30.0)}, RowCase{"9,2,30.00\r", true, run(9, 2, 30.0)},
        RowCase{"ABC,9,2,30.00\r", true, run(9, 2, 30.0, "ABC")},
        // not entries: wrong field counts and the headers
        RowCase{"", false, {}}, RowCase{"abc", false, {}}, RowCase{"1;2;3", false, {}},
        RowCase{"4,5", false, {}}, RowCase{",,", false, {}}, RowCase{",", false, {}},
        RowCase{"5,2,", false, {}}, RowCase{"1,2,3,4,5", false, {}},
        RowCase{"name,seeds,levels,time", false, {}}, RowCase{"seeds,levels,time", false, {}},
        // a comma that ends the line opens no field
        RowCase{"5,2,3,", true, run(5, 2, 3.0)}, RowCase{"ABC,5,2,3,", true, run(5, 2, 3.0, "ABC")},
        // white space around the numbers and a sign are read
        RowCase{" 5 , +2 ,\t3.5 ", true, run(5, 2, 3.5)},
        RowCase{"7,1,12.50", true, run(7, 1, 12.5)}, RowCase{"7,1,30", true, run(7, 1, 30.0)},
        RowCase{"7,1,1e2", true, run(7, 1, 100.0)}, RowCase{"0,0,0", true, run(0, 0, 0.0)},
        // anything else in a number field fails the row
        RowCase{",2,3", false, {}}, RowCase{"5,,3", false, {}}, RowCase{"5,2, ", false, {}},
        RowCase{"5.5,2,3", false, {}}, RowCase{"5x,2,3", false, {}}, RowCase{"5 6,2,3", false, {}},
        RowCase{"0x10,2,3", false, {}}, RowCase{"5,2,0x10", false, {}},
        RowCase{"5,2,3.0s", false, {}}, RowCase{"5,2,abc", false, {}},
        // 32-bit limits
        RowCase{"2147483647,0,0", true, run(2147483647, 0, 0.0)},
        RowCase{"2147483648,0,0", false, {}}, RowCase{"0,99999999999999999999,0", false, {}},
        // refused values
        RowCase{"-3,1,2.00", false, {}}, RowCase{"2,-1,2.00", false, {}},
        RowCase{"2,1,-2.00", false, {}}, RowCase{"2,1,nan", false, {}},
        RowCase{"2,1,inf", false, {}}, RowCase{"2,1,1e999", false, {}},
        // a bad name never fails a row
        RowCase{"abc,1,2,3", true, run(1, 2, 3.0)}, RowCase{"ABCD,1,2,3", true, run(1, 2, 3.0)},
        RowCase{",1,2,3", true, run(1, 2, 3.0)},
        RowCase{"123,1,2,3", true, run(1, 2, 3.0, "123")}));

// ---- the name rule ------------------------------------------------------------------------

TEST(NameRuleTest, KeepsOnlyThreeCapitalsOrDigits) {
    // The name split over two literals is three bytes long, like a good name, but its first two
    // lie outside ASCII, so it is refused for its characters and not its length. The split is
    // needed because a hex escape takes in every hex digit that follows, and B is one.
    const struct {
        const char* name;
        const char* kept;
    } cases[] = {
        {"ABC", "ABC"},
        {"Z9A", "Z9A"},
        {"123", "123"},
        {"abc", "---"},
        {"AbC", "---"},
        {"AB", "---"},
        {"ABCD", "---"},
        {"", "---"},
        {"A,C", "---"},
        {"A C", "---"},
        {"A-C", "---"},
        {"\xC3\x84"
         "B",
         "---"},
        {"---", "---"},
    };
    for (const auto& c : cases) {
        // A name that breaks the rule is replaced as a whole, never trimmed or turned into
        // capitals: ABCD does not become ABC, nor abc ABC.
        EXPECT_EQ(nivlet::applyNameRule(c.name), c.kept) << '"' << c.name << '"';
    }
}

// ---- ranking in a table ---------------------------------------------------------------------

// Ten rows of 100, 90, ..., 10 seeds, one level and 5 seconds each.
std::vector<HighScoreEntry> fullTable() {
    // The rows go through the same reader as a file's, so a fault in reading rows shows up in the
    // tests that use this table too.
    HighScoreLines lines(scorestest::fullTableFile());
    return nivlet::readHighScoreRows(lines);
}

TEST(PlaceInTableTest, TakesThePlaceOfTheFirstBeatenRow) {
    // The equal run in the cases has no name while this row has one, so that case also shows that
    // names play no part in ranking.
    const std::vector<HighScoreEntry> one = {run(5, 2, 10.0, "ABC")};
    const struct {
        const char* what;
        std::vector<HighScoreEntry> table;
        HighScoreEntry run;
        // The index the run would take, from 0, or -1 when a full table has no row that it beats.
        int32_t place;
    } cases[] = {
        {"empty table", {}, run(0, 0, 0.0), 0},
        {"equal goes below", one, run(5, 2, 10.0), 1},
        {"more seeds", one, run(6, 0, 99.0), 0},
        {"equal seeds more levels", one, run(5, 3, 99.0), 0},
        {"equal seeds and levels faster", one, run(5, 2, 9.999), 0},
        {"equal seeds and levels slower", one, run(5, 2, 10.001), 1},
        {"full table tie with the last", fullTable(), run(10, 1, 5.0), -1},
        {"full table beats only the last", fullTable(), run(10, 1, 4.99), 9},
        {"full table best", fullTable(), run(101, 0, 0.0), 0},
    };
    for (const auto& c : cases) {
        // The same order as in RankTest, asked of a table in memory, so a failure there but not
        // here points to the file side.
        EXPECT_EQ(nivlet::placeInTable(c.table, c.run), c.place) << c.what;
    }
}

TEST(InsertRunTest, AppliesTheNameRuleAndKeepsTenRows) {
    std::vector<HighScoreEntry> table = fullTable();
    ASSERT_EQ(table.size(), 10u);
    // The bad name goes in as it is, because insertRun itself has to apply the name rule.
    nivlet::insertRun(table, 0, run(500, 0, 1.0, "abc"));
    ASSERT_EQ(table.size(), 10u);
    EXPECT_EQ(table.front().name, "---");
    EXPECT_EQ(table.front().seeds, 500);
    // R18 was the ninth row and R19 the tenth; the new first row moves each one down and R19 falls
    // off the end.
    EXPECT_EQ(table.back().name, "R18") << "the old tenth row is dropped";

    std::vector<HighScoreEntry> small = {run(5, 0, 1.0, "AAA")};
    // Place 1 equals the size of the table, so the run is appended and the short table grows
    // without losing a row.
    nivlet::insertRun(small, 1, run(4, 0, 1.0, "B2C"));
    expectSameEntries(small, {run(5, 0, 1.0, "AAA"), run(4, 0, 1.0, "B2C")});
}

// ---- the written form -----------------------------------------------------------------------

TEST(FileTextTest, HeaderThenRowsEachEndedByTheLineEnd) {
    // Chosen for the rounding to two decimals: 12.346 goes up to 12.35 and 0.004 down to 0.00. The
    // last run has no name and is written as ---.
    const std::vector<HighScoreEntry> table = {run(9, 0, 3.0, "TOP"), run(5, 1, 12.346, "MID"),
                                               run(1, 0, 0.004)};
    EXPECT_EQ(nivlet::highScoreFileText(table, "\n"),
              "name,seeds,levels,time\nTOP,9,0,3.00\nMID,5,1,12.35\n---,1,0,0.00\n");
    EXPECT_EQ(nivlet::highScoreFileText(table, "\r\n"),
              "name,seeds,levels,time\r\nTOP,9,0,3.00\r\nMID,5,1,12.35\r\n---,1,0,0.00\r\n");
    // An empty table still gets its header line.
    EXPECT_EQ(nivlet::highScoreFileText({}, "\n"), "name,seeds,levels,time\n");
}

// Whatever the line end, what is written reads back as the same table, times rounded.
TEST(FileTextTest, ReadsBackAsWritten) {
    // The first row holds the largest values the fields can take. With two decimals its time has
    // 309 digits before the point, and the row must still fit the line limit to be read back.
    // Rounding must not carry the time to infinity either, as that is refused on reading.
    const std::vector<HighScoreEntry> table = {
        run(2147483647, 2147483647, std::numeric_limits<double>::max(), "ZZ9"), run(7, 1, 12.345),
        run(0, 0, 0.0, "000")};
    for (const char* lineEnd : {"\n", "\r\n"}) {
        // With CR LF each line comes back with its carriage return, which the row parser has to
        // accept.
        HighScoreLines lines(nivlet::highScoreFileText(table, lineEnd));
        std::vector<HighScoreEntry> expected = table;
        for (HighScoreEntry& entry : expected) {
            // 12.345 has no exact binary value, so the expected time comes from savedTime and not
            // from a number written down here.
            entry.time = nivlet::savedTime(entry.time);
        }
        expectSameEntries(nivlet::readHighScoreRows(lines), expected);
    }
}

// ---- lines ----------------------------------------------------------------------------------

// Hands out text a few bytes at a time, so lines cross the reads' edges.
HighScoreLines::Source trickle(const std::string& text, size_t step) {
    // The text is copied into the lambda, so the source does not depend on the caller's string.
    // The position is part of the lambda too and moves with each read, hence mutable.
    return [text, step, at = size_t{0}](char* buffer, size_t size) mutable {
        // The smallest of the step, the room in the buffer and what is left. At the end of the
        // text nothing is left, and the count of 0 tells the reader so.
        const size_t count = std::min({step, size, text.size() - at});
        std::memcpy(buffer, text.data() + at, count);
        at += count;
        return count;
    };
}

TEST(HighScoreLinesTest, SplitsAtLineFeedsAndBoundsEveryLine) {
    const size_t limit = static_cast<size_t>(nivlet::maxHighScoreLineLength);
    const std::string atLimit(limit, 'a');
    const std::string overLimit(limit + 1, 'b');
    // Six lines: one with a carriage return, an empty one, one a character over the limit, one
    // exactly at it, one of three times the limit, and a last one without a line feed.
    const std::string text =
        "one\r\n\n" + overLimit + "\n" + atLimit + "\n" + std::string(3 * limit, 'c') + "\nlast";
    // Steps of 1 put a read's edge at every character, steps around the limit put edges close to
    // the ends of the long lines, and the largest step fills whatever room the reader offers.
    for (const size_t step : {size_t{1}, size_t{7}, limit, limit + 1, size_t{100000}}) {
        SCOPED_TRACE("reads of " + std::to_string(step));
        HighScoreLines lines(trickle(text, step));
        std::string line;
        EXPECT_EQ(lines.next(line), HighScoreLines::Result::Line);
        // Just the line feed is taken off.
        EXPECT_EQ(line, "one\r");
        EXPECT_EQ(lines.next(line), HighScoreLines::Result::Line);
        // An empty line is a Line with no text and must not be mistaken for the End.
        EXPECT_EQ(line, "");
        EXPECT_EQ(lines.next(line), HighScoreLines::Result::TooLong);
        // The first part of a long line is handed out and the rest skipped up to its line feed, so
        // the next call starts at the following line.
        EXPECT_EQ(line, overLimit.substr(0, limit));
        EXPECT_EQ(lines.next(line), HighScoreLines::Result::Line);
        EXPECT_EQ(line, atLimit);
        EXPECT_EQ(lines.next(line), HighScoreLines::Result::TooLong);
        // Two more limits' worth of this line remain, yet it is reported once and not in three
        // pieces.
        EXPECT_EQ(line, std::string(limit, 'c'));
        EXPECT_EQ(lines.next(line), HighScoreLines::Result::Line);
        EXPECT_EQ(line, "last");
        EXPECT_EQ(lines.next(line), HighScoreLines::Result::End);
        // Asking again after the end is allowed and gives the same answer.
        EXPECT_EQ(lines.next(line), HighScoreLines::Result::End);
    }
}

TEST(HighScoreLinesTest, ReadingStopsAfterTheTenthGoodRow) {
    std::string text = "name,seeds,levels,time\n";
    // Exactly ten good rows; the header in front of them does not count.
    for (int i = 0; i < 10; ++i) {
        text += "AAA,5,1,2.00\n";
    }
    text += "left unread\n";
    HighScoreLines lines(text);
    EXPECT_EQ(nivlet::readHighScoreRows(lines).size(), 10u);
    std::string line;
    // The same reader goes on where readHighScoreRows stopped. Had that fetched another line
    // before noticing that the table was full, this one would be gone.
    ASSERT_EQ(lines.next(line), HighScoreLines::Result::Line);
    EXPECT_EQ(line, "left unread");
}

// ---- the whole file looked at ---------------------------------------------------------------

TEST(InspectLinesTest, SortsEveryLine) {
    std::string text = "seeds,levels,time\r\nABC,9,2,30.00\nnot a row\nab,8,1,20.00\n" +
                       std::string(5000, 'x') + "\n";
    for (int i = 0; i < 9; ++i) {
        text += "7,1,20.00\n";
    }
    HighScoreLines lines(text);
    const nivlet::HighScoreFileReport report = nivlet::inspectHighScoreLines(lines);
    EXPECT_TRUE(report.exists);
    EXPECT_TRUE(report.read);
    EXPECT_TRUE(report.header);
    ASSERT_EQ(report.entries.size(), 10u);
    EXPECT_EQ(report.entries[0].name, "ABC");
    EXPECT_EQ(report.entryLines, (std::vector<int32_t>{2, 4, 6, 7, 8, 9, 10, 11, 12, 13}));
    ASSERT_EQ(report.badLines.size(), 2u);
    EXPECT_EQ(report.badLines[0].number, 3);
    EXPECT_EQ(report.badLines[1].number, 5);
    // The text kept of the 5000 characters is cut at the line limit.
    EXPECT_EQ(report.badLines[1].text.size(), static_cast<size_t>(nivlet::maxHighScoreLineLength));
    ASSERT_EQ(report.renamedLines.size(), 1u);
    EXPECT_EQ(report.renamedLines[0].number, 4);
    EXPECT_EQ(report.unreadLines, (std::vector<int32_t>{14}));
}

TEST(InspectLinesTest, HeaderCountsOnlyOnTheFirstLine) {
    HighScoreLines lines("ABC,1,1,1.00\nname,seeds,levels,time\n");
    const nivlet::HighScoreFileReport report = nivlet::inspectHighScoreLines(lines);
    EXPECT_FALSE(report.header);
    ASSERT_EQ(report.badLines.size(), 1u);
    // A header further down is a bad line like any other text that is not a row.
    EXPECT_EQ(report.badLines[0].number, 2);
}

// ---- the drawn row --------------------------------------------------------------------------

TEST(RowTextTest, StandsUnderTheHeader) {
    // The place counts from 0 and is drawn from 1. The time is drawn with one decimal, 45.67 as
    // 45.7, while the file keeps two.
    EXPECT_EQ(nivlet::highScoreRowText(0, run(12, 3, 45.67, "ABC")),
              "  1.    ABC      12        3      45.7s");
    // Place 9 is drawn as 10, and its second digit takes up a blank so that the columns do not
    // move.
    EXPECT_EQ(nivlet::highScoreRowText(9, run(0, 0, 0.04)),
              " 10.    ---       0        0       0.0s");
    // Equal lengths keep the row's right edge under that of the header.
    EXPECT_EQ(std::string(nivlet::highScoreRowText(4, run(1, 1, 1.0))).size(),
              std::string(nivlet::highScoreHeader).size());
}

} // namespace

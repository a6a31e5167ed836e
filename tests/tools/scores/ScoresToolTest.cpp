// The table tool's commands on a table of the test's own. A FIFO in the table's place or the
// lock's is tested in ScoresToolPosixTest.cpp.
#include "tools/scores/ScoresTool.hpp"

#include "ScoresToolFixture.hpp"
#include "game/FileTestSupport.hpp"
#include "game/scores/HighScoreTestSupport.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using scorestest::asSaved;
using scorestoolstest::CheckCase;
using scorestoolstest::CheckTest;
using scorestoolstest::header;
using scorestoolstest::Outcome;
using scorestoolstest::ScoresToolTest;
using scorestoolstest::write;

TEST_F(ScoresToolTest, ShowPrintsTheRankedTableAndTheLinesItLeavesOut) {
    std::string text = header + "ABC,9,2,30.00\nnot a row\nabc,8,1,2.50\n";
    for (int i = 0; i < 9; ++i) {
        text += "---,5,0," + std::to_string(i) + ".00\n";
    }
    writeTable(text);

    const Outcome shown = run({"show"});

    EXPECT_EQ(shown.code, 0) << shown.err;
    // Skipped lines do not make the command fail: they are listed after the ranks with their line
    // number and text, and the exit code stays 0.
    EXPECT_EQ(shown.out, "rank   name   seeds   levels       time\n"
                         "  1.    ABC       9        2      30.0s\n"
                         "  2.    ---       8        1       2.5s\n"
                         "  3.    ---       5        0       0.0s\n"
                         "  4.    ---       5        0       1.0s\n"
                         "  5.    ---       5        0       2.0s\n"
                         "  6.    ---       5        0       3.0s\n"
                         "  7.    ---       5        0       4.0s\n"
                         "  8.    ---       5        0       5.0s\n"
                         "  9.    ---       5        0       6.0s\n"
                         " 10.    ---       5        0       7.0s\n"
                         "line 3 skipped, not a score row: not a row\n"
                         "line 4 read with the name ---: abc,8,1,2.50\n"
                         "line 13 not read: the table holds 10 rows\n");
}

TEST_F(ScoresToolTest, ShowWithoutATableSaysSoAndRefusesAFileItCannotRead) {
    // A missing table counts as an empty one, while a folder in its place is an error.
    EXPECT_EQ(run({"show"}).out, "rank   name   seeds   levels       time\nno high scores yet\n");
    fs::create_directory(table());
    const Outcome refused = run({"show"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err,
              "nivlet-scores: " + table().string() + " was not read: it is not a regular file\n");
}

TEST_F(ScoresToolTest, ShowMarksTheEntriesWhoseRunIsKept) {
    writeTable(header + "ABC,9,2,30.00\nDEF,9,2,30.00\nXYZ,3,1,12.35\n---,1,0,1.00\n");
    fs::create_directory(folder / "runs");
    // Rank 1's run left the table long ago in this index: its numbers no longer match a row.
    write(folder / "runs" / "kept.txt", "run-20240101-000000.vqrec 10 9 2 29.99 ABC\n"
                                        "run-20240102-000000.vqrec 20 9 2 30.00 DEF\n"
                                        "run-20240103-000000.vqrec 30 3 1 12.35 XYZ\n"
                                        "../../etc/passwd 1 1 0 1.00 ---\n");
    // Only DEF's record file exists, so XYZ matches its row but is shown with its record missing.
    write(folder / "runs" / "run-20240102-000000.vqrec", "record\n");

    const Outcome shown = run({"show"});

    EXPECT_EQ(shown.code, 0);
    EXPECT_EQ(shown.out, "rank   name   seeds   levels       time\n"
                         "  1.    ABC       9        2      30.0s\n"
                         "  2.    DEF       9        2      30.0s  (run kept)\n"
                         "  3.    XYZ       3        1      12.3s  (run kept, record missing)\n"
                         "  4.    ---       1        0       1.0s\n");
    // The skipped index line is reported on the error stream, yet the command still succeeds and
    // prints the whole table.
    EXPECT_EQ(shown.err, "nivlet-scores: " + (folder / "runs" / "kept.txt").string() +
                             ": 1 line(s) skipped, not a kept run\n");
}

// Body for every CheckCase, including those instantiated in ScoresToolPosixTest.cpp. The case's
// make function prepares the path, or leaves it missing, before the command runs.
TEST_P(CheckTest, AcceptsOnlyTablesTheGameCouldHaveWritten) {
    GetParam().make(table());
    const Outcome checked = run({"check"});
    EXPECT_EQ(checked.code, GetParam().code);
    std::string expected = GetParam().firstLine;
    // The table's folder is known only at run time, so the cases write TABLE for its path. Only
    // the first occurrence is replaced; the 5 is the length of that word.
    const size_t path = expected.find("TABLE");
    if (path != std::string::npos) {
        expected.replace(path, 5, table().string());
    }
    // Only the first line is compared. Without a line feed, find returns npos and substr takes the
    // whole output.
    EXPECT_EQ(checked.out.substr(0, checked.out.find('\n')), expected) << checked.out;
}

// Exit code 0 goes with a valid table, 1 with each problem. Equal rows are in order, as the first
// case shows, but a row with more seeds below one with fewer is not. A malformed name is an error
// here, although show reads such a row under the name ---. Each case's first field becomes part of
// the test's name, so it must hold only letters, digits and underscores and be unique within the
// suite.
INSTANTIATE_TEST_SUITE_P(
    Tables, CheckTest,
    ::testing::Values(
        CheckCase{"written_by_the_game",
                  [](const fs::path& p) { write(p, header + "ABC,9,2,30.00\n---,9,2,30.00\n"); }, 0,
                  "TABLE: 2 rows, valid"},
        CheckCase{"header_only", [](const fs::path& p) { write(p, header); }, 0,
                  "TABLE: 0 rows, valid"},
        CheckCase{"older_form_with_cr_lf",
                  [](const fs::path& p) { write(p, "seeds,levels,time\r\n9,2,30.00\r\n"); }, 0,
                  "TABLE: 1 rows, valid"},
        CheckCase{"missing", [](const fs::path&) {}, 1, "there is no TABLE"},
        CheckCase{"empty_file", [](const fs::path& p) { write(p, ""); }, 1,
                  "line 1 is not the header \"name,seeds,levels,time\""},
        CheckCase{"no_header", [](const fs::path& p) { write(p, "ABC,9,2,30.00\n"); }, 1,
                  "line 1 is not the header \"name,seeds,levels,time\""},
        CheckCase{"bad_row", [](const fs::path& p) { write(p, header + "ABC,9,2\n"); }, 1,
                  "line 2 is not a score row"},
        CheckCase{"bad_name", [](const fs::path& p) { write(p, header + "ab,9,2,1.00\n"); }, 1,
                  "line 2: the name is not three capital letters or digits"},
        CheckCase{"out_of_order",
                  [](const fs::path& p) { write(p, header + "AAA,1,0,1.00\nBBB,2,0,1.00\n"); }, 1,
                  "line 3 ranks above line 2"},
        CheckCase{"eleven_rows",
                  [](const fs::path& p) {
                      std::string text = header;
                      for (int i = 0; i < 11; ++i) {
                          text += "AAA,1,0,1.00\n";
                      }
                      write(p, text);
                  },
                  1, "line 12: more than 10 rows"}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.what; });

TEST_F(ScoresToolTest, AddSavesAsTheDeathScreenDoesAndPrintsTheRank) {
    writeTable(header + "ABC,9,2,30.00\n");
    // 12 seeds beat 9, so this run goes above the existing row. Its time is saved with two
    // decimals: 20.456 becomes 20.46.
    const Outcome first = run({"add", "XYZ", "12", "1", "20.456"});
    EXPECT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.out, "rank 1\n");
    // The lower-case name is replaced by --- and the user is told. The run equals ABC's in seeds,
    // levels and time, and a tie goes below the row already there, hence rank 3.
    const Outcome second = run({"add", "abc", "9", "2", "30"});
    EXPECT_EQ(second.out, "rank 3, saved as ---\n");
    EXPECT_EQ(filetest::readFile(table()),
              asSaved(header + "XYZ,12,1,20.46\nABC,9,2,30.00\n---,9,2,30.00\n"));
    // What add wrote must also pass the tool's own check.
    EXPECT_EQ(run({"check"}).code, 0);
}

TEST_F(ScoresToolTest, AddOnAFullTableMayNotRank) {
    std::string text = header;
    // Ten equal rows fill the table. The new run ties with them all and would come eleventh, so it
    // is dropped.
    for (int i = 0; i < 10; ++i) {
        text += "TOP,50,5,10.00\n";
    }
    writeTable(text);
    const Outcome added = run({"add", "LOW", "50", "5", "10.0"});
    // Not ranking is a normal outcome, not a failure: the exit code is 0 and the file keeps its
    // exact text.
    EXPECT_EQ(added.code, 0);
    EXPECT_EQ(added.out, "not ranked\n");
    EXPECT_EQ(filetest::readFile(table()), text);
}

// A folder that is not empty stands where the lock file goes, so no save can take the lock.
TEST_F(ScoresToolTest, AddBlockedByAFolderInPlaceOfTheLockFileSaysWhyAndFails) {
    writeTable(header + "ABC,9,2,30.00\n");
    fs::create_directory(folder / "highscores.csv.lock");
    // The file inside matters: an empty folder could be deleted by an ordinary remove call, a
    // filled one cannot.
    filetest::writeFile(folder / "highscores.csv.lock" / "keep", "x");
    const Outcome added = run({"add", "NEW", "10", "0", "1"});
    EXPECT_EQ(added.code, 1);
    EXPECT_EQ(added.out, "");
    // The message still gives the rank the run would have had, since 10 seeds beat 9.
    EXPECT_EQ(added.err, "nivlet-scores: the run could not be saved: its lock file is not a "
                         "regular file (it would have been rank 1)\n");
    // A save that cannot take the lock must leave the table as it was.
    EXPECT_EQ(filetest::readFile(table()), header + "ABC,9,2,30.00\n");
}

TEST_F(ScoresToolTest, BadArgumentsChangeNothing) {
    writeTable(header + "ABC,9,2,30.00\n");
    // Code 2 is for a command line that cannot be understood: no command or an unknown one, the
    // wrong number of arguments, or text that does not parse as the number needed. 99999999999
    // belongs here because it does not fit in 32 bits. Code 1 is for values that parse but are
    // refused as a run, such as -1 seeds or an infinite time.
    const struct {
        std::vector<std::string> arguments;
        int code;
    } cases[] = {{{}, 2},
                 {{"list"}, 2},
                 {{"add", "NEW", "10", "0"}, 2},
                 {{"add", "NEW", "ten", "0", "1"}, 2},
                 {{"add", "NEW", "10", "1.5", "1"}, 2},
                 {{"add", "NEW", "10", "0", "soon"}, 2},
                 {{"add", "NEW", "99999999999", "0", "1"}, 2},
                 {{"add", "NEW", "-1", "0", "1"}, 1},
                 {{"add", "NEW", "1", "0", "inf"}, 1},
                 {{"show", "extra"}, 2}};
    for (const auto& c : cases) {
        const Outcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.code, c.code) << testing::PrintToString(c.arguments);
        EXPECT_FALSE(outcome.err.empty());
    }
    // All the cases share one table, so this single comparison after the loop shows that none of
    // them changed it.
    EXPECT_EQ(filetest::readFile(table()), header + "ABC,9,2,30.00\n");
}

} // namespace

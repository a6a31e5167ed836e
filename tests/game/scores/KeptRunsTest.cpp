// The index of kept runs and the pruning of the runs folder, on folders of the test's own. Links
// in the folder are tested in KeptRunsPosixTest.cpp.
#include "game/scores/KeptRuns.hpp"

#include "game/FileTestSupport.hpp"
#include "game/scores/HighScoreTable.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives the names directly in folder, subfolders and links included. A set makes comparisons
// independent of the order in which the directory is read.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The entry as the table file holds it after a save.
nivlet::HighScoreEntry fromTable(const nivlet::HighScoreEntry& entry) {
    // The entry goes through the table's own writer and reader, so the result carries the table's
    // rounding and name rules without repeating them here.
    const std::string text = nivlet::highScoreFileText({entry}, "\n");
    nivlet::HighScoreLines lines(text);
    const std::vector<nivlet::HighScoreEntry> rows = nivlet::readHighScoreRows(lines);
    // EXPECT and not ASSERT, as ASSERT returns without a value and this function must return one.
    // The fallback below keeps rows[0] from being read when the vector is empty.
    EXPECT_EQ(rows.size(), 1u) << text;
    return rows.empty() ? entry : rows[0];
}

// Each case is written as a line, parsed back and then matched against the same entry as the table
// would store it. A kept run is found again by comparing these values, so a difference in rounding
// or in the name would lose the link between row and record.
TEST(KeptRunsTest, ALineReadsBackAsTheEntryTheTableStores) {
    const struct {
        nivlet::HighScoreEntry entry;
        const char* line;
    } cases[] = {
        {{9, 2, 30.0, "ABC"}, "run-20240102-030405.vqrec 120 9 2 30.00 ABC"},
        // Rounded as the table rounds it, so the two compare equal.
        {{4, 1, 12.3456, "Z9Z"}, "run-20240102-030405.vqrec 120 4 1 12.35 Z9Z"},
        // Typed in lower case: the table stores the blank name.
        {{0, 0, 0.004, "abc"}, "run-20240102-030405.vqrec 120 0 0 0.00 ---"},
    };
    for (const auto& c : cases) {
        const nivlet::KeptRun run{"run-20240102-030405.vqrec", 120, c.entry};
        EXPECT_EQ(nivlet::keptRunLine(run), c.line);
        nivlet::KeptRun read;
        ASSERT_TRUE(nivlet::parseKeptRunLine(c.line, read)) << c.line;
        EXPECT_EQ(read.file, run.file);
        EXPECT_EQ(read.frame, 120);
        const nivlet::HighScoreEntry stored = fromTable(c.entry);
        // Index 0 means that the single row found the single line. In the second case both sides
        // have turned 12.3456 into 12.35 by now; comparing with the unrounded time would give -1.
        EXPECT_EQ(nivlet::keptRunsOfTable({stored}, {read}), std::vector<int32_t>{0}) << c.line;
    }
}

// Every bad line is first parsed alone and then put between two good ones, which shows that a bad
// line costs neither the lines before it nor those after it.
TEST(KeptRunsTest, HostileLinesAreSkippedAndCounted) {
    // The first six fail on the file name, the next three on the frame, two on the number of
    // fields, and the rest on the run's own values.
    const char* bad[] = {
        "../run-1.vqrec 1 9 2 30.00 ABC",
        "run-1/../../x.vqrec 1 9 2 30.00 ABC",
        "/etc/passwd 1 9 2 30.00 ABC",
        "run-.vqrec 1 9 2 30.00 ABC",
        "run-1.txt 1 9 2 30.00 ABC",
        "kept.txt 1 9 2 30.00 ABC",
        "run-1.vqrec -1 9 2 30.00 ABC",
        "run-1.vqrec 1x 9 2 30.00 ABC",
        "run-1.vqrec 99999999999999999999 9 2 30.00 ABC",
        "run-1.vqrec 1 9 2 30.00",
        "run-1.vqrec 1 9 2 30.00 ABC more",
        "run-1.vqrec 1 -9 2 30.00 ABC",
        "run-1.vqrec 1 9 2 nan ABC",
        "run-1.vqrec 1 9 2 30.00 A,B",
        "run-1.vqrec 1 9 2 30.00 ABC,1",
    };
    // A good line with a Windows line end, then an empty line and one of blanks. The blank ones
    // are passed over without being counted, as skipped must equal the number of bad lines alone.
    std::string text = "run-20240102-030405.vqrec 7 9 2 30.00 ABC\r\n\n   \n";
    for (const char* line : bad) {
        nivlet::KeptRun run;
        EXPECT_FALSE(nivlet::parseKeptRunLine(line, run)) << line;
        text += std::string(line) + "\n";
    }
    text += "run-20240102-030406-2.vqrec 8 1 1 1.50 XYZ"; // no line end at the end

    int32_t skipped = 0;
    const std::vector<nivlet::KeptRun> runs = nivlet::parseKeptRuns(text, skipped);
    EXPECT_EQ(skipped, static_cast<int32_t>(std::size(bad)));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].file, "run-20240102-030405.vqrec");
    EXPECT_EQ(runs[0].frame, 7);
    EXPECT_EQ(runs[1].file, "run-20240102-030406-2.vqrec");
    EXPECT_EQ(runs[1].entry.name, "XYZ");
}

// A name already in the list gets a number at its end, starting with 2 and going up until it is
// free.
TEST(KeptRunsTest, RecordNamesFollowTheUtcClockAndNeverRepeat) {
    using namespace std::chrono;
    // Built from calendar parts as a system clock time, so the expected name does not depend on
    // the time zone of the machine.
    const sys_seconds at = sys_days{year{2024} / January / 2} + hours{3} + minutes{4} + seconds{5};
    EXPECT_EQ(nivlet::newRunRecordName(at, {}), "run-20240102-030405.vqrec");
    EXPECT_EQ(nivlet::newRunRecordName(at, {"run-20240102-030405.vqrec", "kept.txt"}),
              "run-20240102-030405-2.vqrec");
    EXPECT_EQ(
        nivlet::newRunRecordName(at, {"run-20240102-030405.vqrec", "run-20240102-030405-2.vqrec"}),
        "run-20240102-030405-3.vqrec");
    // What the generator makes must pass the check that tells records from other files.
    EXPECT_TRUE(nivlet::isRunRecordName(nivlet::newRunRecordName(at, {})));
}

// An empty string from addKeptRun means success and any other text is the failure. Lines stay in
// the order in which they were added.
TEST(KeptRunsTest, AddingKeepsEveryLineAndLeavesNoTemporaryFile) {
    filetest::TempFolder folder;
    std::string problem;
    // An index that does not exist yet reads as empty and is not a problem, unlike one that exists
    // but cannot be read.
    EXPECT_TRUE(nivlet::readKeptRuns(folder.path().string(), problem).empty());
    EXPECT_EQ(problem, "");

    const nivlet::KeptRun first{"run-20240102-030405.vqrec", 40, {9, 2, 30.0, "ABC"}};
    const nivlet::KeptRun second{"run-20240103-000000.vqrec", 0, {3, 1, 7.25, "DEF"}};
    EXPECT_EQ(nivlet::addKeptRun(folder.path().string(), first), "");
    EXPECT_EQ(nivlet::addKeptRun(folder.path().string(), second), "");
    EXPECT_EQ(filetest::readFile(folder / "kept.txt"),
              "run-20240102-030405.vqrec 40 9 2 30.00 ABC\n"
              "run-20240103-000000.vqrec 0 3 1 7.25 DEF\n");
    const std::vector<nivlet::KeptRun> runs = nivlet::readKeptRuns(folder.path().string(), problem);
    EXPECT_EQ(problem, "");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].file, second.file);
    // 7.25 has an exact binary form and fits in two decimals, so plain equality holds after the
    // trip through the file.
    EXPECT_EQ(runs[1].entry.time, 7.25);
    // The lock file stays, as the table's does; nothing else is left behind.
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"kept.txt", "kept.txt.lock"}));

    // A name that could reach out of the folder is refused, and the index is kept as it was.
    EXPECT_NE(nivlet::addKeptRun(folder.path().string(), {"../run-1.vqrec", 1, {}}), "");
    EXPECT_EQ(nivlet::readKeptRuns(folder.path().string(), problem).size(), 2u);
}

// A directory stands where the index should be. The read reports it, the add fails, and the
// directory is still there afterwards.
TEST(KeptRunsTest, AnIndexThatIsNotAFileIsReportedAndNeverReplaced) {
    filetest::TempFolder folder;
    fs::create_directory(folder / "kept.txt");
    std::string problem;
    EXPECT_TRUE(nivlet::readKeptRuns(folder.path().string(), problem).empty());
    EXPECT_NE(problem.find("not a regular file"), std::string::npos) << problem;
    EXPECT_NE(nivlet::addKeptRun(folder.path().string(), {"run-1.vqrec", 1, {}}), "");
    EXPECT_TRUE(fs::is_directory(folder / "kept.txt"));
}

TEST(KeptRunsTest, EqualRowsEachTakeTheLatestLineNotTakenYet) {
    const nivlet::HighScoreEntry same{5, 1, 3.5, "ABC"};
    const std::vector<nivlet::KeptRun> runs = {{"run-1.vqrec", 1, same},
                                               {"run-2.vqrec", 2, {5, 1, 3.5, "XYZ"}},
                                               {"run-3.vqrec", 3, same},
                                               {"run-4.vqrec", 4, same}};
    EXPECT_EQ(nivlet::keptRunsOfTable({same, {9, 9, 1.0, "ABC"}, same}, runs),
              (std::vector<int32_t>{3, -1, 2}));
}

class PruneTest : public ::testing::Test {
protected:
    // The runs folder must exist before a test writes records or an index into it.
    void SetUp() override { fs::create_directory(runs()); }
    fs::path runs() const { return folder / "runs"; }
    void touch(const std::string& name) const { filetest::writeFile(runs() / name, "record\n"); }

    filetest::TempFolder folder;
};

// Eight records are not on the table. The five newest are the four of 20240101 and the one of
// 20240102, so the 2020 one, the 2023 one and run-odd go.
TEST_F(PruneTest, KeepsRecordsOnTheTableAndTheFiveNewestOthersAndNothingElseIsTouched) {
    const nivlet::HighScoreEntry onTable{9, 2, 30.0, "ABC"};
    filetest::writeFile(runs() / "kept.txt", "run-20200101-000000.vqrec 50 9 2 30.00 ABC\n"
                                             "run-20200101-000001.vqrec 60 1 0 2.00 OLD\n"
                                             "not a line\n");
    const std::vector<std::string> records = {
        "run-20200101-000000.vqrec", // kept: its run is on the table, however old
        "run-20200101-000001.vqrec", // its run left the table: old, so deleted
        "run-20240101-000000.vqrec",
        "run-20240101-000000-2.vqrec",
        "run-20240101-000000-10.vqrec",
        "run-20240101-000001.vqrec",
        "run-20240102-000000.vqrec",
        "run-20230101-000000.vqrec",
        "run-odd.vqrec",
    };
    // The files are written in list order, and the last two written are among those deleted: the
    // age comes from the name, not from the time of writing.
    for (const std::string& name : records) {
        touch(name);
    }
    // The two names in other letter case differ in their dates too, as Windows' folders do not
    // tell letter case apart.
    const std::vector<std::string> strangers = {"notes.txt", "run-20100101-000000.vqrec.bak",
                                                "Run-20100101-000000.vqrec",
                                                "run-20110101-000000.VQREC"};
    for (const std::string& name : strangers) {
        touch(name);
    }
    // A directory with the oldest record name of all; it must survive because it is not a regular
    // file.
    fs::create_directory(runs() / "run-20000101-000000.vqrec");

    const nivlet::PruneReport report = nivlet::pruneRuns(runs().string(), {onTable});

    // The dropped line is the well-formed one whose run left the table. The malformed line is not
    // counted here but reported as a problem.
    EXPECT_EQ(report.droppedLines, 1);
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_NE(report.problems[0].find("1 line(s) skipped"), std::string::npos)
        << report.problems[0];
    std::set<std::string> expected = {"kept.txt",
                                      "kept.txt.lock",
                                      "run-20200101-000000.vqrec",
                                      "run-20240102-000000.vqrec",
                                      "run-20240101-000001.vqrec",
                                      "run-20240101-000000-10.vqrec",
                                      "run-20240101-000000-2.vqrec",
                                      "run-20240101-000000.vqrec",
                                      "run-20000101-000000.vqrec"};
    expected.insert(strangers.begin(), strangers.end());
    EXPECT_EQ(namesIn(runs()), expected);
    // Compared as sets, so the order in which the report lists the files does not matter.
    EXPECT_EQ(std::set<std::string>(report.removed.begin(), report.removed.end()),
              (std::set<std::string>{"run-20200101-000001.vqrec", "run-20230101-000000.vqrec",
                                     "run-odd.vqrec"}));
    // The index is rewritten with just the line whose run is on the table; the malformed line is
    // gone as well.
    EXPECT_EQ(filetest::readFile(runs() / "kept.txt"),
              "run-20200101-000000.vqrec 50 9 2 30.00 ABC\n");
}

// With eight records and an empty table, three would go if the index could be read. Without it
// there is no telling which records belong to table rows, so all of them stay.
TEST_F(PruneTest, WithoutAReadableIndexNothingIsDeleted) {
    fs::create_directory(runs() / "kept.txt");
    for (int i = 0; i < 8; ++i) {
        touch("run-2024010" + std::to_string(i) + "-000000.vqrec");
    }
    const nivlet::PruneReport report = nivlet::pruneRuns(runs().string(), {});
    EXPECT_TRUE(report.removed.empty());
    EXPECT_FALSE(report.problems.empty());
    EXPECT_EQ(namesIn(runs()).size(), 10u); // the records, the index folder and the lock
}

// A missing folder gives an empty report, without a problem, and pruning must not create it.
TEST_F(PruneTest, AMissingFolderIsNothingToPrune) {
    const nivlet::PruneReport report = nivlet::pruneRuns((folder / "none").string(), {});
    EXPECT_TRUE(report.removed.empty());
    EXPECT_TRUE(report.problems.empty());
    EXPECT_FALSE(fs::exists(folder / "none"));
}

} // namespace

// The table in its file: loading, ranking against it, saving into it, and the view's cache.
// Links and permission modes of the table are tested in HighScoreStorePosixTest.cpp.
#include "game/scores/HighScoreStore.hpp"

#include "HighScoreTestSupport.hpp"
#include "game/FileTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using nivlet::HighScoreEntry;
using scorestest::asSaved;
using scorestest::caseName;
using scorestest::expectSameEntries;
using scorestest::fullTableFile;
using scorestest::HighScoresTest;
using scorestest::run;
using scorestest::threeRows;
namespace fs = std::filesystem;

// A NaN compares false with every number, so a check such as time < 0 alone would let it through;
// it needs its own refused cases below.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// ---- loading ------------------------------------------------------------------------------

struct LoadCase {
    const char* what;
    const char* file;
    // In file order, not in rank order. A row whose name is missing or breaks the name rule is
    // expected as run() gives it without a name.
    std::vector<HighScoreEntry> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LoadCase; a failing case is then reported by its label instead of its raw bytes.
void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.what;
}

// The table's folder comes from HighScoresTest and the case from WithParamInterface. TestWithParam
// would not do here, as it would bring in a second ::testing::Test base.
class LoadTest : public HighScoresTest, public ::testing::WithParamInterface<LoadCase> {};

// Loading does not sort: in the case "never sorted" the row with 1 seed stays above the row with
// 5.
TEST_P(LoadTest, KeepsGoodRowsInFileOrder) {
    writeTable(GetParam().file);
    expectSameEntries(nivlet::loadHighScores(), GetParam().expected);
}

// In the first case only 7,1,12.50 is left, because the header, the wrong field counts and the
// empty line all fail as rows. A bad line costs just itself, and reading goes on with the next
// one.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadTest,
    ::testing::Values(
        LoadCase{"malformed rows",
                 "name,seeds,levels,time\nabc\n1;2;3\n4,5\n,,\n\n7,1,12.50\n",
                 {run(7, 1, 12.5)}},
        LoadCase{"refused values",
                 "name,seeds,levels,time\n-3,1,2.00\n2,-1,2.00\n2,1,-2.00\n2,1,nan\n2,1,inf\n"
                 "4,1,3.00\n",
                 {run(4, 1, 3.0)}},
        LoadCase{"older form with CR LF and LF",
                 "seeds,levels,time\r\n9,2,30.00\r\n8,1,20.00\n",
                 {run(9, 2, 30.0), run(8, 1, 20.0)}},
        LoadCase{"named and unnamed rows mixed",
                 "name,seeds,levels,time\nABC,9,2,30.00\n7,1,20.00\nab,5,0,1.00\n",
                 {run(9, 2, 30.0, "ABC"), run(7, 1, 20.0), run(5, 0, 1.0)}},
        LoadCase{
            "never sorted", "1,0,1.00\nBBB,5,0,1.00\n", {run(1, 0, 1.0), run(5, 0, 1.0, "BBB")}},
        LoadCase{"last line without a line feed",
                 "ABC,3,1,2.50\nDEF,2,1,2.50",
                 {run(3, 1, 2.5, "ABC"), run(2, 1, 2.5, "DEF")}},
        LoadCase{"header only", "name,seeds,levels,time\n", {}}, LoadCase{"empty file", "", {}}),
    caseName<LoadCase>);

TEST_F(HighScoresTest, LoadWithoutFileIsEmpty) {
    EXPECT_TRUE(nivlet::loadHighScores().empty());
}

// Thirteen good rows of 50 down to 38 seeds are written, with bad ones after the 2nd, 6th and
// 10th. The rows of 50 to 41 seeds are expected. If bad rows counted towards the ten, only eight
// good ones would come back.
TEST_F(HighScoresTest, LoadStopsAfterTenGoodRows) {
    std::string text = "name,seeds,levels,time\n";
    std::vector<HighScoreEntry> expected;
    for (int i = 0; i < 13; ++i) {
        text += std::to_string(50 - i) + ",1,2.00\n";
        if (i % 4 == 1) {
            text += "not a row\n"; // bad rows between good ones do not count
        }
        if (i < 10) {
            expected.push_back(run(50 - i, 1, 2.0));
        }
    }
    writeTable(text);
    expectSameEntries(nivlet::loadHighScores(), expected);
}

// ---- ranking ------------------------------------------------------------------------------

struct RankCase {
    const char* what;
    std::optional<std::string> file; // none: no file at all
    HighScoreEntry run;
    // Counted from 0, so it is also the index the run would have in the table; -1 means that the
    // run gets no place.
    int32_t place;
};

void PrintTo(const RankCase& c, std::ostream* out) {
    *out << c.what;
}

class RankTest : public HighScoresTest, public ::testing::WithParamInterface<RankCase> {};

// A run goes above the first row it beats, and an equal row is not beaten. Without a file the
// table counts as empty, so a valid run gets place 0.
TEST_P(RankTest, FindsThePlaceOfTheFirstBeatenRow) {
    if (GetParam().file) {
        writeTable(*GetParam().file);
    }
    EXPECT_EQ(nivlet::rankRun(GetParam().run), GetParam().place);
}

// The cases against this row differ from it so that one field decides: 6 seeds win in spite of 0
// levels and 99 seconds, and 4 seeds lose in spite of 9 levels and 1 second.
const std::string oneRow = "name,seeds,levels,time\nABC,5,2,10.00\n";

// Seeds are compared first, then levels, then time, where less is better. In the full table 55
// seeds stand below 100, 90, 80, 70 and 60, which gives place 5. A tie with the last row would be
// place 10, past the end, so it gives -1. The refused values give -1 even with no file, where a
// run of all zeros still gets place 0.
INSTANTIATE_TEST_SUITE_P(
    Runs, RankTest,
    ::testing::Values(
        RankCase{"no file", std::nullopt, run(0, 0, 0.0), 0},
        RankCase{"equal goes below", oneRow, run(5, 2, 10.0, "ABC"), 1},
        RankCase{"more seeds", oneRow, run(6, 0, 99.0), 0},
        RankCase{"fewer seeds", oneRow, run(4, 9, 1.0), 1},
        RankCase{"equal seeds more levels", oneRow, run(5, 3, 99.0), 0},
        RankCase{"equal seeds fewer levels", oneRow, run(5, 1, 1.0), 1},
        RankCase{"equal seeds and levels faster", oneRow, run(5, 2, 9.999), 0},
        RankCase{"equal seeds and levels slower", oneRow, run(5, 2, 10.001), 1},
        RankCase{"full table tie with the last", fullTableFile(), run(10, 1, 5.0), -1},
        RankCase{"full table below the last", fullTableFile(), run(9, 9, 0.0), -1},
        RankCase{"full table beats only the last", fullTableFile(), run(10, 1, 4.99), 9},
        RankCase{"full table middle", fullTableFile(), run(55, 0, 0.0), 5},
        RankCase{"full table best", fullTableFile(), run(101, 0, 0.0), 0},
        RankCase{"negative seeds", std::nullopt, run(-1, 0, 0.0), -1},
        RankCase{"negative levels", std::nullopt, run(0, -1, 0.0), -1},
        RankCase{"negative time", std::nullopt, run(0, 0, -0.5), -1},
        RankCase{"nan time", std::nullopt, run(0, 0, nan), -1},
        RankCase{"infinite time", std::nullopt, run(0, 0, inf), -1}),
    caseName<RankCase>);

// ---- saving -------------------------------------------------------------------------------

TEST_F(HighScoresTest, SavedFileHoldsHeaderAndRowsBestFirst) {
    // There is no file yet, so the first save has to create it. The time is stored as 12.35, and
    // the two saves of 5 seeds further down are ranked against that rounded value.
    EXPECT_EQ(nivlet::saveRun(run(5, 1, 12.346, "MID")), 0);
    EXPECT_EQ(nivlet::saveRun(run(9, 0, 3.0, "TOP")), 0);
    // Equal to the stored 12.35: goes below it.
    EXPECT_EQ(nivlet::saveRun(run(5, 1, 12.35, "TIE")), 2);
    // Compared at full precision, 12.349 beats the stored 12.35 although it is saved as 12.35.
    EXPECT_EQ(nivlet::saveRun(run(5, 1, 12.349, "FST")), 1);
    // Four rows beat this one, so it lands at index 4. Its name breaks the name rule and is saved
    // as ---, and 0.004 seconds are saved as 0.00.
    EXPECT_EQ(nivlet::saveRun(run(1, 0, 0.004, "abc")), 4);
    // Three rows read 5,1,12.35 in the file, so only their names show that FST went above MID and
    // TIE below it.
    EXPECT_EQ(readTable(), asSaved("name,seeds,levels,time\n"
                                   "TOP,9,0,3.00\n"
                                   "FST,5,1,12.35\n"
                                   "MID,5,1,12.35\n"
                                   "TIE,5,1,12.35\n"
                                   "---,1,0,0.00\n"));
    // No temporary file is left beside the table; the lock file stays for the next save.
    std::vector<std::string> names;
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    // The whole list is compared, which makes any stray file in the folder fail the test.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"highscores.csv", "highscores.csv.lock"}));
}

TEST_F(HighScoresTest, SavedNamesFollowTheNameRule) {
    const struct {
        const char* name;
        const char* saved;
    } cases[] = {{"ABCD", "---"}, {"A,C", "---"}, {"abc", "---"}, {"909", "909"}, {"Q7X", "Q7X"}};
    for (const auto& c : cases) {
        // Each case needs an empty table: the runs are equal, so a second one would go below the
        // first at place 1 and the file would hold two rows. Removing a file that is not there is
        // no error, which covers the first pass.
        fs::remove(table());
        ASSERT_EQ(nivlet::saveRun(run(1, 2, 3.0, c.name)), 0);
        EXPECT_EQ(readTable(),
                  asSaved(std::string("name,seeds,levels,time\n") + c.saved + ",1,2,3.00\n"))
            << c.name;
    }
}

TEST_F(HighScoresTest, SavingRewritesAnOlderFileInTheCurrentForm) {
    writeTable("seeds,levels,time\r\n9,2,30.00\r\n8,1,20.00\n");
    // With 8 seeds and 1 level like the second row but 25 seconds against its 20, the run goes
    // below it. The save writes all rows anew, so the two unnamed ones gain the name --- and the
    // header its name column.
    EXPECT_EQ(nivlet::saveRun(run(8, 1, 25.0, "NEW")), 2);
    EXPECT_EQ(readTable(), asSaved("name,seeds,levels,time\n---,9,2,30.00\n---,8,1,20.00\n"
                                   "NEW,8,1,25.00\n"));
}

struct FullTableCase {
    const char* what;
    HighScoreEntry run;
    int32_t place;
};

void PrintTo(const FullTableCase& c, std::ostream* out) {
    *out << c.what;
}

class FullTableTest : public HighScoresTest, public ::testing::WithParamInterface<FullTableCase> {};

TEST_P(FullTableTest, KeepsTenRowsAndDropsTheLast) {
    writeTable(fullTableFile());
    const FullTableCase& c = GetParam();
    // Fatal on a mismatch, because the place is used as an index below and a -1 would turn into a
    // huge size_t.
    ASSERT_EQ(nivlet::saveRun(c.run), c.place);
    const std::vector<HighScoreEntry> table = nivlet::loadHighScores();
    ASSERT_EQ(table.size(), 10u);
    EXPECT_EQ(table[static_cast<size_t>(c.place)].name, c.run.name);
    EXPECT_EQ(table[static_cast<size_t>(c.place)].seeds, c.run.seeds);
    // The old tenth row (10 seeds, "R19") is gone; the rest keep their order.
    for (const HighScoreEntry& entry : table) {
        EXPECT_NE(entry.name, "R19");
    }
    for (size_t i = 1; i < table.size(); ++i) {
        // Seeds alone show the order here, since no two rows of the resulting tables have the same
        // number.
        EXPECT_GE(table[i - 1].seeds, table[i].seeds);
    }
}

// The middle run of 45 seeds stands below 100, 90, 80, 70, 60 and 50, so at place 6. The last one
// ties with the tenth row on seeds and levels and beats it by 4 seconds to 5, so it takes that
// row's place.
INSTANTIATE_TEST_SUITE_P(Runs, FullTableTest,
                         ::testing::Values(FullTableCase{"best", run(500, 0, 1.0, "NEW"), 0},
                                           FullTableCase{"middle", run(45, 1, 1.0, "NEW"), 6},
                                           FullTableCase{"last", run(10, 1, 4.0, "NEW"), 9}));

TEST_F(HighScoresTest, RefusedRunsLeaveTheFileAlone) {
    const HighScoreEntry refused[] = {run(-1, 0, 0.0), run(0, -1, 0.0), run(0, 0, -1.0),
                                      run(0, 0, nan), run(0, 0, inf)};
    for (const HighScoreEntry& entry : refused) {
        EXPECT_EQ(nivlet::saveRun(entry), -1);
    }
    // No table existed before the refused runs, and none may be created for them.
    EXPECT_FALSE(fs::exists(table()));

    writeTable(fullTableFile());
    // Valid in itself, but equal to the tenth row of a full table, so it finds no place.
    EXPECT_EQ(nivlet::saveRun(run(10, 1, 5.0, "TIE")), -1);
    EXPECT_EQ(readTable(), fullTableFile());
}

TEST_F(HighScoresTest, RowLongerThanTheLineLimitIsABadRow) {
    const size_t limit = static_cast<size_t>(nivlet::maxHighScoreLineLength);
    // Twelve characters long; the blanks added below bring it to exactly the limit and to one
    // more.
    const std::string row = "ABC,5,1,2.00";
    // White space after the time is allowed, so both rows are good rows but for their length.
    const std::string atLimit = row + std::string(limit - row.size(), ' ');
    const std::string overLimit = row + std::string(limit + 1 - row.size(), ' ');
    // The long row comes first, so the good rows after it show that reading goes on. Cut to the
    // limit it would be the same text as atLimit and parse, so two entries instead of three show
    // that it is dropped, not shortened.
    writeTable("name,seeds,levels,time\n" + overLimit + "\nDEF,4,1,2.00\n" + atLimit + "\n");
    expectSameEntries(nivlet::loadHighScores(), {run(4, 1, 2.0, "DEF"), run(5, 1, 2.0, "ABC")});
}

TEST_F(HighScoresTest, ViewRereadsTheFileOnlyWhenItChanged) {
    using namespace std::chrono_literals;
    // The names of the viewed rows.
    const auto rowNames = [] {
        std::string names;
        for (const HighScoreEntry& entry : nivlet::viewedHighScores()) {
            names += entry.name + " ";
        }
        return names;
    };
    // Same size, same file, same modification time: the view keeps what it read.
    writeTable("ABC,5,1,2.00\n");
    // An hour back is old enough for the view to rely on the time; a recent one is handled
    // differently, as the end of this test shows.
    const fs::file_time_type old = fs::file_time_type::clock::now() - 1h;
    fs::last_write_time(table(), old);
    EXPECT_EQ(rowNames(), "ABC ");
    writeTable("XYZ,5,1,2.00\n");
    // Writing moved the modification time, so it is set back to make the two versions look the
    // same from outside.
    fs::last_write_time(table(), old);
    // The old name is the expected answer: it shows that the file was not read again.
    EXPECT_EQ(rowNames(), "ABC ");
    EXPECT_EQ(nivlet::loadHighScores().at(0).name, "XYZ") << "loading always reads the file";
    // The content stays as it is and only the time moves, which is enough to make the view read
    // again.
    fs::last_write_time(table(), old + 1s);
    EXPECT_EQ(rowNames(), "XYZ ");

    // A file written moments ago may change again within the same tick of the file clock, so
    // it is read every time.
    writeTable("ABC,5,1,2.00\n");
    const fs::file_time_type recent = fs::last_write_time(table());
    EXPECT_EQ(rowNames(), "ABC ");
    writeTable("XYZ,5,1,2.00\n");
    // Size and time match the version already viewed, as in the first part. Only the time being
    // recent makes the view read the file again.
    fs::last_write_time(table(), recent);
    EXPECT_EQ(rowNames(), "XYZ ");
}

TEST_F(HighScoresTest, RunIsRankedAgainstTheTableAsItIsWhenSaved) {
    writeTable(threeRows);
    const HighScoreEntry mine = run(6, 0, 1.0, "NEW");
    // Below AAA with 9 seeds and BBB with 7, above CCC with 5.
    ASSERT_EQ(nivlet::rankRun(mine), 2);
    // Another game saves two better runs after this one was first ranked.
    ASSERT_EQ(nivlet::saveRun(run(8, 0, 1.0, "XXX")), 1);
    // One level more than mine at the same 6 seeds, so it will stand above it.
    ASSERT_EQ(nivlet::saveRun(run(6, 1, 1.0, "YYY")), 3);

    const nivlet::SaveResult result = nivlet::saveRunReporting(mine);

    EXPECT_TRUE(result.saved);
    // The order is now AAA 9, XXX 8, BBB 7, YYY 6 with a level, then this run, so the place of 2
    // found earlier no longer holds. Saving has to rank against the file as it is then.
    EXPECT_EQ(result.place, 4);
    EXPECT_EQ(nivlet::loadHighScores().at(4).name, "NEW");
}

} // namespace

// Two games saving into one table at the same time, the other one in a process of its own, with
// the saves held at chosen points so the orders that lose a table can be forced instead of
// waited for.
#include "game/scores/HighScoreStore.hpp"
#include "game/scores/detail/HighScoresAccess.hpp"

#include "HighScoreTestSupport.hpp"
#include "SaverProcess.hpp"
#include "game/FileTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

using nivlet::HighScoreEntry;
using nivlet::SaveStage;
using scorestest::asSaved;
using scorestest::Saver;
namespace fs = std::filesystem;

HighScoreEntry run(int32_t seeds, const std::string& name) {
    return HighScoreEntry{seeds, 1, 5.0, name};
}

// Ten rows of 100, 90, ..., 10 seeds.
std::vector<HighScoreEntry> fullTable() {
    std::vector<HighScoreEntry> rows;
    for (int i = 0; i < 10; ++i) {
        // Not "R" + ...: g++ 12 at -O3 reports a false overlap (-Wrestrict) in that operator+.
        std::string name = std::to_string(10 + i);
        name.insert(name.begin(), 'R');
        rows.push_back(run(100 - 10 * i, name));
    }
    return rows;
}

std::string tableText(const std::vector<HighScoreEntry>& rows) {
    std::string text = "name,seeds,levels,time\n";
    for (const HighScoreEntry& row : rows) {
        text += row.name + "," + std::to_string(row.seeds) + ",1,5.00\n";
    }
    return text;
}

// The best ten of the rows and the runs, the way the table orders them (no ties here).
std::vector<HighScoreEntry> bestTen(std::vector<HighScoreEntry> rows,
                                    const std::vector<HighScoreEntry>& runs) {
    rows.insert(rows.end(), runs.begin(), runs.end());
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.seeds > b.seeds; });
    rows.resize(std::min<size_t>(rows.size(), 10));
    return rows;
}

class HighScoresRaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        nivlet::setHighScoreFile(tablePath());
        filetest::writeFile(table(), tableText(fullTable()));
    }
    void TearDown() override {
        nivlet::setHighScoreFile(nivlet::highScoreFileName);
        nivlet::HighScoresAccess::setStageHook({});
    }
    fs::path table() const { return folder / "highscores.csv"; }
    // The table's path as the store takes it: UTF-8.
    std::string tablePath() const {
        const std::u8string text = table().u8string();
        return {text.begin(), text.end()};
    }

    filetest::TempFolder folder;
};

// The first save is held after writing its new table, just before putting it in place; the
// second save is started meanwhile and killed once it has created its own temporary file.
TEST_F(HighScoresRaceTest, SaveKilledWhileAnotherIsFinishingLeavesTheOtherRun) {
    const HighScoreEntry first = run(55, "AAA");
    Saver a(tablePath(), first, SaveStage::BeforeRename);
    ASSERT_EQ(a.until("r"), 'r');
    Saver b(tablePath(), run(75, "BBB"), SaveStage::TempCreated);
    // Either it gets as far as its temporary file, or it waits for the first to finish.
    const char reached = b.until("wt");
    ASSERT_TRUE(reached == 'w' || reached == 't') << reached;
    a.release();
    EXPECT_EQ(a.finish(), 0);
    if (reached == 'w') {
        ASSERT_EQ(b.until("t"), 't');
    }
    b.kill();

    EXPECT_EQ(filetest::readFile(table()), asSaved(tableText(bestTen(fullTable(), {first}))));
}

// The second save runs from start to end while the first is held before its rename: both runs
// rank, so both must be in the table.
TEST_F(HighScoresRaceTest, SaveLandingWhileAnotherIsFinishingKeepsBothRuns) {
    const HighScoreEntry first = run(55, "AAA");
    const HighScoreEntry second = run(75, "BBB");
    Saver a(tablePath(), first, SaveStage::BeforeRename);
    ASSERT_EQ(a.until("r"), 'r');
    Saver b(tablePath(), second, std::nullopt);
    const char reached = b.until("w");
    a.release();
    EXPECT_EQ(a.finish(), 0);
    if (reached == 'w') {
        EXPECT_EQ(b.until(""), 'e');
    }
    EXPECT_EQ(b.finish(), 0);

    EXPECT_EQ(filetest::readFile(table()),
              asSaved(tableText(bestTen(fullTable(), {first, second}))));
}

// Another game holds the table while it writes its own: a save here waits for it only so long,
// then leaves the table to it and says so. Once that game is done the table holds its run, and
// the next save from here goes in beside it.
TEST_F(HighScoresRaceTest, SaveWaitsOnlySoLongForAnotherGameAndLeavesTheTableToIt) {
    const HighScoreEntry theirs = run(55, "AAA");
    const HighScoreEntry mine = run(75, "BBB");
    Saver other(tablePath(), theirs, SaveStage::TempCreated);
    ASSERT_EQ(other.until("t"), 't');
    const std::chrono::milliseconds usual = nivlet::HighScoresAccess::lockWait();
    nivlet::HighScoresAccess::setLockWait(std::chrono::milliseconds(200));
    const nivlet::SaveResult waited = nivlet::saveRunReporting(mine);
    nivlet::HighScoresAccess::setLockWait(usual);

    EXPECT_FALSE(waited.saved);
    EXPECT_EQ(waited.place, 3);
    EXPECT_EQ(waited.failure, "another game is saving");
    EXPECT_EQ(filetest::readFile(table()), tableText(fullTable()));

    other.release();
    EXPECT_EQ(other.finish(), 0);
    EXPECT_EQ(filetest::readFile(table()), asSaved(tableText(bestTen(fullTable(), {theirs}))));
    const nivlet::SaveResult saved = nivlet::saveRunReporting(mine);
    EXPECT_TRUE(saved.saved) << saved.failure;
    EXPECT_EQ(filetest::readFile(table()),
              asSaved(tableText(bestTen(fullTable(), {theirs, mine}))));
}

// A game killed while it holds the table, its new table written but not yet in place, leaves the
// old table whole and no lock behind: the next save goes ahead.
TEST_F(HighScoresRaceTest, GameKilledWhileHoldingTheTableLeavesItWholeAndUnlocked) {
    Saver other(tablePath(), run(55, "AAA"), SaveStage::BeforeRename);
    ASSERT_EQ(other.until("r"), 'r');
    other.kill();
    EXPECT_EQ(filetest::readFile(table()), tableText(fullTable()));

    const HighScoreEntry mine = run(75, "BBB");
    const nivlet::SaveResult saved = nivlet::saveRunReporting(mine);

    EXPECT_TRUE(saved.saved) << saved.failure;
    EXPECT_EQ(saved.place, 3);
    EXPECT_EQ(filetest::readFile(table()), asSaved(tableText(bestTen(fullTable(), {mine}))));
}

} // namespace

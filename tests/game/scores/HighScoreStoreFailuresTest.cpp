// The table's file when a save cannot simply replace it: a missing folder, a folder in its place
// or in the lock's, leftovers of killed saves, and a lock that another game's save holds.
// Whatever happens the old table is kept and the reason logged. What only POSIX systems have
// (FIFOs, symbolic links, permission modes, other users, a full disk mounted for the test) is in
// HighScoreStoreFailuresPosixTest.cpp, Windows' own hazards in HighScoreStoreFailuresWinTest.cpp.
#include "game/scores/HighScoreStore.hpp"

#include "HeldLock.hpp"
#include "HighScoreFailureCases.hpp"
#include "HighScoreTestSupport.hpp"
#include "engine/core/LogManager.hpp"
#include "game/FileTestSupport.hpp"
#include "game/scores/detail/HighScoresAccess.hpp"
#include "support/TestPlatform.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using scorestest::asSaved;
using scorestest::BlockedCase;
using scorestest::BlockedSaveTest;
using scorestest::caseName;
using scorestest::HighScoresTest;
using scorestest::LeftoverCase;
using scorestest::LeftoverTest;
using scorestest::occurrences;
using scorestest::run;
using scorestest::temporaryFiles;
using scorestest::threeRows;
using scorestest::twoRows;
namespace fs = std::filesystem;

// ---- saving when the file cannot be written -----------------------------------------------

TEST_P(BlockedSaveTest, KeepsTheOldTableAndLogsTheFailure) {
    ASSERT_NO_FATAL_FAILURE(filetest::startLogIn(folder.path()));
    const BlockedCase& c = GetParam();
    const fs::path path = c.block(folder.path());
    nivlet::setHighScoreFile(path.string());
    const std::string before = fs::is_regular_file(path) ? filetest::readFile(path) : "";

    const auto save = [&c] {
        const nivlet::SaveResult result = nivlet::saveRunReporting(run(50, 1, 2.0, "NEW"));
        return result.place == c.place && !result.saved && result.failure == c.failure ? 1 : 0;
    };
    EXPECT_EQ(c.runAs != nullptr ? c.runAs(save) : save(), 1)
        << "expected place " << c.place << " and the failure \"" << c.failure << '"';

    if (!before.empty()) {
        EXPECT_EQ(filetest::readFile(path), before);
    }
    if (fs::is_directory(path.parent_path())) {
        EXPECT_TRUE(temporaryFiles(path.parent_path()).empty());
        std::error_code ignored;
        fs::permissions(path.parent_path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    EXPECT_FALSE(fs::exists(folder / "elsewhere"));
    vq::LogManager::getInstance().shutDown();
    const std::string log = filetest::readLogIn(folder.path());
    EXPECT_NE(log.find(c.logged + path.string()), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, BlockedSaveTest,
    ::testing::Values(
        // A folder in the table's place is not read, so it is not replaced either.
        BlockedCase{"table_is_a_folder",
                    [](const fs::path& folder) {
                        const fs::path path = folder / "highscores.csv";
                        fs::create_directory(path);
                        filetest::writeFile(path / "keep", "x");
                        return path;
                    },
                    0, "the table is unreadable", "high scores not saved: "},
        // Something that is not a file stands where the lock file goes.
        BlockedCase{"lock_file_is_a_full_folder",
                    [](const fs::path& folder) {
                        filetest::writeFile(folder / "highscores.csv", twoRows);
                        fs::create_directory(folder / "highscores.csv.lock");
                        filetest::writeFile(folder / "highscores.csv.lock" / "keep", "x");
                        return folder / "highscores.csv";
                    },
                    0, "its lock file is not a regular file"}),
    caseName<BlockedCase>);

// ---- leftovers of killed saves --------------------------------------------------------------

// What killed saves leave beside the table never stops a save; it is cleared once it can no
// longer belong to a save in progress, and nothing it points to is touched.
TEST_P(LeftoverTest, NeverBlocksASaveAndIsClearedWhenStale) {
    const LeftoverCase& c = GetParam();
    writeTable(threeRows);
    filetest::writeFile(folder / "other.txt", "keep");
    const fs::path leftover = folder / c.name;
    c.make(leftover);
    ASSERT_TRUE(testsupport::setChangedTime(leftover, std::chrono::system_clock::now() - c.age));

    const nivlet::SaveResult saved = nivlet::saveRunReporting(run(6, 0, 1.0, "NEW"));

    EXPECT_TRUE(saved.saved) << saved.failure;
    EXPECT_EQ(saved.place, 2);
    EXPECT_EQ(nivlet::loadHighScores().size(), 4u);
    EXPECT_EQ(fs::exists(fs::symlink_status(leftover)), !c.removed);
    EXPECT_EQ(filetest::readFile(folder / "other.txt"), "keep");
}

using std::chrono::minutes;

INSTANTIATE_TEST_SUITE_P(
    Leftovers, LeftoverTest,
    ::testing::Values(
        // The fixed name older versions used is cleared at once.
        LeftoverCase{"old_name_file", "highscores.csv.tmp",
                     [](const fs::path& p) { filetest::writeFile(p, "half a tab"); }, minutes(0),
                     true},
        LeftoverCase{"old_name_empty_folder", "highscores.csv.tmp",
                     [](const fs::path& p) { fs::create_directory(p); }, minutes(0), true},
        LeftoverCase{"old_name_full_folder", "highscores.csv.tmp",
                     [](const fs::path& p) {
                         fs::create_directory(p);
                         filetest::writeFile(p / "keep", "x");
                     },
                     minutes(0), false},
        // This version's names only once they are stale.
        LeftoverCase{"stale_file", "highscores.csv.tmp.Ab3xY9",
                     [](const fs::path& p) { filetest::writeFile(p, "half a tab"); }, minutes(10),
                     true},
        LeftoverCase{"fresh_file", "highscores.csv.tmp.Ab3xY9",
                     [](const fs::path& p) { filetest::writeFile(p, "half a tab"); }, minutes(1),
                     false},
        // Names that only look alike are not the game's.
        LeftoverCase{"other_name", "highscores.csv.tmp.Ab3xY9z",
                     [](const fs::path& p) { filetest::writeFile(p, "mine"); }, minutes(10),
                     false}),
    caseName<LeftoverCase>);

// A table whose folder and name have letters beyond ASCII: the names listed beside it are
// matched against its own, so a stale leftover there is found and cleared like any other.
TEST_F(HighScoresTest, LeftoverBesideATableWithANonAsciiNameIsCleared) {
    const fs::path home = folder.path() / fs::path(u8"Zo\u00eb \u65e5\u672c");
    fs::create_directory(home);
    const fs::path path = home / fs::path(u8"r\u00e9sultats.csv");
    filetest::writeFile(path, threeRows);
    const fs::path stale = home / fs::path(u8"r\u00e9sultats.csv.tmp.Ab3xY9");
    filetest::writeFile(stale, "half a tab");
    ASSERT_TRUE(testsupport::setChangedTime(stale, std::chrono::system_clock::now() - minutes(10)));
    const std::u8string utf8 = path.u8string();
    nivlet::setHighScoreFile(std::string(utf8.begin(), utf8.end()));

    const nivlet::SaveResult saved = nivlet::saveRunReporting(run(6, 0, 1.0, "NEW"));

    EXPECT_TRUE(saved.saved) << saved.failure;
    EXPECT_EQ(saved.place, 2);
    EXPECT_EQ(filetest::readFile(path),
              asSaved("name,seeds,levels,time\nAAA,9,2,30.00\nBBB,7,1,20.00\nNEW,6,0,1.00\n"
                      "CCC,5,0,10.00\n"));
    std::vector<fs::path> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(home)) {
        names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<fs::path>{fs::path(u8"r\u00e9sultats.csv"),
                                            fs::path(u8"r\u00e9sultats.csv.lock")}));
}

TEST_F(HighScoresTest, EmptyFolderInTheLockFilesPlaceIsReplacedByTheLockFile) {
    writeTable(threeRows);
    fs::create_directory(folder / "highscores.csv.lock");
    EXPECT_TRUE(nivlet::saveRunReporting(run(6, 0, 1.0, "NEW")).saved);
    EXPECT_TRUE(fs::is_regular_file(folder / "highscores.csv.lock"));
}

// Another game's save holds the lock through a file of its own.
TEST_F(HighScoresTest, SaveWaitsOnlySoLongForAnotherSaveAndThenLeavesTheTable) {
    ASSERT_NO_FATAL_FAILURE(filetest::startLogIn(folder.path()));
    writeTable(threeRows);
    nivlet::SaveResult result;
    {
        const scorestest::HeldLock other(folder / "highscores.csv.lock");
        ASSERT_TRUE(other.held());
        const std::chrono::milliseconds usual = nivlet::HighScoresAccess::lockWait();
        nivlet::HighScoresAccess::setLockWait(std::chrono::milliseconds(200));
        result = nivlet::saveRunReporting(run(6, 0, 1.0, "NEW"));
        nivlet::HighScoresAccess::setLockWait(usual);
    }

    EXPECT_EQ(result.place, 2);
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(result.failure, "another game is saving");
    EXPECT_EQ(readTable(), threeRows);
    vq::LogManager::getInstance().shutDown();
    const std::string log = filetest::readLogIn(folder.path());
    EXPECT_EQ(occurrences(log, "high scores not saved: another save held " + table().string() +
                                   ".lock for more than 200 ms; the table there is kept"),
              1)
        << log;

    // Once the other save is done, the lock is free again.
    EXPECT_TRUE(nivlet::saveRunReporting(run(6, 0, 1.0, "NEW")).saved);
}

} // namespace

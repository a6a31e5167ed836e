// The table in its file where POSIX systems give it more than Windows does: a symbolic link in
// its place and permission modes that the saved table keeps.
#include "game/scores/HighScoreStore.hpp"

#include "HighScoreTestSupport.hpp"
#include "game/FileTestSupport.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

using scorestest::HighScoresTest;
using scorestest::run;
using scorestest::threeRows;
namespace fs = std::filesystem;

mode_t permissionsOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

TEST_F(HighScoresTest, SaveWritesTheTargetOfASymlinkedTable) {
    fs::create_directory(folder / "real");
    filetest::writeFile(folder / "real" / "scores.csv", threeRows);
    fs::create_symlink("real/scores.csv", table());

    EXPECT_EQ(nivlet::saveRun(run(6, 0, 1.0, "NEW")), 2);

    ASSERT_TRUE(fs::is_symlink(table()));
    EXPECT_EQ(fs::read_symlink(table()), "real/scores.csv");
    EXPECT_EQ(filetest::readFile(folder / "real" / "scores.csv"),
              "name,seeds,levels,time\nAAA,9,2,30.00\nBBB,7,1,20.00\nNEW,6,0,1.00\n"
              "CCC,5,0,10.00\n");
    EXPECT_FALSE(fs::exists(folder / "real" / "scores.csv.tmp"));
    EXPECT_FALSE(fs::exists(folder / "highscores.csv.tmp"));
}

TEST_F(HighScoresTest, SavedTableKeepsThePermissionsOfTheOldOne) {
    writeTable(threeRows);
    // Differs from what a new file gets under any usual umask.
    ASSERT_EQ(::chmod(table().c_str(), 0660), 0);
    ASSERT_EQ(nivlet::saveRun(run(6, 0, 1.0, "NEW")), 2);
    EXPECT_EQ(permissionsOf(table()), 0660u);
    EXPECT_EQ(nivlet::loadHighScores().size(), 4u);
}

} // namespace

// The table's file when a save cannot simply replace it, through what POSIX systems have: no
// permission for the user who plays, FIFOs and symbolic links in the table's place or in the
// lock's, and a full disk. Whatever happens the old table is kept and the reason logged.
#include "game/scores/HighScoreStore.hpp"

#include "HighScoreFailureCases.hpp"
#include "HighScoreTestSupport.hpp"
#include "engine/core/LogManager.hpp"
#include "game/FileTestSupport.hpp"
#include "game/scores/detail/HighScoresAccess.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using nivlet::HighScoreEntry;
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

mode_t permissionsOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// Runs body in a child process as the unprivileged user "nobody" when the tests run as root,
// since root reads and writes every file whatever its permissions; otherwise runs it here. The
// result is body's, or -1 when the child could not run it.
int asUnprivilegedUser(const std::function<int()>& body) {
    if (::geteuid() != 0) {
        return body();
    }
    const pid_t child = ::fork();
    if (child == 0) {
        const uid_t nobody = 65534;
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
            ::_exit(255);
        }
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) == 255) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// ---- saving when the file cannot be written -----------------------------------------------

// A folder without write permission for anyone but root, holding a table that anyone may write.
fs::path readOnlyFolder(const fs::path& folder, bool withLockFile) {
    const fs::path inner = folder / "locked";
    fs::create_directory(inner);
    filetest::writeFile(inner / "highscores.csv", twoRows);
    fs::permissions(inner / "highscores.csv", fs::perms(0666));
    if (withLockFile) {
        filetest::writeFile(inner / "highscores.csv.lock", "");
    }
    fs::permissions(folder, fs::perms(0755));
    fs::permissions(inner, fs::perms(0555));
    return inner / "highscores.csv";
}

// The test itself is in HighScoreStoreFailuresTest.cpp.
INSTANTIATE_TEST_SUITE_P(
    PosixFailures, BlockedSaveTest,
    ::testing::Values(
        // The lock file is there from earlier saves, but no temporary file can be created.
        BlockedCase{"read_only_folder",
                    [](const fs::path& folder) { return readOnlyFolder(folder, true); }, 0,
                    "Permission denied", "high scores could not be saved to ", asUnprivilegedUser},
        // Nor can the lock file.
        BlockedCase{"read_only_folder_without_lock_file",
                    [](const fs::path& folder) { return readOnlyFolder(folder, false); }, 0,
                    "Permission denied", "high scores could not be saved to ", asUnprivilegedUser},
        // The folder of the table does not exist.
        BlockedCase{"missing_folder",
                    [](const fs::path& folder) { return folder / "gone" / "highscores.csv"; }, 0,
                    "No such file or directory"},
        // Something that is not a file stands where the lock file goes.
        BlockedCase{"lock_file_is_a_fifo",
                    [](const fs::path& folder) {
                        filetest::writeFile(folder / "highscores.csv", twoRows);
                        ::mkfifo((folder / "highscores.csv.lock").c_str(), 0644);
                        return folder / "highscores.csv";
                    },
                    0, "its lock file is not a regular file"},
        // Never followed, so the lock cannot be used to create a file somewhere else.
        BlockedCase{"lock_file_is_a_symlink",
                    [](const fs::path& folder) {
                        filetest::writeFile(folder / "highscores.csv", twoRows);
                        fs::create_symlink(folder / "elsewhere", folder / "highscores.csv.lock");
                        return folder / "highscores.csv";
                    },
                    0, "Too many levels of symbolic links"}),
    caseName<BlockedCase>);

// ---- files that are not plain, readable, writable tables ------------------------------------

// Calls what on another thread and waits a few seconds for it: a read that blocks on a FIFO
// is reported, then released by opening the FIFO's other end (again for every further open), so
// the test ends either way.
template <typename Result>
Result withoutBlockingOn(const fs::path& fifo, std::function<Result()> what) {
    std::future<Result> result = std::async(std::launch::async, std::move(what));
    if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "blocked on the FIFO " << fifo;
        do {
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                ::close(writer);
            }
        } while (result.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready);
    }
    return result.get();
}

TEST_F(HighScoresTest, TableThatCannotBeReadIsKeptAndTheRunNotSaved) {
    ASSERT_NO_FATAL_FAILURE(filetest::startLogIn(folder.path()));
    writeTable(threeRows);
    // The folder lets anyone write, so only the table's own permission stands in the way.
    fs::permissions(folder.path(), fs::perms::all);
    const mode_t unreadable = ::geteuid() == 0 ? 0600 : 0000;
    ASSERT_EQ(::chmod(table().c_str(), unreadable), 0);

    const int place = asUnprivilegedUser([] { return nivlet::saveRun(run(50, 1, 2.0)) + 1; });

    EXPECT_EQ(place, 1) << "the run still takes its place, as when the file cannot be written";
    ASSERT_EQ(::chmod(table().c_str(), 0600), 0);
    EXPECT_EQ(readTable(), threeRows);
    EXPECT_FALSE(fs::exists(folder / "highscores.csv.tmp"));
    vq::LogManager::getInstance().shutDown();
    const std::string log = filetest::readLogIn(folder.path());
    EXPECT_EQ(occurrences(log, "high scores not saved: " + table().string() +
                                   " was not read (it cannot be read: Permission denied); the "
                                   "table there is kept"),
              1)
        << log;
}

TEST_F(HighScoresTest, FifoInPlaceOfTheTableIsNeitherReadNorReplaced) {
    ASSERT_NO_FATAL_FAILURE(filetest::startLogIn(folder.path()));
    ASSERT_EQ(::mkfifo(table().c_str(), 0644), 0);

    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(withoutBlockingOn<std::vector<HighScoreEntry>>(table(), [] {
                        return nivlet::loadHighScores();
                    }).empty());
    }
    EXPECT_TRUE(withoutBlockingOn<std::vector<HighScoreEntry>>(table(), [] {
                    return nivlet::viewedHighScores();
                }).empty());
    EXPECT_EQ(withoutBlockingOn<int32_t>(table(), [] { return nivlet::saveRun(run(4, 1, 2.0)); }),
              0);

    EXPECT_TRUE(fs::is_fifo(table()));
    EXPECT_FALSE(fs::exists(folder / "highscores.csv.tmp"));
    vq::LogManager::getInstance().shutDown();
    const std::string log = filetest::readLogIn(folder.path());
    // Reported once however often the table is read, and once for the refused save.
    EXPECT_EQ(occurrences(log, "high scores not read from " + table().string() +
                                   ": it is not a regular file"),
              1)
        << log;
    EXPECT_EQ(occurrences(log, "high scores not saved: " + table().string() +
                                   " was not read (it is not a regular file)"),
              1)
        << log;
}

TEST_F(HighScoresTest, ReadOnlyTableIsKeptAndTheRefusalLogged) {
    ASSERT_NO_FATAL_FAILURE(filetest::startLogIn(folder.path()));
    writeTable(threeRows);
    ASSERT_EQ(::chmod(table().c_str(), 0444), 0);

    EXPECT_EQ(nivlet::saveRun(run(50, 1, 2.0, "NEW")), 0);

    EXPECT_EQ(readTable(), threeRows);
    EXPECT_EQ(permissionsOf(table()), 0444u);
    EXPECT_FALSE(fs::exists(folder / "highscores.csv.tmp"));
    vq::LogManager::getInstance().shutDown();
    const std::string log = filetest::readLogIn(folder.path());
    EXPECT_EQ(occurrences(log, "high scores not saved: " + table().string() +
                                   " is read-only; the table there is kept"),
              1)
        << log;
}

TEST_F(HighScoresTest, LeftoverTemporaryFileIsReplacedNotWrittenThrough) {
    writeTable(threeRows);
    // A save killed long ago left a symlink where the temporary file goes.
    filetest::writeFile(folder / "other.txt", "keep");
    fs::create_symlink("other.txt", folder / "highscores.csv.tmp");

    ASSERT_EQ(nivlet::saveRun(run(6, 0, 1.0, "NEW")), 2);

    EXPECT_EQ(filetest::readFile(folder / "other.txt"), "keep");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(table())));
    EXPECT_EQ(nivlet::loadHighScores().size(), 4u);
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "highscores.csv.tmp")));
}

using std::chrono::minutes;

// The test itself is in HighScoreStoreFailuresTest.cpp.
INSTANTIATE_TEST_SUITE_P(
    PosixLeftovers, LeftoverTest,
    ::testing::Values(
        // The fixed name older versions used is cleared at once.
        LeftoverCase{"old_name_symlink", "highscores.csv.tmp",
                     [](const fs::path& p) { fs::create_symlink("other.txt", p); }, minutes(0),
                     true},
        // This version's names only once they are stale.
        LeftoverCase{"stale_symlink", "highscores.csv.tmp.Ab3xY9",
                     [](const fs::path& p) { fs::create_symlink("other.txt", p); }, minutes(10),
                     true}),
    caseName<LeftoverCase>);

// A small file system of its own, mounted for the test; skipped where mounting is not allowed.
TEST_F(HighScoresTest, FullDiskKeepsTheOldTableAndSaysSo) {
    const fs::path disk = folder / "disk";
    fs::create_directory(disk);
    if (::geteuid() != 0 ||
        std::system(
            ("mount -t tmpfs -o size=64k tmpfs '" + disk.string() + "' 2>/dev/null").c_str()) !=
            0) {
        GTEST_SKIP() << "cannot mount a small file system here";
    }
    struct Unmount {
        fs::path disk;
        ~Unmount() { EXPECT_EQ(std::system(("umount '" + disk.string() + "'").c_str()), 0); }
    } unmount{disk};
    const fs::path path = disk / "highscores.csv";
    filetest::writeFile(path, threeRows);
    nivlet::setHighScoreFile(path.string());
    // The lock file exists from an earlier save; then the disk fills up.
    ASSERT_TRUE(nivlet::saveRunReporting(run(1, 0, 1.0, "LOW")).saved);
    const std::string before = filetest::readFile(path);
    {
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
            filler.flush();
        }
    }

    const nivlet::SaveResult result = nivlet::saveRunReporting(run(50, 1, 2.0, "NEW"));

    EXPECT_EQ(result.place, 0);
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(result.failure, "No space left on device");
    EXPECT_EQ(filetest::readFile(path), before);
    EXPECT_TRUE(temporaryFiles(disk).empty());
}

} // namespace

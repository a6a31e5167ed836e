// The store's file operations on their own, through the platform's source behind
// detail/TableFiles.hpp. Only standard calls set the files up, so the same checks hold wherever
// the store is built: a lock held through another open file, a replace while another game reads
// the table, a read-only table, names that are taken, and non-ASCII folders.
#include "game/scores/detail/TableFiles.hpp"

#include "game/FileTestSupport.hpp"
#include "game/scores/HighScoreStore.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace files = nivlet::detail;
namespace fs = std::filesystem;

// A path as the store takes it: UTF-8 text.
std::string utf8(const fs::path& path) {
    // u8string() gives char8_t, which std::string does not take directly, so the bytes are copied
    // one by one.
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

fs::path fromUtf8(const std::string& text) {
    // Building the path from char8_t makes it read as UTF-8; from a plain std::string, Windows
    // would use the system's code page.
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string readAll(const files::OpenFile& file) {
    std::string text;
    // Smaller than the texts read here, so that the loop has to join several pieces: "old table\n"
    // is 10 bytes and needs at least two reads. A count of 0 ends the loop.
    char buffer[7];
    while (const size_t count = files::readSome(file, buffer, sizeof buffer)) {
        text.append(buffer, count);
    }
    return text;
}

// Each test gets a fixture of its own, and with it a folder of its own, so the same file names can
// be used again in each.
class TableFilesTest : public ::testing::Test {
protected:
    filetest::TempFolder folder;
};

// Both files are opened by this one process, so the lock has to belong to the open file: one that
// belonged to the process would let the second try through.
TEST_F(TableFilesTest, LockHeldThroughAnotherOpenFileIsBusyUntilItCloses) {
    const std::string lockPath = utf8(folder / "highscores.csv.lock");
    files::OpenFile first;
    files::OpenFile second;
    std::string reason;
    ASSERT_EQ(files::openLockFile(lockPath, first, reason), files::LockOpen::Opened) << reason;
    ASSERT_EQ(files::openLockFile(lockPath, second, reason), files::LockOpen::Opened) << reason;

    EXPECT_EQ(files::tryLock(first, reason), files::LockTry::Locked) << reason;
    EXPECT_EQ(files::tryLock(second, reason), files::LockTry::Busy) << reason;
    // No unlock call comes before this; closing the file must be enough to let the lock go.
    first.close();
    EXPECT_EQ(files::tryLock(second, reason), files::LockTry::Locked) << reason;
}

TEST_F(TableFilesTest, FolderInTheLockFilesPlaceIsToldApart) {
    const fs::path lock = folder / "highscores.csv.lock";
    fs::create_directory(lock);
    files::OpenFile file;
    std::string reason;
    EXPECT_EQ(files::openLockFile(utf8(lock), file, reason), files::LockOpen::Folder);
    EXPECT_FALSE(file.isOpen());
    // Once the folder is out of the way, the same path must open as a lock file.
    EXPECT_TRUE(files::removeEmptyFolder(utf8(lock)));
    EXPECT_EQ(files::openLockFile(utf8(lock), file, reason), files::LockOpen::Opened) << reason;
}

TEST_F(TableFilesTest, ReplaceWhileAnotherGameReadsTheTable) {
    const fs::path table = folder / "highscores.csv";
    filetest::writeFile(table, "old table\n");
    files::OpenFile reader;
    std::string reason;
    // The reader stays open until the end of the test, across the replace, as another game in the
    // middle of loading would.
    ASSERT_EQ(files::openForReading(utf8(table), reader, reason), files::ReadOpen::Opened);

    const std::string temp = utf8(folder / "highscores.csv.tmp.AAAAAA");
    files::OpenFile writer;
    ASSERT_EQ(files::createNewFile(temp, files::existingFile(utf8(table)), writer, reason),
              files::Create::Created)
        << reason;
    ASSERT_TRUE(files::writeAll(writer, "new table\n", reason)) << reason;
    // The writer has to be closed before the replace, so that the new table is complete under its
    // temporary name when it takes the table's place.
    ASSERT_TRUE(files::flushAndClose(writer, reason)) << reason;
    EXPECT_FALSE(writer.isOpen());
    EXPECT_TRUE(files::replaceFile(temp, utf8(table), reason)) << reason;

    EXPECT_EQ(filetest::readFile(table), "new table\n");
    EXPECT_FALSE(fs::exists(fromUtf8(temp)));
    // Nothing was read before the replace, so the old text can only come from the file that was
    // opened, not from what its name means now.
    EXPECT_EQ(readAll(reader), "old table\n") << "the reader keeps the file it opened";
}

// Two failures are told apart: a taken name gives Exists and leaves the old content alone, while a
// parent folder that does not exist gives Failed with a reason.
TEST_F(TableFilesTest, NewFileIsCreatedOnlyWhereNothingIsThere) {
    const fs::path taken = folder / "taken";
    filetest::writeFile(taken, "keep");
    files::OpenFile file;
    std::string reason;
    EXPECT_EQ(files::createNewFile(utf8(taken), {}, file, reason), files::Create::Exists);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(filetest::readFile(taken), "keep");
    EXPECT_EQ(files::createNewFile(utf8(folder / "gone" / "x"), {}, file, reason),
              files::Create::Failed);
    EXPECT_FALSE(reason.empty());
}

TEST_F(TableFilesTest, ReadOnlyTableIsSeenAsSuch) {
    const fs::path table = folder / "highscores.csv";
    filetest::writeFile(table, "name,seeds,levels,time\n");
    EXPECT_TRUE(files::existingFile(utf8(table)).exists);
    EXPECT_FALSE(files::existingFile(utf8(table)).readOnly);
    // All three write bits go, since one that stayed could still leave the file writable for
    // somebody: a mode of 0644 becomes 0444.
    fs::permissions(table,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_TRUE(files::existingFile(utf8(table)).readOnly);
    EXPECT_FALSE(files::existingFile(utf8(folder / "none")).exists);
    // Writable again, so that the folder can be removed everywhere.
    fs::permissions(table, fs::perms::owner_write, fs::perm_options::add);
}

// A missing parent folder counts as Missing, just like a missing file, while a folder in the
// file's place is NotRegular. None of the three may leave the file open.
TEST_F(TableFilesTest, ReadingTellsMissingFromNotRegular) {
    files::OpenFile file;
    std::string reason;
    EXPECT_EQ(files::openForReading(utf8(folder / "none"), file, reason), files::ReadOpen::Missing);
    EXPECT_EQ(files::openForReading(utf8(folder / "none" / "deeper"), file, reason),
              files::ReadOpen::Missing);
    EXPECT_EQ(files::openForReading(utf8(folder.path()), file, reason),
              files::ReadOpen::NotRegular);
    EXPECT_FALSE(file.isOpen());
}

TEST_F(TableFilesTest, PathsSplitAtTheLastSeparator) {
    const std::string inFolder = utf8(folder / "highscores.csv");
    EXPECT_EQ(files::folderOf(inFolder), utf8(folder.path()));
    EXPECT_EQ(files::fileNameOf(inFolder), "highscores.csv");
    EXPECT_EQ(files::joinPath(files::folderOf(inFolder), "x"), utf8(folder / "x"));
    // A bare name has no separator to split at, so its folder is the current one.
    EXPECT_EQ(files::folderOf("highscores.csv"), ".");
    EXPECT_EQ(files::fileNameOf("highscores.csv"), "highscores.csv");
}

TEST_F(TableFilesTest, LeftoversAreListedWithTheirTimes) {
    filetest::writeFile(folder / "a", "");
    fs::create_directory(folder / "b");
    std::vector<std::string> names = files::namesIn(utf8(folder.path()));
    // The entries for the folder itself and its parent may be listed or not, and the order of a
    // listing is not fixed, so the names are filtered and sorted before they are compared.
    std::erase_if(names, [](const std::string& name) { return name == "." || name == ".."; });
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(files::changedSeconds(utf8(folder / "a")).has_value());
    EXPECT_FALSE(files::changedSeconds(utf8(folder / "none")).has_value());
    // The same call has to remove both a file and an empty folder; the last check fails if either
    // stays.
    files::removeName(utf8(folder / "a"));
    files::removeName(utf8(folder / "b"));
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

// A player whose folder is named with letters outside ASCII keeps a table like anyone else, and
// it is written with the platform's line end.
TEST_F(TableFilesTest, TableInANonAsciiFolderIsSavedAndRead) {
    const fs::path home = folder.path() / fs::path(u8"Zo\u00eb");
    fs::create_directory(home);
    nivlet::setHighScoreFile(utf8(home / "highscores.csv"));
    const nivlet::SaveResult saved = nivlet::saveRunReporting({5, 1, 2.5, "ABC"});
    const std::vector<nivlet::HighScoreEntry> table = nivlet::loadHighScores();
    // The path is shared by the whole program, so the default goes back before the checks: the
    // ASSERT below leaves the test at once when it fails, and later tests would then use this
    // folder.
    nivlet::setHighScoreFile(nivlet::highScoreFileName);

    EXPECT_TRUE(saved.saved) << saved.failure;
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].name, "ABC");
    const std::string end = files::tableLineEnd();
    // The run was given as seeds, levels, time and name, but a row starts with the name and has
    // two decimals, so 2.5 is stored as 2.50.
    EXPECT_EQ(filetest::readFile(home / "highscores.csv"),
              "name,seeds,levels,time" + end + "ABC,5,1,2.50" + end);
}

} // namespace

// The table's file on Windows when a save cannot simply replace it: a missing folder as Windows
// words it, a table with the read-only attribute, and another game or an editor holding the
// table open while it is replaced.
// Whatever happens the old table is kept, the reason logged, and no run that was saved is lost.
// The lock held by another game's process is tested in HighScoresRaceTest.cpp.
#include "game/scores/HighScoreStore.hpp"

#include "HighScoreFailureCases.hpp"
#include "HighScoreTestSupport.hpp"
#include "engine/core/LogManager.hpp"
#include "game/FileTestSupport.hpp"
#include "game/scores/detail/HighScoresAccess.hpp"
#include "game/scores/detail/TableFiles.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <string>

namespace {

using scorestest::asSaved;
using scorestest::BlockedCase;
using scorestest::BlockedSaveTest;
using scorestest::caseName;
using scorestest::HighScoresTest;
using scorestest::occurrences;
using scorestest::run;
using scorestest::temporaryFiles;
using scorestest::threeRows;
namespace files = nivlet::detail;
namespace fs = std::filesystem;

// The system's own words for an error, as the store gives them: UTF-8, without the closing full
// stop and line end.
std::string systemMessage(DWORD error) {
    wchar_t* message = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::string text;
    if (length > 0) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, message, static_cast<int>(length), nullptr,
                                             0, nullptr, nullptr);
        text.resize(static_cast<size_t>(size));
        WideCharToMultiByte(CP_UTF8, 0, message, static_cast<int>(length), text.data(), size,
                            nullptr, nullptr);
    }
    LocalFree(message);
    while (!text.empty() &&
           (text.back() == '.' || std::isspace(static_cast<unsigned char>(text.back())) != 0)) {
        text.pop_back();
    }
    return text;
}

// The test itself is in HighScoreStoreFailuresTest.cpp.
INSTANTIATE_TEST_SUITE_P(WinFailures, BlockedSaveTest,
                         ::testing::Values(
                             // The folder of the table does not exist.
                             BlockedCase{"missing_folder",
                                         [](const fs::path& folder) {
                                             return folder / "gone" / "highscores.csv";
                                         },
                                         0, systemMessage(ERROR_PATH_NOT_FOUND)}),
                         caseName<BlockedCase>);

// A file opened the way another program opens it, closed when it goes.
class OtherHandle {
public:
    OtherHandle(const fs::path& path, DWORD access, DWORD share, DWORD creation)
        : handle(CreateFileW(path.c_str(), access, share, nullptr, creation, FILE_ATTRIBUTE_NORMAL,
                             nullptr)) {
        EXPECT_NE(handle, INVALID_HANDLE_VALUE) << path << ": error " << GetLastError();
    }
    ~OtherHandle() { close(); }
    OtherHandle(const OtherHandle&) = delete;
    OtherHandle& operator=(const OtherHandle&) = delete;

    HANDLE get() const { return handle; }
    void close() {
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
            handle = INVALID_HANDLE_VALUE;
        }
    }

private:
    HANDLE handle;
};

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What is left to read of a file from where it stands.
std::string rest(const files::OpenFile& file) {
    std::string text;
    char buffer[64];
    while (const size_t count = files::readSome(file, buffer, sizeof buffer)) {
        text.append(buffer, count);
    }
    return text;
}

TEST_F(HighScoresTest, ReadOnlyAttributeKeepsTheTableAndTheRefusalIsLogged) {
    ASSERT_NO_FATAL_FAILURE(filetest::startLogIn(folder.path()));
    writeTable(threeRows);
    ASSERT_NE(SetFileAttributesW(table().c_str(), FILE_ATTRIBUTE_READONLY), 0);

    const nivlet::SaveResult result = nivlet::saveRunReporting(run(50, 1, 2.0, "NEW"));
    const DWORD attributes = GetFileAttributesW(table().c_str());
    // Writable again, so that the folder can be removed.
    SetFileAttributesW(table().c_str(), FILE_ATTRIBUTE_NORMAL);

    EXPECT_EQ(result.place, 0);
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(result.failure, "the table is read-only");
    EXPECT_EQ(readTable(), threeRows);
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u) << "the player's attribute is kept";
    EXPECT_TRUE(temporaryFiles(folder.path()).empty());
    vq::LogManager::getInstance().shutDown();
    const std::string log = filetest::readLogIn(folder.path());
    EXPECT_EQ(occurrences(log, "high scores not saved: " + table().string() +
                                   " is read-only; the table there is kept"),
              1)
        << log;
}

// Another game shows the table while this one saves: it holds the file open for reading, the
// way every game opens it, so the replace goes ahead and that game keeps reading the old table.
TEST_F(HighScoresTest, SavesWhileAnotherGameHoldsTheTableOpenLoseNoRun) {
    writeTable(threeRows);
    files::OpenFile reader;
    std::string reason;
    ASSERT_EQ(files::openForReading(table().string(), reader, reason), files::ReadOpen::Opened);

    EXPECT_TRUE(nivlet::saveRunReporting(run(6, 0, 1.0, "NEW")).saved);
    // The next save replaces the table that the first one put in place, with the reader still
    // holding the one before.
    files::OpenFile second;
    ASSERT_EQ(files::openForReading(table().string(), second, reason), files::ReadOpen::Opened);
    EXPECT_TRUE(nivlet::saveRunReporting(run(8, 0, 1.0, "TWO")).saved);

    EXPECT_EQ(readTable(), asSaved("name,seeds,levels,time\nAAA,9,2,30.00\nTWO,8,0,1.00\n"
                                   "BBB,7,1,20.00\nNEW,6,0,1.00\nCCC,5,0,10.00\n"));
    EXPECT_EQ(rest(reader), threeRows);
    EXPECT_EQ(rest(second), asSaved("name,seeds,levels,time\nAAA,9,2,30.00\nBBB,7,1,20.00\n"
                                    "NEW,6,0,1.00\nCCC,5,0,10.00\n"));
    EXPECT_TRUE(temporaryFiles(folder.path()).empty());
}

// A program other than the game (an editor, say) keeps the table open without letting it be
// replaced: the save fails and says why, and the table stays whole and valid as it was.
TEST_F(HighScoresTest, TableHeldOpenWithoutSharingIsKeptAndTheFailureLogged) {
    ASSERT_NO_FATAL_FAILURE(filetest::startLogIn(folder.path()));
    writeTable(threeRows);
    nivlet::SaveResult result;
    {
        OtherHandle editor(table(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           OPEN_EXISTING);
        result = nivlet::saveRunReporting(run(6, 0, 1.0, "NEW"));
    }

    EXPECT_EQ(result.place, 2);
    EXPECT_FALSE(result.saved);
    // Which of these Windows gives depends on its version and the file system.
    EXPECT_TRUE(result.failure == systemMessage(ERROR_SHARING_VIOLATION) ||
                result.failure == systemMessage(ERROR_UNABLE_TO_REMOVE_REPLACED) ||
                result.failure == systemMessage(ERROR_ACCESS_DENIED))
        << result.failure;
    EXPECT_EQ(readTable(), threeRows);
    EXPECT_TRUE(temporaryFiles(folder.path()).empty());
    vq::LogManager::getInstance().shutDown();
    const std::string log = filetest::readLogIn(folder.path());
    EXPECT_EQ(occurrences(log, "high scores could not be saved to " + table().string() + ": " +
                                   result.failure),
              1)
        << log;

    // Closed, the table takes the next run.
    EXPECT_TRUE(nivlet::saveRunReporting(run(6, 0, 1.0, "NEW")).saved);
}

} // namespace

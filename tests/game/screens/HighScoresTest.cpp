#include "game/screens/HighScores.hpp"

#include "engine/core/LogManager.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/display/detail/DisplayManagerAccess.hpp"
#include "game/FileTestSupport.hpp"
#include "game/screens/detail/HighScoresAccess.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using nivlet::HighScoreEntry;
namespace fs = std::filesystem;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

HighScoreEntry run(int32_t seeds, int32_t levels, double time, const std::string& name = "---") {
    HighScoreEntry entry;
    entry.seeds = seeds;
    entry.levels = levels;
    entry.time = time;
    entry.name = name;
    return entry;
}

void expectSameEntries(const std::vector<HighScoreEntry>& actual,
                       const std::vector<HighScoreEntry>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(actual[i].name, expected[i].name);
        EXPECT_EQ(actual[i].seeds, expected[i].seeds);
        EXPECT_EQ(actual[i].levels, expected[i].levels);
        EXPECT_DOUBLE_EQ(actual[i].time, expected[i].time);
    }
}

// Test names from the cases' descriptions.
template <typename Case> std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = info.param.what;
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    }
    return name;
}

// Ten runs of 100, 90, ..., 10 seeds, one level and 5 seconds each.
std::string fullTableFile() {
    std::string text = "name,seeds,levels,time\n";
    for (int i = 0; i < 10; ++i) {
        text += 'R';
        text += std::to_string(10 + i);
        text += ',';
        text += std::to_string(100 - 10 * i);
        text += ",1,5.00\n";
    }
    return text;
}

// Every test works on a table file of its own in a temporary folder.
class HighScoresTest : public ::testing::Test {
protected:
    void SetUp() override { nivlet::setHighScoreFile(table().string()); }
    void TearDown() override {
        nivlet::setHighScoreFile(nivlet::highScoreFileName);
        vq::LogManager::getInstance().shutDown();
    }

    fs::path table() const { return folder / "highscores.csv"; }
    void writeTable(const std::string& text) const { filetest::writeFile(table(), text); }
    std::string readTable() const { return filetest::readFile(table()); }

    filetest::TempFolder folder;
};

// ---- one row ------------------------------------------------------------------------------

struct RowCase {
    const char* line;
    bool parses;
    HighScoreEntry expected; // only looked at when parses
};

void PrintTo(const RowCase& c, std::ostream* out) {
    *out << '"' << c.line << '"';
}

class ParseRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(ParseRowTest, ReadsOnlyWholeValidRows) {
    const RowCase& c = GetParam();
    const HighScoreEntry untouched = run(-5, -6, -7.0, "ZZZ");
    HighScoreEntry entry = untouched;
    EXPECT_EQ(nivlet::parseHighScoreRow(c.line, entry), c.parses);
    expectSameEntries({entry}, {c.parses ? c.expected : untouched});
}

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
        EXPECT_EQ(nivlet::applyNameRule(c.name), c.kept) << '"' << c.name << '"';
    }
}

// ---- loading ------------------------------------------------------------------------------

struct LoadCase {
    const char* what;
    const char* file;
    std::vector<HighScoreEntry> expected;
};

void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.what;
}

class LoadTest : public HighScoresTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTest, KeepsGoodRowsInFileOrder) {
    writeTable(GetParam().file);
    expectSameEntries(nivlet::loadHighScores(), GetParam().expected);
}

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
    int32_t place;
};

void PrintTo(const RankCase& c, std::ostream* out) {
    *out << c.what;
}

class RankTest : public HighScoresTest, public ::testing::WithParamInterface<RankCase> {};

TEST_P(RankTest, FindsThePlaceOfTheFirstBeatenRow) {
    if (GetParam().file) {
        writeTable(*GetParam().file);
    }
    EXPECT_EQ(nivlet::rankRun(GetParam().run), GetParam().place);
}

const std::string oneRow = "name,seeds,levels,time\nABC,5,2,10.00\n";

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
    EXPECT_EQ(nivlet::saveRun(run(5, 1, 12.346, "MID")), 0);
    EXPECT_EQ(nivlet::saveRun(run(9, 0, 3.0, "TOP")), 0);
    // Equal to the stored 12.35: goes below it.
    EXPECT_EQ(nivlet::saveRun(run(5, 1, 12.35, "TIE")), 2);
    // Compared at full precision, 12.349 beats the stored 12.35 although it is saved as 12.35.
    EXPECT_EQ(nivlet::saveRun(run(5, 1, 12.349, "FST")), 1);
    EXPECT_EQ(nivlet::saveRun(run(1, 0, 0.004, "abc")), 4);
    EXPECT_EQ(readTable(), "name,seeds,levels,time\n"
                           "TOP,9,0,3.00\n"
                           "FST,5,1,12.35\n"
                           "MID,5,1,12.35\n"
                           "TIE,5,1,12.35\n"
                           "---,1,0,0.00\n");
    // No temporary file is left beside the table; the lock file stays for the next save.
    std::vector<std::string> names;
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
        fs::remove(table());
        ASSERT_EQ(nivlet::saveRun(run(1, 2, 3.0, c.name)), 0);
        EXPECT_EQ(readTable(), std::string("name,seeds,levels,time\n") + c.saved + ",1,2,3.00\n")
            << c.name;
    }
}

TEST_F(HighScoresTest, SavingRewritesAnOlderFileInTheCurrentForm) {
    writeTable("seeds,levels,time\r\n9,2,30.00\r\n8,1,20.00\n");
    EXPECT_EQ(nivlet::saveRun(run(8, 1, 25.0, "NEW")), 2);
    EXPECT_EQ(readTable(), "name,seeds,levels,time\n---,9,2,30.00\n---,8,1,20.00\n"
                           "NEW,8,1,25.00\n");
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
        EXPECT_GE(table[i - 1].seeds, table[i].seeds);
    }
}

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
    EXPECT_FALSE(fs::exists(table()));

    writeTable(fullTableFile());
    EXPECT_EQ(nivlet::saveRun(run(10, 1, 5.0, "TIE")), -1);
    EXPECT_EQ(readTable(), fullTableFile());
}

int occurrences(const std::string& text, const std::string& piece) {
    int found = 0;
    for (size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + piece.size())) {
        ++found;
    }
    return found;
}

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

// The temporary files of saves ("highscores.csv.tmp.XXXXXX") in folder.
std::vector<std::string> temporaryFiles(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp.") != std::string::npos) {
            names.push_back(name);
        }
    }
    return names;
}

struct BlockedCase {
    const char* what;
    // Arranges the folder so the save fails; returns the table path to use.
    std::function<fs::path(const fs::path& folder)> block;
    int32_t place;
    // What the player is told.
    const char* failure;
    // The start of the log line that says why nothing was saved; the table's path follows it.
    const char* logged = "high scores could not be saved to ";
    // Saves as an unprivileged user, for whom permissions count.
    bool unprivileged = false;
};

void PrintTo(const BlockedCase& c, std::ostream* out) {
    *out << c.what;
}

class BlockedSaveTest : public HighScoresTest, public ::testing::WithParamInterface<BlockedCase> {};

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
    EXPECT_EQ(c.unprivileged ? asUnprivilegedUser(save) : save(), 1)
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

const std::string twoRows = "name,seeds,levels,time\nOLD,7,1,3.25\n---,3,0,1.50\n";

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

INSTANTIATE_TEST_SUITE_P(
    Failures, BlockedSaveTest,
    ::testing::Values(
        // The lock file is there from earlier saves, but no temporary file can be created.
        BlockedCase{"read_only_folder",
                    [](const fs::path& folder) { return readOnlyFolder(folder, true); }, 0,
                    "Permission denied", "high scores could not be saved to ", true},
        // Nor can the lock file.
        BlockedCase{"read_only_folder_without_lock_file",
                    [](const fs::path& folder) { return readOnlyFolder(folder, false); }, 0,
                    "Permission denied", "high scores could not be saved to ", true},
        // The folder of the table does not exist.
        BlockedCase{"missing_folder",
                    [](const fs::path& folder) { return folder / "gone" / "highscores.csv"; }, 0,
                    "No such file or directory"},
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
                    0, "its lock file is not a regular file"},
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

const std::string threeRows = "name,seeds,levels,time\nAAA,9,2,30.00\nBBB,7,1,20.00\n"
                              "CCC,5,0,10.00\n";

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
    const std::vector<nivlet::HighScoreText> texts =
        withoutBlockingOn<std::vector<nivlet::HighScoreText>>(
            table(), [] { return nivlet::highScoreTableTexts(8, -1); });
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].text, "no high scores yet");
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

TEST_F(HighScoresTest, RowLongerThanTheLineLimitIsABadRow) {
    const size_t limit = static_cast<size_t>(nivlet::maxHighScoreLineLength);
    const std::string row = "ABC,5,1,2.00";
    // White space after the time is allowed, so both rows are good rows but for their length.
    const std::string atLimit = row + std::string(limit - row.size(), ' ');
    const std::string overLimit = row + std::string(limit + 1 - row.size(), ' ');
    writeTable("name,seeds,levels,time\n" + overLimit + "\nDEF,4,1,2.00\n" + atLimit + "\n");
    expectSameEntries(nivlet::loadHighScores(), {run(4, 1, 2.0, "DEF"), run(5, 1, 2.0, "ABC")});
}

TEST_F(HighScoresTest, ViewRereadsTheFileOnlyWhenItChanged) {
    using namespace std::chrono_literals;
    // The names of the drawn rows, after the header.
    const auto rowNames = [] {
        const std::vector<nivlet::HighScoreText> texts = nivlet::highScoreTableTexts(8, -1);
        std::string names;
        for (size_t i = 1; i < texts.size(); ++i) {
            names += texts[i].text.substr(8, 3) + " ";
        }
        return names;
    };
    // Same size, same file, same modification time: the view keeps what it read.
    writeTable("ABC,5,1,2.00\n");
    const fs::file_time_type old = fs::file_time_type::clock::now() - 1h;
    fs::last_write_time(table(), old);
    EXPECT_EQ(rowNames(), "ABC ");
    writeTable("XYZ,5,1,2.00\n");
    fs::last_write_time(table(), old);
    EXPECT_EQ(rowNames(), "ABC ");
    EXPECT_EQ(nivlet::loadHighScores().at(0).name, "XYZ") << "loading always reads the file";
    fs::last_write_time(table(), old + 1s);
    EXPECT_EQ(rowNames(), "XYZ ");

    // A file written moments ago may change again within the same tick of the file clock, so
    // it is read every time.
    writeTable("ABC,5,1,2.00\n");
    const fs::file_time_type recent = fs::last_write_time(table());
    EXPECT_EQ(rowNames(), "ABC ");
    writeTable("XYZ,5,1,2.00\n");
    fs::last_write_time(table(), recent);
    EXPECT_EQ(rowNames(), "XYZ ");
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

struct LeftoverCase {
    const char* what;
    const char* name;
    std::function<void(const fs::path& path)> make;
    std::chrono::minutes age;
    bool removed;
};

void PrintTo(const LeftoverCase& c, std::ostream* out) {
    *out << c.what;
}

class LeftoverTest : public HighScoresTest, public ::testing::WithParamInterface<LeftoverCase> {};

// What killed saves leave beside the table never stops a save; it is cleared once it can no
// longer belong to a save in progress, and nothing it points to is touched.
TEST_P(LeftoverTest, NeverBlocksASaveAndIsClearedWhenStale) {
    const LeftoverCase& c = GetParam();
    writeTable(threeRows);
    filetest::writeFile(folder / "other.txt", "keep");
    const fs::path leftover = folder / c.name;
    c.make(leftover);
    const auto then = std::chrono::system_clock::now() - c.age;
    const timespec times[2] = {{std::chrono::system_clock::to_time_t(then), 0},
                               {std::chrono::system_clock::to_time_t(then), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, leftover.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);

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
        LeftoverCase{"old_name_symlink", "highscores.csv.tmp",
                     [](const fs::path& p) { fs::create_symlink("other.txt", p); }, minutes(0),
                     true},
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
        LeftoverCase{"stale_symlink", "highscores.csv.tmp.Ab3xY9",
                     [](const fs::path& p) { fs::create_symlink("other.txt", p); }, minutes(10),
                     true},
        LeftoverCase{"fresh_file", "highscores.csv.tmp.Ab3xY9",
                     [](const fs::path& p) { filetest::writeFile(p, "half a tab"); }, minutes(1),
                     false},
        // Names that only look alike are not the game's.
        LeftoverCase{"other_name", "highscores.csv.tmp.Ab3xY9z",
                     [](const fs::path& p) { filetest::writeFile(p, "mine"); }, minutes(10),
                     false}),
    caseName<LeftoverCase>);

// Holds the table's lock the way another game's save would, through an open file of its own.
class HeldLock {
public:
    explicit HeldLock(const fs::path& lockFile)
        : descriptor(::open(lockFile.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644)) {
        EXPECT_EQ(::flock(descriptor, LOCK_EX | LOCK_NB), 0);
    }
    ~HeldLock() { ::close(descriptor); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    int descriptor;
};

TEST_F(HighScoresTest, SaveWaitsOnlySoLongForAnotherSaveAndThenLeavesTheTable) {
    ASSERT_NO_FATAL_FAILURE(filetest::startLogIn(folder.path()));
    writeTable(threeRows);
    const std::chrono::milliseconds usual = nivlet::HighScoresAccess::lockWait();
    nivlet::HighScoresAccess::setLockWait(std::chrono::milliseconds(200));
    nivlet::SaveResult result;
    {
        HeldLock other(folder / "highscores.csv.lock");
        result = nivlet::saveRunReporting(run(6, 0, 1.0, "NEW"));
    }
    nivlet::HighScoresAccess::setLockWait(usual);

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

TEST_F(HighScoresTest, EmptyFolderInTheLockFilesPlaceIsReplacedByTheLockFile) {
    writeTable(threeRows);
    fs::create_directory(folder / "highscores.csv.lock");
    EXPECT_TRUE(nivlet::saveRunReporting(run(6, 0, 1.0, "NEW")).saved);
    EXPECT_TRUE(fs::is_regular_file(folder / "highscores.csv.lock"));
}

TEST_F(HighScoresTest, RunIsRankedAgainstTheTableAsItIsWhenSaved) {
    writeTable(threeRows);
    const HighScoreEntry mine = run(6, 0, 1.0, "NEW");
    ASSERT_EQ(nivlet::rankRun(mine), 2);
    // Another game saves two better runs after this one was first ranked.
    ASSERT_EQ(nivlet::saveRun(run(8, 0, 1.0, "XXX")), 1);
    ASSERT_EQ(nivlet::saveRun(run(6, 1, 1.0, "YYY")), 3);

    const nivlet::SaveResult result = nivlet::saveRunReporting(mine);

    EXPECT_TRUE(result.saved);
    EXPECT_EQ(result.place, 4);
    EXPECT_EQ(nivlet::loadHighScores().at(4).name, "NEW");
}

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

// ---- drawing ------------------------------------------------------------------------------

const char* const header = "rank   name   seeds   levels       time";

TEST_F(HighScoresTest, EmptyTableShowsHeaderAndNotice) {
    const std::vector<nivlet::HighScoreText> texts = nivlet::highScoreTableTexts(8, -1);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, header);
    EXPECT_EQ(texts[0].position, vq::Vector(38, 8));
    EXPECT_EQ(texts[0].justification, vq::Justification::Left);
    EXPECT_EQ(texts[0].color, vq::White);
    EXPECT_EQ(texts[1].text, "no high scores yet");
    EXPECT_EQ(texts[1].position, vq::Vector(57, 10));
    EXPECT_EQ(texts[1].justification, vq::Justification::Center);
    EXPECT_EQ(texts[1].color, vq::White);
}

TEST_F(HighScoresTest, RowsStandUnderTheHeaderAndOnlyTheHighlightIsYellow) {
    writeTable("name,seeds,levels,time\nABC,12,3,45.67\n7,1,12.50\n909,0,0,0.04\n");
    const char* const rows[] = {
        "  1.    ABC      12        3      45.7s",
        "  2.    ---       7        1      12.5s",
        "  3.    909       0        0       0.0s",
    };
    const struct {
        int32_t highlight;
        int32_t yellowRow; // -1: none
    } cases[] = {{1, 1}, {0, 0}, {2, 2}, {-1, -1}, {3, -1}, {99, -1}, {-7, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("highlight " + std::to_string(c.highlight));
        const std::vector<nivlet::HighScoreText> texts =
            nivlet::highScoreTableTexts(13, c.highlight);
        ASSERT_EQ(texts.size(), 4u);
        EXPECT_EQ(texts[0].text, header);
        EXPECT_EQ(texts[0].position, vq::Vector(38, 13));
        for (int32_t i = 0; i < 3; ++i) {
            const nivlet::HighScoreText& row = texts[static_cast<size_t>(i) + 1];
            EXPECT_EQ(row.text, rows[i]);
            EXPECT_EQ(row.text.size(), std::string(header).size());
            EXPECT_EQ(row.position, vq::Vector(38, static_cast<float>(14 + i)));
            EXPECT_EQ(row.justification, vq::Justification::Left);
            EXPECT_EQ(row.color, i == c.yellowRow ? vq::Yellow : vq::White);
        }
    }
}

// The display composes 12 vertices for a printed character and 6 for a blank cell.
size_t verticesFor(const std::vector<nivlet::HighScoreText>& texts) {
    size_t count = 0;
    for (const nivlet::HighScoreText& text : texts) {
        for (const char c : text.text) {
            count += c == ' ' ? 6 : 12;
        }
    }
    return count;
}

class HighScoreDrawingTest : public HighScoresTest {
protected:
    void SetUp() override {
        HighScoresTest::SetUp();
        ASSERT_EQ(display().startUp(), 0) << "needs an X display and vq-font.ttf";
    }
    void TearDown() override {
        display().shutDown();
        HighScoresTest::TearDown();
    }
    static vq::DisplayManager& display() { return vq::DisplayManager::getInstance(); }
};

TEST_F(HighScoreDrawingTest, DrawsEveryTextInsideTheWindow) {
    const struct {
        const char* file; // nullptr: no file
        int32_t topRow;
        bool visible;
    } cases[] = {
        {nullptr, 8, true},
        {"ABC,12,3,45.67\n7,1,12.50\n", 13, true},
        {"ABC,12,3,45.67\n", 500, false},
        {"ABC,12,3,45.67\n", -40, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("top row " + std::to_string(c.topRow));
        fs::remove(table());
        if (c.file != nullptr) {
            writeTable(c.file);
        }
        const size_t before = vq::DisplayManagerAccess::vertexCount(display());
        nivlet::drawHighScoreTable(c.topRow, 0);
        const size_t drawn = vq::DisplayManagerAccess::vertexCount(display()) - before;
        EXPECT_EQ(drawn, c.visible ? verticesFor(nivlet::highScoreTableTexts(c.topRow, 0)) : 0u);
    }
}

} // namespace

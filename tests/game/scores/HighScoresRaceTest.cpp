// Two games saving into one table at the same time, with the saves held at chosen points so the
// orders that lose a table can be forced instead of waited for.
#include "game/scores/HighScoreStore.hpp"
#include "game/scores/detail/HighScoresAccess.hpp"

#include "engine/core/LogManager.hpp"
#include "game/FileTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using nivlet::HighScoreEntry;
using nivlet::SaveStage;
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

char stageLetter(SaveStage stage) {
    switch (stage) {
    case SaveStage::WaitingForLock:
        return 'w';
    case SaveStage::TempCreated:
        return 't';
    case SaveStage::BeforeRename:
        return 'r';
    }
    return '?';
}

// A child process that saves one run. It tells each stage of its save on a pipe, and at the
// stage it is to be held at it waits for the test's word before going on.
class Saver {
public:
    Saver(const HighScoreEntry& saved, std::optional<SaveStage> holdAt) {
        int up[2];
        int down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0) {
            ADD_FAILURE() << "no pipes";
            return;
        }
        child = ::fork();
        if (child == 0) {
            ::close(up[0]);
            ::close(down[1]);
            const int tell = up[1];
            const int hear = down[0];
            nivlet::HighScoresAccess::setStageHook([=](SaveStage stage) {
                const char letter = stageLetter(stage);
                if (::write(tell, &letter, 1) != 1) {
                    ::_exit(3);
                }
                char word = 0;
                if (holdAt == stage && ::read(hear, &word, 1) != 1) {
                    ::_exit(4); // the test is gone
                }
            });
            // Every run these tests save takes a place in the table.
            ::_exit(nivlet::saveRun(saved) >= 0 ? 0 : 5);
        }
        ::close(up[1]);
        ::close(down[0]);
        fromChild = up[0];
        toChild = down[1];
    }
    ~Saver() {
        if (child > 0) {
            kill();
        }
        ::close(fromChild);
        ::close(toChild);
    }
    Saver(const Saver&) = delete;
    Saver& operator=(const Saver&) = delete;

    // The next stage the save reached: 'w', 't' or 'r'; 'e' when the save ended, '-' when it
    // said nothing for ten seconds.
    char nextStage() const {
        pollfd ready{fromChild, POLLIN, 0};
        if (::poll(&ready, 1, 10000) != 1) {
            ADD_FAILURE() << "the save hangs";
            return '-';
        }
        char letter = 0;
        return ::read(fromChild, &letter, 1) == 1 ? letter : 'e';
    }
    // Reads stages until one of wanted (or the end) comes; returns it.
    char until(const std::string& wanted) const {
        char stage = 0;
        do {
            stage = nextStage();
        } while (wanted.find(stage) == std::string::npos && stage != 'e' && stage != '-');
        return stage;
    }
    void release() const {
        const char word = 'g';
        EXPECT_EQ(::write(toChild, &word, 1), 1);
    }
    // The child's exit code; -1 when it did not end normally.
    int finish() {
        int status = 0;
        const pid_t ended = ::waitpid(child, &status, 0);
        child = -1;
        return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void kill() {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        child = -1;
    }

private:
    pid_t child = -1;
    int fromChild = -1;
    int toChild = -1;
};

class HighScoresRaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        nivlet::setHighScoreFile(table().string());
        filetest::writeFile(table(), tableText(fullTable()));
    }
    void TearDown() override {
        nivlet::setHighScoreFile(nivlet::highScoreFileName);
        nivlet::HighScoresAccess::setStageHook({});
    }
    fs::path table() const { return folder / "highscores.csv"; }

    filetest::TempFolder folder;
};

// The first save is held after writing its new table, just before putting it in place; the
// second save is started meanwhile and killed once it has created its own temporary file.
TEST_F(HighScoresRaceTest, SaveKilledWhileAnotherIsFinishingLeavesTheOtherRun) {
    const HighScoreEntry first = run(55, "AAA");
    Saver a(first, SaveStage::BeforeRename);
    ASSERT_EQ(a.until("r"), 'r');
    Saver b(run(75, "BBB"), SaveStage::TempCreated);
    // Either it gets as far as its temporary file, or it waits for the first to finish.
    const char reached = b.until("wt");
    ASSERT_TRUE(reached == 'w' || reached == 't') << reached;
    a.release();
    EXPECT_EQ(a.finish(), 0);
    if (reached == 'w') {
        ASSERT_EQ(b.until("t"), 't');
    }
    b.kill();

    EXPECT_EQ(filetest::readFile(table()), tableText(bestTen(fullTable(), {first})));
}

// The second save runs from start to end while the first is held before its rename: both runs
// rank, so both must be in the table.
TEST_F(HighScoresRaceTest, SaveLandingWhileAnotherIsFinishingKeepsBothRuns) {
    const HighScoreEntry first = run(55, "AAA");
    const HighScoreEntry second = run(75, "BBB");
    Saver a(first, SaveStage::BeforeRename);
    ASSERT_EQ(a.until("r"), 'r');
    Saver b(second, std::nullopt);
    const char reached = b.until("w");
    a.release();
    EXPECT_EQ(a.finish(), 0);
    if (reached == 'w') {
        EXPECT_EQ(b.until(""), 'e');
    }
    EXPECT_EQ(b.finish(), 0);

    EXPECT_EQ(filetest::readFile(table()), tableText(bestTen(fullTable(), {first, second})));
}

} // namespace

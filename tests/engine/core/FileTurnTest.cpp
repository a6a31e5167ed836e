// A turn at a file on the desktop, where every copy of the game shares the file itself: taking,
// holding and ending a turn, and refreshing, must leave the file exactly as its holder does.
// The browser's side is checked in two real tabs by tests/web/twoTabsSave.mjs.
#include "engine/core/FileTurn.hpp"

#include "support/TestPlatform.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class FileTurnTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = testsupport::makeTempFolder("velquon-turn-");
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // The file's bytes, or none when it is not there.
    static std::optional<std::string> contents(const fs::path& path) {
        if (!fs::exists(path)) {
            return std::nullopt;
        }
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void leave(const fs::path& path, const std::optional<std::string>& text) {
        if (!text) {
            fs::remove(path);
            return;
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << *text;
    }

    fs::path folder;
};

// What the file holds before the turn and what the turn's holder leaves (none: no file).
struct TurnCase {
    const char* what;
    std::optional<std::string> before;
    std::optional<std::string> left;
};

void PrintTo(const TurnCase& c, std::ostream* out) {
    *out << c.what;
}

class FileTurnCases : public FileTurnTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(FileTurnCases, LeavesTheFileAsItsHolderDoes) {
    const fs::path path = folder / "shared.csv";
    leave(path, GetParam().before);
    {
        const vq::FileTurn turn(path.string(), 5000ms);
        EXPECT_TRUE(turn.isTaken());
        EXPECT_EQ(contents(path), GetParam().before) << "taking the turn changed the file";
        leave(path, GetParam().left);
    }
    EXPECT_EQ(contents(path), GetParam().left) << "ending the turn changed the file";
    vq::FileTurn::refresh(path.string());
    EXPECT_EQ(contents(path), GetParam().left) << "refreshing changed the file";
    // Nothing of the turn's own stays beside the file.
    size_t names = 0;
    for ([[maybe_unused]] const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        ++names;
    }
    EXPECT_EQ(names, GetParam().left ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Holders, FileTurnCases,
                         ::testing::Values(TurnCase{"kept", "a,1\n", "a,1\n"},
                                           TurnCase{"rewritten", "a,1\n", "b,2\r\nc,3\r\n"},
                                           TurnCase{"emptied", "a,1\n", ""},
                                           TurnCase{"removed", "a,1\n", std::nullopt},
                                           TurnCase{"created", std::nullopt, "d,4\n"},
                                           TurnCase{"never made", std::nullopt, std::nullopt}),
                         [](const ::testing::TestParamInfo<TurnCase>& info) {
                             std::string name = info.param.what;
                             for (char& c : name) {
                                 c = c == ' ' ? '_' : c;
                             }
                             return name;
                         });

// On the desktop no other tab can hold a file, so no wait is too short and turns at different
// files do not hold each other up.
TEST_F(FileTurnTest, IsTakenAtOnceEvenWithoutWaiting) {
    const vq::FileTurn first((folder / "one").string(), 0ms);
    const vq::FileTurn second((folder / "two").string(), 0ms);
    EXPECT_TRUE(first.isTaken());
    EXPECT_TRUE(second.isTaken());
}

// The working folder is where a relative name is looked for, as for any file the game opens.
TEST_F(FileTurnTest, RelativeNameLeavesTheWorkingFoldersFileAlone) {
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    leave(folder / "table.csv", "x,9\n");
    {
        const vq::FileTurn turn("table.csv", 10ms);
        EXPECT_TRUE(turn.isTaken());
    }
    vq::FileTurn::refresh("table.csv");
    fs::current_path(previous);
    EXPECT_EQ(contents(folder / "table.csv"), "x,9\n");
}

} // namespace

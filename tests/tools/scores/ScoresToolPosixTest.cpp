// The table tool where a FIFO stands in the table's place or in its lock file's, which only POSIX
// systems have.
#include "tools/scores/ScoresTool.hpp"

#include "ScoresToolFixture.hpp"
#include "game/FileTestSupport.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using scorestoolstest::CheckCase;
using scorestoolstest::CheckTest;
using scorestoolstest::header;
using scorestoolstest::Outcome;
using scorestoolstest::ScoresToolTest;

// Adds one case to the parameterised test in ScoresToolTest.cpp, which puts the table's path in
// place of TABLE. The result of mkfifo is not checked here: if it failed there would be no table,
// and the different first line would fail the case.
INSTANTIATE_TEST_SUITE_P(
    PosixTables, CheckTest,
    ::testing::Values(CheckCase{"a_fifo", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }, 1,
                                "TABLE was not read: it is not a regular file"}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.what; });

TEST_F(ScoresToolTest, AddThatCannotSaveSaysWhyAndFails) {
    writeTable(header + "ABC,9,2,30.00\n");
    // The lock file's name is the table's name with .lock added. The FIFO must exist before the
    // add runs.
    ASSERT_EQ(::mkfifo((folder / "highscores.csv.lock").c_str(), 0644), 0);
    const Outcome added = run({"add", "NEW", "10", "0", "1"});
    EXPECT_EQ(added.code, 1);
    EXPECT_EQ(added.out, "");
    // The rank is still worked out: 10 seeds beat the 9 in the table.
    EXPECT_EQ(added.err, "nivlet-scores: the run could not be saved: its lock file is not a "
                         "regular file (it would have been rank 1)\n");
}

} // namespace

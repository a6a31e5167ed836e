// Pruning beside symbolic links, which Windows makes only with special rights.
#include "game/scores/KeptRuns.hpp"

#include "game/FileTestSupport.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The table passed to pruneRuns is empty, so no record is protected by a row and age alone
// decides. Six regular records stand beside two links whose names are older than theirs.
TEST(KeptRunsPosixTest, PruningNeverFollowsNorRemovesALink) {
    filetest::TempFolder folder;
    const fs::path runs = folder / "runs";
    const fs::path outside = folder / "outside";
    fs::create_directories(outside);
    fs::create_directory(runs);
    filetest::writeFile(outside / "precious.vqrec", "not the game's\n");
    filetest::writeFile(outside / "kept.txt", "");
    // Old names, so they would be the first to go if they were records.
    fs::create_symlink(outside / "precious.vqrec", runs / "run-19990101-000000.vqrec");
    fs::create_directory_symlink(outside, runs / "run-19990101-000001.vqrec");
    for (int i = 0; i < 6; ++i) {
        filetest::writeFile(runs / ("run-2024010" + std::to_string(i) + "-000000.vqrec"), "r\n");
    }

    const nivlet::PruneReport report = nivlet::pruneRuns(runs.string(), {});

    // Five of the six regular files stay, so just the oldest, day 0, goes. Had the links counted
    // as records, they would have been first in line for deletion.
    EXPECT_EQ(report.removed, std::vector<std::string>{"run-20240100-000000.vqrec"});
    EXPECT_TRUE(fs::is_symlink(runs / "run-19990101-000000.vqrec"));
    EXPECT_TRUE(fs::is_symlink(runs / "run-19990101-000001.vqrec"));
    EXPECT_EQ(filetest::readFile(outside / "precious.vqrec"), "not the game's\n");
}

// Reading and adding must both refuse the link: the read gives no runs and sets problem, and the
// add returns a message instead of an empty string.
TEST(KeptRunsPosixTest, AnIndexThatIsALinkIsNotReadNorReplaced) {
    filetest::TempFolder folder;
    filetest::writeFile(folder / "elsewhere.txt", "run-20240101-000000.vqrec 1 9 2 30.00 ABC\n");
    fs::create_symlink(folder / "elsewhere.txt", folder / "kept.txt");
    std::string problem;
    EXPECT_TRUE(nivlet::readKeptRuns(folder.path().string(), problem).empty());
    EXPECT_NE(problem, "");
    EXPECT_NE(nivlet::addKeptRun(folder.path().string(),
                                 {"run-20240102-000000.vqrec", 1, {1, 1, 1.0, "ABC"}}),
              "");
    // Putting a new file in the link's place would end the link, and writing through it would
    // change elsewhere.txt, so both are checked.
    EXPECT_TRUE(fs::is_symlink(folder / "kept.txt"));
    EXPECT_EQ(filetest::readFile(folder / "elsewhere.txt"),
              "run-20240101-000000.vqrec 1 9 2 30.00 ABC\n");
}

} // namespace

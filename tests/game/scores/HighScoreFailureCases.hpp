#pragma once

// The parameterised failure tests of the table's save, whose cases come from more than one
// source: those every platform has in HighScoreStoreFailuresTest.cpp, the rest beside them in
// HighScoreStoreFailuresPosixTest.cpp and HighScoreStoreFailuresWinTest.cpp.
#include "HighScoreTestSupport.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace scorestest {

// ---- saving when the file cannot be written -----------------------------------------------

struct BlockedCase {
    const char* what;
    // Arranges the folder so the save fails; returns the table path to use.
    std::function<std::filesystem::path(const std::filesystem::path& folder)> block;
    int32_t place;
    // What the player is told.
    std::string failure;
    // The start of the log line that says why nothing was saved; the table's path follows it.
    const char* logged = "high scores could not be saved to ";
    // Runs the save (and returns its result) as a user for whom permissions count; the save
    // runs here when there is none.
    int (*runAs)(const std::function<int()>& save) = nullptr;
};

inline void PrintTo(const BlockedCase& c, std::ostream* out) {
    *out << c.what;
}

class BlockedSaveTest : public HighScoresTest, public ::testing::WithParamInterface<BlockedCase> {};

inline const std::string twoRows = "name,seeds,levels,time\nOLD,7,1,3.25\n---,3,0,1.50\n";

// ---- what killed saves leave beside the table ---------------------------------------------

struct LeftoverCase {
    const char* what;
    const char* name;
    std::function<void(const std::filesystem::path& path)> make;
    std::chrono::minutes age;
    bool removed;
};

inline void PrintTo(const LeftoverCase& c, std::ostream* out) {
    *out << c.what;
}

class LeftoverTest : public HighScoresTest, public ::testing::WithParamInterface<LeftoverCase> {};

} // namespace scorestest

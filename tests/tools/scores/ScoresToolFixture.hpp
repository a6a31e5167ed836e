#pragma once

// What the table tool's tests share: the tool run on a table of the test's own, and the check
// command's cases, which come from ScoresToolTest.cpp and, for a FIFO, ScoresToolPosixTest.cpp.
#include "tools/scores/ScoresTool.hpp"

#include "game/FileTestSupport.hpp"
#include "game/scores/HighScoreStore.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace scorestoolstest {

namespace fs = std::filesystem;

inline const std::string header = "name,seeds,levels,time\n";

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

class ScoresToolTest : public ::testing::Test {
protected:
    void SetUp() override { nivlet::setHighScoreFile(table().string()); }
    void TearDown() override { nivlet::setHighScoreFile(nivlet::highScoreFileName); }

    fs::path table() const { return folder / "highscores.csv"; }
    void writeTable(const std::string& text) const { filetest::writeFile(table(), text); }
    static Outcome run(const std::vector<std::string>& arguments) {
        std::ostringstream out;
        std::ostringstream err;
        const int code = nivlet::runScoresTool(arguments, out, err);
        return {code, out.str(), err.str()};
    }

    filetest::TempFolder folder;
};

struct CheckCase {
    const char* what;
    std::function<void(const fs::path& table)> make;
    int code;
    const char* firstLine; // of the output
};

inline void PrintTo(const CheckCase& c, std::ostream* out) {
    *out << c.what;
}

// The test itself is in ScoresToolTest.cpp.
class CheckTest : public ScoresToolTest, public ::testing::WithParamInterface<CheckCase> {};

inline void write(const fs::path& path, const std::string& text) {
    filetest::writeFile(path, text);
}

} // namespace scorestoolstest

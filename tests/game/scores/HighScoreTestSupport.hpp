#pragma once

// What the table's tests share: runs, comparisons, case names, and a fixture that gives every
// test a table file of its own.
#include "engine/core/LogManager.hpp"
#include "game/FileTestSupport.hpp"
#include "game/scores/HighScoreStore.hpp"
#include "game/scores/detail/TableFiles.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace scorestest {

using nivlet::HighScoreEntry;

inline HighScoreEntry run(int32_t seeds, int32_t levels, double time,
                          const std::string& name = "---") {
    HighScoreEntry entry;
    entry.seeds = seeds;
    entry.levels = levels;
    entry.time = time;
    entry.name = name;
    return entry;
}

inline void expectSameEntries(const std::vector<HighScoreEntry>& actual,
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
inline std::string fullTableFile() {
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

inline const std::string threeRows = "name,seeds,levels,time\nAAA,9,2,30.00\nBBB,7,1,20.00\n"
                                     "CCC,5,0,10.00\n";

// text as the store writes it: every "\n" the platform's line end.
inline std::string asSaved(const std::string& text) {
    std::string saved;
    for (const char c : text) {
        if (c == '\n') {
            saved += nivlet::detail::tableLineEnd();
        } else {
            saved += c;
        }
    }
    return saved;
}

// The temporary files of saves ("highscores.csv.tmp.XXXXXX") in folder.
inline std::vector<std::string> temporaryFiles(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp.") != std::string::npos) {
            names.push_back(name);
        }
    }
    return names;
}

inline int occurrences(const std::string& text, const std::string& piece) {
    int found = 0;
    for (size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + piece.size())) {
        ++found;
    }
    return found;
}

// Every test works on a table file of its own in a temporary folder.
class HighScoresTest : public ::testing::Test {
protected:
    void SetUp() override { nivlet::setHighScoreFile(table().string()); }
    void TearDown() override {
        nivlet::setHighScoreFile(nivlet::highScoreFileName);
        vq::LogManager::getInstance().shutDown();
    }

    std::filesystem::path table() const { return folder / "highscores.csv"; }
    void writeTable(const std::string& text) const { filetest::writeFile(table(), text); }
    std::string readTable() const { return filetest::readFile(table()); }

    filetest::TempFolder folder;
};

} // namespace scorestest

#pragma once

// What the death screen's tests share: the fixture, the picture the screen should draw, and the
// test of a run that ranks but cannot be saved, whose causes come from more than one source
// (GameOverTest.cpp for those every platform has, GameOverPosixTest.cpp for the rest).
#include "ComposedCells.hpp"

#include "game/FileTestSupport.hpp"
#include "game/screens/GameOver.hpp"
#include "game/screens/HighScores.hpp"
#include "support/EngineFixture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace gameovertest {

class GameOverTest : public vqtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        std::remove(nivlet::highScoreFile().c_str());
    }
    void TearDown() override {
        EngineFixture::TearDown();
        std::remove(nivlet::highScoreFile().c_str());
    }
    // Lets the input delay run out.
    void waitOutDelay() { frames(GameOver::inputDelayFrames - 1); }
    void type(std::initializer_list<vq::Key> keys) {
        for (vq::Key key : keys) {
            press(key);
        }
    }
};

// ---- drawing ------------------------------------------------------------------------------

inline screentest::ScreenText centred(float row, const std::string& text,
                                      int32_t color = vq::White) {
    return {57, row, text, vq::Justification::Center, color};
}

struct DeathPicture {
    std::string rankLine;
    int32_t rankColor;
    std::optional<std::string> initialsLine;
    int32_t highlight;
    std::string prompt;
    std::vector<std::string> failureLines = {}; // from row 24 down
};

// The totals are those of GameOver(12, 3, 1, 20.04).
inline std::vector<screentest::ScreenText> deathTexts(const DeathPicture& picture) {
    std::vector<screentest::ScreenText> texts;
    for (int row = 2; row <= 27; ++row) {
        texts.push_back({31, static_cast<float>(row), std::string(52, ' '), vq::Justification::Left,
                         vq::White});
    }
    texts.push_back(centred(3, "you died!", vq::Red));
    texts.push_back(centred(5, "moves: 12"));
    texts.push_back(centred(6, "seeds collected: 3"));
    texts.push_back(centred(7, "maps completed: 1"));
    texts.push_back(centred(8, "time: 20.0s"));
    texts.push_back(centred(10, picture.rankLine, picture.rankColor));
    if (picture.initialsLine) {
        texts.push_back(centred(11, *picture.initialsLine, vq::Yellow));
    }
    texts.push_back(centred(12, "high scores", vq::Yellow));
    // The table's own texts are checked with the high-score module; here its place and highlight.
    for (const nivlet::HighScoreText& text : nivlet::highScoreTableTexts(13, picture.highlight)) {
        texts.push_back(
            {text.position.x, text.position.y, text.text, text.justification, text.color});
    }
    for (size_t i = 0; i < picture.failureLines.size(); ++i) {
        texts.push_back(centred(24 + static_cast<float>(i), picture.failureLines[i]));
    }
    texts.push_back(centred(26, picture.prompt));
    return texts;
}

// ---- a run that ranks but cannot be saved -------------------------------------------------

struct FailedSaveCase {
    const char* what;
    // Makes saving into folder fail.
    void (*block)(const std::filesystem::path& folder);
    const char* failure;
    std::vector<std::string> lines;
    // Makes the files opened while what it returns lives be opened as a player for whom
    // permissions count; none: as the tests run.
    std::shared_ptr<void> (*asPlayer)() = nullptr;
};

inline void PrintTo(const FailedSaveCase& c, std::ostream* out) {
    *out << c.what;
}

class FailedSaveTest : public GameOverTest, public ::testing::WithParamInterface<FailedSaveCase> {};

} // namespace gameovertest

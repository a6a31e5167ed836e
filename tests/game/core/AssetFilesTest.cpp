/*
 * Loads the game's real sprite, sound and music files through the resource manager and checks that
 * they suit the game. Each test first opens a log in a temporary folder of its own and then starts
 * the resource manager. The sprite test also reads that log back, because the loader's final word
 * on a file stands there. File names are relative, so the tests must run in the folder that holds
 * Resources.
 */
#include "engine/core/LogManager.hpp"
#include "engine/display/Color.hpp"
#include "engine/resources/ResourceManager.hpp"
#include "game/FileTestSupport.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The game's own asset files, as the build put them into the run folder (the working folder).
class AssetFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT inside a helper leaves only the helper. This wrapper makes it end SetUp
        // too, so no test goes on without its log.
        ASSERT_NO_FATAL_FAILURE(filetest::startLogIn(logFolder.path()));
        ASSERT_EQ(resources().startUp(), 0);
    }
    void TearDown() override {
        resources().shutDown();
        // The log closes here, before the fixture's members are destroyed, so its file is no
        // longer open when logFolder removes the folder.
        vq::LogManager::getInstance().shutDown();
    }
    static vq::ResourceManager& resources() { return vq::ResourceManager::getInstance(); }

    // The loader's entry for one sprite: from its "loading:" line up to the next entry.
    std::string loadEntry(const std::string& label) const {
        // The file can be read while the log is still open because startLogIn has each entry
        // flushed.
        const std::string log = filetest::readLogIn(logFolder.path());
        const size_t start = log.find("loading: " + label + " from: ");
        if (start == std::string::npos) {
            return "";
        }
        size_t end = log.find("\n<log number:", start);
        // The nearer of the two markers ends the entry. A marker not found gives npos, the largest
        // size_t, so min picks the other one; if both are missing, the entry runs to the end of
        // the log.
        end = std::min(end, log.find("\n---current time", start));
        std::string entry = log.substr(start, end == std::string::npos ? end : end - start);
        // Trailing line breaks go, so that a caller can test how the entry ends.
        while (!entry.empty() && (entry.back() == '\n' || entry.back() == '\r')) {
            entry.pop_back();
        }
        return entry;
    }

    filetest::TempFolder logFolder;
};

TEST_F(AssetFilesTest, SpritesAreOneTileAndLoadWithoutErrors) {
    const struct {
        const char* label;
        const char* file;
        int32_t minFrames;
        int32_t maxFrames;
    } cases[] = {
        {"hero", "Resources/Sprites/player.sprite", 4, 4},
        {"tree", "Resources/Sprites/tree.sprite", 1, 8},
        {"seed", "Resources/Sprites/seed.sprite", 1, 8},
        {"exit", "Resources/Sprites/exit.sprite", 1, 8},
        {"enemy", "Resources/Sprites/enemy.sprite", 1, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(resources().loadSprite(c.file, c.label), 0);
        const vq::Sprite* sprite = resources().getSprite(c.label);
        // Stops the test before the null pointer would be used; the checks after it can fail one
        // by one and still let the rest run.
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->width, 2);
        EXPECT_EQ(sprite->height, 1);
        EXPECT_GE(sprite->frameCount, c.minFrames);
        EXPECT_LE(sprite->frameCount, c.maxFrames);
        EXPECT_EQ(sprite->frameCount, sprite->maxFrameCount);
        // A recognised colour other than the black background.
        EXPECT_GT(sprite->color, vq::Black);
        EXPECT_LT(sprite->color, vq::Custom);
        const std::string entry = loadEntry(c.label);
        EXPECT_TRUE(entry.ends_with("successful!")) << entry;
    }
}

TEST_F(AssetFilesTest, OwlFramesFaceUpRightDownLeft) {
    ASSERT_EQ(resources().loadSprite("Resources/Sprites/player.sprite", "hero"), 0);
    const vq::Sprite* hero = resources().getSprite("hero");
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->frames.size(), 4u);
    // The controls guide shows the owl as "^ > v <": each frame is drawn with its own arrow
    // and with none of the other three.
    const std::string arrows = "^>v<";
    // The index is the facing itself: frame 0 must hold '^', 1 '>', 2 'v' and 3 '<'. Swapping two
    // frames in the file would therefore fail here even though the sprite still loads.
    for (size_t facing = 0; facing < 4; ++facing) {
        const std::string text = hero->frames[facing].getText();
        SCOPED_TRACE("facing " + std::to_string(facing) + ": " + text);
        EXPECT_NE(text.find(arrows[facing]), std::string::npos);
        for (size_t other = 0; other < 4; ++other) {
            if (other != facing) {
                EXPECT_EQ(text.find(arrows[other]), std::string::npos);
            }
        }
    }
}

TEST_F(AssetFilesTest, SoundsAndMusicAreReadable) {
    const struct {
        const char* label;
        const char* file;
    } sounds[] = {
        {"move", "Resources/Sounds/move.wav"},
        {"getseed", "Resources/Sounds/getseed.wav"},
        {"nextlevel", "Resources/Sounds/nextlevel.wav"},
        {"death", "Resources/Sounds/death.wav"},
    };
    // Uses EXPECT, so one unreadable file does not hide the others.
    for (const auto& s : sounds) {
        EXPECT_EQ(resources().loadSound(s.file, s.label), 0) << s.file;
    }
    EXPECT_EQ(resources().loadMusic("Resources/Sounds/outside.wav", "outside"), 0);
}

} // namespace

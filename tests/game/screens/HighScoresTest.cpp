/*
 * Tests the high-score table in two stages: first the list of texts highScoreTableTexts builds
 * from a table file, then what drawHighScoreTable adds to the display. The base fixture points the
 * game at a file in its own folder, so a test just writes CSV text there and asks for the texts.
 * The drawing fixture starts the display on top of that and counts vertices, with the text list as
 * the measure of what should have been drawn.
 */
#include "game/screens/HighScores.hpp"

#include "engine/core/LogManager.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/display/detail/DisplayManagerAccess.hpp"
#include "game/FileTestSupport.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every test works on a table file of its own in a temporary folder.
class HighScoresTest : public ::testing::Test {
protected:
    void SetUp() override { nivlet::setHighScoreFile(table().string()); }
    void TearDown() override {
        // The file name is global state that outlives the fixture. Without this, later tests in
        // the same program would go on using this fixture's path.
        nivlet::setHighScoreFile(nivlet::highScoreFileName);
        vq::LogManager::getInstance().shutDown();
    }

    fs::path table() const { return folder / "highscores.csv"; }
    void writeTable(const std::string& text) const { filetest::writeFile(table(), text); }

    filetest::TempFolder folder;
};

// ---- drawing ------------------------------------------------------------------------------

const char* const header = "rank   name   seeds   levels       time";

TEST_F(HighScoresTest, EmptyTableShowsHeaderAndNotice) {
    // No file has been written, and a missing table counts as an empty one. The top row 8 holds
    // the header and the notice follows two rows down, at 10; the highlight -1 stands for none.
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
    // The header line gives no row. Three fields mean a score without a name, shown as ---, while
    // 909 is a name because four fields stand in its line. Times are rounded to one decimal: 45.67
    // becomes 45.7 and 0.04 becomes 0.0.
    writeTable("name,seeds,levels,time\nABC,12,3,45.67\n7,1,12.50\n909,0,0,0.04\n");
    const char* const rows[] = {
        "  1.    ABC      12        3      45.7s",
        "  2.    ---       7        1      12.5s",
        "  3.    909       0        0       0.0s",
    };
    // The highlight counts from 0 but the printed rank from 1, so highlight 1 colours the row of
    // rank 2. Values outside 0 to 2 colour no row, including 3, just past the end.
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
            // Rows and header share the left edge at column 38, so equal lengths keep the
            // right-hand column lined up.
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
        // A fatal failure here keeps the test body from running, so nothing is drawn on a display
        // that did not start.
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
        // Without this, a case with no file would find the table of the case before it.
        fs::remove(table());
        if (c.file != nullptr) {
            writeTable(c.file);
        }
        // The display is not swapped between cases, so the test takes the growth of the count
        // rather than its total.
        const size_t before = vq::detail::DisplayManagerAccess::vertexCount(display());
        nivlet::drawHighScoreTable(c.topRow, 0);
        const size_t drawn = vq::detail::DisplayManagerAccess::vertexCount(display()) - before;
        EXPECT_EQ(drawn, c.visible ? verticesFor(nivlet::highScoreTableTexts(c.topRow, 0)) : 0u);
    }
}

} // namespace

/*
 * Drives the death screen with key presses and frame steps, then checks its initials, its rank,
 * the score file and the cells it draws. Typing tests first let the input delay run out, since
 * earlier keys are dropped. Drawing tests step a frame, draw the world, read the cells back and
 * compare them with those composed from the expected texts. The tests share one score file path:
 * the fixture removes the file before and after each test, and a test that points the path
 * elsewhere has to put the default back. Screens are made with plain new and belong to the world
 * afterwards.
 */
#include "game/screens/GameOver.hpp"

#include "ComposedCells.hpp"
#include "GameOverFixture.hpp"

#include "game/FileTestSupport.hpp"
#include "game/objects/Seed.hpp"
#include "game/objects/Tree.hpp"
#include "game/screens/HighScores.hpp"
#include "game/screens/TitleScreen.hpp"
#include "game/screens/detail/GameOverAccess.hpp"
#include "support/EngineFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using gameovertest::DeathPicture;
using gameovertest::deathTexts;
using gameovertest::FailedSaveCase;
using gameovertest::FailedSaveTest;
using gameovertest::GameOverTest;
using vq::Key;

// A file that can't be opened gives "", so comparing with "" checks that nothing was saved,
// whether the file is missing or empty. The stream is in text mode, so the "\n" in the expected
// texts also matches the line ends Windows writes.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(GameOverTest, KeysAreIgnoredUntilTheThirtiethStep) {
    auto* screen = new GameOver(12, 3, 1, 20.0);
    ASSERT_TRUE(screen->isAskingInitials());
    // Each press must also count as a step of the delay: inputDelayFrames - 1 of them are dropped,
    // and the very next one is taken.
    for (int i = 0; i < GameOver::inputDelayFrames - 1; ++i) {
        press(Key::A);
    }
    EXPECT_EQ(screen->getInitials(), "");
    press(Key::A);
    EXPECT_EQ(screen->getInitials(), "A");
}

// Follows one run through the whole prompt. The backspace takes the B away, so A, B, Backspace, C
// leaves "AC", and Enter with only two characters must neither close the prompt nor create the
// file.
TEST_F(GameOverTest, EmptyTableRanksFirstAndSavesOnlyAfterThreeInitialsAndEnter) {
    auto* screen = new GameOver(40, 5, 2, 61.237);
    EXPECT_EQ(screen->getRank(), 0);
    waitOutDelay();
    type({Key::A, Key::B, Key::Backspace, Key::C});
    EXPECT_EQ(screen->getInitials(), "AC");
    press(Key::Enter);
    EXPECT_TRUE(screen->isAskingInitials());
    EXPECT_EQ(readFile(nivlet::highScoreFile()), "");

    type({Key::Space, Key::Escape, Key::Left}); // neither type nor leave the prompt
    type({Key::Num7, Key::Numpad1});            // the fourth character is swallowed
    EXPECT_EQ(screen->getInitials(), "AC7");
    press(Key::Enter);
    EXPECT_FALSE(screen->isAskingInitials());
    EXPECT_EQ(screen->getRank(), 0);
    // The time is rounded to two decimals, 61.237 to 61.24, and the 40 moves are not part of the
    // row.
    EXPECT_EQ(readFile(nivlet::highScoreFile()), "name,seeds,levels,time\nAC7,5,2,61.24\n");
}

TEST_F(GameOverTest, DigitOnlyInitialsFromBothNumberRowsAreSavedAsTyped) {
    auto* screen = new GameOver(1, 1, 0, 2.0);
    waitOutDelay();
    type({Key::Num0, Key::Numpad9, Key::Num5, Key::Enter});
    EXPECT_FALSE(screen->isAskingInitials());
    // The name is text and keeps its leading zero; handled as a number it would come back as 95.
    EXPECT_EQ(nivlet::loadHighScores().at(0).name, "095");
}

TEST_F(GameOverTest, RunOutsideTheTopTenAsksNothingAndReturnsToTitle) {
    {
        std::ofstream file(nivlet::highScoreFile());
        file << "name,seeds,levels,time\n";
        // Ten rows fill the table, each with 50 seeds against the run's 1, so the run finds no
        // place and its rank is -1.
        for (int i = 0; i < 10; ++i) {
            file << "AAA,50,5,10.00\n";
        }
    }
    // These two stand for what is left of the game; leaving the death screen has to clear them
    // away as well.
    new nivlet::Tree();
    new nivlet::Seed();
    auto* screen = new GameOver(3, 1, 0, 5.0);
    EXPECT_EQ(screen->getRank(), -1);
    EXPECT_FALSE(screen->isAskingInitials());
    waitOutDelay();
    press(Key::Z);
    // The key press alone does not remove the screen: it is still counted here, and the next frame
    // replaces it with the title.
    EXPECT_EQ(count(gameOverType), 1);
    frame();
    EXPECT_EQ(count(gameOverType), 0);
    EXPECT_EQ(count(titleScreenType), 1);
    EXPECT_EQ(count("Tree"), 0);
    EXPECT_EQ(count("Seed"), 0);
}

// The table is empty, so a valid run would rank first. A rank of -1 therefore shows that the
// totals themselves were refused.
TEST_F(GameOverTest, RefusedTotalsRecordNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Totals {
        int32_t seeds;
        int32_t maps;
        double time;
    };
    // Each entry breaks one rule only: negative seeds, negative maps, then a time that is
    // negative, not a number or infinite.
    for (const Totals& t : {Totals{-1, 0, 1.0}, Totals{1, -1, 1.0}, Totals{1, 0, -1.0},
                            Totals{1, 0, nan}, Totals{1, 0, inf}}) {
        auto* screen = new GameOver(1, t.seeds, t.maps, t.time);
        EXPECT_EQ(screen->getRank(), -1);
        EXPECT_FALSE(screen->isAskingInitials());
    }
    // No screen was removed in the loop, so all five are waiting when the keys come, and none of
    // them may write the file.
    waitOutDelay();
    type({Key::A, Key::B, Key::C, Key::Enter});
    EXPECT_EQ(readFile(nivlet::highScoreFile()), "");
}

TEST_F(GameOverTest, SavedRunReturnsToATitleOnTheNextKey) {
    new GameOver(4, 2, 0, 3.0);
    waitOutDelay();
    // This Enter saves the run and the one after it is the "any key" that leaves, so a single
    // Enter must not do both.
    type({Key::X, Key::Y, Key::Z, Key::Enter});
    press(Key::Enter);
    frame();
    EXPECT_EQ(count(gameOverType), 0);
    auto titles = vq::WorldManager::getInstance().objectsByType(titleScreenType);
    ASSERT_EQ(titles.count(), 1);
    // The cast holds because the list was asked for by the title screen's type.
    EXPECT_EQ(static_cast<TitleScreen*>(titles.at(0))->getSelectedOption(),
              TitleScreen::optionPlay);
    EXPECT_EQ(nivlet::loadHighScores().at(0).name, "XYZ");
}

// ---- drawing ------------------------------------------------------------------------------

// The cells of one row of a composed frame.
screentest::Cells rowOf(const screentest::Cells& cells, int row) {
    // Keeps the blank cells too, so that a wrong background in the row is still reported as a
    // difference.
    screentest::Cells only;
    for (const auto& [cell, look] : cells) {
        if (cell.second == row) {
            only.emplace(cell, look);
        }
    }
    return only;
}

TEST_F(GameOverTest, TimeShownAgreesWithTheSavedRow) {
    // Printed with one decimal this reads 181.5, but the table stores 181.45, which reads back
    // just below it and shows as 181.4.
    const double runTime = 181.4500001;
    auto* screen = new GameOver(12, 3, 1, runTime);
    waitOutDelay();
    type({Key::A, Key::B, Key::C, Key::Enter});
    ASSERT_EQ(screen->getRank(), 0);
    EXPECT_EQ(readFile(nivlet::highScoreFile()), "name,seeds,levels,time\nABC,3,1,181.45\n");
    // Compared exactly, since the value went through no arithmetic: a run time that had been
    // rounded to 181.45 would fail here.
    EXPECT_EQ(screen->getRunTime(), runTime) << "only what is shown is rounded";
    const std::vector<nivlet::HighScoreText> table = nivlet::highScoreTableTexts(13, 0);
    ASSERT_EQ(table.size(), 2u);
    // The space in front makes the match start at a whole number, so a time such as 1181.4s would
    // not pass.
    EXPECT_TRUE(table[1].text.ends_with(" 181.4s")) << table[1].text;

    frame();
    vq::WorldManager::getInstance().draw();
    // Has to be read before cellsOf is called, which swaps the buffers and composes a frame of its
    // own.
    const screentest::Cells drawn = rowOf(screentest::composedCells(), 8);
    // The 52 spaces from column 31 are the panel's background in this row. The time is drawn after
    // them because a later character replaces an earlier one in the same cell.
    const screentest::Cells expected = rowOf(
        screentest::cellsOf({{31, 8, std::string(52, ' '), vq::Justification::Left, vq::White},
                             {57, 8, "time: 181.4s", vq::Justification::Center, vq::White}}),
        8);
    EXPECT_EQ(screentest::differences(drawn, expected), "");
}

// Goes through four states: no initials yet, two typed, saved, and a run that did not rank. The
// first three are the same screen, so their order matters.
TEST_F(GameOverTest, DrawsThePanelInEachState) {
    const auto expectDrawn = [this](const DeathPicture& picture) {
        frame(); // leaves an empty frame to compose
        vq::WorldManager::getInstance().draw();
        const screentest::Cells drawn = screentest::composedCells();
        EXPECT_EQ(screentest::differences(drawn, screentest::cellsOf(deathTexts(picture))), "");
    };
    const std::string asking = "type, backspace to fix, enter to save";
    const std::string ready = "press any key to return to the title screen";

    // The run ranks second, so while initials are asked for the row at its place is LOW's.
    std::ofstream(nivlet::highScoreFile()) << "name,seeds,levels,time\nABC,9,2,30.00\n"
                                              "LOW,1,0,5.00\n";
    auto* screen = new GameOver(12, 3, 1, 20.04);
    // With 3 seeds the run falls between 9 and 1, at index 1, which the screen counts from one and
    // shows as #2. The -1 means that no row is highlighted.
    expectDrawn({"new high score! #2", vq::Yellow, "your initials: _ _ _", -1, asking});
    waitOutDelay();
    type({Key::A, Key::B});
    expectDrawn({"new high score! #2", vq::Yellow, "your initials: A B _", -1, asking});
    type({Key::C, Key::Enter});
    ASSERT_EQ(screen->getRank(), 1);
    // The run now has a row of its own, so the highlight is its index, 1, and the initials line is
    // gone.
    expectDrawn({"new high score! #2", vq::Yellow, std::nullopt, 1, ready});

    // The first screen has to go, or both panels would be drawn on top of each other. It is only
    // marked here; the frame that expectDrawn steps comes before the next drawing.
    vq::WorldManager::getInstance().markForDelete(screen);
    std::ofstream table(nivlet::highScoreFile());
    table << "name,seeds,levels,time\n";
    for (int i = 0; i < 10; ++i) {
        table << "TOP,50,5,10.00\n";
    }
    // Closing writes out what the stream still buffers, so that the next screen finds all ten rows
    // when it ranks its run.
    table.close();
    new GameOver(12, 3, 1, 20.04);
    expectDrawn({"next time...", vq::White, std::nullopt, -1, ready});
}

// A run that ranks but cannot be saved keeps its rank line, highlights no row of the table and
// says why under it.
TEST_P(FailedSaveTest, DeathScreenSaysTheRunWasNotSaved) {
    const FailedSaveCase& c = GetParam();
    filetest::TempFolder folder;
    const std::filesystem::path table = folder / "highscores.csv";
    const std::string rows = "name,seeds,levels,time\nABC,9,2,30.00\nLOW,1,0,5.00\n";
    filetest::writeFile(table, rows);
    // The table and its path are set up first, because afterwards the case may take away the right
    // to write in the folder.
    nivlet::setHighScoreFile(table.string());
    // Open to the unprivileged user, as a player's own folder is.
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    // Comes after the mode above, which would otherwise undo the one a case sets, such as 0555 for
    // the read-only folder.
    c.block(folder.path());

    auto* screen = new GameOver(12, 3, 1, 20.04);
    waitOutDelay();
    {
        // The block keeps the player alive for the key presses alone, as the Enter among them does
        // the saving. The checks and the cleaning up run as the tests' own user again. Without
        // asPlayer the pointer is null and nothing changes.
        const std::shared_ptr<void> player = c.asPlayer != nullptr ? c.asPlayer() : nullptr;
        type({Key::A, Key::B, Key::C, Key::Enter});
    }
    EXPECT_FALSE(screen->isAskingInitials());
    // The rank is the place the run would have had and outlives the failed save, while the file
    // must still hold exactly the rows it started with.
    EXPECT_EQ(screen->getRank(), 1);
    EXPECT_EQ(screen->getSaveFailure(), c.failure);
    EXPECT_EQ(filetest::readFile(table), rows);

    frame();
    vq::WorldManager::getInstance().draw();
    const DeathPicture expected{"new high score! #2",
                                vq::Yellow,
                                std::nullopt,
                                -1,
                                "press any key to return to the title screen",
                                c.lines};
    const screentest::Cells drawn = screentest::composedCells();
    EXPECT_EQ(screentest::differences(drawn, screentest::cellsOf(deathTexts(expected))), "");
    // Gives the folder its rights back so that it can be emptied and removed. The checks above are
    // all EXPECTs, so this part is reached even when one of them fails.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
    // A read-only table would keep the folder from being removed on Windows.
    std::filesystem::permissions(table, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    // Done before TearDown, which removes whatever file the path names at that moment.
    nivlet::setHighScoreFile(nivlet::highScoreFileName);
}

// The causes only POSIX systems have are in GameOverPosixTest.cpp.
INSTANTIATE_TEST_SUITE_P(
    Causes, FailedSaveTest,
    ::testing::Values(
        // The table alone is read-only: its folder lets the lock be made. A reason too long for
        // one line of the panel gets a line of its own.
        FailedSaveCase{"read_only_table",
                       [](const std::filesystem::path& folder) {
                           // No asPlayer is given, so the save runs as whoever runs the tests. It
                           // must be refused even for root, whom the mode alone would not stop.
                           std::filesystem::permissions(folder, std::filesystem::perms(0777));
                           std::filesystem::permissions(folder / "highscores.csv",
                                                        std::filesystem::perms(0444));
                       },
                       "the table is read-only",
                       {"your run could not be saved:", "the table is read-only"}}),
    [](const ::testing::TestParamInfo<FailedSaveCase>& info) { return info.param.what; });

// A line holds 46 columns, and "your run could not be saved: " takes 29 of them. A reason of 17
// characters therefore just fits behind it, and one of 18 moves to the second line. A reason wider
// than a whole line, like the one with 49 characters, starts on the first line and runs on into
// the second.
TEST(GameOverFailureLinesTest, OneOrTwoLinesNoneWiderThanTheTextColumnsOfThePanel) {
    const std::string longWord(70, 'x');
    const struct {
        std::string reason;
        std::vector<std::string> lines;
    } cases[] = {
        {"Permission denied", {"your run could not be saved: Permission denied"}},
        // One column more than the text may take.
        {"Permission denied!", {"your run could not be saved:", "Permission denied!"}},
        {"the table is read-only", {"your run could not be saved:", "the table is read-only"}},
        {"Invalid or incomplete multibyte or wide character",
         {"your run could not be saved: Invalid or", "incomplete multibyte or wide character"}},
        {"  spaced\tout\nreason  ", {"your run could not be saved: spaced out reason"}},
        {"the disk that holds the table was taken away while the table was being written to it",
         {"your run could not be saved: the disk that",
          "holds the table was taken away while the..."}},
        {longWord, {"your run could not be saved:", std::string(43, 'x') + "..."}},
        {"", {"your run could not be saved:"}},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines = GameOver::saveFailureLines(c.reason);
        EXPECT_EQ(lines, c.lines) << c.reason;
        // Checked apart from the texts, so that an expected line typed too long above would fail
        // as well.
        for (const std::string& line : lines) {
            EXPECT_LE(line.size(), GameOver::failureWidth) << line;
        }
    }
}

// However long the reason, the screen's texts stay in the panel, and the failure's keep three
// columns clear on each side of it.
TEST_F(GameOverTest, LongFailureStaysInsideThePanel) {
    // The empty table gives this run rank 0, hence "#1" in the picture below.
    auto* screen = new GameOver(12, 3, 1, 20.04);
    const std::string reason = std::string(3, ' ') + "a reason that goes on " +
                               std::string(40, 'z') +
                               " and on and on, far beyond what two lines of the panel can hold";
    // Puts the failure straight into the screen, so that a reason of any length can be tried
    // without a save that really fails that way.
    GameOverAccess::failSave(*screen, reason);
    const std::vector<std::string> lines = GameOver::saveFailureLines(reason);
    ASSERT_EQ(lines.size(), 2u);
    // The first line ends after "a reason that" with 42 columns, as "goes" would make it 47. The
    // second is full: 8 columns of "goes on ", 35 of the 40 z's and 3 dots make 46. The three
    // leading spaces are dropped.
    EXPECT_EQ(lines[1], "goes on " + std::string(35, 'z') + "...");
    frame();
    vq::WorldManager::getInstance().draw();
    const screentest::Cells drawn = screentest::composedCells();
    const DeathPicture expected{"new high score! #1",
                                vq::Yellow,
                                std::nullopt,
                                -1,
                                "press any key to return to the title screen",
                                lines};
    EXPECT_EQ(screentest::differences(drawn, screentest::cellsOf(deathTexts(expected))), "");
    // A row without glyphs reads as 0 through operator[], so the counts at the end fail for it
    // instead of passing unnoticed.
    std::map<int, int> glyphsOnRow;
    for (const auto& [cell, look] : drawn) {
        const auto [column, row] = cell;
        // The panel is 52 columns wide from column 31, so its last one is 82.
        EXPECT_TRUE(column >= 31 && column <= 82 && row >= 2 && row <= 27)
            << "a cell outside the panel at " << column << ", " << row;
        if (!look.blank && (row == 24 || row == 25)) {
            ++glyphsOnRow[row];
            // Three columns in from each side, 31 + 3 and 82 - 3, which leaves exactly the 46
            // columns of the longest line.
            EXPECT_TRUE(column >= 34 && column <= 79)
                << "the failure reaches column " << column << " of row " << row;
        }
    }
    // Shows that both lines were really drawn; without glyphs on these rows the column check above
    // would never have run. Apart from spaces, the lines have 34 and 44 characters.
    EXPECT_GE(glyphsOnRow[24], 30);
    EXPECT_GE(glyphsOnRow[25], 30);
}

} // namespace

/*
 * Checks the log that a generation run keeps for itself and how it passes its content to the
 * engine's log file. Errors and debug text are collected in memory and reach the file only through
 * flushErrors and writeDebugMap1, so the engine log must be running for those calls. Tests that
 * read the file stop the engine log first and then search the text.
 */
#include "game/mapgen/GenerationLog.hpp"

#include "engine/core/LogManager.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Returns the whole file as one string, or an empty string if it cannot be opened.
std::string readEngineLog() {
    std::ifstream in(vq::LogManager::fileName);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class GenerationLogTest : public ::testing::Test {
protected:
    // The engine log is shared by the whole process. Stopping it before each test gives a known
    // state, and one test below depends on it being stopped.
    void SetUp() override { vq::LogManager::getInstance().shutDown(); }
    void TearDown() override { vq::LogManager::getInstance().shutDown(); }
};

TEST_F(GenerationLogTest, FlushWritesEachErrorVerbatimAndEmptiesTheList) {
    ASSERT_EQ(vq::LogManager::getInstance().startUp(false), 0);
    nivlet::GenerationLog log;
    // Format directives in an error must reach the file as they stand, never be interpreted.
    log.addError("first %s %d %n error");
    log.addError("second error");
    ASSERT_EQ(log.errors(), (std::vector<std::string>{"first %s %d %n error", "second error"}));

    EXPECT_EQ(log.flushErrors(), 0);
    EXPECT_TRUE(log.errors().empty());
    vq::LogManager::getInstance().shutDown();

    const std::string text = readEngineLog();
    // The line break in the search text shows that the entry ends right after the message.
    // Whatever stands before the "> " is left open.
    const size_t first = text.find("> first %s %d %n error\n");
    const size_t second = text.find("> second error\n");
    EXPECT_NE(first, std::string::npos) << text;
    EXPECT_NE(second, std::string::npos) << text;
    EXPECT_LT(first, second);
}

// SetUp has stopped the engine log and nothing starts it again. The messages are dropped, not kept
// for a later flush.
TEST_F(GenerationLogTest, FlushFailsWhileTheEngineLogIsStoppedButStillEmptiesTheList) {
    nivlet::GenerationLog log;
    log.addError("lost");
    EXPECT_EQ(log.flushErrors(), -1);
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(GenerationLogTest, DebugMap1IsOneEntryAndClearedAfterWriting) {
    ASSERT_EQ(vq::LogManager::getInstance().startUp(false), 0);
    nivlet::GenerationLog log(true);
    EXPECT_TRUE(log.isDebug());
    log.setDebugText("####\n");
    log.appendDebugText("..@@\n");
    EXPECT_EQ(log.debugText(), "####\n..@@\n");
    EXPECT_EQ(log.writeDebugMap1(), 0);
    EXPECT_EQ(log.debugText(), "");
    // Read before the log is stopped. The map has two lines but must count as a single entry.
    EXPECT_EQ(vq::LogManager::getInstance().getEntryCount(), 1u);
    vq::LogManager::getInstance().shutDown();
    EXPECT_NE(readEngineLog().find("> debug map 1:\n####\n..@@\n"), std::string::npos);
}

struct ComposeCase {
    const char* name;
    // Cells in the order they are recorded, with one endDebugRow call after each inner list.
    std::vector<std::vector<std::string>> rows;
    int32_t result;
    std::string text;
};

// Parameters print as their case name in failure messages.
void PrintTo(const ComposeCase& c, std::ostream* out) {
    *out << c.name;
}

class ComposeDebugMap2Test : public ::testing::TestWithParam<ComposeCase> {};

TEST_P(ComposeDebugMap2Test, OneLinePerCellPosition) {
    const ComposeCase& c = GetParam();
    nivlet::GenerationLog log(true);
    for (const auto& row : c.rows) {
        for (const auto& cell : row) {
            log.addDebugCell(cell);
        }
        log.endDebugRow();
    }
    EXPECT_EQ(log.composeDebugMap2(), c.result);
    EXPECT_EQ(log.debugMap2Text(), c.text);
}

// Two rows of three cells become three lines of two: the first cells "##" and "EE" form the line
// "##EE". In the ragged case the second row has no cell for the second line, so composing fails
// and leaves the text empty.
INSTANTIATE_TEST_SUITE_P(
    Rows, ComposeDebugMap2Test,
    ::testing::Values(
        ComposeCase{"nothing_recorded", {}, 0, ""},
        // Row 0 holds the top tiles; each line of the text reads one column top to bottom.
        ComposeCase{
            "transposes", {{"##", "..", "@@"}, {"EE", "/\\", "##"}}, 0, "##EE\n../\\\n@@##\n"},
        ComposeCase{"ragged_rows", {{"##", ".."}, {"##"}}, -1, ""}),
    [](const ::testing::TestParamInfo<ComposeCase>& info) { return std::string(info.param.name); });

TEST_F(GenerationLogTest, ADisabledLogIgnoresEverything) {
    ASSERT_EQ(vq::LogManager::getInstance().startUp(false), 0);
    nivlet::GenerationLog log(true);
    log.addError("before");
    log.setDebugText("text");
    // Disabling also discards what was recorded before, and it turns debug mode off although the
    // log was created with it.
    log.disable();

    EXPECT_TRUE(log.isDisabled());
    EXPECT_FALSE(log.isDebug());
    EXPECT_TRUE(log.errors().empty());
    EXPECT_EQ(log.debugText(), "");
    log.addError("after");
    log.addDebugCell("##");
    log.endDebugRow();
    // Calls on a disabled log report success, so callers need no special case for it.
    EXPECT_EQ(log.composeDebugMap2(), 0);
    EXPECT_EQ(log.debugMap2Text(), "");
    EXPECT_EQ(log.flushErrors(), 0);
    EXPECT_EQ(log.writeDebugMap1(), 0);
    EXPECT_EQ(vq::LogManager::getInstance().getEntryCount(), 0u);
}

} // namespace

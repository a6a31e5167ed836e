// The run tape in a replay: what a game does in reply to one input of a frame (a seed drawn, a
// text kept) stands between that input and the next in the record, and is taken in that order.
#include "engine/core/detail/RunTape.hpp"

#include "support/TestPlatform.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using vq::detail::RecordEntry;
using vq::detail::RunTape;

class RunTapeReplay : public ::testing::Test {
protected:
    void SetUp() override {
        folder =
            fs::temp_directory_path() /
            ("vq-runtape-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        RunTape::get().finish(0);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string write(const std::string& body) {
        const std::string name = (folder / "run.vqrec").string();
        std::ofstream(name, std::ios::binary)
            << "velquon-record 1\nengine " << vq::detail::engineVersionText() << "\ngame g 1\n"
            << body;
        return name;
    }
    fs::path folder;
};

TEST_F(RunTapeReplay, WhatAnInputLeadsToComesBetweenItAndTheNextInput) {
    RunTape& tape = RunTape::get();
    std::string error;
    ASSERT_TRUE(tape.useReplay(write("0 press A\n0 keep answer =yes\n0 seed after-a 7\n"
                                     "0 release A\n1 end 0000000000000000\n"),
                               "g", "1", 0.0, error))
        << error;
    tape.begin();
    tape.frameStarts(0);
    const auto press = tape.nextInput();
    ASSERT_TRUE(press.has_value());
    EXPECT_EQ(press->kind, RecordEntry::Kind::Press);
    // The press's handler: it reads a text and draws a seed before the release comes.
    EXPECT_EQ(tape.keep("answer", "no"), "yes");
    EXPECT_EQ(tape.seed(
                  "after-a", [] { return 1u; }, true),
              7u);
    const auto release = tape.nextInput();
    ASSERT_TRUE(release.has_value());
    EXPECT_EQ(release->kind, RecordEntry::Kind::Release);
    EXPECT_FALSE(tape.nextInput().has_value());
    // The record's last frame: the loop is to end, and the end's hash (0 here) is checked.
    EXPECT_FALSE(tape.frameEnds(0, 0));
    tape.finish(1);
    EXPECT_FALSE(tape.hasDiverged()) << tape.divergenceText();
}

TEST_F(RunTapeReplay, AnInputIsNotHandedOutBeforeWhatTheLastOneLedTo) {
    RunTape& tape = RunTape::get();
    std::string error;
    ASSERT_TRUE(
        tape.useReplay(write("0 press A\n0 keep answer =yes\n0 release A\n"), "g", "1", 0.0, error))
        << error;
    tape.begin();
    tape.frameStarts(0);
    ASSERT_TRUE(tape.nextInput().has_value());
    // The game read nothing in reply to the press: the release waits behind the kept text, and
    // the frame's end finds the record's text untaken.
    EXPECT_FALSE(tape.nextInput().has_value());
    EXPECT_FALSE(tape.frameEnds(0, 0));
    tape.finish(1);
    ASSERT_TRUE(tape.hasDiverged());
    EXPECT_EQ(tape.divergenceText().rfind("replay diverged at frame 0: the record has a text read "
                                          "from outside at frame 0 that the run never took",
                                          0),
              0U)
        << tape.divergenceText();
}

} // namespace

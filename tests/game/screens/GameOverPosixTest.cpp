// The death screen when a run that ranks cannot be saved, for causes only POSIX systems have: a
// folder that the player may not write, and a FIFO where the table's lock file goes. The test
// itself is in GameOverTest.cpp.
#include "GameOverFixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using gameovertest::FailedSaveCase;
using gameovertest::FailedSaveTest;

// While it lives, files are opened as an unprivileged user when the tests run as root, for
// whom permissions would not count.
class Unprivileged {
public:
    Unprivileged() {
        if (::geteuid() == 0) {
            const uid_t nobody = 65534;
            active = ::setegid(nobody) == 0 && ::seteuid(nobody) == 0;
            EXPECT_TRUE(active);
        }
    }
    ~Unprivileged() {
        if (active) {
            EXPECT_EQ(::seteuid(0), 0);
            EXPECT_EQ(::setegid(0), 0);
        }
    }
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

private:
    bool active = false;
};

std::shared_ptr<void> asUnprivilegedUser() {
    return std::make_shared<Unprivileged>();
}

INSTANTIATE_TEST_SUITE_P(
    PosixCauses, FailedSaveTest,
    ::testing::Values(FailedSaveCase{"read_only_folder",
                                     [](const std::filesystem::path& folder) {
                                         std::filesystem::permissions(folder,
                                                                      std::filesystem::perms(0555));
                                     },
                                     "Permission denied",
                                     {"your run could not be saved: Permission denied"},
                                     asUnprivilegedUser},
                      // A reason too long for one line of the panel gets a line of its own.
                      FailedSaveCase{
                          "lock_file_is_a_fifo",
                          [](const std::filesystem::path& folder) {
                              ::mkfifo((folder / "highscores.csv.lock").c_str(), 0644);
                          },
                          "its lock file is not a regular file",
                          {"your run could not be saved:", "its lock file is not a regular file"},
                          asUnprivilegedUser}),
    [](const ::testing::TestParamInfo<FailedSaveCase>& info) { return info.param.what; });

} // namespace

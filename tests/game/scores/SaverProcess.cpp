// The other game of the race tests on POSIX systems: a fork of the test program that saves its
// run and talks with the test through two pipes.
#include "SaverProcess.hpp"

#include "game/scores/HighScoreStore.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace scorestest {

// The parent's side of the other process. child is above 0 only while there is a process still to
// be waited for; -1 also stands for one already reaped.
struct Saver::Process {
    pid_t child = -1;
    int fromChild = -1;
    int toChild = -1;
};

Saver::Saver(const std::string& table, const nivlet::HighScoreEntry& saved,
             std::optional<nivlet::SaveStage> holdAt)
    : process(std::make_unique<Process>()) {
    int up[2];
    int down[2];
    if (::pipe(up) != 0 || ::pipe(down) != 0) {
        ADD_FAILURE() << "no pipes";
        return;
    }
    process->child = ::fork();
    // The child runs on its own copy of the program's memory, so the table path and hook set here
    // do not reach the test. It leaves through _exit and so never returns into the test runner.
    if (process->child == 0) {
        ::close(up[0]);
        ::close(down[1]);
        const int tell = up[1];
        const int hear = down[0];
        nivlet::setHighScoreFile(table);
        // The letter goes out before the hold, so the test knows the stage is reached while the
        // save stands still in read.
        nivlet::HighScoresAccess::setStageHook([=](nivlet::SaveStage stage) {
            const char letter = stageLetter(stage);
            if (::write(tell, &letter, 1) != 1) {
                ::_exit(3);
            }
            char word = 0;
            if (holdAt == stage && ::read(hear, &word, 1) != 1) {
                ::_exit(4); // the test is gone
            }
        });
        ::_exit(nivlet::saveRun(saved) >= 0 ? 0 : 5);
    }
    ::close(up[1]);
    ::close(down[0]);
    process->fromChild = up[0];
    process->toChild = down[1];
}

Saver::~Saver() {
    if (process->child > 0) {
        kill();
    }
    ::close(process->fromChild);
    ::close(process->toChild);
}

char Saver::nextStage() const {
    // The pipe's closing also wakes poll; read then returns 0, which becomes 'e'.
    pollfd ready{process->fromChild, POLLIN, 0};
    if (::poll(&ready, 1, 10000) != 1) {
        ADD_FAILURE() << "the save hangs";
        return '-';
    }
    char letter = 0;
    return ::read(process->fromChild, &letter, 1) == 1 ? letter : 'e';
}

void Saver::release() const {
    const char word = 'g';
    EXPECT_EQ(::write(process->toChild, &word, 1), 1);
}

// Waits without a time limit, so a held save must be released first.
int Saver::finish() {
    int status = 0;
    const pid_t ended = ::waitpid(process->child, &status, 0);
    // Forgetting the reaped process keeps the destructor from signalling a number the system may
    // have reused.
    process->child = -1;
    return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Saver::kill() {
    if (process->child <= 0) {
        return; // never kill(-1): that would reach every process of the user
    }
    ::kill(process->child, SIGKILL);
    ::waitpid(process->child, nullptr, 0);
    process->child = -1;
}

} // namespace scorestest

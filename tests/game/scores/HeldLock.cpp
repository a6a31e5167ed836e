/*
 * Takes an exclusive flock at construction and keeps it until the descriptor closes.
 */
#include "HeldLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace scorestest {

HeldLock::HeldLock(const std::filesystem::path& lockFile)
    : file(::open(lockFile.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644)) {
    // With LOCK_NB, a lock held elsewhere leaves locked false without waiting.
    locked = file >= 0 && ::flock(static_cast<int>(file), LOCK_EX | LOCK_NB) == 0;
}

HeldLock::~HeldLock() {
    if (file >= 0) {
        ::close(static_cast<int>(file));
    }
}

} // namespace scorestest

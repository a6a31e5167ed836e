#pragma once

// The table's lock held the way another game's save holds it, through an open file of its own:
// flock on POSIX systems (HeldLock.cpp), LockFileEx on the byte every save locks on Windows
// (HeldLockWin.cpp).
#include <cstdint>
#include <filesystem>

namespace scorestest {

class HeldLock {
public:
    explicit HeldLock(const std::filesystem::path& lockFile);
    ~HeldLock();
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    // Whether the lock was taken; a test without it would prove nothing.
    bool held() const { return locked; }

private:
    intptr_t file = -1;
    bool locked = false;
};

} // namespace scorestest

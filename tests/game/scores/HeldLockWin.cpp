/*
 * Locks one byte of the lock file, without waiting, from construction until the handle closes.
 */
#include "HeldLock.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace scorestest {

HeldLock::HeldLock(const std::filesystem::path& lockFile) {
    // Full sharing keeps this handle from blocking other opens, so a save meets the lock itself.
    const HANDLE handle = CreateFileW(lockFile.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return;
    }
    file = reinterpret_cast<intptr_t>(handle);
    // The zeroed offset locks byte 0, which works even when the file is empty.
    OVERLAPPED at{};
    locked =
        LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

HeldLock::~HeldLock() {
    // Closing the handle gives the lock up.
    if (file != -1) {
        CloseHandle(reinterpret_cast<HANDLE>(file));
    }
}

} // namespace scorestest

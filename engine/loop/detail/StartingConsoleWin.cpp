#include "engine/loop/detail/StartingConsole.hpp"

#include <cstdio>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace vq::detail {

namespace {

// True when the handle leads somewhere: a console, a file or a pipe handed down by the parent.
bool leadsSomewhere(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

void useStartingConsole() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    const bool outputLeads = leadsSomewhere(STD_OUTPUT_HANDLE);
    const bool errorLeads = leadsSomewhere(STD_ERROR_HANDLE);
    if (outputLeads && errorLeads) {
        return;
    }
    // Started from Explorer or a shortcut there is no console to join, and none is made.
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
        return;
    }
    if (!outputLeads && std::freopen("CONOUT$", "w", stdout) != nullptr) {
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    }
    if (!errorLeads && std::freopen("CONOUT$", "w", stderr) != nullptr) {
        std::setvbuf(stderr, nullptr, _IONBF, 0);
    }
}

} // namespace vq::detail

#pragma once

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

namespace vqtest {

// Mesa's software GL driver keeps a few allocations of each draw call in its own globals and is
// unloaded when the last GL context goes at exit, before the leak checker runs: those blocks then
// look leaked, with a stack the checker can no longer name. Keeping the driver loaded leaves
// them reachable. Call it once a window exists; calling it again is harmless.
inline void pinGlDrivers() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "_dri.so") != nullptr) {
                static_cast<std::vector<std::string>*>(found)->emplace_back(info->dlpi_name);
            }
            return 0;
        },
        &drivers);
    for (const std::string& driver : drivers) {
        // RTLD_NOLOAD only takes another reference on the loaded driver; NODELETE keeps it.
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

} // namespace vqtest

#include "engine/resources/detail/FileOpening.hpp"

#include <fcntl.h>

namespace vq::detail {

int openForReading(const std::string& path) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int opened = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (opened >= 0) {
        // Reads block again, as on any file.
        const int flags = ::fcntl(opened, F_GETFL);
        if (flags >= 0) {
            ::fcntl(opened, F_SETFL, flags & ~O_NONBLOCK);
        }
    }
    return opened;
}

} // namespace vq::detail

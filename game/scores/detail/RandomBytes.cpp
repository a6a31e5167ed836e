#include "game/scores/detail/TableFiles.hpp"

#include <sys/random.h>

namespace nivlet::detail {

// Never blocks: this early after boot the kernel may have no entropy yet, and the caller then
// mixes the clock and the process id instead.
bool randomBytes(unsigned char* bytes, size_t count) {
    return ::getrandom(bytes, count, GRND_NONBLOCK) == static_cast<ssize_t>(count);
}

} // namespace nivlet::detail

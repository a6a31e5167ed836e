#include "game/scores/detail/TableFiles.hpp"

#include <sys/random.h>

namespace nivlet::detail {

// The browser has no getrandom; getentropy draws on its crypto.getRandomValues, which never
// runs dry.
bool randomBytes(unsigned char* bytes, size_t count) {
    return ::getentropy(bytes, count) == 0;
}

} // namespace nivlet::detail

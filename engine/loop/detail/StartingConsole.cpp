#include "engine/loop/detail/StartingConsole.hpp"

namespace vq {

void useStartingConsole() {}

} // namespace vq

/*
 * Does nothing, for platforms where programs already have their terminal.
 */
#include "engine/loop/detail/StartingConsole.hpp"

namespace vq::detail {

void useStartingConsole() {}

} // namespace vq::detail

#include "game/level/detail/GenerationWorker.hpp"

namespace nivlet::detail {

// A page's threads need cross-origin isolation, which a plain static host does not give, so the
// generation runs to its end here: a map takes a few milliseconds.
void GenerationWorker::start(std::function<void()> work) {
    work();
}

void GenerationWorker::join() {}

} // namespace nivlet::detail

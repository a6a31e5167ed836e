/*
 * Runs the work on a std::thread, which must be joined before the next start, since assigning to a
 * joinable thread ends the program.
 */
#include "game/level/detail/GenerationWorker.hpp"

#include <utility>

namespace nivlet::detail {

void GenerationWorker::start(std::function<void()> work) {
    thread = std::thread(std::move(work));
}

void GenerationWorker::join() {
    if (thread.joinable()) {
        thread.join();
    }
}

} // namespace nivlet::detail

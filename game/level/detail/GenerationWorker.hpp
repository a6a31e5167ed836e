#pragma once

#include <functional>
#include <thread>

namespace nivlet::detail {

// Where a map's generation runs while the game goes on: a thread of its own on the desktop, so
// the game keeps drawing; in the browser, whose page has the one thread, at once on the caller's
// (GenerationWorkerWeb.cpp). The builder sees the run finished either way and carries on from its
// next step.
class GenerationWorker {
public:
    GenerationWorker() = default;
    // Waits for a running generation, so none outlives its owner.
    ~GenerationWorker() { join(); }
    GenerationWorker(const GenerationWorker&) = delete;
    GenerationWorker& operator=(const GenerationWorker&) = delete;

    // Runs work; the previous work must have been joined.
    void start(std::function<void()> work);
    // Waits until the work has finished; nothing when none runs.
    void join();

private:
    std::thread thread;
};

} // namespace nivlet::detail

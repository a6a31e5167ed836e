/*
 * Passes clock readings, seeds, arrivals and kept texts to the tape from detail::RunTape::get(),
 * holding no state here. Seeds go in as callables, so a number is made only if the tape calls for
 * it.
 */
#include "engine/core/RunInputs.hpp"

#include "engine/core/detail/RunTape.hpp"

#include <random>

namespace vq {

int64_t engineNanos() {
    return detail::RunTape::get().now();
}

uint32_t drawSeed(const std::string& name) {
    return detail::RunTape::get().seed(
        name, [] { return std::random_device{}(); }, true);
}

uint32_t drawClockSeed(const std::string& name) {
    // The cast keeps the low 32 bits, so the value wraps about every 4.29 seconds.
    return detail::RunTape::get().seed(
        name, [] { return static_cast<uint32_t>(engineNanos()); }, true);
}

uint32_t keepSeed(const std::string& name, uint32_t seed) {
    return detail::RunTape::get().seed(
        name, [seed] { return seed; }, false);
}

bool hasArrived(const std::string& name, bool ready, const std::function<void()>& wait) {
    return detail::RunTape::get().arrived(name, ready, wait);
}

std::string keepText(const std::string& name, const std::string& text) {
    return detail::RunTape::get().keep(name, text);
}

bool isReplaying() {
    return detail::RunTape::get().mode() == detail::RunMode::Replay;
}

} // namespace vq

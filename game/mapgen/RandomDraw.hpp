#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace nivlet {

// The generator's engine. The standard fixes its output for a seed, so with the draws below a
// seed gives the same map everywhere.
using RandomEngine = std::mt19937;

// Uniform draws by multiply-and-reject on 32-bit raw draws. Written out rather than taken from
// <random>'s distributions, whose algorithms differ between standard libraries: a map seed must
// give the same map everywhere. Templates so tests can feed a scripted engine.

// A number in 0..n-1; n = 0 stands for the full 32-bit range and returns one raw draw.
template <typename Engine> uint32_t randomBelow(Engine& engine, uint32_t n) {
    const auto draw = [&engine]() { return static_cast<uint32_t>(engine()); };
    if (n == 0) {
        return draw();
    }
    uint64_t product = static_cast<uint64_t>(draw()) * n;
    auto low = static_cast<uint32_t>(product);
    if (low < n) {
        // Rejecting the few lowest products makes every result equally likely.
        const uint32_t threshold = (0u - n) % n;
        while (low < threshold) {
            product = static_cast<uint64_t>(draw()) * n;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<uint32_t>(product >> 32);
}

// A number in lo..hi, both included; lo must not be above hi.
template <typename Engine> int32_t randomInt(Engine& engine, int32_t lo, int32_t hi) {
    const uint32_t n = static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo) + 1u;
    return static_cast<int32_t>(static_cast<uint32_t>(lo) + randomBelow(engine, n));
}

template <typename Engine, typename T> void shuffle(Engine& engine, std::vector<T>& list) {
    for (size_t i = 1; i < list.size(); ++i) {
        const size_t j = randomBelow(engine, static_cast<uint32_t>(i + 1));
        if (j != i) {
            std::swap(list[i], list[j]);
        }
    }
}

} // namespace nivlet

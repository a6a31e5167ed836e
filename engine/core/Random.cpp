#include "engine/core/Random.hpp"

namespace vq {

uint32_t Random::below(uint32_t n) {
    if (n == 0) {
        return 0;
    }
    // Multiply and reject: the few lowest products are drawn again so every result is equally
    // likely.
    uint64_t product = static_cast<uint64_t>(next()) * n;
    auto low = static_cast<uint32_t>(product);
    if (low < n) {
        const uint32_t threshold = (0u - n) % n;
        while (low < threshold) {
            product = static_cast<uint64_t>(next()) * n;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<uint32_t>(product >> 32);
}

int32_t Random::between(int32_t lo, int32_t hi) {
    if (hi < lo) {
        return lo;
    }
    const uint32_t n = static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo) + 1u;
    // n is 0 only for the whole int32 range, where one raw draw is the answer.
    const uint32_t offset = n == 0 ? next() : below(n);
    return static_cast<int32_t>(static_cast<uint32_t>(lo) + offset);
}

} // namespace vq

#pragma once

#include <cstdint>
#include <random>

namespace vq {

/// A seeded random generator whose draws are the same on every platform and standard library
/// for the same seed, so that a recorded run replays exactly everywhere. Seed it with drawSeed
/// (engine/core/RunInputs.hpp):
///
/// \code
/// vq::Random random(vq::drawSeed("bugs"));
/// const int32_t column = random.between(1, 114);
/// \endcode
class Random {
public:
    /// A generator started from seed.
    explicit Random(uint32_t seed) : engine(seed) {}

    /// Starts the generator again from seed.
    void reseed(uint32_t seed) { engine.seed(seed); }
    /// One raw draw over the whole 32-bit range.
    uint32_t next() { return static_cast<uint32_t>(engine()); }
    /// A number in 0..n-1, each equally likely; 0 when n is 0.
    uint32_t below(uint32_t n);
    /// A number in lo..hi, both included, each equally likely; lo when hi is below lo.
    int32_t between(int32_t lo, int32_t hi);

private:
    // Its output for a seed is fixed by the C++ standard; the draws above are written out, since
    // <random>'s distributions differ between standard libraries.
    std::mt19937 engine;
};

} // namespace vq

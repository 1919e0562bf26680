/** @file rng.h A small seeded generator so that the generated data is the same on every build. */
#pragma once
#include <cstdint>

namespace datagen {

/// SplitMix64: tiny, well mixed, and fully defined by its seed.
class rng {
public:
    explicit rng(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// A number in lo..hi-1 (lo when the range is empty).
    int range(int lo, int hi) {
        if (hi <= lo) return lo;
        return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo));
    }
    /// A number in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    bool chance(double p) { return unit() < p; }

private:
    uint64_t state_;
};

/// A hash of a lattice point, in [0, 1): the value noise of the landscape.
inline double lattice_value(uint64_t seed, int i, int j) {
    rng r(seed ^ (static_cast<uint64_t>(static_cast<uint32_t>(i)) * 0x9E3779B1ull) ^
          (static_cast<uint64_t>(static_cast<uint32_t>(j)) << 32));
    r.next();
    return r.unit();
}

} // namespace datagen

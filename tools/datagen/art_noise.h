/** @file art_noise.h Seamless value noise for the ground tiles. */
#pragma once
#include <cmath>
#include <cstdint>

#include "rng.h"

namespace datagen {

/// Smooth noise in [0, 1) that repeats every `period` lattice steps both ways, so that a
/// tile drawn from one period meets its neighbours without a seam.
inline double tiled_noise(uint64_t seed, double x, double y, int period) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    auto at = [&](int i, int j) {
        return lattice_value(seed, ((i % period) + period) % period, ((j % period) + period) % period);
    };
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const double b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

/// A few octaves of tiled noise over a square of `size` texels, in [0, 1).
inline double tiled_fbm(uint64_t seed, int u, int v, int size, int base_period, int octaves) {
    double sum = 0, weight = 0, amp = 1;
    int period = base_period;
    for (int o = 0; o < octaves; ++o) {
        const double scale = static_cast<double>(period) / size;
        sum += amp * tiled_noise(seed + static_cast<uint64_t>(o) * 7919, u * scale, v * scale, period);
        weight += amp;
        amp *= 0.5;
        period *= 2;
    }
    return sum / weight;
}

}  // namespace datagen

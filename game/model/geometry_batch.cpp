/** @file geometry_batch.cpp Distances and bearings from one point to many, in blocks the compiler turns into vector code. */
#include <algorithm>

#include "game/model/geometry.h"
#include "game/model/movement_detail.h"

namespace {

// Each block runs in a few loops without branches. The same loops are compiled for every
// x86-64 processor, and again for those with 256-bit and with 512-bit vectors, where they
// take eight or sixteen points at a time.
constexpr int32_t GEOMETRY_BLOCK = 64;

// Within this band no difference of two coordinates reaches map_delta's limit, so the plain
// 32-bit difference is map_delta's.
constexpr int32_t PLAIN_BAND = 1 << 27;

[[gnu::always_inline]] inline uint32_t magnitude(int32_t v) {
    return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
}

// direction_angle of each vector; true when a vector is too long for the 32-bit way, which
// the caller then redoes one at a time.
[[gnu::always_inline]] inline bool angle_block(const int32_t* dx, const int32_t* dy, uint32_t* out, int32_t n) {
    int32_t num[GEOMETRY_BLOCK];
    int32_t den[GEOMETRY_BLOCK];
    int32_t r[GEOMETRY_BLOCK];
    uint32_t wide = 0;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t a = magnitude(dy[i]);
        const uint32_t b = magnitude(dx[i]);
        wide |= (a | b) >> 17;
        const uint32_t small = a < b ? a : b;
        const uint32_t large = a < b ? b : a;
        // Below 2^17 the numerator stays under 2^31.
        num[i] = static_cast<int32_t>((small << 14) & 0x7FFFFFFFu);
        den[i] = static_cast<int32_t>((large | (large == 0)) & 0x7FFFFFFFu);
    }
    // Both terms are exact in a double, and the quotient (at most 2^14) is too far from the
    // next integer for the division's rounding to reach it: truncated, it is the integer
    // quotient. The zero vector divides by 1 and is placed below.
    for (int32_t i = 0; i < n; ++i) {
        const double q = static_cast<double>(num[i]) / static_cast<double>(den[i]);
        r[i] = static_cast<int32_t>(q < 16384.0 ? q : 16384.0);
    }
    for (int32_t i = 0; i < n; ++i) {
        const int32_t x = dx[i];
        const int32_t y = dy[i];
        const uint32_t angle = placed_angle(angle_fit(r[i]), x < 0, y > 0, magnitude(y) < magnitude(x));
        out[i] = (x | y) == 0 ? ANGLE_SOUTH : angle;
    }
    return wide != 0;
}

[[gnu::always_inline]] inline void angles(const int32_t* dx, const int32_t* dy, uint32_t* out, int32_t n) {
    for (int32_t first = 0; first < n; first += GEOMETRY_BLOCK) {
        const int32_t count = std::min(n - first, GEOMETRY_BLOCK);
        if (!angle_block(dx + first, dy + first, out + first, count)) continue;
        for (int32_t i = first; i < first + count; ++i) out[i] = direction_angle(dx[i], dy[i]);
    }
}

[[gnu::always_inline]] inline void measure(const int32_t* x, const int32_t* y, int32_t n, int32_t ux, int32_t uy,
                                           int32_t* distance, uint32_t* bearing) {
    int32_t dx[GEOMETRY_BLOCK];
    int32_t dy[GEOMETRY_BLOCK];
    for (int32_t first = 0; first < n; first += GEOMETRY_BLOCK) {
        const int32_t count = std::min(n - first, GEOMETRY_BLOCK);
        const int32_t* bx = x + first;
        const int32_t* by = y + first;
        int32_t low = std::min(ux, uy);
        int32_t high = std::max(ux, uy);
        for (int32_t i = 0; i < count; ++i) {
            low = std::min(low, std::min(bx[i], by[i]));
            high = std::max(high, std::max(bx[i], by[i]));
        }
        if (low > -PLAIN_BAND && high < PLAIN_BAND) {
            for (int32_t i = 0; i < count; ++i) {
                dx[i] = bx[i] - ux;
                dy[i] = by[i] - uy;
            }
        } else {
            for (int32_t i = 0; i < count; ++i) {
                dx[i] = movement_detail::map_delta(bx[i], ux);
                dy[i] = movement_detail::map_delta(by[i], uy);
            }
        }
        for (int32_t i = 0; i < count; ++i) distance[first + i] = approx_distance(dx[i], dy[i]);
        angles(dx, dy, bearing + first, count);
    }
}

void measure_plain(const int32_t* x, const int32_t* y, int32_t n, int32_t ux, int32_t uy, int32_t* distance,
                   uint32_t* bearing) {
    measure(x, y, n, ux, uy, distance, bearing);
}
void angles_plain(const int32_t* dx, const int32_t* dy, uint32_t* out, int32_t n) { angles(dx, dy, out, n); }

#define MARRO_GEOMETRY_256 "avx2"
#define MARRO_GEOMETRY_512 "avx2,avx512f,avx512vl,avx512bw,avx512dq"

[[gnu::target(MARRO_GEOMETRY_256)]] void measure_256(const int32_t* x, const int32_t* y, int32_t n, int32_t ux,
                                                     int32_t uy, int32_t* distance, uint32_t* bearing) {
    measure(x, y, n, ux, uy, distance, bearing);
}
[[gnu::target(MARRO_GEOMETRY_256)]] void angles_256(const int32_t* dx, const int32_t* dy, uint32_t* out, int32_t n) {
    angles(dx, dy, out, n);
}
[[gnu::target(MARRO_GEOMETRY_512)]] void measure_512(const int32_t* x, const int32_t* y, int32_t n, int32_t ux,
                                                     int32_t uy, int32_t* distance, uint32_t* bearing) {
    measure(x, y, n, ux, uy, distance, bearing);
}
[[gnu::target(MARRO_GEOMETRY_512)]] void angles_512(const int32_t* dx, const int32_t* dy, uint32_t* out, int32_t n) {
    angles(dx, dy, out, n);
}

struct geometry_way {
    void (*measure)(const int32_t*, const int32_t*, int32_t, int32_t, int32_t, int32_t*, uint32_t*);
    void (*angles)(const int32_t*, const int32_t*, uint32_t*, int32_t);
};
constexpr geometry_way GEOMETRY_WAYS[] = {
    {measure_plain, angles_plain}, {measure_256, angles_256}, {measure_512, angles_512}};

bool processor_has(geometry_path path) {
    switch (path) {
    case geometry_path::PLAIN: return true;
    case geometry_path::VECTOR256: return __builtin_cpu_supports("avx2") != 0;
    case geometry_path::VECTOR512:
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512dq");
    }
    return false;
}

geometry_path best_geometry_path() {
    if (processor_has(geometry_path::VECTOR512)) return geometry_path::VECTOR512;
    if (processor_has(geometry_path::VECTOR256)) return geometry_path::VECTOR256;
    return geometry_path::PLAIN;
}

geometry_path geometry_path_now = best_geometry_path();

const geometry_way& way_now() { return GEOMETRY_WAYS[static_cast<int>(geometry_path_now)]; }

}  // namespace

void measure_points(const int32_t* x, const int32_t* y, int32_t n, int32_t ux, int32_t uy, int32_t* distance,
                    uint32_t* bearing) {
    way_now().measure(x, y, n, ux, uy, distance, bearing);
}

void direction_angles(const int32_t* dx, const int32_t* dy, uint32_t* out, int32_t n) {
    way_now().angles(dx, dy, out, n);
}

bool geometry_path_available(geometry_path path) { return processor_has(path); }

bool force_geometry_path(geometry_path path) {
    if (!processor_has(path)) return false;
    geometry_path_now = path;
    return true;
}

geometry_path current_geometry_path() { return geometry_path_now; }

void choose_geometry_path() { geometry_path_now = best_geometry_path(); }

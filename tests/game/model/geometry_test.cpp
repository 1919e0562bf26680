/** @file geometry_test.cpp Binary angles, octants, distances and folded sine against exact values and floating point. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "game/model/battle_tables.h"
#include "game/model/geometry.h"
#include "game/model/movement_detail.h"
#include "plat/clock.h"
#include "vorlak/core/random.h"
#include "vorlak/core/sine.h"

namespace {

constexpr double TURN = 4294967296.0;

double angle_error_degrees(uint32_t got, double want) {
    double e = std::fmod(static_cast<double>(got) - want + 1.5 * TURN, TURN) - 0.5 * TURN;
    return std::fabs(e) / TURN * 360.0;
}

TEST(DirectionAngle, ExactValues) {
    struct row {
        int32_t dx, dy;
        uint32_t angle;
    };
    const row rows[] = {
        {0, 0, 0x80000000u},   {0, -5, 0x00000000u},  {0, 5, 0x80000000u},
        {5, 0, 0x40000000u},   {-5, 0, 0xC0000000u},  {3, -3, 0x204D0000u},
        {3, 3, 0x5FB30000u},   {-3, 3, 0xA04D0000u},  {-3, -3, 0xDFB30000u},
        {1, -2, 0x12E60000u},  {2, -1, 0x2D1A0000u},
    };
    for (const row& r : rows)
        EXPECT_EQ(direction_angle(r.dx, r.dy), r.angle) << "(" << r.dx << ", " << r.dy << ")";
}

TEST(DirectionAngle, FollowsAtan2WithinTheFitsError) {
    // The rational fit stays within half a degree of the true bearing everywhere.
    double worst = 0;
    for (int32_t dx = -4000; dx <= 4000; dx += 97)
        for (int32_t dy = -4000; dy <= 4000; dy += 89) {
            if (dx == 0 && dy == 0) continue;
            const double want = std::fmod(std::atan2(dx, -dy) / (2 * M_PI) * TURN + TURN, TURN);
            const double e = angle_error_degrees(direction_angle(dx, dy), want);
            worst = std::max(worst, e);
            ASSERT_LT(e, 0.5) << "(" << dx << ", " << dy << ")";
        }
    EXPECT_GT(worst, 0.1) << "the fit is not exact; a perfect match means the fit was replaced";
}

TEST(DirectionAngle, TheBattlefieldsShortWayAgreesWithTheWideOne) {
    // Vectors below 2^17 take a 32-bit way; it must give the wide way's angle exactly, up to
    // the switch and in every quadrant (a battle's course hangs on every bearing).
    const int32_t lengths[] = {1, 2, 3, 7, 100, 511, 4915, 16383, 16384, 50175, 65535, 100000, 131070, 131071};
    for (int32_t a : lengths)
        for (int32_t b : lengths)
            for (int32_t sx : {-1, 1})
                for (int32_t sy : {-1, 1}) {
                    const int32_t dx = sx * a, dy = sy * b;
                    ASSERT_EQ(direction_angle(dx, dy), direction_angle_wide(dx, dy)) << "(" << dx << ", " << dy << ")";
                }
    vorlak::random_seed(54);
    for (int i = 0; i < 20000; ++i) {
        const int32_t dx = vorlak::random_range(-131071, 131072);
        const int32_t dy = vorlak::random_range(-131071, 131072);
        ASSERT_EQ(direction_angle(dx, dy), direction_angle_wide(dx, dy)) << "(" << dx << ", " << dy << ")";
    }
    // Past the switch both are the wide way.
    EXPECT_EQ(direction_angle(131072, -3), direction_angle_wide(131072, -3));
}

// Every decision takes the distances and bearings of every unit in one batch, on whichever
// path the processor has: each value must be the one taken alone, on every path.
constexpr geometry_path GEOMETRY_PATHS[] = {geometry_path::PLAIN, geometry_path::VECTOR256, geometry_path::VECTOR512};

void expect_angles_match(const std::vector<int32_t>& dx, const std::vector<int32_t>& dy) {
    std::vector<uint32_t> out(dx.size(), 0x12345678u);
    direction_angles(dx.data(), dy.data(), out.data(), static_cast<int32_t>(out.size()));
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], direction_angle(dx[i], dy[i])) << "(" << dx[i] << ", " << dy[i] << ")";
}

void expect_measures_match(const std::vector<int32_t>& x, const std::vector<int32_t>& y, int32_t ux, int32_t uy) {
    std::vector<int32_t> distance(x.size(), -7);
    std::vector<uint32_t> bearing(x.size(), 0x12345678u);
    measure_points(x.data(), y.data(), static_cast<int32_t>(x.size()), ux, uy, distance.data(), bearing.data());
    for (size_t i = 0; i < x.size(); ++i) {
        const int32_t dx = movement_detail::map_delta(x[i], ux);
        const int32_t dy = movement_detail::map_delta(y[i], uy);
        ASSERT_EQ(distance[i], approx_distance(dx, dy)) << "(" << x[i] << ", " << y[i] << ") from (" << ux << ", " << uy << ")";
        ASSERT_EQ(bearing[i], direction_angle(dx, dy)) << "(" << x[i] << ", " << y[i] << ") from (" << ux << ", " << uy << ")";
    }
}

struct geometry_path_guard {
    ~geometry_path_guard() { choose_geometry_path(); }
};

TEST(DirectionAngle, TheBatchGivesTheAngleOfEveryVectorOnEveryPath) {
    // The battlefield's vectors: a square around the origin where the ratio takes every
    // small value, and random ones near and up to the switch to the wide way.
    std::vector<int32_t> dx, dy;
    for (int32_t x = -40; x <= 40; ++x)
        for (int32_t y = -40; y <= 40; ++y) {
            dx.push_back(x);
            dy.push_back(y);
        }
    vorlak::random_seed(55);
    for (int i = 0; i < 40000; ++i) {
        const int32_t span = i % 2 ? 131072 : 6000;
        dx.push_back(vorlak::random_range(-span + 1, span));
        dy.push_back(vorlak::random_range(-span + 1, span));
    }
    std::vector<int32_t> with_edges_x = dx, with_edges_y = dy;
    // Axes, both sides of the switch and the extremes, in the middle of a block.
    const int32_t edges[] = {0, 1, -1, 2, 4915, 131071, -131071, 131072, -131072, 1 << 20,
                             INT32_MAX, INT32_MIN, INT32_MIN + 1, 1 << 28, -(1 << 28)};
    for (int32_t x : edges)
        for (int32_t y : edges) {
            with_edges_x.insert(with_edges_x.begin() + 100, x);
            with_edges_y.insert(with_edges_y.begin() + 100, y);
        }
    const geometry_path_guard restore;
    int paths = 0;
    for (geometry_path path : GEOMETRY_PATHS) {
        if (!force_geometry_path(path)) {
            EXPECT_FALSE(geometry_path_available(path));
            continue;
        }
        ++paths;
        SCOPED_TRACE(static_cast<int>(path));
        ASSERT_EQ(current_geometry_path(), path);
        expect_angles_match(dx, dy);
        expect_angles_match(with_edges_x, with_edges_y);
    }
    EXPECT_GE(paths, 1);
}

TEST(ApproxDistance, TheBatchMeasuresEveryPointOnEveryPath) {
    // Points about a unit on the field, one beyond the band where plain differences are
    // map_delta's (the whole block then takes map_delta), and a unit far off the field.
    std::vector<int32_t> x, y;
    vorlak::random_seed(56);
    for (int i = 0; i < 200; ++i) {
        x.push_back(vorlak::random_range(-20000, 60000));
        y.push_back(vorlak::random_range(-20000, 60000));
    }
    std::vector<int32_t> far_x = x, far_y = y;
    far_x[70] = INT32_MAX;
    far_y[130] = INT32_MIN;
    far_x[199] = (1 << 27) - 1;
    const geometry_path_guard restore;
    for (geometry_path path : GEOMETRY_PATHS) {
        if (!force_geometry_path(path)) continue;
        SCOPED_TRACE(static_cast<int>(path));
        expect_measures_match(x, y, 12000, 9000);
        expect_measures_match(x, y, x[5], y[5]);
        expect_measures_match(far_x, far_y, 12000, 9000);
        expect_measures_match(x, y, INT32_MIN, INT32_MAX);
        expect_measures_match(std::vector<int32_t>(x.begin(), x.begin() + 3), std::vector<int32_t>(y.begin(), y.begin() + 3), 0, 0);
    }
}

TEST(DirectionAngle, ExtremeVectorsDoNotOverflow) {
    EXPECT_EQ(direction_angle(0, INT32_MIN), 0u);
    EXPECT_EQ(direction_angle(INT32_MIN, 0), 0xC0000000u);
    EXPECT_LT(angle_error_degrees(direction_angle(INT32_MAX, INT32_MIN), 0.125 * TURN), 0.5);
    EXPECT_LT(angle_error_degrees(direction_angle(INT32_MIN, INT32_MAX), 0.625 * TURN), 0.5);
}

TEST(OctantOf, DominanceAboveTwoToOne) {
    struct row {
        int32_t dx, dy, octant;
    };
    const row rows[] = {
        {0, 0, 7},  {2, -1, 1},  {3, -1, 2},  {0, -1, 0}, {1, -3, 0}, {1, -2, 1},
        {5, 5, 3},  {3, 1, 2},   {2, 1, 3},   {0, 4, 4},  {-1, 3, 4}, {-1, 1, 5},
        {-3, 1, 6}, {-2, 1, 5},  {-3, -1, 6}, {-2, -1, 7}, {-1, -3, 0}, {1, 0, 2},
        {-1, 0, 6}, {INT32_MIN, 0, 6}, {0, INT32_MAX, 4},
    };
    for (const row& r : rows)
        EXPECT_EQ(octant_of(r.dx, r.dy), r.octant) << "(" << r.dx << ", " << r.dy << ")";
}

TEST(ApproxDistance, LargerPlusHalfTheSmaller) {
    struct row {
        int32_t dx, dy, d;
    };
    const row rows[] = {
        {3, 4, 5},     {-10, 0, 10}, {1, 1, 1},    {0, 0, 0},        {-4, -3, 5},
        {640, 640, 960}, {0, -7, 7}, {100, 1, 100}, {101, 3, 102},
        {INT32_MIN, 0, INT32_MAX},
    };
    for (const row& r : rows)
        EXPECT_EQ(approx_distance(r.dx, r.dy), r.d) << "(" << r.dx << ", " << r.dy << ")";
    // Never below the true distance, and at most about 12 percent above it.
    for (int32_t dx = 0; dx <= 2000; dx += 37)
        for (int32_t dy = 0; dy <= 2000; dy += 41) {
            const double truth = std::hypot(dx, dy);
            const int32_t d = approx_distance(dx, dy);
            ASSERT_GE(d + 1, truth) << dx << "," << dy;
            ASSERT_LE(d, truth * 1.12 + 1) << dx << "," << dy;
        }
}

TEST(ScaledSin, FoldsOntoTheFirstQuarter) {
    EXPECT_EQ(scaled_sin(0x40000000u, 1000), scaled_sin(0x3FFFFFFFu, 1000));
    EXPECT_EQ(scaled_sin(0x40000000u, 1000), 999);
    EXPECT_EQ(scaled_sin(0, 1000), 0);
    for (uint32_t a = 0; a < 0x40000000u; a += 0x01234567u) {
        // Second quarter mirrors the first; the lower half is the upper half with r negated.
        EXPECT_EQ(scaled_sin(0x7FFFFFFFu - a, 1000), scaled_sin(a, 1000)) << std::hex << a;
        EXPECT_EQ(scaled_sin(0x80000000u + a, 1000), vorlak::fixed_sin(a, -1000)) << std::hex << a;
        EXPECT_NEAR(scaled_sin(0x80000000u + a, 1000), -scaled_sin(a, 1000), 1) << std::hex << a;
    }
    // Against floating point all around the circle. The library's quarter-wave table spreads
    // 255 steps over 256 intervals, which costs up to about 0.25 percent of r; a wrong fold
    // would be off by a large part of r.
    for (uint32_t a = 0; a < 0xF0000000u; a += 0x0F000001u) {
        const double want = 5000.0 * std::sin(a / TURN * 2 * M_PI);
        EXPECT_NEAR(scaled_sin(a, 5000), want, 15.0) << std::hex << a;
        EXPECT_NEAR(scaled_cos(a, 5000), 5000.0 * std::cos(a / TURN * 2 * M_PI), 15.0) << std::hex << a;
    }
}

// The view looks its turn up once per frame and scales every point by it: the kept factor must
// give what the call gives, for radii in each of the sine's three scalings, at their edges,
// and at the extremes where turning the radius round saturates.
TEST(ScaledSin, OneAngleLookedUpOnceScalesEveryRadiusAsTheCallDoes) {
    const int32_t radii[] = {0, 1, -1, 1000, -1000, 65534, 65535, -65535, 0xFFFFFE, 0xFFFFFF, -0xFFFFFF,
                             0x7654321, INT32_MAX, INT32_MIN, INT32_MIN + 1};
    for (uint64_t a = 0; a < (1ull << 32); a += 0x0B00000Dull) {
        const auto angle = static_cast<uint32_t>(a);
        // The fold written out: the second half turn turns the radius round (saturating), the
        // second quarter mirrors the first.
        const bool back = (angle & 0x80000000u) != 0;
        uint32_t folded = angle & 0x7FFFFFFFu;
        if (folded & 0x40000000u) folded = 0x7FFFFFFFu - folded;
        const scaled_sine sine = scaled_sine_of(angle), cosine = scaled_cosine_of(angle);
        for (const int32_t r : radii) {
            const int32_t turned = back ? (r == INT32_MIN ? INT32_MAX : -r) : r;
            EXPECT_EQ(sine.times(r), vorlak::fixed_sin(folded, turned)) << std::hex << angle << std::dec << " r " << r;
            EXPECT_EQ(cosine.times(r), scaled_cos(angle, r)) << std::hex << angle << std::dec << " r " << r;
        }
    }
}

TEST(ScaledCos, IsSineAQuarterTurnOn) {
    EXPECT_EQ(scaled_cos(0, 1000), 999);
    EXPECT_EQ(scaled_cos(0x40000000u, 1000), 0);
    EXPECT_EQ(scaled_cos(0x80000000u, 1000), -1000);
    for (uint32_t a = 0; a < 0xF0000000u; a += 0x0A000003u)
        EXPECT_EQ(scaled_cos(a, 640), scaled_sin(a + 0x40000000u, 640));
}

TEST(OffsetByBearing, NorthIsSmallerY) {
    int32_t x = 0, y = 0;
    offset_by_bearing(1000, 2000, 0, 640, x, y);
    EXPECT_EQ(x, 1000);
    EXPECT_LT(y, 2000);
    EXPECT_NEAR(y, 2000 - 640, 1);
    offset_by_bearing(1000, 2000, 0x40000000u, 640, x, y);
    EXPECT_NEAR(x, 1640, 1);
    EXPECT_EQ(y, 2000);
    offset_by_bearing(1000, 2000, 0, -640, x, y);  // behind
    EXPECT_EQ(x, 1000);
    EXPECT_NEAR(y, 2640, 1);
}

TEST(Clamp, LowThenHigh) {
    struct row {
        int32_t v, lo, hi, result;
    };
    const row rows[] = {
        {5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10}, {0, 0, 0, 0},
        {5, 10, 0, 0},    // lo > hi: raised to lo, then lowered to hi
        {-5, 10, 0, 0}, {50, 10, 0, 0}, {INT32_MIN, -30, 151, -30},
    };
    for (const row& r : rows)
        EXPECT_EQ(clamp(r.v, r.lo, r.hi), r.result) << r.v << " in " << r.lo << ".." << r.hi;
}

TEST(SignAndMidpoint, SmallHelpers) {
    EXPECT_EQ(sign(-7), -1);
    EXPECT_EQ(sign(0), 0);
    EXPECT_EQ(sign(INT32_MAX), 1);
    EXPECT_EQ(sign(INT32_MIN), -1);
    EXPECT_EQ(midpoint(10, 20), 15);
    EXPECT_EQ(midpoint(20, 10), 15);
    EXPECT_EQ(midpoint(0, -5), -2);  // truncates toward zero from a
    EXPECT_EQ(midpoint(0, 5), 2);
    EXPECT_EQ(midpoint(INT32_MIN, INT32_MAX), -1);
}

TEST(UnitRangeAndBearing, FromFirstUnitToSecond) {
    unit_table[0][3].x = 1000;
    unit_table[0][3].y = 1000;
    unit_table[1][4].x = 1300;
    unit_table[1][4].y = 600;
    int32_t range = 0;
    uint32_t bearing = 1;
    unit_range_and_bearing(0, 3, 1, 4, range, bearing);
    EXPECT_EQ(range, approx_distance(300, -400));
    EXPECT_EQ(bearing, direction_angle(300, -400));
    unit_range_and_bearing(0, 200, 1, 4, range, bearing);
    EXPECT_EQ(range, 0);
}

TEST(SeedRandomFromClock, StoresTheClockAndSeeds37Times) {
    plat::use_manual_clock(true, 123456);
    seed_random_from_clock();
    EXPECT_EQ(battle_seed, 123456);
    EXPECT_EQ(vorlak::random_state(), 123456u * 37u);
    plat::use_manual_clock(false);
}

}  // namespace

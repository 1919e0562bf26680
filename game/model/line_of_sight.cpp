/** @file line_of_sight.cpp Whether one point of the battlefield can be seen from another. */
#include "game/model/battle_tables.h"
#include "game/model/geometry.h"
#include "game/model/terrain.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"

namespace {

constexpr int32_t ALWAYS_SEEN_BELOW = 480;
constexpr int32_t NEVER_SEEN_BEYOND = 5120;
constexpr int32_t SEGMENT_STOP = 512;

/// Distance estimate that cannot overflow: points farther apart than any sight line
/// report a distance past every limit.
int32_t safe_distance(int64_t dx, int64_t dy) {
    constexpr int64_t FAR = int64_t{1} << 28;
    if (dx > FAR || dx < -FAR || dy > FAR || dy < -FAR) return static_cast<int32_t>(FAR);
    return approx_distance(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
}

int32_t obstacle_bonus(uint8_t type) {
    switch (type) {
    case TERRAIN_OBSTACLE_MEDIUM: return 5;
    case TERRAIN_OBSTACLE_HIGH: return 8;
    case TERRAIN_OBSTACLE_LOW: return 2;
    default: return 0;
    }
}

/// How far an obstacle may stand above the sight line, by difficulty.
int32_t sight_tolerance() {
    const int32_t level = difficulty < 0 ? 0 : (difficulty > 3 ? 3 : difficulty);
    return 6 * (3 - level) * (3 - level) + 24;
}

/// A part too short to hide anything.
inline bool too_short(int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
    return safe_distance(int64_t{xa} - xb, int64_t{ya} - yb) < SEGMENT_STOP;
}

/// los_segment for a part that is not too short, with the tolerance worked out once for the
/// whole sight line. Half of the parts are too short: they are settled here, without a call.
/// Nothing here changes anything, so the halves may be looked at in either order: the far
/// half by a call, the near half by going round again.
bool long_segment_clear(int32_t xa, int32_t ya, int32_t ea, int32_t xb, int32_t yb, int32_t eb, int32_t tolerance) {
    for (;;) {
        const int32_t mx = xb / 2 + xa / 2;
        const int32_t my = yb / 2 + ya / 2;
        const int64_t sight = (int64_t{ea} + eb) / 2;
        const int32_t obstacle = 4 * (ground_elevation(mx, my) + obstacle_bonus(terrain_type_at(mx, my)));
        if (sight + tolerance < obstacle) return false;
        // Each half continues from the top of the obstacle at the midpoint.
        if (!too_short(xb, yb, mx, my) && !long_segment_clear(xb, yb, eb, mx, my, obstacle, tolerance)) return false;
        if (too_short(xa, ya, mx, my)) return true;
        xb = mx;
        yb = my;
        eb = obstacle;
    }
}

inline bool segment_clear(int32_t xa, int32_t ya, int32_t ea, int32_t xb, int32_t yb, int32_t eb, int32_t tolerance) {
    return too_short(xa, ya, xb, yb) || long_segment_clear(xa, ya, ea, xb, yb, eb, tolerance);
}

}  // namespace

bool los_segment(int32_t xa, int32_t ya, int32_t ea, int32_t xb, int32_t yb, int32_t eb) {
    return segment_clear(xa, ya, ea, xb, yb, eb, sight_tolerance());
}

bool line_of_sight(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (scenario_flags != 0 && tutorial_show_all) return true;
    const int32_t d = safe_distance(int64_t{x1} - x2, int64_t{y1} - y2);
    if (d < ALWAYS_SEEN_BELOW) return true;
    if (d > NEVER_SEEN_BEYOND) return false;
    if (difficulty > 0 &&
        ((terrain_type_at(x2, y2) & TERRAIN_HIDES_MASK) != 0 || (terrain_feature_at(x2, y2) & FEATURE_HIDES_BIT) != 0))
        return false;
    const int32_t mx = x2 / 2 + x1 / 2;
    const int32_t my = y2 / 2 + y1 / 2;
    const int32_t e1 = 4 * ground_elevation(x1, y1);
    const int32_t e2 = 4 * ground_elevation(x2, y2);
    const int32_t em = 4 * ground_elevation(mx, my);
    const int32_t tolerance = sight_tolerance();
    return segment_clear(x1, y1, e1, mx, my, em, tolerance) && segment_clear(x2, y2, e2, mx, my, em, tolerance);
}

/** @file random_battle_objectives.cpp Objectives, kind, balance, title and times of a random battle. */
#include <cstdio>
#include <cstring>
#include <utility>

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/battle_code.h"
#include "game/model/deploy.h"
#include "game/model/geometry.h"
#include "game/model/random_battle.h"
#include "game/model/random_battle_detail.h"
#include "game/model/terrain.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/random.h"
#include "vorlak/core/text_params.h"

namespace random_battle_detail {

namespace {

// Chooses three places of the field as objectives and derives from them the sides' ends, the kind,
// the balance, the title, the times and an army size. The steps share one battle_plan and also
// write to place_table and the scenario globals. Each builds on earlier ones: measuring needs the
// drawn objectives, the title and the kind need the measured ones, and settling needs the kind and
// an end time already set. Drawing, measuring and settling return false when the attempt must be
// dropped.
constexpr int32_t MAX_OBJECTIVE_DRAWS = 1000;

// Returns a reference into the shared place_table, so arithmetic on the result changes the place
// itself. The index is not checked, and results must fit an int8_t.
int8_t& value_of(int32_t place) {
    return place_table[place].value;
}

}  // namespace

// The limits are cell centres in steps of 512: 6 * 512 + 256 = 3328 up to 61 * 512 + 256 = 31488
// across, and rows 8 to 90 (4352 to 46336) down.
bool inside_objective_bounds(const place_record& p) {
    return p.x >= 3328 && p.x <= 31488 && p.y >= 4352 && p.y <= 46336;
}

// Entries of -1 are empty slots, so asking for place -1 gives false even when such slots exist.
bool is_used_objective(int32_t place) {
    for (int32_t u : used_objectives) {
        if (u != -1 && u == place) return true;
    }
    return false;
}

namespace {

/// Titles used when the label table has none for a battle type.
constexpr const char* FALLBACK_TITLES[4] = {"Skirmish at %0", "Action at %0", "Engagement at %0",
                                            "Battle of %0"};

}  // namespace

/// Three objectives near random points of the field.
bool draw_objectives(battle_plan& plan) {
    // With no given place the count shrinks with the battle type: type 3 passes 4 to the search,
    // type 0 passes 7.
    const int32_t groups = plan.place >= 0 ? 7 : 7 - plan.type;
    for (int32_t i = 0; i < 3; ++i) {
        int32_t found = -1;
        // Stops at the first place inside the bounds. After MAX_OBJECTIVE_DRAWS misses the whole
        // draw fails, leaving the plan partly filled. Duplicates are not looked for here;
        // measure_objectives rejects them through a smallest distance of 0.
        for (int32_t draw = 0; draw < MAX_OBJECTIVE_DRAWS && found < 0; ++draw) {
            const int32_t cx = rr(0, 55) + 6;
            const int32_t cy = rr(0, 82) + 8;
            const int32_t p = nearest_place_among(cx * 512 + 256, cy * 512 + 256, groups);
            if (p >= 0 && inside_objective_bounds(place_table[p])) found = p;
        }
        if (found < 0) return false;
        // A given place takes the first slot, but only after a search for that slot has succeeded;
        // the place found is then discarded.
        plan.objective[i] = (i == 0 && plan.place >= 0) ? plan.place : found;
    }
    return true;
}

/// Heights, the far and near pairs, values and the axis. False: draw again.
bool measure_objectives(battle_plan& plan, int32_t direction_mask) {
    int32_t elevation[3];
    int32_t h = 0;
    for (int32_t i = 0; i < 3; ++i) {
        const place_record& p = place_table[plan.objective[i]];
        elevation[i] = ground_elevation(p.x, p.y);
        // The strict comparison keeps the earlier objective when two are equally high.
        if (elevation[i] > elevation[h]) h = i;
    }
    int32_t far_a = 0, far_b = 1, near_a = 0, near_b = 1;
    plan.largest = -1;
    plan.smallest = 0x7FFFFFFF;
    for (int32_t i = 0; i < 3; ++i) {
        for (int32_t j = 0; j < 3; ++j) {
            if (i == j) continue;
            const place_record& p = place_table[plan.objective[i]];
            const place_record& q = place_table[plan.objective[j]];
            const int32_t d = approx_distance(q.x - p.x, q.y - p.y);
            if (d > plan.largest) {
                plan.largest = d;
                far_a = i;
                far_b = j;
            }
            if (d < plan.smallest) {
                plan.smallest = d;
                near_a = i;
                near_b = j;
            }
        }
    }
    // The limit grows by 512 for each 2000 attempts, so a long run of failures gradually accepts
    // wider fields. Type 1 with no given place at attempt 4000 gives (2 + 8 + 4 + 2) * 512 + 256 =
    // 8448.
    const int32_t limit = ((plan.place < 0 ? 2 : 0) + 8 + 4 * plan.type + plan.attempts / 2000) * 512 + 256;
    // Rejecting here, before the loop below, leaves the place records untouched by a failed
    // measurement.
    if (plan.largest > limit || plan.smallest == 0) return false;
    for (int32_t i = 0; i < 3; ++i) {
        place_record& p = place_table[plan.objective[i]];
        // Ground at 100 gives 196 / 6 = 32, then 32 / 5 = 6.
        p.value = static_cast<int8_t>(((elevation[i] + 96) / 6) / 5);
        p.owner = NO_OWNER;
    }
    plan.a = plan.objective[far_a];
    plan.bx = plan.objective[far_b];
    // The three indices add up to 3, so subtracting the far pair leaves the remaining one: ends 0
    // and 2 leave 1.
    plan.m = plan.objective[3 - far_a - far_b];
    plan.h = plan.objective[h];
    // These bonuses must follow the loop that overwrites the values. A given place that is also
    // the highest gains 2 in all.
    ++value_of(plan.h);
    if (plan.place >= 0) ++value_of(plan.place);

    const place_record& pa = place_table[plan.a];
    const place_record& pb = place_table[plan.bx];
    plan.axis = direction_angle(pb.x - pa.x, pb.y - pa.y);
    const int32_t signed_axis = static_cast<int32_t>(plan.axis);
    // A mask of -1 admits all directions. The axis is then kept between -135 and 45 degrees by
    // exchanging the ends and adding a half turn, which relies on unsigned wraparound: 90 degrees
    // becomes -90.
    if (direction_mask == -1 && (signed_axis > 0x20000000 || signed_axis < -0x60000000)) {
        std::swap(plan.a, plan.bx);
        plan.axis += 0x80000000u;
    }
    const int32_t na = plan.objective[near_a];
    const int32_t nb = plan.objective[near_b];
    plan.near[0] = na;
    plan.near[1] = nb;
    // Worked out after the possible exchange of ends, so the flags belong to the final a and bx.
    plan.a_near = plan.a == na || plan.a == nb;
    plan.bx_near = plan.bx == na || plan.bx == nb;
    return true;
}

// A start_day of -1 keeps the present title and start, 0 picks a start, and other values are used
// with start_hour. The end time is recomputed in all three cases, which also discards extensions
// added by settle_objectives.
void set_title_and_times(battle_plan& plan, int32_t start_day, int32_t start_hour) {
    if (start_day != -1) {
        vorlak::set_text_param(0, place_table[plan.h].name);
        const char* label = vorlak::label_text(LABEL_RANDOM_TITLE_FIRST + plan.type);
        // The fallback is indexed by plan.type, which must therefore lie between 0 and 3.
        if (label == nullptr || label[0] == '\0' || std::strcmp(label, vorlak::NIL_LABEL) == 0) {
            label = FALLBACK_TITLES[plan.type];
        }
        if (vorlak::expand_text_params(label, scenario_title) != vorlak::OK) {
            std::snprintf(scenario_title, sizeof scenario_title, "%s", place_table[plan.h].name);
        }
        if (start_day == 0) {
            // One step of the picked number is a full hour: 0 gives 40 * 15 = 600, or 10:00, and 3
            // gives 52 * 15 = 780, or 13:00.
            scenario_start_minute = (rr(0, 7) * 4 + 40) * 15;
            scenario_start_day = rr(0, 3) + 1;
        } else {
            scenario_start_minute = clamp(start_hour, 0, 23) * 60;
            scenario_start_day = start_day;
        }
        battle_day.day = scenario_start_day;
        battle_day.hour = scenario_start_minute / 60;
    }
    scenario_start_month = scenario_end_month = 9;
    scenario_start_year = scenario_end_year = 1858;
    battle_day.month = 9;
    battle_day.year = 1858;
    scenario_end_day = scenario_start_day;
    // Type 2 with a picked number of 1 ends 55 + 5 * (1 + 6) = 90 minutes after the start.
    scenario_end_minute = scenario_start_minute + 55 + 5 * (rr(0, 3) + 3 * plan.type);
}

// Takes the mean position weighted by value, with 64-bit sums to hold the products. Values 2, 1
// and 1 at x 4000, 8000 and 8000 give 24000 / 4 = 6000.
void weigh_centre(battle_plan& plan) {
    int64_t sx = 0, sy = 0, sv = 0;
    for (int32_t o : plan.objective) {
        const place_record& p = place_table[o];
        sx += int64_t{p.x} * p.value;
        sy += int64_t{p.y} * p.value;
        sv += p.value;
    }
    if (sv <= 0) {
        // No values to weigh with: the plain mean.
        sx = sy = 0;
        for (int32_t o : plan.objective) {
            sx += place_table[o].x;
            sy += place_table[o].y;
        }
        sv = 3;
    }
    plan.centre_x = static_cast<int32_t>(sx / sv);
    plan.centre_y = static_cast<int32_t>(sy / sv);
}

/// The kind of engagement, the balance and the key objectives.
void decide_kind(battle_plan& plan, int32_t direction_mask) {
    // Copied before the axis is turned below, so both tests and the choice of turn use the
    // measured direction.
    const int32_t signed_axis = static_cast<int32_t>(plan.axis);
    const place_record& hp = place_table[plan.h];
    const bool strong_h =
        (terrain_type_at(hp.x, hp.y) & TERRAIN_COVER_MASK) || ground_elevation(hp.x, hp.y) > 99;
    // With all directions allowed, an axis outside -105 to 15 degrees is turned a quarter back
    // towards that range: 30 becomes -60, and -120 becomes -30. Both sides then aim at the middle
    // objective.
    if (direction_mask == -1 && (signed_axis > 0x0AAAAAAA || signed_axis < -0x4AAAAAAA)) {
        plan.kind = 3;
        plan.balance = 8;
        plan.key[0] = plan.key[1] = plan.m;
        plan.axis += signed_axis < 0x0AAAAAAB ? 0x40000000u : 0xC0000000u;
    } else if (plan.h == plan.a || plan.h == plan.bx) {
        // One end of the field is the key ground: its holder defends.
        const bool u_holds = plan.h == plan.a;
        const int32_t defender = u_holds ? 0 : 1;
        const int32_t other_end = u_holds ? plan.bx : plan.a;
        plan.kind = defender;
        plan.key[defender] = plan.h;
        plan.key[1 - defender] = other_end;
        // Below 8 gives side 1 more brigades in size_armies and above 8 fewer, so the side
        // attacking the key ground is the stronger. Strong ground moves the figure one further
        // from 8.
        plan.balance = u_holds ? (strong_h ? 6 : 7) : (strong_h ? 10 : 9);
        const bool compact = (u_holds ? plan.a_near : plan.bx_near) || plan.largest < 4352;
        if (compact) {
            if (plan.type == 0) {
                value_of(plan.m) = 0;
            } else {
                place_table[plan.m].owner = static_cast<uint8_t>(defender);
                plan.key[defender] = plan.m;
            }
            // The attacker's own end loses half its value, rounded down: 5 becomes 2.
            value_of(other_end) = static_cast<int8_t>(value_of(other_end) / 2);
        } else {
            // Replaces the defensive kind set above, since the key end stands apart from the other
            // two objectives.
            plan.kind = 4;
            plan.balance = 8;
            // The near pair does not include the key end here, so this is the worth of the other
            // two places. With a key value of 8 a sum of 5 favours the holder; with 4 a sum of 6
            // favours the other side. A sum equal to the key value or one more stays at 8.
            const int32_t near_sum = value_of(plan.near[0]) + value_of(plan.near[1]);
            const int32_t hv = value_of(plan.h);
            const int32_t favoured = u_holds ? 7 : 9;
            const int32_t other = u_holds ? 9 : 7;
            if (near_sum < hv) plan.balance = favoured;
            if (hv < near_sum - 1) plan.balance = other;
            if (plan.balance == other) plan.key[1 - defender] = plan.m;
        }
    } else {
        plan.balance = 8;
        // The highest place is the middle one in this branch. An end must be worth over 2 more
        // than the other to shift the balance.
        if (value_of(plan.a) > value_of(plan.bx) + 2) plan.balance = 7;
        if (value_of(plan.bx) > value_of(plan.a) + 2) plan.balance = 9;
        const bool wide = plan.largest > 5376 && plan.place < 0;
        if (plan.smallest < 2305) {
            plan.key[0] = plan.a;
            plan.key[1] = plan.bx;
            if (plan.a_near) {
                plan.kind = 0;
                plan.balance = 7;
                if (wide) {
                    plan.balance = 6;
                    plan.key[0] = plan.h;
                }
            } else {
                plan.kind = 1;
                plan.balance = wide ? 10 : 9;
                plan.key[1] = plan.h;
            }
            // Overrides the defence just chosen with an even kind 3 fight, so it must restore the
            // balance and both keys too.
            if (rr(0, 2) != 0) {
                plan.kind = 3;
                plan.balance = 8;
                plan.key[0] = plan.a;
                plan.key[1] = plan.bx;
            }
        } else {
            const int32_t r = rr(0, 2);
            plan.key[0] = plan.a;
            plan.key[1] = plan.bx;
            plan.kind = r == 0 ? 4 : 2;
            // With a smallest distance under half the largest, the balance moves one step: from 8
            // to 7 when a belongs to the near pair, otherwise to 9.
            if (plan.kind == 4 && plan.smallest < plan.largest / 2) plan.balance += plan.a_near ? -1 : 1;
        }
    }
    // Applies last, whichever branch ran. It resets kind, balance and keys, but values and owners
    // changed above stay changed.
    if (plan.largest < 3840) {
        plan.kind = 3;
        plan.balance = 8;
        plan.key[0] = plan.a;
        plan.key[1] = plan.bx;
    }
}

/// After the kind: final values and owners, end time, and whether the kind, axis and given
/// place are acceptable. False: draw again.
bool settle_objectives(battle_plan& plan, int32_t kind_mask, int32_t direction_mask,
                       int32_t place_value_before) {
    // Small values are dropped before the defender's bonus is added; the highest place is exempt.
    for (int32_t o : plan.objective) {
        if (o != plan.h && value_of(o) < 3) value_of(o) = 0;
    }
    place_table[plan.a].owner = 0;
    place_table[plan.bx].owner = 1;
    if (plan.kind == 0) place_table[plan.h].owner = 0;
    if (plan.kind == 1) place_table[plan.h].owner = 1;
    // Type 2 turns a value of 7 into 10.
    if (plan.kind == 0 || plan.kind == 1)
        value_of(plan.h) = static_cast<int8_t>(value_of(plan.h) + plan.type + 1);
    if (plan.kind == 3) {
        // Extends the end time in place, so set_title_and_times has to reset it for each attempt
        // or the extensions would add up.
        scenario_end_minute += 30;
        place_table[plan.a].owner = NO_OWNER;
        place_table[plan.bx].owner = NO_OWNER;
    }
    if (plan.largest > plan.type * 1536 + 4352) scenario_end_minute += 15;
    plan.end = scenario_end_minute;

    // The generator is slow enough on a small machine to show that it works.
    char progress[300];
    std::snprintf(progress, sizeof progress, "%s...", vorlak::label_text(LABEL_RANDOM_PROGRESS));
    model_calls::show_generator_progress(progress, (plan.attempts & 1) ? 255 : 0);

    // Adding 22.5 degrees before taking the top three bits centres each octant on its direction.
    // An axis of 45 degrees gives 1, and one just below a full turn wraps to 0.
    const uint32_t octant = (plan.axis + 0x10000000u) >> 29;
    if (!(kind_mask & (1 << plan.kind)) || !(direction_mask & (1 << octant))) return false;
    if (plan.place >= 0) {
        const place_record& p = place_table[plan.place];
        // Judged on the final value, after small ones were cleared and bonuses added.
        if (p.value < 2) return false;
        if (plan.kind == 0 || plan.kind == 1) {
            // A given place that had value beforehand must belong to the defender. In the other
            // kinds it may not be either side's end, which leaves only the middle.
            if (place_value_before != 0 && p.owner != plan.kind) return false;
        } else if (plan.place == plan.a || plan.place == plan.bx) {
            return false;
        }
    }
    return true;
}

/// How many brigades side 1 may take.
void size_armies(battle_plan& plan, int32_t balance) {
    const int32_t b = plan.balance;
    switch (plan.type) {
        case 0:
            rr(0, 3);
            plan.army_size = b > 8 ? 2 : 3;
            if (b == 8) plan.army_size = rr(0, 2) + 2;
            break;
        case 1:
            rr(0, 4);
            // A balance of 9 with a picked number of 1 gives 1 + 3 - 1 = 3.
            plan.army_size = rr(0, 2) + 3 + (b > 8 ? -1 : 0) + (b < 8 ? 1 : 0);
            break;
        case 2:
            rr(0, 4);
            plan.army_size = rr(0, 3) + 4 + (b > 8 ? -1 : 0) + (b < 8 ? 1 : 0);
            break;
        default:
            rr(0, 5);
            // Here each point of balance counts: 6 with a picked number of 2 gives 10 brigades,
            // while 10 gives 6.
            plan.army_size = rr(0, 3) + 14 - b;
            break;
    }
    // The caller's adjustment comes last, so it changes the stored balance but not the army size
    // just computed.
    plan.balance += balance;
    plan.spread = plan.kind == 4 ? 2 : 6;
}

}  // namespace random_battle_detail

/** @file random_battle.cpp The random battle generator: objectives, kind, balance, times, and the checks on
 * the armies built. */
#include "game/model/random_battle.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <cstring>
#include <vector>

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
#include "game/model/order_of_battle.h"
#include "game/model/random_battle_detail.h"
#include "game/model/terrain.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "plat/clock.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/log_file.h"
#include "vorlak/core/random.h"
#include "vorlak/core/text_params.h"

int32_t random_battle_type = 0;
int32_t random_battle_kind = 0;
uint32_t battle_axis = 0;
random_battle_report last_random_battle = {};

namespace {

using namespace random_battle_detail;

constexpr int32_t MAX_FORCE_ID = 0xFFF;
constexpr int32_t MAX_FORCE_SIZE = 10;
constexpr int32_t MAX_OVERFLOW_BUILDS = 64;

void empty_lines_from(int32_t first) {
    for (int32_t i = first; i < SCENARIO_ENTRY_COUNT; ++i) {
        scenario_unit_entry& e = scenario_unit_list[i];
        std::memset(&e, 0, sizeof e);
        e.side = e.initial_side = 255;
        e.id = -1;
        e.slot = -1;
    }
}

/// Builds the armies until one passes the checks. False after the last
/// build for this set of objectives was rejected.
bool build_forces(battle_plan& plan) {
    for (int32_t build = 0; build < RANDOM_BUILDS_PER_SET; ++build) {
        ++last_random_battle.builds;
        empty_lines_from(plan.first_entry);
        plan.next_entry = plan.first_entry;
        plan.overflow = false;
        if (network_mode != 0) {
            for (int32_t o : plan.objective) place_table[o].owner = NO_OWNER;
        }
        build_side(plan, 1);
        build_side(plan, 0);
        if (plan.overflow) {
            ++plan.overflow_builds;
            continue;
        }
        settle_side(plan, 1);
        settle_side(plan, 0);
        if (plan.at_start[0] <= plan.type || plan.at_start[1] <= plan.type) continue;
        const int64_t m0 = plan.men[0];
        const int64_t m1 = plan.men[1];
        if (plan.attempts < 5000 && (m0 * 5 < m1 * 4 || m1 * 5 < m0 * 4)) continue;
        const int64_t ratio = int64_t{plan.strength[0]} * 64 / (int64_t{plan.strength[1]} + 1);
        if (std::llabs(ratio - 8 * int64_t{plan.balance}) > 4) continue;
        return true;
    }
    return false;
}

vorlak::result load_forces(std::vector<oob_record>& union_army, std::vector<oob_record>& confederate_army) {
    vorlak::result r = load_oob(UNION_OOB_FILE, union_army);
    if (r != vorlak::OK) return r;
    return load_oob(CONFEDERATE_OOB_FILE, confederate_army);
}

bool arguments_valid(int32_t type, int32_t seed, int32_t force0, int32_t size0, int32_t force1, int32_t size1,
                     int32_t place, int32_t first_entry) {
    if (type < 0 || type > 3) return false;
    if (seed < RANDOM_REQUEST_C_DEFEND || seed >= RANDOM_SEED_LIMIT) return false;
    for (int32_t f : {force0, force1}) {
        if (f < -1 || f > MAX_FORCE_ID) return false;
    }
    for (int32_t s : {size0, size1}) {
        if (s < 0 || s > MAX_FORCE_SIZE) return false;
    }
    if (place < -1 || place >= PLACE_COUNT || (place >= 0 && place_table[place].x == -1)) return false;
    return first_entry >= 0 && first_entry < SCENARIO_ENTRY_COUNT;
}

/// Fewer than three places inside the objective bounds can never make a battle.
bool enough_places(int32_t type, int32_t place) {
    const int32_t limit = place >= 0 ? PLACE_COUNT : (7 - type) * 26;
    int32_t count = 0;
    for (int32_t i = 0; i < limit; ++i) {
        if (place_table[i].x != -1 && inside_objective_bounds(place_table[i])) ++count;
    }
    return count >= 3;
}

vorlak::result give_up(const char* why, int32_t type, int32_t attempts, vorlak::result code) {
    vorlak::log("random battle not generated:", why, type, attempts, code);
    // The reader of a refused army has told its file and line; anything else is told here.
    if (code != vorlak::OK && std::string_view(why) != "order of battle not read")
        report_refusal(std::string("no random battle could be made: ") + why +
                       (attempts > 0 ? " (" + std::to_string(attempts) +
                                           " tried); the armies of obu.txt and obc.txt may be damaged or too small"
                                     : std::string()));
    return code;
}

/// What the caller asked for, beside the plan the generation fills in.
struct battle_request {
    int32_t kind_mask;
    int32_t direction_mask;
    int32_t balance;
    int32_t start_day;
    int32_t start_hour;
    int32_t place_value_before;
    int32_t kept_start_minute;
    int32_t kept_start_day;
};

/// A generator seed made from a battle number, a try's count and the stage of the try. The
/// library generator's draws depend only on the low 16 bits of its state, so two numbers 65536
/// apart, or two tries whose seeds follow one another, would draw alike: the bits are mixed
/// thoroughly instead, so that every code and every try gets its own draws.
uint32_t mixed_seed(int32_t number, int32_t attempt, uint32_t stage) {
    uint32_t x = static_cast<uint32_t>(number) * 0x9E3779B1u ^ static_cast<uint32_t>(attempt) * 0x85EBCA77u ^
                 stage * 0xC2B2AE3Du;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

constexpr uint32_t OBJECTIVE_STAGE = 1;
constexpr uint32_t ARMY_STAGE = 2;

/// One whole generation from a battle number. Its first try draws the objectives from the
/// number itself as the seed, every later try from a seed mixed from the number and the try's
/// count; once the objectives stand, the rest of the try (times, kind, armies) draws from a
/// seed of its own mixed the same way. So the number alone (the battle code) rebuilds the
/// battle exactly, whatever the clock says, and distinct numbers give distinct battles even
/// where their objectives agree. False when no battle came out within `budget` tries.
bool generate_from(battle_plan& plan, int32_t number, const battle_request& r, int32_t budget) {
    plan.attempts = 0;
    plan.overflow_builds = 0;
    for (;;) {
        ++plan.attempts;
        ++last_random_battle.attempts;
        // Armies that keep overflowing the list will not fit it: no point drawing on.
        if (plan.attempts > budget || plan.overflow_builds > MAX_OVERFLOW_BUILDS) return false;
        for (place_record& p : place_table) p.value = 0;
        battle_seed = number;
        if (plan.attempts == 1) {
            plan.seed = number;
            vorlak::random_seed(37u * static_cast<uint32_t>(plan.seed));
        } else {
            const uint32_t seed = mixed_seed(number, plan.attempts, OBJECTIVE_STAGE);
            plan.seed = static_cast<int32_t>(seed % RANDOM_SEED_LIMIT);
            vorlak::random_seed(seed);
        }
        // With the start kept, every try starts from the scenario's own time again.
        scenario_start_minute = r.kept_start_minute;
        scenario_start_day = r.kept_start_day;

        if (!draw_objectives(plan)) continue;
        bool used = false;
        for (int32_t i = (plan.place >= 0 ? 1 : 0); i < 3; ++i)
            used = used || is_used_objective(plan.objective[i]);
        if (used) continue;
        if (!measure_objectives(plan, r.direction_mask)) continue;
        vorlak::random_seed(mixed_seed(number, plan.attempts, ARMY_STAGE));
        format_battle_code(plan.type, number, variant_name, sizeof variant_name);
        set_title_and_times(plan, r.start_day, r.start_hour);
        plan.start = scenario_start_minute;
        weigh_centre(plan);
        decide_kind(plan, r.direction_mask);
        if (!settle_objectives(plan, r.kind_mask, r.direction_mask, r.place_value_before)) continue;
        size_armies(plan, r.balance);
        if (!build_forces(plan)) continue;
        return true;
    }
}

bool kind_answers(int32_t request, int32_t kind) {
    switch (request) {
        case RANDOM_REQUEST_MEETING:
            return kind == RANDOM_KIND_MEETING || kind == RANDOM_KIND_MEETING2;
        case RANDOM_REQUEST_U_DEFEND:
            return kind == RANDOM_KIND_U_DEFEND;
        case RANDOM_REQUEST_C_DEFEND:
            return kind == RANDOM_KIND_C_DEFEND;
        default:
            return true;
    }
}

/// A new battle number from the clock; the round keeps numbers drawn in one millisecond apart.
int32_t number_from_clock(int32_t round) {
    const uint32_t now = battle_draw_clock ? battle_draw_clock() : plat::now_ms();
    vorlak::random_seed(37u * (now ^ (static_cast<uint32_t>(round) * 2654435761u)));
    return rr(0, RANDOM_SEED_LIMIT);
}

}  // namespace

vorlak::result generate_random_battle(int32_t type, int32_t seed, int32_t kind_mask, int32_t force0,
                                      int32_t size0, int32_t force1, int32_t size1, int32_t place,
                                      int32_t direction_mask, int32_t balance, int32_t start_day,
                                      int32_t start_hour, int32_t first_entry) {
    last_random_battle = {};
    // A scenario's random army line keeps what its reading said; a battle of its own starts clean.
    if (first_entry == 0) clear_data_error();
    if (!arguments_valid(type, seed, force0, size0, force1, size1, place, first_entry)) {
        return give_up("bad arguments", type, 0, vorlak::INVALID_PARAM);
    }
    const int32_t request = seed < RANDOM_NEW_SEED ? seed : 0;
    int32_t wanted_kinds = kind_mask & 0x1F;
    if (request == RANDOM_REQUEST_MEETING)
        wanted_kinds &= (1 << RANDOM_KIND_MEETING) | (1 << RANDOM_KIND_MEETING2);
    if (request == RANDOM_REQUEST_U_DEFEND) wanted_kinds &= 1 << RANDOM_KIND_U_DEFEND;
    if (request == RANDOM_REQUEST_C_DEFEND) wanted_kinds &= 1 << RANDOM_KIND_C_DEFEND;
    if (wanted_kinds == 0 || (direction_mask & 0xFF) == 0) {
        return give_up("no kind or direction accepted", type, 0, vorlak::INVALID_PARAM);
    }
    if (!enough_places(type, place))
        return give_up("fewer than three places to fight for", type, 0, vorlak::OUT_OF_RESOURCES);
    std::vector<oob_record> armies[2];
    const vorlak::result loaded = load_forces(armies[0], armies[1]);
    if (loaded != vorlak::OK) return give_up("order of battle not read", type, 0, loaded);

    battle_mode_flags |= 8;
    random_battle_type = type;
    scenario_variant = 0;
    battle_request r{kind_mask,
                     direction_mask,
                     balance,
                     start_day,
                     start_hour,
                     place >= 0 ? place_table[place].value : 0,
                     scenario_start_minute,
                     scenario_start_day};

    battle_plan plan;
    plan.type = type;
    plan.place = place;
    plan.first_entry = first_entry;
    plan.force[0] = force0;
    plan.force[1] = force1;
    plan.size[0] = size0;
    plan.size[1] = size1;
    plan.oob[0] = &armies[0];
    plan.oob[1] = &armies[1];

    // A kind request draws whole battles until one of that kind comes out, so that the
    // code of the battle it ends with rebuilds it without the request.
    int32_t number = seed >= 0 ? seed : number_from_clock(0);
    for (int32_t round = 1;; ++round) {
        const int32_t budget = RANDOM_MAX_ATTEMPTS - last_random_battle.attempts;
        if (budget <= 0 || !generate_from(plan, number, r, budget)) {
            empty_lines_from(first_entry);
            return give_up("no battle within the attempts", type, last_random_battle.attempts,
                           vorlak::OUT_OF_RESOURCES);
        }
        if (kind_answers(request, plan.kind)) break;
        number = number_from_clock(round);
    }

    add_balancing_lines(plan);
    battle_axis = plan.axis;
    for (int32_t o : plan.objective) place_table[o].initial_owner = place_table[o].owner;
    random_battle_kind = plan.kind;
    last_random_battle.entries = plan.next_entry - first_entry;
    for (int32_t i = 0; i < 3; ++i) last_random_battle.objectives[i] = plan.objective[i];
    last_random_battle.spread = plan.largest;
    last_random_battle.army_size = plan.army_size;
    last_random_battle.balance = plan.balance;
    return vorlak::OK;
}

int32_t generate_random_army(const random_army_request& request) {
    return generate_random_battle(request.type, RANDOM_NEW_SEED, request.kind_mask, request.force[0],
                                  request.size[0], request.force[1], request.size[1], request.place,
                                  request.direction_mask, request.balance, -1, -1, request.first_entry);
}

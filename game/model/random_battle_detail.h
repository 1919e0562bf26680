/** @file random_battle_detail.h The generator's working state, shared by its objective, force and placement
 * sources. */
#pragma once
#include <cstdint>
#include <vector>

#include "game/model/battle_tables.h"
#include "game/model/order_of_battle.h"
#include "game/model/scenario.h"
#include "vorlak/core/random.h"

namespace random_battle_detail {

/// Every draw of the generator goes through the designed random numbers, so that one seed
/// makes one battle everywhere.
inline int32_t rr(int32_t lo, int32_t hi) { return vorlak::random_range(lo, hi); }

/// Terrain type bits of ground a generated line does not stand on when it can help it.
constexpr uint8_t TERRAIN_ROUGH = 0x31;

/// Kind of a generated line, kept beside scenario_unit_list while the forces are built.
enum line_kind : uint8_t {
    LINE_NONE = 0,
    LINE_BRIGADE,       ///< a brigade commander and his regiments
    LINE_HIGH_COMMAND,  ///< a division or corps commander
    LINE_BATTERY,
    LINE_CAVALRY,  ///< a cavalry regiment's own line (given up again)
};

/// Everything one generation decides, in the order it decides it.
struct battle_plan {
    int32_t type = 0;
    int32_t seed = 0;
    int32_t kind = 0;       ///< K
    int32_t balance = 8;    ///< B
    int32_t army_size = 0;  ///< F
    int32_t spread = 6;
    int32_t attempts = 0;
    int32_t place = -1;                       ///< the given place, -1 none
    int32_t objective[3] = {-1, -1, -1};      ///< place indices
    int32_t a = -1, bx = -1, m = -1, h = -1;  ///< place indices: far pair, middle, highest
    int32_t key[2] = {-1, -1};                ///< K0, K1: place indices
    int32_t near[2] = {-1, -1};               ///< place indices of the near pair
    bool a_near = false;                      ///< A is in the near pair
    bool bx_near = false;
    int32_t largest = 0;  ///< largest distance between objectives
    int32_t smallest = 0;
    int32_t centre_x = 0, centre_y = 0;  ///< C
    uint32_t axis = 0;
    int32_t start = 0, end = 0;  ///< minutes of the day
    int32_t first_entry = 0;
    int32_t force[2] = {-1, -1};
    int32_t size[2] = {0, 0};
    const std::vector<oob_record>* oob[2] = {nullptr, nullptr};

    // Per build of the forces.
    int32_t next_entry = 0;
    bool overflow = false;        ///< more lines than the list holds
    int32_t overflow_builds = 0;  ///< builds that did not fit the list, in the whole generation
    int32_t men[2] = {0, 0};
    int32_t strength[2] = {0, 0};
    int32_t at_start[2] = {0, 0};  ///< brigades on the field at the start
    line_kind kinds[SCENARIO_ENTRY_COUNT] = {};
    int32_t slot_angle[SCENARIO_ENTRY_COUNT] = {};  ///< slot angle of each line
};

/// The side's facing direction: the axis for side 0, turned half a circle for side 1.
inline uint32_t side_direction(const battle_plan& plan, int32_t side) {
    return side == 0 ? plan.axis : plan.axis + 0x80000000u;
}

// ---- Objectives, kind and times (random_battle_objectives.cpp) ----

/// Whether a place may be an objective: far enough from the north and west edges.
bool inside_objective_bounds(const place_record& p);
/// Whether the last campaign battle fought over the place already.
bool is_used_objective(int32_t place);
/// Three objectives near random points of the field; false when none can be found.
bool draw_objectives(battle_plan& plan);
/// Heights, the far and near pairs, values and the axis. False: draw again.
bool measure_objectives(battle_plan& plan, int32_t direction_mask);
/// The title (unless kept), start and end of the battle.
void set_title_and_times(battle_plan& plan, int32_t start_day, int32_t start_hour);
/// The objectives' centre weighted by their values.
void weigh_centre(battle_plan& plan);
/// The kind of engagement, the balance and the key objectives.
void decide_kind(battle_plan& plan, int32_t direction_mask);
/// Final values and owners and the end time; false when the kind, axis or given place is
/// not acceptable.
bool settle_objectives(battle_plan& plan, int32_t kind_mask, int32_t direction_mask,
                       int32_t place_value_before);
/// How many brigades side 1 may take, the final balance and the deployment spread.
void size_armies(battle_plan& plan, int32_t balance);

// ---- Forces (random_battle_forces.cpp, random_battle_deploy.cpp) ----

/// Builds one side's force from its order of battle into the scenario lines.
void build_side(battle_plan& plan, int32_t side);

/// Moves a generated line to a better point near (x, y): mode 0 high ground looking down
/// the approach, 1 high (or, for a reserve, low) ground, 2 a road cell for a late arrival.
void choose_deploy_point(const battle_plan& plan, int32_t x, int32_t y, uint32_t angle, int32_t mode,
                         int32_t entry);

/// Faces the side's brigades toward the widest free run of directions, then stands its
/// batteries and higher commanders behind random brigades.
void settle_side(battle_plan& plan, int32_t side);

/// Adds the lines that help the weaker side, when the strengths are too far apart.
void add_balancing_lines(battle_plan& plan);

}  // namespace random_battle_detail

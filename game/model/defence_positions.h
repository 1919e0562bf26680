/** @file defence_positions.h The defensive planning: threatened objectives, arcs of positions in front of
 * them, and their dealing to commands. */
#pragma once
#include <cstdint>

#include "game/model/battle_tables.h"

constexpr int32_t MAX_DEFENCE_OBJECTIVES = 12;
constexpr int32_t MAX_DEFENCE_POSITIONS = 40;
constexpr int32_t MAX_ARC_POSITIONS = 32;
/// Threat distance of an octant with no enemy infantry in it.
constexpr int32_t NO_THREAT = 5120;
/// nearest_threat of an objective that nothing threatens.
constexpr int32_t NO_NEAREST_THREAT = 0xFFFFFF;

/// One objective being defended.
struct defence_objective {
    int32_t x;
    int32_t y;
    int32_t place;           ///< index in place_table
    int32_t nearest_threat;  ///< nearest enemy infantry, NO_NEAREST_THREAT none
    int32_t threat[8];       ///< per octant from the objective, NO_THREAT none
    int32_t support[8];      ///< per octant, the farthest own infantry, 0 none
    int32_t direction;       ///< octant the objective is defended toward
    int32_t value;           ///< the place's value, half as much again for the highest
    int32_t nearest_unit;    ///< slot of the nearest enemy infantry, -1 none
};

/// One position of the plan; x = -1 once dropped or dealt.
struct defence_position {
    int32_t x;
    int32_t y;
    int32_t value;
    int32_t enemy_distance;
    int32_t facing;     ///< octant
    int32_t objective;  ///< objective it stands on (positions set on objectives), -1 arc
};

/// The last planning's objectives and positions (for the commands' decisions and for tests).
extern defence_objective defence_objectives[MAX_DEFENCE_OBJECTIVES];
extern int32_t defence_objective_count;
extern defence_position defence_positions[MAX_DEFENCE_POSITIONS];
extern int32_t defence_position_count;

/// Plans the defence of the side's objectives and deals positions to the side's `k`
/// cleared commands (posture -1): posture 32 or 33, target, front heading and the head's
/// formation_slot. Uses the influence maps the assessment just drew and draws defence_map.
void plan_defensive_positions(int32_t side, int32_t k);

/// Forgets the directions remembered from earlier plannings.
void reset_defence_memory();

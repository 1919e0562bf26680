/** @file survey.h One unit's decision: the look around it shares with every rule of its kind, and the entry the simulation step calls. */
#pragma once
#include <cstdint>

#include "game/model/battle_tables.h"

/// The whole decision of unit (side, slot), taken once every 8 ticks: what it sees, its
/// morale and stress, its target, then the rules of its kind and the closing step.
void unit_decide(int32_t side, int32_t slot);

/// Directions of 11.25 degrees (32 to a turn) and their index of a bearing.
constexpr int32_t DECISION_DIRECTIONS = 32;
inline int32_t direction_index(uint32_t bearing) {
    return static_cast<int32_t>((((bearing >> 26) + 1) >> 1) & 31);
}

/// Working values of one decision, filled by the survey and read by the rules of each kind.
struct decision_survey {
    int32_t side = 0;
    int32_t slot = 0;
    bool computer = false;  ///< the unit's side is computer-played

    int32_t own_height = 0;

    // Places: per octant the nearest place of value that the side does not hold, and the
    // nearest valued place of all (own places counting double distance).
    int32_t objectives[8] = {};
    int32_t objective_distance = 0x0fffffff;
    int32_t objective_owner = -1;
    uint32_t objective_bearing = 0;
    int32_t objective_place = -1;

    // Enemies.
    int32_t threat[8] = {};            ///< nearest enemy threat per octant, 5120 none
    int32_t enemy_count[8] = {};       ///< steady or close enemy units per octant
    int32_t target_score[DECISION_DIRECTIONS] = {};  ///< -1 none
    int32_t target_slot[DECISION_DIRECTIONS] = {};
    int32_t threat_distance = 0x7fffffff;  ///< N
    uint32_t threat_bearing = 0;
    int32_t threat_slot = -1;
    int32_t enemy = -1;                ///< E, the enemy the kind's rules react to
    int32_t enemy_distance = 0;        ///< D
    uint32_t enemy_bearing = 0;        ///< B

    // Friends.
    int32_t friend_distance[DECISION_DIRECTIONS] = {};  ///< -1 none
    int32_t friend_slot[DECISION_DIRECTIONS] = {};
    int32_t nearest_friend = -1;
    int32_t nearest_friend_distance = 0x7fffffff;
    uint32_t nearest_friend_bearing = 0;
    int32_t engaged_commander = -1;
    int32_t engaged_commander_distance = 0x7fffffff;
    uint32_t engaged_commander_bearing = 0;

    uint32_t support = 0;             ///< SUPPORT_* bits after the formation rule
    uint32_t support_unreduced = 0;   ///< the same before it
    int32_t best_commander_quality = 0;
    int32_t routing_friends = 0;
    int32_t engaged_friends = 0;
    int32_t morale_q = 0;             ///< commander quality near + own quality, with its bonuses
    int32_t target_height = 0;        ///< elevation under the target, 0 without one

    // The unit as its decision began.
    uint32_t flags_at_start = 0;
    int32_t dest_x_at_start = -1;
    int32_t dest_y_at_start = -1;
    bool had_target_at_start = false;
    // The unit when the rules of its kind began (a computer unit that changes is sent).
    uint32_t flags_marked = 0;
    int32_t dest_x_marked = -1;
    int32_t dest_y_marked = -1;

    // The unit's commander as the rules of regiments read him (-1 none; batteries have none).
    int32_t commander = -1;
    int32_t plan_state = -1;   ///< his plan state, 9 while he rallies, -1 none
    int32_t posture = -1;      ///< his posture byte, -1 none
    int32_t command = -1;      ///< his command record index 0..39, -1 none
};

// Support bits of the survey.
constexpr uint32_t SUPPORT_RIGHT = 0x1;
constexpr uint32_t SUPPORT_LEFT = 0x2;
constexpr uint32_t SUPPORT_REAR = 0x4;
constexpr uint32_t SUPPORT_BRIGADE_COMMANDER = 0x8;
constexpr uint32_t SUPPORT_ENTRENCHED = 0x10;
constexpr uint32_t SUPPORT_COVER = 0x20;
constexpr uint32_t SUPPORT_DIVISION_COMMANDER = 0x40;
constexpr uint32_t SUPPORT_FRONT = 0x80;

/// The survey: visibility, places, enemies (threats, targets, grid marks), the enemy the
/// unit reacts to, a division commander's own placing, friends and support.
void survey_unit(decision_survey& s);
/// The enemy half of the survey (used by survey_unit).
void survey_enemies(decision_survey& s);
/// The friend half of the survey (used by survey_unit).
void survey_friends(decision_survey& s);

/// The last step of every decision: a computer unit's bugle when it starts at the double,
/// and a computer unit's way around threats.
void decision_closing_step(const decision_survey& s);

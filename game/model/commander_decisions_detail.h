/** @file commander_decisions_detail.h The working state of one computer brigade plan, shared by the plan's sources. */
#pragma once
#include <cstdint>

#include "game/model/battle_tables.h"
#include "game/model/survey.h"

/// One run of the computer's brigade plan for a commander.
struct brigade_plan {
    decision_survey* s = nullptr;
    unit_record* u = nullptr;
    command_record* cmd = nullptr;
    int32_t command = 0;       ///< index of the command record
    int32_t posture = 0;       ///< the command's posture byte
    int32_t last = 0;          ///< plan state of the previous decision (255 none)
    int32_t state = 2;
    bool flank = false;
    bool needed = false;       ///< "a": a neighbour needs the brigade, or it must go
    int32_t order = 6;
    uint32_t heading = 0;      ///< H
    int64_t command_heading = -1;  ///< h, -1 none
    int64_t best_heading = -1;     ///< b, -1 none
    int32_t pressure = 0;      ///< P
    int32_t lowest_threat = 0x7fffffff;   ///< L
    int32_t highest_threat = 0;           ///< Hh
    int32_t occupied[DECISION_DIRECTIONS] = {};  ///< -1 none
    int32_t n = 0;             ///< N, the threat distance
    int32_t d = 0;             ///< D, the enemy distance
    uint32_t b = 0;            ///< B, the enemy bearing
    bool has_target = false;
    int32_t target_x = -1;
    int32_t target_y = -1;
    int32_t t = 99999;         ///< T, distance to the command's target
    bool engaged = false;
};

/// How the attack group's plan ended.
enum attack_outcome {
    ATTACK_DONE,      ///< the state is stored and the plan ends
    ATTACK_ENGAGED,   ///< an engaged brigade: a withdrawing one pulls its regiments out, then the common steps
    ATTACK_RALLYING,  ///< a rallying commander: straight to the common steps
};
attack_outcome plan_attack(brigade_plan& p);
/// The defend group's plan; true when it ended the plan.
bool plan_defend(brigade_plan& p);
/// Groups 0x6, 0x3 and 0x4.
void plan_other_groups(brigade_plan& p);
/// The withdrawal of states 7 to 9: a point behind the commander, on low ground.
void plan_withdraw(brigade_plan& p);

/// Sets a destination, kept on the battlefield.
void set_destination(unit_record& u, int32_t x, int32_t y);
/// Sets the destination `range` along `bearing` from the unit, the range kept within reach.
void set_destination_along(unit_record& u, uint32_t bearing, int64_t range);
/// The plan's counters of the command (figure words of the commander).
int32_t plan_count(const brigade_plan& p, int i);

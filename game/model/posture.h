/** @file posture.h The computer opponent's assessment of the battlefield: side postures, command plans and
 * reserve releases. */
#pragma once
#include <cstdint>

#include "game/model/battle_tables.h"

// Posture codes of command_record::posture and side_posture. The high nibble groups them:
// 0x1n attack, 0x2n defence.
constexpr int32_t POSTURE_NONE = -1;
constexpr int32_t POSTURE_PROBE = 16;  ///< weakest attack
constexpr int32_t POSTURE_ATTACK = 17;
constexpr int32_t POSTURE_PRESS = 18;
constexpr int32_t POSTURE_ASSAULT = 19;        ///< strongest attack
constexpr int32_t POSTURE_DEFEND = 32;         ///< hold a defensive position
constexpr int32_t POSTURE_DEFEND_MOBILE = 33;  ///< the same for cavalry, or on a quiet objective
constexpr int32_t POSTURE_HOLD_BACK = 112;

// Unit flag bits the computer opponent reads and writes.
constexpr uint32_t AI_FACING_ORDER = 0x1;
constexpr uint32_t AI_DETACHED = 0x10;
constexpr uint32_t AI_VISIBLE = 0x80;
constexpr uint32_t AI_SEEN_ONCE = 0x200;
constexpr uint32_t AI_FALLING_BACK = 0x8000;
constexpr uint32_t AI_UNDER_SMALL_ARMS = 0x10000;
constexpr uint32_t AI_RELEASED = 0x20000;
constexpr uint32_t AI_ENEMY_NEAR = 0x8000000;
constexpr uint32_t AI_HELD_IN_RESERVE = 0x40000000;
/// Either reserve bit: the unit counts as "in reserve" for the assessment.
constexpr uint32_t AI_ANY_RESERVE = AI_RELEASED | AI_HELD_IN_RESERVE;

/// Formation of a broken regiment or battery; a commander's formation_slot 3 means rallying.
constexpr uint8_t AI_BROKEN_FORMATION = 3;
constexpr uint8_t AI_RALLYING_SLOT = 3;
constexpr uint8_t AI_NO_POSTURE_SLOT = 255;

/// The posture of each side's last assessment: 16..19, 32 or 112 (0 before the first).
extern int32_t side_posture[SIDE_COUNT];
/// game_clock of the last full defensive planning; 0 at battle start.
extern int32_t ai_last_assessment;

/// Makes the next defensive planning run at once (battle start, restart, unannounced
/// reinforcements).
void reset_ai_assessment_clock();
/// Forgets everything the computer opponent carried between assessments (postures, the
/// planning clock, remembered defence directions, the last counted score margin); part of
/// emptying the battle tables.
void reset_computer_opponent();

/// random_range(0, n).
int32_t random_below(int32_t n);

/// Fighting strength of a unit: men x (25 x (quality + 1) - stress / 2) / 100.
int32_t unit_strength(const unit_record& u);

/// True for a regiment, battery or cavalry regiment that is broken (a commander's
/// formation holds its order code, so a commander never counts as broken here).
inline bool unit_is_broken(const unit_record& u) {
    return u.kind != UNIT_COMMANDER && u.formation == AI_BROKEN_FORMATION;
}

/// Infantry or cavalry: the troops that hold and take ground.
inline bool is_foot_or_horse(const unit_record& u) {
    return u.kind == UNIT_INFANTRY || u.kind == UNIT_CAVALRY;
}

/// The command record of a commander, or null when it has none (or the index is bad).
command_record* command_of(int32_t side, const unit_record& u);

/// The scenario line of a head unit (unit_record::scenario_index), or null.
const scenario_unit_entry* scenario_line_of(const unit_record& u);

/// Assessment of the battlefield for the commander in (side, slot): surveys both armies,
/// redraws the influence maps, weighs strengths and objectives, may release reserves and
/// sets the side's posture; a defending side has its positions dealt to all its commands,
/// an attacking side's calling command gets an attack posture and a target place.
void ai_assess_battlefield(int32_t side, int32_t slot);

/** @file regiment_decisions_detail.h The steps of a regiment's decision shared between its sources. */
#pragma once
#include "game/model/survey.h"

/// The chosen enemy, null when there is none (or its slot has been emptied).
unit_record* chosen_enemy(const decision_survey& s);
/// The unit's commander as the rules read him, null when none.
unit_record* regiment_commander(const decision_survey& s);
/// Whether the unit's commander defends (posture group 0x2).
bool commander_defends(const decision_survey& s);
/// The commander's brigade is engaged or attached (flags 0x400020).
bool brigade_engaged(const decision_survey& s);
/// Strength ratio of the commander's command (16 = even when there is none).
int32_t command_strength_ratio(const decision_survey& s);

/// Within reach of the enemy, neither advancing nor in melee: halt and fight, or turn to it.
void halt_to_fight(decision_survey& s);
/// Farther away: a computer unit's attack move, march to its commander, or better place.
void attack_move(decision_survey& s);
/// A computer unit in command tests a charge through the melee test and closes in.
void try_charge(decision_survey& s);

/** @file breaking.h The second half of a regiment's decision: running, rallying, entrenching, breaking, wavering and the report to its commander. */
#pragma once
#include "game/model/survey.h"

/// Runs the rules after the first half (regiment_decisions.h). False when the unit left the
/// battle in this decision (its slot emptied): nothing more may be done with it.
bool breaking_decide(decision_survey& s);

/// Infantry standing in line away from the enemy digs in.
void entrench(decision_survey& s);
/// The morale test under close threat: breaking (falling back), wavering, facing the enemy.
void break_test(decision_survey& s);

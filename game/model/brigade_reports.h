/** @file brigade_reports.h The end of a regiment's decision: leaving the battle, the report to the commander's counters, and the unit's bookkeeping. */
#pragma once
#include "game/model/survey.h"

/// Removes a unit too weak to go on (fewer than 20 men): its slot is emptied and every
/// enemy aiming at it lets go. In a network battle only on its owner's machine, which marks
/// it changed so that the others take the emptied slot from it. True when it was removed.
bool remove_if_spent(decision_survey& s);

/// Adds the unit's state to its commander's counters for the cycle.
void report_to_commander(decision_survey& s);

/// Tips, the changed mark, stress trend, melee and order bits, captured guns. False when
/// the unit was removed.
bool finish_decision(decision_survey& s);

/** @file battery_decisions.h Batteries: limbering and unlimbering, the computer's choice of a gun position, halting to fire. */
#pragma once
#include "game/model/survey.h"

/// A battery with a pending formation limbers or unlimbers a step.
void battery_prepare(decision_survey& s);

/// A computer battery stays in battery against infantry it can reach, or takes ground by
/// the command worth supporting (or back from the threat) and limbers or unlimbers at once.
void computer_battery_position(decision_survey& s);

/// A battery not closing to melee: released by a near enemy, falling back when alone, and
/// halting to fire at its target or turning to face it.
void battery_engage(decision_survey& s);

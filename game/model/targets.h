/** @file targets.h What a deciding unit fires at: a battery's best direction, a regiment's nearest fair target or its masking friend. */
#pragma once
#include "game/model/survey.h"

/// Chooses the unit's target from the survey's scores. A battery in line takes the lowest
/// score (a target the player fixed wins while it can still be seen); infantry and cavalry
/// within 960 take the nearest target in front of them that no friend stands before, or
/// record the friend that masks their fire.
void choose_targets(decision_survey& s);

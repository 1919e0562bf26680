/** @file regiment_decisions.h The decisions of regiments, batteries and cavalry up to their morale test. */
#pragma once
#include "game/model/survey.h"

/// Before the survey: a battery's limbering and unlimbering, another unit's pending
/// formation taken once it stands.
void regiment_prepare(decision_survey& s);

/// After the survey: fire marks, computer batteries' positions, melee, formation near the
/// enemy, closing to melee, halting to fight, attack moves, charges and the last-minute
/// march on objectives. False when a melee emptied the unit.
bool regiment_decide(decision_survey& s);

/// The nearest place of value not held by the side, -1 none; its distance in `distance`.
int32_t nearest_open_objective(int32_t side, const unit_record& u, int32_t& distance);

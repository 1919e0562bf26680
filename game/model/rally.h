/** @file rally.h Broken units running to their rallying point, prisoners led away, and rallying. */
#pragma once
#include "game/model/survey.h"

/// A captured unit becomes broken and loses men; a broken unit runs from the threat toward
/// a rallying commander, a prisoner is led away from its friends.
void run_broken(decision_survey& s);

/// A broken unit with the enemy far and its stress gone rallies, unless it is of low
/// quality with no commander near and no cover. True when it rallied.
bool try_rally(decision_survey& s);

/** @file morale.h A deciding unit's morale, stress recovery, and the capture or escape of a surrounded unit. */
#pragma once
#include "game/model/survey.h"

/// Support bits by formation, morale from quality, support and broken friends nearby, the
/// "in command" flag, and the slow fall of stress away from the enemy.
void update_morale(decision_survey& s);

/// A broken, charging, falling-back unit or a commander with no friend near and no way out
/// is captured; a commander escapes to an unbroken unit of his side instead.
void check_capture(decision_survey& s);

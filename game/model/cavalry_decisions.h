/** @file cavalry_decisions.h The computer's cavalry brigades screening in front of the position they defend. */
#pragma once
#include "game/model/survey.h"

/// A computer unit of a cavalry brigade (posture 0x21) near its commander rides in skirmish
/// order to a screening point between the enemy and the command's target; farther away it
/// rides back to its commander.
void cavalry_screen(decision_survey& s);

/** @file commander_decisions.h A commander's decision: staying out of danger, being hit, and the computer's plan for his brigade. */
#pragma once
#include "game/model/survey.h"

/// Before the survey: the brigade's contact state, the computer opponent's assessment on
/// the command's turn, and a human side's standing orders.
void commander_prepare(decision_survey& s);

/// After the survey: danger and hits, then, for a computer side, the brigade plan of the
/// command's posture turned into orders. False when the decision ends without the closing
/// step (a reserve commander).
bool commander_decide(decision_survey& s);

// Counters of a command (unit_record::brigade_count), filled by the subordinates' decisions.
constexpr int COUNT_STEADY = 2;
constexpr int COUNT_CONTACT = 3;
constexpr int COUNT_NEEDY_SLOT = 4;
constexpr int COUNT_ENTRENCHMENT = 5;
constexpr int COUNT_NEED = 6;
constexpr int COUNT_SHAKEN = 7;
constexpr int COUNT_COUNTED = 8;
constexpr int COUNT_FARTHEST_SLOT = 9;
constexpr int COUNT_FARTHEST_DISTANCE = 10;
constexpr int COUNT_BROKEN = 11;

// Plan states (unit_record::plan_state).
constexpr int PLAN_ADVANCE = 2;
constexpr int PLAN_HALT = 4;
constexpr int PLAN_FLANK_MARCH = 5;
constexpr int PLAN_CLOSE_UP = 6;
constexpr int PLAN_HOLD = 7;
constexpr int PLAN_PULL_BACK = 8;
constexpr int PLAN_WITHDRAW = 9;
constexpr int PLAN_NONE = 255;

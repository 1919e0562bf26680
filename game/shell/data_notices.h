/** @file data_notices.h Telling the player what a battle's damaged data left out, and why a battle could not be prepared. */
#pragma once
#include <string>

#include "vorlak/core/result.h"
#include "vorlak/dialog/popup.h"

/// When the scenario just read left something out (a unit line that deploys nothing, a line
/// read with fields missing), a message names it before the battle; the notes are then
/// forgotten, so that each is told once.
void tell_data_left_out();

/// The text of the left-out notes as the message shows them: the first few, one a line, and
/// how many more there were ("" when none).
std::string left_out_text();

/// Why the last battle could not be prepared, in words: the file and line the readers
/// refused, or the random battle's reason ("" when nothing was said).
std::string battle_refusal_text();

/// Tells the player that a battle could not be prepared ("SCENARIOFAILED"), with `reason`
/// (the readers' last refusal when null); passes "scenario_failed" and waits for the answer,
/// `idle` running while it waits (the harness's script when null).
void tell_battle_refused(const char* reason = nullptr, vorlak::idle_function idle = nullptr);

/// The battlefield's map files (heights, terrain, places) read for a battle about to be made:
/// every road that starts a battle reads them here and starts none on a map that was refused.
/// OK, or the refusing reader's code with its file and line kept for battle_refusal_text.
vorlak::result read_battle_map();

/// read_battle_map, a refusal told to the player in tell_battle_refused's box. True when the
/// map was read.
bool battle_map_ready(vorlak::idle_function idle = nullptr);

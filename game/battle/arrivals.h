/** @file arrivals.h The arrival of the scenario's lines, as the battle events run it once a game minute. */
#pragma once
#include <cstdint>

#include "game/model/battle_tables.h"

/// True when the line may come in the drawn variant at the current variant level.
bool line_in_drawn_variant(const scenario_unit_entry& e);

/// Deploys every waiting line whose arrival minute has come (in the battle's first minute
/// also the reserve lines), and makes reserve lines available at their own minute.
/// elapsed_minutes must already be set for `minute`.
void run_arrivals(int32_t minute);

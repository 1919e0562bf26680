/** @file campaign_network.h The report's campaign steps: the next battle by the winner, and the network campaign's save. */
#pragma once
#include <cstdint>

/// The campaign script of the battle just fought ("c" or "u" with scenario_number's two
/// digits) runs, then scenario_number becomes the next scenario by battle_winner.
void run_campaign_script_for_next();
/// The next scenario by battle_winner (-1 draw, 0 Union, 1 Confederates), checked.
int32_t next_scenario_by_winner();
/// A network campaign's save: the quit save, the next scenario loaded and offered to the
/// file window, then the ended battle back as it was before the quit save (whether that
/// save reached its file or not). When the next scenario cannot be read, nothing of it is
/// offered.
void save_network_campaign();

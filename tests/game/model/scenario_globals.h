/** @file scenario_globals.h Puts the globals a scenario reads and writes back to a plain start, so that a case never sees what an earlier one left. */
#pragma once
#include <cstdint>
#include <cstring>

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/battle_tables.h"
#include "game/model/scenario.h"
#include "game/model/scenario_text.h"
#include "game/model/players.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "vorlak/core/language.h"
#include "vorlak/core/random.h"

/// Map units of a scenario coordinate: cell `c` and hundredths of a cell from its centre.
constexpr int32_t cells(int32_t c, int32_t hundredths = 0) { return c * 512 + 256 + hundredths * 512 / 100; }

/// English, the generator seeded with `seed`, a single-player battle at the easiest level with
/// no scenario chosen, no view request, no random army, empty places owned by nobody, and
/// no data error.
inline void reset_scenario_globals(uint32_t seed) {
    vorlak::set_language(0);
    vorlak::random_seed(seed);
    difficulty = 0;
    interface_prefs = 0;
    network_mode = 0;
    session_host = 0;
    variant_option = 0;
    scenario_flags = 0;
    scenario_number = -1;
    player_side = 0;
    battle_mode_flags = 0;
    view_request = {-1, -1};
    scenario_random_army = nullptr;
    for (place_record& p : place_table) {
        std::memset(&p, 0, sizeof p);
        p.owner = p.initial_owner = NO_OWNER;
    }
    clear_data_error();
}

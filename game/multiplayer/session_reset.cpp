/** @file session_reset.cpp What a network session and its battle leave behind, forgotten before the next set-up begins. */
#include <cstring>

#include "game/battle/battle_schedule.h"
#include "game/model/players.h"
#include "game/multiplayer/game_protocol.h"
#include "game/multiplayer/session_state.h"
#include "game/multiplayer/setup_state.h"

void forget_last_session() {
    // The players of the last session: a player who left it stays marked dropped in its
    // table, and a client that took that mark for its new host's gave up at once; a tally
    // copy of the last battle counted in the next one's report until the first status came.
    for (player_record& p : player_table) {
        p = player_record{};
        p.side = -1;
    }
    for (int32_t& f : side_first_player) f = -1;
    players_at_start = 0;
    multiplayer_battle_running = 0;
    is_host = 0;
    session_host = 0;
    host_player_id = 0;
    ready_mask = side_mask = barrier_mask = 0;
    for (uint8_t& d : player_difficulty) d = 2;
    own_ready = 0;
    wished_side = 0;
    side_chosen = 0;
    own_difficulty = 2;
    barrier_step = 0;
    kicked = 0;
    setup_screen_active = 0;
    objective_count = 0;
    voice_group = 0;
    difficulty_locked = 0;
    // The steps, copies and end exchange of the last set-up and battle.
    forget_barrier_answers();
    objectives_taken = scenario_blocks_taken = unit_names_taken = 0;
    announced_custom_names = 0;
    setup_state_seen = 0;
    battle_over_seen = 0;
    end_phase = 0;
    end_synced = 0;
    largest_player_lag = 0;
    waited_player = -1;
    for (int32_t& c : player_last_clock) c = -1;
    reset_unit_sync();
    close_chat_line();
    last_chat_text[0] = '\0';
    last_applied_type = -1;
    forget_players_heard();
}

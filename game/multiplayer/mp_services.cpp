/** @file mp_services.cpp The players of a network game and the sending of unit updates while no session is up. */
#include "game/multiplayer/mp_services.h"

#include "game/battle/service_recorder.h"

player_record player_table[MAX_PLAYERS];
int32_t local_player_index = 0;
int32_t side_first_player[SIDE_COUNT] = {0, 0};
int32_t session_host = 0;

void send_unit_update(int side, int slot, int keep_acks, int to) {
    if (!valid_unit_ref(side, slot)) return;
    // No session is up: nothing travels and no acknowledgement is awaited.
    if (service_recorder* r = current_service_recorder())
        r->unit_updates.push_back({side, slot, keep_acks, to});
}

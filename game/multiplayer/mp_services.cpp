/** @file mp_services.cpp The players of a network game (unit updates are sent by unit_sync.cpp). */
#include "game/multiplayer/mp_services.h"


player_record player_table[MAX_PLAYERS];
int32_t local_player_index = 0;
int32_t side_first_player[SIDE_COUNT] = {0, 0};
int32_t session_host = 0;

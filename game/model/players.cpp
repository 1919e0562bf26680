/** @file players.cpp The players of a network game (unit updates are sent by the network battle through model_hooks.h). */
#include "game/model/players.h"


player_record player_table[MAX_PLAYERS];
int32_t local_player_index = 0;
int32_t side_first_player[SIDE_COUNT] = {0, 0};
int32_t session_host = 0;

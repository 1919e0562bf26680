/** @file campaign_state.cpp The preferences, battle options and campaign bookkeeping shared by the rules and the screens. */
#include "game/model/campaign_state.h"

int32_t interface_prefs = 0;
int32_t opponent_style = 0;
int32_t score_margin = 0;
int32_t tutorial_show_all = 0;
int32_t contested_place = -1;
int32_t campaign_next_scenario[3] = {-1, -1, -1};
int32_t used_objectives[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
int32_t used_forces[2][32];
int32_t first_run = 0;
int32_t language_id = 0;

void clear_campaign_lists() {
    for (int32_t& place : used_objectives) place = -1;
    for (auto& side : used_forces)
        for (int32_t& id : side) id = -1;
}

namespace {
// Commander ids are never -1, so an empty list is all -1.
struct used_forces_at_load {
    used_forces_at_load() { clear_campaign_lists(); }
} const g_used_forces_at_load;
}  // namespace

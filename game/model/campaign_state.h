/** @file campaign_state.h The interface preferences, battle options and campaign bookkeeping that the battle rules read. */
#pragma once
#include <cstdint>

/// Bit 10: no micro-relief of the ground; bit 11: variant level follows difficulty and
/// random armies grow by one battle type.
extern int32_t interface_prefs;
constexpr int32_t PREF_NO_MICRO_RELIEF = 1 << 10;
constexpr int32_t PREF_HARDER_VARIANTS = 1 << 11;
/// Bit set by every pass of the battle loop.
constexpr int32_t PREF_BATTLE_SEEN = 1 << 12;
/// Battle option pairs: bits 0x1 / 0x2 and 0x4 / 0x8, at most one of each pair.
extern int32_t opponent_style;
/// Victory points of player_side minus those of the other side at the last count.
extern int32_t score_margin;
/// While set every line of sight is clear in a tutorial.
extern int32_t tutorial_show_all;
/// The place whose contest the battle events announced last, -1 none.
extern int32_t contested_place;
/// Next scenario after a victory of side 0, of side 1, and after a draw.
extern int32_t campaign_next_scenario[3];
/// Places that were objectives in the last campaign battle (-1 unused).
extern int32_t used_objectives[8];
/// Ids of both sides' brigade commanders of the last campaign battle (-1 unused).
extern int32_t used_forces[2][32];
/// Empties both lists: a battle outside a campaign draws its random armies and objectives
/// without regard to the battle before it.
void clear_campaign_lists();
/// The preferences word was 0 when last read (a first run).
extern int32_t first_run;
/// 0 English, 1 French, 2 German.
extern int32_t language_id;

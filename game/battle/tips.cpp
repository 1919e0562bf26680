/** @file tips.cpp The tip schedule, the right-click help and the context tips shown after the simulation step. */
#include "game/battle/tips.h"

#include <cstdio>

#include "game/battle/battle_input.h"
#include "game/battle/battle_loop.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/view_state.h"
#include "game/battle/battle_services.h"
#include "game/model/battle_tables.h"
#include "game/battle/unit_panel.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "game/battle/zoom_box.h"

tip_schedule_fields tip_schedule{};
int32_t (*tip_dialog_hook)(const char*, const char*, int32_t) = nullptr;

namespace {
struct pending_tip {
    int32_t tip = -1;
    int32_t side = 0;
    int32_t slot = -1;
};
pending_tip waiting;

/// -1 when the dialog is missing, else its check box state.
int32_t run_tip_dialog(const char* file, int32_t n, int32_t picture) {
    char section[16];
    std::snprintf(section, sizeof section, "TIP%d", n);
    if (!tip_dialog_hook) return -1;
    return tip_dialog_hook(file, section, picture);
}
/// The box showed "No more tips" as the setting stood; what the player left in it is kept:
/// ticked, no more tips about units; unticked again, they come back.
void keep_no_tips_as_answered(int32_t checked) {
    if (checked == 1) interface_prefs |= PREF_NO_TIPS;
    else if (checked == 0) interface_prefs &= ~PREF_NO_TIPS;
}
}  // namespace

void reset_tips() {
    tip_schedule = {};
    tip_schedule.shown[9] = 99;
    waiting = {};
}

int32_t take_due_tip(uint32_t events, uint32_t situation, int32_t now, int32_t scenario) {
    uint32_t bits = events | situation;
    if (now < tip_schedule.next_any) {
        if (events == 0) return -1;
        bits = events;
    }
    for (int32_t i = 0; i < CONTEXT_TIPS; ++i) {
        if (now < tip_schedule.next_time[i] || tip_schedule.shown[i] >= 1) continue;
        if (!(bits & (1u << i)) || i == 10 || (i == 7 && scenario == 0)) continue;
        tip_schedule.next_any = now + 33;
        const bool long_wait = i >= 4 && i <= 8;
        tip_schedule.next_time[i] = now + (long_wait ? 385 : 257);
        tip_schedule.shown[i] += long_wait ? 2 : 1;
        return i;
    }
    return -1;
}

void offer_context_tip(int side, int slot, uint32_t events) {
    if (!valid_unit_ref(side, slot) || waiting.tip >= 0) return;
    if (!(human_side_mask & (1 << side)) || (interface_prefs & PREF_NO_TIPS) || difficulty != 0) return;
    if ((network_mode & 1) || (scenario_flags & 1)) return;
    int32_t sx = 0, sy = 0;
    const unit_record& u = unit_table[side][slot];
    if (!map_to_screen(u.x, u.y, sx, sy)) return;
    const uint32_t situation = u.kind == UNIT_COMMANDER ? 0 : u.tip_events;
    const int32_t tip = take_due_tip(events, situation, game_clock, scenario_number);
    if (tip >= 0) waiting = {tip, side, slot};
}

int32_t pending_context_tip() { return waiting.tip; }

void show_pending_context_tip() {
    if (waiting.tip < 0) return;
    const pending_tip t = waiting;
    waiting = {};
    // "No more tips" ticked in a box shown since the offer holds for this one too. Nothing
    // opens once the player has chosen to leave (the quit question answered in this very
    // pass) or the battle is over.
    if (!valid_unit_ref(t.side, t.slot) || (interface_prefs & PREF_NO_TIPS) || quit_flag || battle_end_code) return;
    const int32_t kept_selection = selected_unit;
    const int32_t kept_prefs = interface_prefs;
    if (t.side == player_side) selected_unit = t.slot;
    interface_prefs |= 0x10;
    // The player sees the unit the tip is about, centred, with its panel, and the tutor's
    // box grows over it while the tip speaks.
    if (battle_loop_calls.draw_terrain_view) {
        const unit_record& u = unit_table[t.side][t.slot];
        terrain_cache_key.x = -1;
        battle_loop_calls.draw_terrain_view(u.x, u.y);
        if (battle_loop_calls.draw_battle_overlay) battle_loop_calls.draw_battle_overlay();
    }
    draw_unit_panel(t.side, t.slot, 56, 228);
    main_window.flush();
    zoom_box::open(400, 300, 60, 60);
    const int32_t checked = run_tip_dialog("tips", t.tip, -1);
    order_drag_frames = 0;
    if (checked >= 0) flush_input();
    zoom_box::close();
    selected_unit = kept_selection;
    interface_prefs = kept_prefs;
    draw_unit_panel(player_side, selected_unit, 56, 228);
    keep_no_tips_as_answered(checked);
}

void show_help_tip(int32_t n, int32_t, int32_t) {
    const int32_t checked = run_tip_dialog("rclick", n, n <= 33 ? n : -1);
    if (checked < 0) return;
    order_drag_frames = 0;
    flush_input();
    keep_no_tips_as_answered(checked);
}

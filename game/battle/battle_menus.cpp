/** @file battle_menus.cpp The seven in-battle menus, the end of the battle on the player's word, and the menu bar. */
#include "game/battle/battle_menus.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "game/battle/battle_input.h"
#include "game/battle/battle_loop.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/battle/battle_shell_hooks.h"
#include "game/battle/place_control.h"
#include "game/battle/popup_menu.h"
#include "game/battle/screen_layout.h"
#include "game/model/text_lookup.h"
#include "game/battle/unit_overlay.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/battle/confirm_quit.h"
#include "game/battle/main_window.h"
#include "game/battle/input_record.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "game/model/players.h"
#include "vorlak/core/labels.h"

battle_menu_hooks battle_menu_calls{};

namespace {
/// The menu titles hid the tutorial's window.
int32_t tutorial_hidden_by_bar = 0;

int32_t side() { return player_side < 0 ? 0 : player_side & 1; }

struct menu_place {
    const char* section;
    int32_t x, y;
};
constexpr menu_place MENUS[7] = {{"GAME", 8, 9},     {"ZOOMBATTLE", 48, 9}, {"ZOOMANALYSIS", 88, 9},
                                 {"REPORTS", 128, 9}, {"INFO", 168, 9},      {"WHEREIS", 208, 9},
                                 {"BUGLECALLS", 248, 9}};

/// Shows a "menu" section as a popup; -1 when cancelled or the section is missing.
int32_t ask(const char* section, int32_t x, int32_t y) {
    text_buffer[0] = 0;
    if (load_text("menu", section, 0) != 0) return -1;
    return popup_over_battlefield(text_buffer, x, y);
}

void give_places_to(int32_t winner) {
    for (place_record& p : place_table)
        if (p.x >= 0 && p.value != 0) p.owner = static_cast<uint8_t>(winner);
    if (network_battle()) status_flags |= winner == 0 ? 8 : 16;
}

void reload_palette() {
    // A page left up in a network battle keeps its own colours; closing it brings the battle's back.
    if (overlay_screen != 0) return;
    if (battle_loop_calls.restore_battle_palette) battle_loop_calls.restore_battle_palette();
}

void whereis_entry(int32_t entry) {
    char text[TEXT_BUFFER_SIZE];
    int32_t slots[16];
    const int32_t n = build_whereis_text(text, sizeof text, slots);
    const int32_t choice = popup_over_battlefield(text, MENUS[5].x, MENUS[5].y);
    (void)entry;
    if (choice < 0 || choice >= n) return;
    const unit_record& u = unit_table[side()][slots[choice]];
    jump_point = view_request;
    view_request = {u.x, u.y};
    if (!(u.flags & (UF_RESERVE | UF_RELEASED))) selected_unit = slots[choice];
    selection_flash = 8;
}
}  // namespace

int32_t game_submenu_x() {
    // Beside the Game menu when its words reach past x 71 (they do in every language, the
    // French and German ones furthest): the list never cuts through the items it came from.
    text_buffer[0] = 0;
    if (load_text("menu", MENUS[0].section, 0) != 0) return GAME_SUBMENU_X;
    const int32_t beside = popup_box_right(text_buffer, MENUS[0].x, MENUS[0].y) + 3;
    return beside > GAME_SUBMENU_X ? beside : GAME_SUBMENU_X;
}

void finish_battle() {
    game_clock = scenario_end_minute * 32 - 1;
    battle_end_code = 1;
    elapsed_minutes = scenario_end_minute - scenario_start_minute;
    battle_deadline = game_clock - 1;
    paused = 0;
    key_pause = 0;
}

int32_t end_battle_now() {
    // Seeing everything by the map key is no battle to win: it ends in the player's favour at
    // once. A lesson that shows the whole field for a while gives no place away by it: its
    // places stay with the side that holds them, and the battle ends as any other does.
    if (!network_battle() && show_all_mode) {
        give_places_to(side());
        finish_battle();
        return 1;
    }
    const int32_t verdict = battle_menu_calls.show_battle_report ? battle_menu_calls.show_battle_report(1) : -1;
    if (verdict >= 0 && (verdict & 1) == side()) {
        if (network_battle()) status_flags |= 1;
        // A client only asks: the host judges the request on its own battle and its end, when
        // it grants it, ends every machine's; this machine's battle ends with that word. The
        // request goes at once: a battle the host holds still never reaches its next minute.
        if (network_battle() && session_host == 0) {
            if (battle_hooks.send_status) battle_hooks.send_status();
            return 1;
        }
        finish_battle();
        return 1;
    }
    play_sound(SOUND_NOSIR, 100, 0, 0, 0);
    return 0;
}

void give_up_battle() {
    give_places_to(side() ^ 1);
    finish_battle();
}

int32_t build_whereis_text(char* out, int32_t size, int32_t slots[16]) {
    if (size <= 0) return 0;
    out[0] = 0;
    std::string text;
    text_buffer[0] = 0;
    if (load_text("menu", "WHEREIS", 0) == 0) text = text_buffer;
    text += "\n ";
    int32_t n = 0;
    int32_t number = 0;
    for (int32_t s = 0; s < UNITS_PER_SIDE && n < 16; ++s) {
        const unit_record& u = unit_table[side()][s];
        if (u.kind != UNIT_COMMANDER) continue;
        char line[64];
        const char* rank = "";
        if ((u.id & 15) == 0) rank = ((u.id >> 4) & 15) ? " (D)" : " (C)";
        const char* held = (u.flags & (UF_RESERVE | UF_RELEASED)) ? " (F)" : "";
        ++number;
        if (number <= 9) std::snprintf(line, sizeof line, "%d %.16s%s%s\n ", number, u.name, rank, held);
        else std::snprintf(line, sizeof line, "%.16s%s%s\n ", u.name, rank, held);
        // Stop at what fits rather than run past the buffer.
        if (static_cast<int32_t>(text.size() + std::strlen(line)) >= size) break;
        text += line;
        slots[n++] = s;
    }
    if (!text.empty() && text.back() == ' ') text.pop_back();
    std::snprintf(out, static_cast<size_t>(size), "%s", text.c_str());
    return n;
}

int32_t battle_menu_entry(int32_t menu, int32_t entry) {
    switch (menu) {
    case 0:
        switch (entry) {
        case 0: if (battle_menu_calls.save_game_dialog) battle_menu_calls.save_game_dialog(-1); break;
        case 1:
            if (battle_menu_calls.load_game_dialog) battle_menu_calls.load_game_dialog(-1);
            view_request = view_centre;
            break;
        case 2: {
            // The list opens on the speed the battle runs at, paused or not.
            popup_initial_item = game_speed + 1;
            const int32_t choice = ask("GAMESPEED", game_submenu_x(), GAME_SUBMENU_Y);
            if (choice <= 0) { paused = 1; break; }
            game_speed = choice - 1;
            if (battle_shell_calls.send_game_speed) battle_shell_calls.send_game_speed();
            lift_pause_for_speed();
            break;
        }
        case 3:
            if (battle_menu_calls.run_options_screen) battle_menu_calls.run_options_screen();
            reload_palette();
            terrain_cache_key.x = -1;
            break;
        case 4:
            popup_initial_item = place_label_mode;
            place_label_mode = ask("MAPTEXT", game_submenu_x(), GAME_SUBMENU_Y);
            break;
        case 5:
            if (battle_menu_calls.preferences_screen) battle_menu_calls.preferences_screen();
            if (scenario_flags == 0 && battle_shell_calls.save_interface_prefs) battle_shell_calls.save_interface_prefs();
            break;
        case 6: return end_battle_now();
        case 7: give_up_battle(); return 1;
        case 8:
            if (battle_menu_calls.show_credits) battle_menu_calls.show_credits(side());
            reload_palette();
            play_sound(side() == 1 ? SOUND_YEEHAW : SOUND_HURRAH, 100, 0, 0, 0);
            break;
        case 9: if (confirm_quit()) quit_flag = 1; break;
        default: break;
        }
        return 0;
    case 1:
        if (entry == 0) zoom_level = 3;
        else if (entry == 1) zoom_level = 8;
        else if (entry >= 2 && entry <= 5) view_direction = (entry - 2) * 2;
        return 0;
    case 2:
        if (entry >= 0 && entry <= 3) pending_key = 0x70 + entry;  // F1..F4
        return 0;
    case 3: {
        // The report pages cover the battle: the lesson's window waits behind them.
        const int32_t hidden = battle_loop_calls.hide_tutorial_window ? battle_loop_calls.hide_tutorial_window() : 0;
        switch (entry) {
        case 0: if (battle_menu_calls.show_battle_report) battle_menu_calls.show_battle_report(0); break;
        case 1: if (battle_menu_calls.run_order_of_battle) battle_menu_calls.run_order_of_battle(player_side); break;
        case 2: if (battle_menu_calls.show_courier_log) battle_menu_calls.show_courier_log(); break;
        case 3: if (battle_shell_calls.show_battle_summary) battle_shell_calls.show_battle_summary(); break;
        case 4:
            if (!battle_ended) play_sound(SOUND_NOSIR, 100, 0, 0, 0);
            else if (battle_menu_calls.overview_map_or_replay) battle_menu_calls.overview_map_or_replay(0, 1);
            break;
        case 5: if (battle_shell_calls.hall_of_fame) battle_shell_calls.hall_of_fame(-1); break;
        default: break;
        }
        terrain_cache_key.x = -1;
        reload_palette();
        if (hidden && battle_loop_calls.show_tutorial_window) battle_loop_calls.show_tutorial_window();
        return 0;
    }
    case 4: {
        static const char* pages[6] = {"iface.hlp", "form.hlp", "morl.hlp", "terr.hlp", "vic.hlp", "short.hlp"};
        if (entry >= 0 && entry < 6 && battle_menu_calls.show_text_page) battle_menu_calls.show_text_page(pages[entry]);
        return 0;
    }
    case 5: whereis_entry(entry); return 0;
    case 6:
        if (entry >= 0 && entry <= 6) play_sound(entry + 3, 100, 0, 0, 0);
        return 0;
    default: return 0;
    }
}

int32_t run_battle_menu(int32_t layout_x) {
    play_sound(SOUND_MENU, 50, 0, 0, 0);
    const int32_t menu = layout_x / 40;
    if (menu < 0 || menu > 6) return 0;
    if (menu == 5) {
        whereis_entry(0);
        return 0;
    }
    const int32_t entry = ask(MENUS[menu].section, MENUS[menu].x, MENUS[menu].y);
    if (entry < 0) {
        if (menu == 0) return 0;
        return 0;
    }
    return battle_menu_entry(menu, entry);
}

int32_t update_menu_bar(int32_t pointer_layout_y) {
    menu_bar_shown = pointer_layout_y < 16;
    if (!menu_bar_shown) {
        if (tutorial_hidden_by_bar) {
            // The lesson's window comes back over a battle that takes no stale press.
            tutorial_hidden_by_bar = 0;
            order_drag_frames = -1;
            flush_input();
            if (battle_loop_calls.show_tutorial_window) battle_loop_calls.show_tutorial_window();
        }
        return 0;
    }
    // The titles would lie under the lesson's window: it steps aside while they show.
    if (battle_loop_calls.hide_tutorial_window && battle_loop_calls.hide_tutorial_window()) tutorial_hidden_by_bar = 1;
    for (int32_t i = 0; i < 7; ++i) {
        if (const char* title = vorlak::label_text(252 + i)) draw_text_centred_320(title, 20 + 40 * i, 1, 255);
    }
    if (vorlak::surface* s = screen_surface()) draw_line_640(s, 16, 16, 608, 16, 255);
    return 1;
}

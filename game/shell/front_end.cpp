/** @file front_end.cpp One pass of the main menu: art, the selection loop and the rows' actions. */
#include "game/shell/front_end.h"

#include <cstdio>
#include <cstring>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/battle/popup_menu.h"
#include "game/model/battle_tables.h"
#include "game/model/campaign_state.h"
#include "game/model/map_files.h"
#include "game/model/scenario.h"
#include "game/battle/harness.h"
#include "game/shell/data_notices.h"
#include "game/shell/report_rules.h"
#include "game/shell/save_game.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "game/shell/screen_hooks.h"
#include "game/shell/settings.h"
#include "game/shell/shell_services.h"
#include "plat/clock.h"
#include "plat/input.h"
#include "plat/screen.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/pump.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/picture.h"
#include "vorlak/graphics/surface.h"

char campaign_script_name[16] = "";

namespace {


/// Darkening tables of the Union and Confederate overview maps, the list map and the popup art.
uint8_t g_dark_tables[4][256];

vorlak::surface& scratch_surface() {
    static vorlak::surface s;
    return s;
}

void build_dark_tables() {
    static const char* const names[4] = {"senmpu.pcx", "senmpc.pcx", "listmap.pcx", "stuff.pcx"};
    for (int i = 0; i < 4; ++i) {
        // A missing picture leaves the palette as it is; the table is built all the same.
        scratch_surface().load_picture(names[i], &main_palette, 10, 236);
        main_palette.build_brightness_table(g_dark_tables[i], 0, 256, i == 3 ? -28 : -33);
    }
    // The popup art's table darkens the inside of the battle's framed menus.
    std::memcpy(popup_shade_table, g_dark_tables[3], sizeof popup_shade_table);
    scratch_surface().release();
}

/// Step b of a menu cycle: the state a new battle starts from. A network campaign that goes
/// on keeps its next scenario for the host's picker.
void reset_for_new_battle(bool network_campaign) {
    const bool was_quit = quit_flag != 0;
    game_clock = 19200;
    // The last battle's end and verdict: a network battle ends with its end flag set, and a
    // battle begun with it still set would end at once.
    forget_unsaved_battle_state();
    game_speed = 1;
    paused = 0;
    network_mode = 0;
    scenario_flags = 0;
    battle_day.day = -1;
    view_direction = -1;
    zoom_level = 7;
    selected_unit = -1;
    view_request = {-1, -1};
    quit_flag = 0;
    post_message_line("");
    add_courier_message("", -1, -1);
    if (was_quit) battle_mode_flags &= ~0x10;
    if (!network_campaign) {
        scenario_number = -1;
        // A battle from the menu leads only where its own briefing points: a tutorial or a
        // random battle (no briefing) goes back to the menu, not to the last battle's next.
        for (int32_t& n : campaign_next_scenario) n = -1;
    }
}

/// A network battle whose report went on with the campaign: its next battle is chosen on a
/// new network set-up, not on the menu.
bool network_campaign_goes_on() {
    return (network_mode & 1) != 0 && (battle_mode_flags & 0x10) != 0 && quit_flag == 0 && scenario_number >= 0 &&
           scenario_number < 90;
}

bool load_menu_art(int32_t side) {
    vorlak::surface& back = menu_back_surface();
    const bool shown = main_window.load_picture(side ? "open_s.pcx" : "open_n.pcx", &main_palette, 10, 236) == vorlak::OK;
    const bool column = back.load_picture(side ? "open_s2" : "open_n2", &main_palette, 10, 236) == vorlak::OK;
    if (column)
        back.copy_area_to(&main_window, menu_column_x(side), 0, menu_column_width(side), 600);
    main_palette.apply();
    present_screen();
    return shown && column;
}

void copy_row(vorlak::surface& from, int32_t from_y, vorlak::surface& to, int32_t to_y, int32_t side) {
    from.copy_to(&to, menu_column_x(side), from_y, menu_column_x(side), to_y, menu_column_width(side), MENU_ROW_HEIGHT);
}

/// The row at `row` restored from the save strip; the new row saved and highlighted.
void move_highlight(int32_t side, int32_t old_row, int32_t new_row) {
    vorlak::surface& back = menu_back_surface();
    const int32_t strip = side ? 0 : 525;
    const int32_t top = menu_top(side);
    if (old_row >= 0) copy_row(back, strip, main_window, top + MENU_ROW_HEIGHT * old_row, side);
    main_window.copy_to(&back, menu_column_x(side), top + MENU_ROW_HEIGHT * new_row, menu_column_x(side), strip,
                        menu_column_width(side), MENU_ROW_HEIGHT);
    copy_row(back, top + MENU_ROW_HEIGHT * new_row, main_window, top + MENU_ROW_HEIGHT * new_row, side);
    present_screen();
}

}  // namespace

const uint8_t* darkening_table(int32_t which) { return which >= 0 && which < 4 ? g_dark_tables[which] : nullptr; }

vorlak::surface& menu_back_surface() {
    static vorlak::surface s;
    if (!s.has_pixels()) s.create(800, 600);
    return s;
}

int32_t menu_top(int32_t side) { return side ? 125 : 16; }
int32_t menu_column_x(int32_t side) { return side ? 310 : 0; }
int32_t menu_column_width(int32_t side) { return side ? 490 : 496; }

int32_t menu_row_at(int32_t side, int32_t pixel_y) {
    const int32_t row = (pixel_y - menu_top(side)) / MENU_ROW_HEIGHT;
    // A pointer above the first row counts as row 0 (the division truncates towards 0).
    return pixel_y < menu_top(side) ? 0 : row > 5 ? 5 : row;
}

int32_t run_menu_selection(int32_t side) {
    int32_t selected = -1;
    int32_t last_pointer_row = -1;
    // Questions asked from the menus lie on the front end's sheet, not the battle's.
    popup_front_end_style = 1;
    checkpoint("main_menu");
    for (;;) {
        vorlak::pump_other_messages();
        pump_mouse_input();
        vorlak::pump_key_message();
        int32_t wanted = selected;
        bool confirmed = false;
        const int32_t pointer_row = menu_row_at(side, plat::cursor_pos().y);
        if (pointer_row != last_pointer_row || input_record.button != 0) wanted = pointer_row;
        last_pointer_row = pointer_row;
        if (input_record.button != 0) {
            confirmed = true;
            input_record.button = 0;
        }
        const int32_t key = take_key();
        const int32_t base = key & 0xFFFF;
        if (key == static_cast<int32_t>(plat::VK_PRIOR) || key == static_cast<int32_t>(plat::VK_UP) ||
            base == 0x68 || base == 0x69) {
            if (wanted > 0) --wanted;
        } else if (key == static_cast<int32_t>(plat::VK_NEXT) || key == static_cast<int32_t>(plat::VK_DOWN) ||
                   base == 0x62 || base == 0x63) {
            if (wanted < 5) ++wanted;
        } else if (key == static_cast<int32_t>(plat::VK_END) || base == 0x61) {
            wanted = 5;
        } else if (key == static_cast<int32_t>(plat::VK_HOME) || base == 0x67) {
            wanted = 0;
        }
        const int32_t c = take_char();
        if (c == 13 || c == ' ') {
            confirmed = true;
        } else if (c == 27) {
            wanted = MENU_QUIT;
            confirmed = true;
        } else if (c >= '1' && c <= '6') {
            wanted = c - '1';
            confirmed = true;
        }
        if (wanted < 0) wanted = 0;
        if (wanted != selected) {
            move_highlight(side, selected, wanted);
            selected = wanted;
        }
        if (confirmed) return selected;
        plat::sleep_ms(10);
    }
}

int32_t start_configured_scenario(int32_t scenario, int32_t side, int32_t level) {
    if (scenario < 0) scenario = scenario_number >= 0 ? scenario_number : 0;
    if (scenario > 99) return 0;
    battle_mode_flags = 0;
    if (!battle_map_ready()) return 0;
    if (side >= 0) player_side = side;
    if (player_side < 0 || player_side > 1) player_side = 0;
    human_side_mask = 1 << player_side;
    if (level >= 0) difficulty = level;
    char name[16];
    if (scenario_flags != 0)
        std::snprintf(name, sizeof name, "tutor%02u.scn", static_cast<unsigned>(scenario));
    else
        std::snprintf(name, sizeof name, "marro%02u.scn", static_cast<unsigned>(scenario));
    if (load_scenario(name, false) != vorlak::OK) return 0;
    if (scenario_flags != 0) {
        name[7] = '\0';
        tutorial_start(name);
    }
    scenario_number = scenario;
    return 1;
}

namespace {

int32_t pick(int32_t scenario, int32_t side, int32_t level, int32_t direct) {
    if (shell_hook_table.pick_scenario) return shell_hook_table.pick_scenario(scenario, side, level, direct);
    return start_configured_scenario(scenario, side, level);
}

int32_t dialogue(const char* name) {
    return shell_hook_table.run_dialogue_script ? shell_hook_table.run_dialogue_script(name) : 1;
}

void film(const char* name) {
    film_completed = 0;
    if (shell_hook_table.show_video_screen) shell_hook_table.show_video_screen(name);
}

void restore_palette() {
    if (shell_hook_table.restore_battle_palette)
        shell_hook_table.restore_battle_palette();
    else
        main_palette.apply();
}

void script_name_for(int32_t number) {
    std::snprintf(campaign_script_name, sizeof campaign_script_name, "%c%02u.dlg", player_side == 1 ? 'c' : 'u',
                  static_cast<unsigned>(number < 0 ? 0 : number % 100));
}

}  // namespace

void run_front_end() {
    // The places of the menus' screens. Every road to a battle reads the map again and starts
    // none on a map that is refused: a damaged map is told there, not here.
    read_map_data();
    first_run = 0;
    load_interface_prefs();
    // A first run lasts until its battle or the preferences screen writes the preferences: one
    // ended before (the window closed during the film) comes back at the next start. Where
    // they could never be written (a folder that takes no file, a full disk) every start
    // would be a first run again, its film and its battle: the player is told why and goes
    // to the menu.
    if (first_run && !first_run_can_be_kept()) first_run = 0;
    tell_settings_trouble();
    if (first_run) {
        text_buffer[0] = '\0';
        vorlak::str_append_label(text_buffer, 305);
        film(player_side == 1 ? "c_opening" : "u_opening");
        main_window.clear(0);
        present_screen();
        restore_palette();
    }
    vorlak::set_present_on_load(false);
    main_palette.add_cycle(0, 227, 8, 50);
    build_dark_tables();
    network_mode = 0;
    // A battle left by its quit question or the report's main-menu button comes back here:
    // only the menu's quit row (and a failed set-up) ends the pass.
    for (;;) {
        const bool network_campaign = network_campaign_goes_on();
        // A settings write refused since (in a battle, on a screen) is told before the menu.
        if (!network_campaign) tell_settings_trouble();
        if (!first_run && !network_campaign) load_menu_art(player_side);
        reset_for_new_battle(network_campaign);
        if (first_run) {
            variant_option = 2;
            if (!pick(0, player_side, 0, 0)) {
                // The opening battle could not be made (the picker said why): the menu comes
                // now, or every pass would be this film and this refusal again.
                first_run = 0;
                continue;
            }
            script_name_for(0);
            dialogue(campaign_script_name);
            start_battle_and_follow();
            first_run = 0;
            continue;
        }
        int32_t row = MENU_MULTIPLAYER;
        if (network_campaign) {
            checkpoint("network_campaign_next");
        } else {
            play_sound(SOUND_MENU2, 20, 0, 0, 0);
            menu_back_surface().load_picture(player_side == 1 ? "open_s1" : "open_n1", &main_palette, 10, 236);
            flush_input();
            row = run_menu_selection(player_side);
            play_sound(SOUND_MENU, 50, 0, 0, 0);
        }
        if (row == MENU_QUIT) {
            quit_flag = 1;
            return;
        }
        play_sound(SOUND_MENU2, 40, 0, 0, 0);
        battle_deadline = 0;
        human_side_mask = 1;
        switch (row) {
        case MENU_SINGLE_BATTLE:
            reset_battle_tables();
            // Its report's "Continue" may make it a campaign's first battle: it starts with
            // an empty award list, as the campaign row does.
            clear_award_list();
            if (!pick(-1, -1, -1, 0)) {
                checkpoint("no_scenario");
                continue;
            }
            // A scenario has its briefing script; a random battle or a battle code has none
            // and goes straight on to the objectives fly-over, keeping its scenario number.
            if (scenario_number >= 0) {
                script_name_for(scenario_number);
                dialogue(campaign_script_name);
            }
            start_battle_and_follow();
            break;
        case MENU_CAMPAIGN: {
            // Told before the side, the options and the film, not after them.
            if (!battle_map_ready()) continue;
            const int32_t side_before = player_side;
            difficulty = 2;
            clear_award_list();
            battle_mode_flags |= 0x10;
            choose_side_screen();
            if (player_side < 0) {
                player_side = side_before;
                continue;
            }
            human_side_mask = 1 << player_side;
            if (choose_opponent_and_options()) continue;
            text_buffer[0] = '\0';
            vorlak::str_append_label(text_buffer, 305);
            film(player_side == 1 ? "c_opening" : "u_opening");
            restore_palette();
            scenario_number = 0;
            script_name_for(0);
            run_campaign_loop();
            break;
        }
        case MENU_TUTORIAL:
            reset_battle_tables();
            scenario_flags = 1;
            difficulty = 0;
            if (!pick(-1, 0, -1, 0)) continue;
            human_side_mask = 1 << player_side;
            start_battle_and_follow();
            break;
        case MENU_MULTIPLAYER: {
            reset_battle_tables();
            const int32_t r = shell_hook_table.run_multiplayer_setup ? shell_hook_table.run_multiplayer_setup(0) : 0;
            if (r == -1) {
                quit_flag = 1;
                return;
            }
            // Only a completed set-up (1) starts a battle; one that did not complete leaves
            // a campaign's next battle to the menu, not to another set-up at once.
            if (r != 1) {
                network_mode = 0;
                continue;
            }
            if (scenario_number == -2)
                go_on_with_saved_network_battle();
            else
                start_battle_and_follow();
            break;
        }
        case MENU_LOAD_GAME:
            // A saved game keeps its units and places but not the ground they stand on.
            if (!battle_map_ready()) continue;
            if (load_game_dialog(-1) != 0) return;
            main_window.clear(0);
            fade_to_black();
            view_request = view_centre;
            resuming_saved_battle = 1;
            run_battle();
            if (scenario_number != -1) after_battle();
            break;
        default:
            break;
        }
    }
}

/** @file battle_input.cpp Edge scrolling, hover, click routing and the key map of the battle screen. */
#include "game/battle/battle_input.h"
#include "game/battle/command_bar.h"

#include "game/battle/battle_loop.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_menus.h"
#include "game/battle/battle_services.h"
#include "game/battle/battle_sound.h"
#include "game/battle/tips.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/model/command_chain.h"
#include "game/model/command_helpers.h"
#include "game/model/geometry.h"
#include "game/model/movement.h"
#include "game/model/posture.h"
#include "game/model/retreat.h"
#include "game/model/players.h"
#include "game/battle/confirm_quit.h"
#include "game/battle/main_window.h"
#include "game/battle/input_record.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "plat/input.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/text_params.h"

#include <cstring>

int32_t hover_unit = -1;
int32_t pending_key = -1;
int32_t place_label_mode = 1;
int32_t zoom_before_overview = 7;
int32_t zoom_click_mode = 0;
int32_t selection_flash = 0;
int32_t line_of_sight_mode = 0;
visited_list visited_units;

namespace {
constexpr int32_t MAP_MAX_X = 34304;
constexpr int32_t MAP_MAX_Y = 50176;
constexpr int32_t DX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int32_t DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr int32_t SHIFT = 0x10000, CTRL = 0x20000, ALT = 0x40000;

int32_t side() { return player_side < 0 ? 0 : player_side & 1; }
bool dragging() { return order_drag_frames >= 3; }

int32_t clampi(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

/// Map point under a layout point, with the hover's offset toward the figures' feet.
void pointer_map_point(int32_t lx, int32_t ly, int32_t& x, int32_t& y) {
    const int32_t s = zoom_scale_table[clampi(zoom_level, 0, ZOOM_LEVELS - 1)];
    screen_to_map(lx - 32 / s, ly + 256 / s, x, y);
}

/// Nearest own unit with `filter`; with `hide_selected` the selected unit is left out.
int32_t find_unit(int32_t x, int32_t y, int32_t filter, bool hide_selected) {
    const int32_t sel = selected_used_slot();
    uint8_t kept = 0;
    if (hide_selected && sel >= 0) {
        kept = unit_table[side()][sel].kind;
        unit_table[side()][sel].kind = UNIT_NONE;
    }
    const int32_t found = nearest_unit(side(), x, y, filter);
    if (hide_selected && sel >= 0) unit_table[side()][sel].kind = kept;
    return found;
}

void select_unit(int32_t slot) {
    if (slot < 0 || slot >= UNITS_PER_SIDE || !unit_table[side()][slot].is_used()) return;
    unit_record& u = unit_table[side()][slot];
    selected_unit = slot;
    listener_position = {u.x, u.y};
    select_ambient_loop();
    // The tint of the last unit's sight goes with the new selection.
    line_of_sight_mode = 0;
    terrain_cache_key.x = -1;
    if (u.kind == UNIT_COMMANDER) play_sound_at_view(u.x, u.y, SOUND_WHINNY, random_below(600) - 300, 0);
}

/// The reserve prompt's text for a unit: its section by the scenario line's reserve value,
/// with the army commander, the unit and its kind as parameters; 1 when it could be built.
}  // namespace

int32_t build_reserve_prompt(int32_t prompt_side, int32_t slot) {
    if (prompt_side < 0 || prompt_side >= SIDE_COUNT || slot < 0 || slot >= UNITS_PER_SIDE) return 0;
    const unit_record& u = unit_table[prompt_side][slot];
    int32_t reserve = 0;
    const int32_t entry = u.scenario_index();
    if (entry < SCENARIO_ENTRY_COUNT) reserve = scenario_unit_list[entry].reserve;
    static const char* const sections[] = {"RESERVES1", "RESERVES1", "RESERVES2", "RESERVES3", "RESERVES4"};
    const int32_t level = reserve / 100;
    const char* section = level >= 0 && level <= 4 ? sections[level] : "RESERVESDEFAULT";
    // Each side's army commander: one line per side in the ARMYCOMMANDERS entry.
    char commander[64] = "";
    text_buffer[0] = 0;
    if (load_text("menu", "ARMYCOMMANDERS", 0) == 0) {
        const char* line = text_buffer;
        for (int32_t k = 0; k < prompt_side && line; ++k) {
            line = std::strchr(line, '\n');
            if (line) ++line;
        }
        if (line) {
            size_t n = 0;
            while (line[n] && line[n] != '\n' && n + 1 < sizeof commander) ++n;
            std::memcpy(commander, line, n);
            commander[n] = 0;
        }
    }
    char name[sizeof u.name + 1] = {};
    std::memcpy(name, u.name, sizeof u.name);
    vorlak::set_text_param(0, commander);
    vorlak::set_text_param(1, name);
    vorlak::set_text_param(2, vorlak::label_text(u.kind == UNIT_COMMANDER ? 3 : 2));
    vorlak::set_number_param(0, reserve);
    text_buffer[0] = 0;
    if (load_text("menu", section, 0) != 0 && load_text("menu", "RESERVESDEFAULT", 0) != 0) return 0;
    size_t len = std::strlen(text_buffer);
    if (len + 2 > static_cast<size_t>(TEXT_BUFFER_SIZE)) len = TEXT_BUFFER_SIZE - 2;
    text_buffer[len] = '\n';
    text_buffer[len + 1] = 0;
    return 1;
}

namespace {

/// Offers a battery or commander held in reserve; 1 when the click was used up by it.
int32_t reserve_click(int32_t slot) {
    unit_record& u = unit_table[side()][slot];
    if (!(u.flags & UF_RESERVE) || (u.flags & UF_RELEASED)) return 0;
    if (u.kind != UNIT_COMMANDER && u.kind != UNIT_ARTILLERY) return 1;
    if (!build_reserve_prompt(side(), slot)) return 1;
    if (popup_over_battlefield(text_buffer, 80, 80) < 1) return 1;
    release_reserve(side(), slot);
    const int32_t id = u.id;
    for (int32_t s = slot; s < UNITS_PER_SIDE && unit_table[side()][s].is_used(); ++s) {
        unit_record& r = unit_table[side()][s];
        if (s != slot && !is_subordinate(id, r.id)) break;
        r.flags = (r.flags & ~(UF_RESERVE | UF_RELEASED)) | UF_CHANGED;
        r.owner_player = static_cast<uint8_t>(local_player_index);
    }
    selected_unit = slot;
    return 1;
}

/// Edge scrolling waits for the pointer to move (or to come from inside) after a reset, at a
/// battle's start. Until the window system reports a pointer, the pointer reads as the
/// screen's top-left corner; a battle begun by keys alone, or in a window the pointer has not
/// yet entered, would otherwise run its view off to the north-west border before the player
/// has touched the mouse. A pointer the player really rests at the edge scrolls as soon as it
/// moves along it.
struct edge_arming {
    bool armed = false;
    bool have_start = false;
    int32_t x = 0, y = 0;
};
edge_arming edge_state;

bool edge_scroll_allowed(int32_t lx, int32_t ly, int32_t edge) {
    if (edge_state.armed) return edge >= 0;
    if (edge < 0 || (edge_state.have_start && (lx != edge_state.x || ly != edge_state.y))) {
        edge_state.armed = true;
        return edge >= 0;
    }
    if (!edge_state.have_start) edge_state = {false, true, lx, ly};
    return false;
}
}  // namespace

void reset_edge_scroll() { edge_state = {}; }

int32_t held_modifiers() {
    return (plat::async_key_down(plat::VK_SHIFT) ? SHIFT : 0) | (plat::async_key_down(plat::VK_CONTROL) ? CTRL : 0) |
           (plat::async_key_down(plat::VK_MENU) ? ALT : 0);
}

int32_t selected_used_slot() {
    if (selected_unit < 0 || selected_unit >= UNITS_PER_SIDE) return -1;
    return unit_table[side()][selected_unit].is_used() ? selected_unit : -1;
}

int32_t edge_direction(int32_t x, int32_t y) {
    if (x <= 0) return y <= 0 ? 7 : y >= 239 ? 5 : 6;
    if (x >= 319) return y <= 0 ? 1 : y >= 239 ? 3 : 2;
    if (y <= 0) return 0;
    if (y >= 239) return 4;
    return -1;
}

void edge_scroll_target(int32_t edge, int32_t dir, int32_t scale, int32_t& x, int32_t& y) {
    const int32_t d = ((dir < 0 ? 0 : dir) + edge) & 7;
    x = clampi(view_centre.x + DX[d] * scale * 16, 0, MAP_MAX_X);
    y = clampi(view_centre.y + DY[d] * scale * 16, 0, MAP_MAX_Y);
}

int32_t edge_scroll_and_hover(int32_t lx, int32_t ly, int32_t modifiers) {
    int32_t mx = 0, my = 0;
    pointer_map_point(lx, ly, mx, my);
    const int32_t filter = (modifiers & CTRL) ? 0 : (modifiers & SHIFT) ? 128 : -1;
    hover_unit = find_unit(mx, my, filter, (modifiers & ALT) != 0);
    const int32_t edge = edge_direction(lx, ly);
    if (!edge_scroll_allowed(lx, ly, edge)) return 0;
    if ((interface_prefs & 0x80) && !dragging()) return 0;
    const int32_t s = zoom_scale_table[clampi(zoom_level, 0, ZOOM_LEVELS - 1)];
    edge_scroll_target(edge, view_direction, s, view_request.x, view_request.y);
    if (!network_battle()) view_angle_override = static_cast<int32_t>(static_cast<uint32_t>(view_facing()) << 29);
    return 1;
}

namespace {

/// The battlefield comes back in its own colours behind a page that closes.
void close_page() {
    overlay_screen = 0;
    terrain_cache_key.x = -1;
    if (battle_loop_calls.restore_battle_palette) battle_loop_calls.restore_battle_palette();
}

/// A click while a page is up belongs to the page: the order of battle and the courier log
/// take the screen point, the options their layout point; whatever closes the page (or any
/// click on a page without its own handler) brings the battlefield back.
void page_click() {
    int32_t (*on_page)(int32_t, int32_t) = nullptr;
    int32_t x = input_record.pixel_x, y = input_record.pixel_y;
    switch (overlay_screen) {
    case 1: on_page = battle_menu_calls.order_of_battle_click; break;
    case 3: on_page = battle_menu_calls.courier_log_click; break;
    case 4:
        on_page = battle_menu_calls.options_screen_click;
        x = input_record.design_x;
        y = input_record.design_y;
        break;
    default: break;
    }
    const int32_t page = overlay_screen;
    int32_t closes = on_page ? on_page(x, y) : 1;
    // The courier log closes after any click (it has only its entries to jump to); the
    // options stay while they still read 4, their leave button having done the leaving.
    if (page == 4 && on_page) closes = overlay_screen != 4;
    if (closes || page == 3) close_page();
}

/// In a network battle only the local player's own units take his orders.
bool own_unit(const unit_record& u) { return !network_battle() || u.owner_player == local_player_index; }

}  // namespace

void handle_battle_click() {
    const int32_t x = input_record.design_x, y = input_record.design_y;
    const int32_t button = input_record.button;
    const int32_t dbl = input_record.double_click;
    int32_t c = 0, key = 0;
    if (overlay_screen) {
        page_click();
        return;
    }
    if (button == 1 && dragging()) return;
    if (button == 2 && y < 200) {
        if (network_battle() && key_pause) set_player_pause(false);
        const int32_t sel = selected_used_slot();
        if ((interface_prefs & 2) && sel >= 0) {
            if (!own_unit(unit_table[side()][sel])) return;
            unit_record& u = unit_table[side()][sel];
            int32_t mx = 0, my = 0;
            screen_to_map(x, y, mx, my);
            u.dest_x = mx;
            u.dest_y = my;
            if (u.kind == UNIT_COMMANDER) {
                u.flags &= ~4u;
                u.face_bearing = 255;
                if (held_modifiers() & SHIFT) issue_order(side(), sel, order_of_formation(u.formation), 1);
            } else {
                u.flags |= 4;
                if ((u.kind == UNIT_INFANTRY || u.kind == UNIT_CAVALRY) && u.target >= 0) u.flags |= 0x4000000;
                if (u.kind == UNIT_ARTILLERY && u.formation == 1) u.flags |= 0x10;
            }
            u.flags |= UF_CHANGED;
        } else {
            if (dbl && zoom_level > 3) --zoom_level;
            else if ((held_modifiers() & SHIFT) && zoom_level > 2) --zoom_level;
            else if ((held_modifiers() & CTRL) && zoom_level < 8) ++zoom_level;
            pointer_map_point(x, y, view_request.x, view_request.y);
        }
        return;
    }
    if (y < 8) {
        // The colours stand still while a menu is open.
        main_palette.stop_cycle(0);
        run_battle_menu(x);
        main_palette.start_cycle(0);
        return;
    }
    if (network_battle() && key_pause) set_player_pause(false);
    if (y >= 200) {
        // The bar answers with the key its button stands for: a character, or a virtual key
        // (wheels, turns, zoom) when the character is 255.
        if (const int32_t sel = selected_used_slot(); sel >= 0) unit_table[side()][sel].flags |= UF_CHANGED;
        const int32_t ch = command_bar_hit(x, y, button);
        if (ch != 255) dispatch_battle_key(ch, 0, dbl);
        else if (command_bar_key_code >= 0) dispatch_battle_key(0, command_bar_key_code, dbl);
        return;
    }
    if ((battle_mode_flags & 1) && x >= 256 && y <= 71) {
        // One layout unit of the minimap stands for 2^shift map units, as it is drawn.
        const int32_t m = clampi(minimap_shift, 1, 16);
        int32_t dx = (x - 288) * (1 << m), dy = (y - 40) * (1 << m);
        switch (view_facing() / 2) {
        case 0: break;
        case 1: { const int32_t t = dx; dx = -dy; dy = t; break; }
        case 2: dx = -dx; dy = -dy; break;
        default: { const int32_t t = dx; dx = dy; dy = -t; break; }
        }
        view_request = {clampi(view_centre.x + dx, 0, MAP_MAX_X), clampi(view_centre.y + dy, 0, MAP_MAX_Y)};
        return;
    }
    if ((battle_mode_flags & 2) && y >= 8 && y <= 82 && x <= 63) {
        const int32_t row = (y - 8) / 16;
        const int32_t sel = selected_used_slot();
        const bool cmd = sel >= 0 && unit_table[side()][sel].kind == UNIT_COMMANDER;
        if (row == 4) {
            static const int32_t keys[6] = {0, 0, plat::VK_RIGHT, plat::VK_DOWN, plat::VK_LEFT, plat::VK_UP};
            const int32_t b = x / 11;
            if (b == 0) zoom_click_mode = 1;
            else if (b == 1) c = 'x';
            else if (b < 6) key = keys[b];
        } else if (x < 32) {
            c = (cmd ? "bdrm" : "lcso")[row];
        } else {
            c = (row == 0) ? ' ' : row == 1 ? (cmd ? '*' : 'a') : row == 2 ? (cmd ? 'R' : 'r') : 'w';
        }
        dispatch_battle_key(c, key, dbl);
        return;
    }
    if (zoom_click_mode) {
        zoom_click_mode = 0;
        dispatch_battle_key('z', 0, dbl);
        return;
    }
    visited_units.count = 0;
    int32_t mx = 0, my = 0;
    pointer_map_point(x, y, mx, my);
    const int32_t mods = held_modifiers();
    const int32_t filter = ((dbl && !(interface_prefs & 1)) || (mods & CTRL)) ? 0 : (mods & SHIFT) ? 128 : -1;
    const int32_t found = find_unit(mx, my, filter, filter == -1 && (mods & ALT));
    if (found < 0) return;
    if (reserve_click(found)) return;
    const unit_record& u = unit_table[side()][found];
    // In a network battle another player's unit: only its commanders and batteries can be
    // picked, and picking a battery or a higher commander takes its command. Without the
    // network piece every unit is the local player's.
    if (network_battle() && battle_menu_calls.assign_command_to_player && u.owner_player != local_player_index) {
        if (u.kind != UNIT_COMMANDER && u.kind != UNIT_ARTILLERY) return;
        if (u.kind == UNIT_ARTILLERY || (u.id & 15) == 0)
            battle_menu_calls.assign_command_to_player(side(), found, local_player_index);
    }
    select_unit(found);
}

int32_t take_battle_input() {
    scroll_while_at_edge();
    int32_t c = 0, key = 0;
    if (pending_key >= 0) {
        key = pending_key;
        pending_key = -1;
    } else {
        if (no_key_pending()) return 0;
        c = take_char();
        key = take_key();
    }
    if (overlay_screen) {
        close_page();
        return 1;
    }
    // Enter, and every character while the chat line is open, belong to the chat first; a
    // character it took (-1) reaches nothing else, and Enter never reaches the key map.
    if (c != 0) {
        if (battle_loop_calls.chat_key) c = battle_loop_calls.chat_key(c, key);
        if (c == 255 || c == 13) c = -1;
    }
    if (network_battle() && key_pause && c != 0 && c != 27 && c != 'p' && c != 'P') set_player_pause(false);
    if (c == -1) return 1;
    dispatch_battle_key(c, key, 0);
    return 1;
}

void install_battle_input() {
    battle_loop_calls.handle_click = handle_battle_click;
    battle_loop_calls.take_battle_input = take_battle_input;
    if (!battle_loop_calls.show_help_tip) battle_loop_calls.show_help_tip = show_help_tip;
    if (!command_bar_help_tip) command_bar_help_tip = show_help_tip;
}

/** @file battle_keys.cpp The key map of the battle screen: the brigade keys, the character table, the wheels and the function and arrow keys. */
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_input.h"
#include "game/battle/battle_loop.h"
#include "game/battle/battle_menus.h"
#include "game/battle/battle_services.h"
#include "game/battle/battle_shell_hooks.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/model/command_chain.h"
#include "game/model/command_helpers.h"
#include <utility>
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

namespace {
// Turns one character or key code into an order for the selected unit, a change of view or a
// change of game state. Control enters at dispatch_battle_key, and dispatch_key then tests in a
// fixed order: orders for a brigade commander, keys that need no selection, then the map for a
// single unit. The first branch that returns uses the key up, so the order of the tests decides
// what a letter means when it appears in more than one group. Orders work by editing flag bits,
// destinations and headings in unit_table; view keys write view_request, view_direction and
// zoom_level. While an order drag is under way, several order keys change drag_order_flags instead
// of the unit.
constexpr int32_t SHIFT = 0x10000;
constexpr int32_t F1 = static_cast<int32_t>(plat::VK_F1);
// A negative player_side reads as side 0, and the mask keeps any other value inside the two rows
// of unit_table.
int32_t side() { return player_side < 0 ? 0 : player_side & 1; }
int32_t pitch() { return random_below(200) - 100; }
// A drag counts from its third frame on, so a press shorter than that leaves the order keys acting
// on the unit itself.
bool dragging() { return order_drag_frames >= 3; }
// The low four bits of the id separate the ranks: a commander with id 0x23 leads a brigade, one
// with id 0x20 stands above brigades.
bool is_brigade_commander(const unit_record& u) { return u.kind == UNIT_COMMANDER && (u.id & 15) != 0; }
bool is_higher_commander(const unit_record& u) { return u.kind == UNIT_COMMANDER && (u.id & 15) == 0; }
void sound(const unit_record& u, int32_t id, int32_t p) { play_sound_at_view(u.x, u.y, id, p, 0); }

/// Sets or clears `bit` on every following subordinate (own accord and broken ones left out) by
/// the first one's state.
void spread_to_brigade(int32_t slot, uint32_t bit) {
    const int32_t id = unit_table[side()][slot].id;
    int32_t state = -1;
    for (int32_t s = slot + 1; s < UNITS_PER_SIDE && unit_table[side()][s].is_used(); ++s) {
        unit_record& r = unit_table[side()][s];
        // A commander's subordinates are expected in the slots directly after his own, so the
        // first slot that is not his ends the brigade.
        if (!is_subordinate(id, r.id)) break;
        if ((r.flags & UF_OWN_ACCORD) || r.formation == 3) continue;
        // The first unit that is not skipped decides for the rest, so a mixed brigade ends up
        // uniform: with the bit on, off, off, the first has it, state becomes 0 and it is cleared
        // everywhere.
        if (state < 0) state = (r.flags & bit) ? 0 : 1;
        r.flags = state ? (r.flags | bit) : (r.flags & ~bit);
        r.flags |= UF_CHANGED;
    }
}

// Counts commanders in slot order from 1, so '3' finds the third. The old view goes to jump_point
// first, which lets F4 lead back to it. A commander with a reserve or released flag is shown but
// not selected. With fewer than n commanders nothing changes.
void nth_commander(int32_t n) {
    int32_t seen = 0;
    for (int32_t s = 0; s < UNITS_PER_SIDE; ++s) {
        const unit_record& u = unit_table[side()][s];
        if (u.kind != UNIT_COMMANDER) continue;
        if (++seen == n) {
            jump_point = view_request;
            view_request = {u.x, u.y};
            if (!(u.flags & (UF_RESERVE | UF_RELEASED))) selected_unit = s;
            selection_flash = 8;
            return;
        }
    }
}

// Steps to the nearest unit not yet visited, measured from the first unit in the list rather than
// the current one, so repeated presses work outward from where the walk began. The walk starts
// afresh when the filter changes or when at most one of the counted units is left; the count stops
// at VISITED_MAX, so a full list also starts afresh.
void next_unit(int32_t kind_filter) {
    int32_t used = 0;
    while (used < VISITED_MAX && unit_table[side()][used].is_used()) ++used;
    if (used - visited_units.count <= 1 || visited_units.kind_filter != kind_filter) visited_units.count = 0;
    visited_units.kind_filter = kind_filter;
    const int32_t sel = selected_used_slot();
    if (sel >= 0 && visited_units.count < VISITED_MAX) visited_units.slots[visited_units.count++] = sel;
    if (visited_units.count == 0) return;
    uint8_t kinds[VISITED_MAX];
    for (int32_t i = 0; i < visited_units.count; ++i) {
        kinds[i] = unit_table[side()][visited_units.slots[i]].kind;
        // Visited units are hidden from nearest_unit by blanking their kind for the length of the
        // search. Nothing may return between here and the restoring loop, or those units would
        // stay blank.
        unit_table[side()][visited_units.slots[i]].kind = UNIT_NONE;
    }
    const unit_record& first = unit_table[side()][visited_units.slots[0]];
    const int32_t found = nearest_unit(side(), first.x, first.y, kind_filter);
    // The restore must run backwards because a slot can be listed twice, when an earlier search
    // left the selection unchanged. For slots {5, 5} the saved kinds are {real, UNIT_NONE}; going
    // backwards writes the real kind last.
    for (int32_t i = visited_units.count - 1; i >= 0; --i) unit_table[side()][visited_units.slots[i]].kind = kinds[i];
    if (found >= 0 && !(unit_table[side()][found].flags & (UF_RESERVE | UF_RELEASED))) selected_unit = found;
}

// During a drag this cancels the drag and leaves the unit's own orders alone. Otherwise it clears
// the order bits, the commanded facing and the destination.
void halt(int32_t slot) {
    if (dragging()) {
        drag_order_flags &= ORDER_BITS_KEEP;
        order_drag_frames = -1;
        return;
    }
    unit_record& u = unit_table[side()][slot];
    if (u.flags & UF_FALLING_BACK) {
        u.flags &= ~0x400000u;
        // A unit falling back with 0x8000000 set does not obey the halt: it loses 0x400000 but
        // keeps its destination and its other order bits.
        if (u.flags & 0x8000000u) return;
    }
    u.flags &= ORDER_BITS_KEEP;
    u.face_bearing = 255;
    if (u.kind == UNIT_COMMANDER) {
        // Only a commander standing still calls his brigade to a halt.
        if (u.dest_x < 0) {
            issue_order(side(), slot, -1, 1);
            sound(u, SOUND_BRIGADE_HALT, 0);
        }
    } else {
        u.flags |= 4;
        sound(u, SOUND_CHALT, 200);
    }
    // The destination is cleared last because the commander's branch above still tests it. A first
    // press therefore stops a moving commander, and a second, now that he stands, halts his
    // brigade.
    u.dest_x = u.dest_y = -1;
}

// Turns by a sixteenth of a circle. Headings use the full 32-bit range for one turn, so 0x10000000
// is 22.5 degrees right, and adding 0xF0000000 wraps round to the same angle left.
void wheel(int32_t slot, bool right) {
    unit_record& u = unit_table[side()][slot];
    const uint32_t turn = right ? 0x10000000u : 0xF0000000u;
    const bool cmd = u.kind == UNIT_COMMANDER;
    if (right) sound(u, cmd ? SOUND_BRIGADE_RWHEEL : SOUND_CRWHEEL, pitch());
    int32_t px = u.dest_x, py = u.dest_y;
    const bool has_dest = u.dest_x >= 0;
    if (!has_dest) {
        offset_by_bearing(u.x, u.y, u.heading + turn, 640, px, py);
        // face_bearing holds the top byte of a heading: from 0x40000000 a right wheel gives
        // 0x50000000 and stores 0x50. The value 255 means that no facing is commanded.
        u.face_bearing = static_cast<uint8_t>((u.heading + turn) >> 24);
    } else {
        uint8_t f = u.face_bearing == 255 ? static_cast<uint8_t>(u.heading >> 24) : u.face_bearing;
        // A unit with a destination turns its commanded facing rather than its heading. 16 of 256
        // is the same sixteenth of a circle, and the cast wraps it: 250 + 16 becomes 10.
        f = static_cast<uint8_t>(f + (right ? 16 : -16));
        u.face_bearing = f;
        if (u.flags & 1) {
            offset_by_bearing(u.x, u.y, static_cast<uint32_t>(f) << 24, 640, px, py);
            u.dest_x = u.dest_y = -1;
        }
    }
    if (cmd) {
        // A commander on the move keeps his marching heading; the brigade's formation heading
        // turns in either case, before issue_order passes on the current formation.
        if (!has_dest) u.heading += turn;
        u.formation_heading += turn;
        issue_order(side(), slot, order_of_formation(u.formation), 0);
    } else if (!has_dest) {
        // Bit 1 marks the wheel and replaces an oblique move (bit 2). The heading is not changed
        // here; the unit gets a point 640 map units along the new bearing as its destination.
        u.flags = (u.flags & ~2u) | 1u;
        u.dest_x = px;
        u.dest_y = py;
    }
    if (!right) sound(u, cmd ? SOUND_BRIGADE_LWHEEL : SOUND_CLWHEEL, pitch());
}

void about_face_key(int32_t slot) {
    unit_record& u = unit_table[side()][slot];
    sound(u, SOUND_ABOUT_FACE, pitch());
    if (u.kind == UNIT_COMMANDER) {
        // Adding half the 32-bit range is a half turn, and the unsigned overflow is the wanted
        // wrap: 0xC0000000 becomes 0x40000000.
        if (u.dest_x < 0) u.heading += 0x80000000u;
        u.formation_heading += 0x80000000u;
        issue_order(side(), slot, order_of_formation(u.formation), 0);
    } else {
        about_face(side(), slot);
        // Flipping the top bit turns a commanded facing by half a circle, 0x20 to 0xA0. The 255
        // that means none has to be left out, or it would become a real facing of 0x7F.
        if (u.face_bearing != 255) u.face_bearing ^= 0x80;
    }
}

void advance(int32_t slot) {
    unit_record& u = unit_table[side()][slot];
    if (is_higher_commander(u)) return;
    // ORDER_BITS_KEEP does not clear 0x1000000, so that bit has to be masked out separately.
    u.flags &= ORDER_BITS_KEEP & ~0x1000000u;
    sound(u, SOUND_CADVANCE, pitch());
    offset_by_bearing(u.x, u.y, u.heading, 960, u.dest_x, u.dest_y);
    if (u.kind != UNIT_COMMANDER) return;
    u.flags |= 4;
    u.order_x = u.dest_x;
    u.order_y = u.dest_y;
    // He and his brigade step off along his commanded heading, each from where it stands.
    for (int32_t s = slot; s < UNITS_PER_SIDE && unit_table[side()][s].is_used(); ++s) {
        unit_record& r = unit_table[side()][s];
        // The loop starts at the commander's own slot so that he steps off too; the s != slot test
        // keeps his own entry from ending it.
        if (s != slot && !is_subordinate(u.id, r.id)) break;
        if ((r.flags & UF_OWN_ACCORD) || r.formation == 3) continue;
        r.heading = u.formation_heading;
        offset_by_bearing(r.x, r.y, r.heading, 960, r.dest_x, r.dest_y);
        r.flags |= UF_CHANGED;
    }
}

/// One speed step up: past the fastest, `wrap_to`, or the fastest there is when negative.
void step_speed_up(int32_t wrap_to) {
    ++game_speed;
    // With wrap_to 1 the speed runs 0, 1, 2, 1, 2, so a cycle never returns to 0. With a negative
    // wrap_to it stays at the top, which is 3 in single player and 2 in a network battle.
    if (game_speed > 2) game_speed = wrap_to >= 0 ? wrap_to : network_battle() ? 2 : 3;
}

void speed_up() {
    step_speed_up(-1);
    // The pause is gone, and with it the pause key's claim on the next one: a network
    // battle that later waits for a lagging player must go on once he has caught up.
    lift_pause_for_speed();
    if (battle_shell_calls.send_game_speed) battle_shell_calls.send_game_speed();
}

/// F cycles the speeds without touching a pause: a paused battle stays paused at the new speed.
void cycle_speed() {
    step_speed_up(1);
    if (battle_shell_calls.send_game_speed) battle_shell_calls.send_game_speed();
}

void turn_view(int32_t eighths) { turn_view_animated(eighths); }

/// Leaves the flat overview for the perspective at `zoom`, in the battle's own colours.
void leave_overview(int32_t zoom) {
    if (zoom_level < ZOOM_OVERVIEW) return;
    zoom_level = zoom;
    if (battle_loop_calls.restore_battle_palette) battle_loop_calls.restore_battle_palette();
    terrain_cache_key.x = -1;
}

void function_key(int32_t key) {
    const int32_t k = key & 0xFFFF;
    const bool shift = (key & SHIFT) != 0;
    if (k >= F1 + 1 && k <= F1 + 3 && shift) {
        // Shift with F2, F3 or F4 stores the view in bookmark 0, 1 or 2; the same key without
        // Shift goes back to it.
        view_bookmark[k - plat::VK_F1 - 1] = view_request;
        return;
    }
    if (shift) {
        static const int32_t keys[8] = {plat::VK_PRIOR, plat::VK_NEXT, plat::VK_END, plat::VK_HOME,
                                        plat::VK_LEFT, plat::VK_UP, plat::VK_RIGHT, plat::VK_DOWN};
        static const int32_t bias[8][2] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}, {-1, 0}, {0, -1}, {1, 0}, {0, 1}};
        for (int i = 0; i < 8; ++i)
            if (k == keys[i]) centre_on_own_army(bias[i][0], bias[i][1]);
        // Shift uses the key up even when it matched nothing, so a shifted key never reaches the
        // plain meanings below.
        return;
    }
    switch (k) {
    case plat::VK_F1:
        if (zoom_level < ZOOM_OVERVIEW) {
            zoom_before_overview = zoom_level;
            zoom_level = ZOOM_OVERVIEW;
        } else {
            // A zoom below 4 is not restored as it was: entering from 3 comes back at 5, entering
            // from 6 comes back at 6.
            leave_overview(zoom_before_overview < 4 ? 5 : zoom_before_overview);
        }
        break;
    case plat::VK_F1 + 1:
    case plat::VK_F1 + 2: {
        const int32_t b = k - plat::VK_F1 - 1;
        jump_point = view_request;
        // A bookmark counts as set when its x is above 0. Without one, F2 goes to the average
        // position of the side's commanders and F3 to the place with the highest value, the first
        // one winning a tie.
        if (view_bookmark[b].x > 0) view_request = view_bookmark[b];
        else if (b == 0) {
            int64_t sx = 0, sy = 0, n = 0;
            for (const unit_record& u : unit_table[side()])
                if (u.kind == UNIT_COMMANDER) { sx += u.x; sy += u.y; ++n; }
            // A side without commanders leaves n at 0; the view then stays put and the division is
            // skipped.
            if (n) view_request = {static_cast<int32_t>(sx / n), static_cast<int32_t>(sy / n)};
        } else {
            int32_t best = -1;
            for (int32_t i = 0; i < PLACE_COUNT; ++i)
                if (place_table[i].x >= 0 && (best < 0 || place_table[i].value > place_table[best].value)) best = i;
            if (best >= 0) view_request = {place_table[best].x, place_table[best].y};
        }
        if (zoom_level < 5) zoom_level = 5;
        break;
    }
    case plat::VK_F1 + 3:
        // Without a bookmark F4 swaps the view with the last jump point, so pressing it again
        // returns.
        if (view_bookmark[2].x > 0) view_request = view_bookmark[2];
        else std::swap(view_request, jump_point);
        break;
    case plat::VK_NEXT: turn_view(2); break;
    case plat::VK_END: turn_view(-2); break;
    case plat::VK_LEFT: turn_view(-1); break;
    case plat::VK_RIGHT: turn_view(1); break;
    case plat::VK_DOWN: turn_view(4); break;
    case plat::VK_UP:
        view_request = perspective_centre;
        view_direction = 0;
        break;
    default: break;
    }
}
}  // namespace

namespace {

void dispatch_key(int32_t c, int32_t key, int32_t double_click);

}  // namespace

// Wraps dispatch_key so that its many early returns still lead to a fresh choice of ambient sound.
void dispatch_battle_key(int32_t c, int32_t key, int32_t double_click) {
    dispatch_key(c, key, double_click);
    // Whatever the key ordered, the men now sound like it.
    select_ambient_loop();
}

namespace {

void dispatch_key(int32_t c, int32_t key, int32_t double_click) {
    const int32_t slot = selected_used_slot();
    unit_record* u = slot >= 0 ? &unit_table[side()][slot] : nullptr;
    // Set before the key is known, so even a key that only moves the view marks the selected unit
    // as changed.
    if (u) u->flags |= UF_CHANGED;
    // Brigade keys: orders to a brigade commander's whole brigade.
    if (u && is_brigade_commander(*u) && (u->owner_player == local_player_index || c == '*' || !network_battle())) {
        switch (c) {
        case '*':
            if (battle_menu_calls.assign_command_to_player)
                battle_menu_calls.assign_command_to_player(side(), slot, local_player_index);
            sound(*u, SOUND_YESSIR, 100);
            break;
        case 'R':
            // The second press only puts his own formation from 3 to 6; no order goes to the
            // brigade.
            if (u->formation == 3) u->formation = 6;
            else issue_order(side(), slot, 3, 1);
            return;
        case 'X':
            // The brigade closes up on him; the key then toggles his own flag as for any unit.
            for (int32_t s = slot + 1; s < UNITS_PER_SIDE && unit_table[side()][s].is_used(); ++s) {
                unit_record& r = unit_table[side()][s];
                if (!is_subordinate(u->id, r.id)) break;
                r.flags = (r.flags & ~UF_OWN_ACCORD) | UF_CHANGED;
            }
            break;
        case 'b': case 'd': case 'r': case 'm': case 's': {
            static const char keys[] = "bdrms";
            // Paired by position with the letters above: 'r' is at index 2 and sends order 4. Both
            // arrays and the loop bound have to change together.
            static const int32_t orders[] = {6, 1, 4, 5, 2};
            u->flags = (u->flags & ~UF_ORDER_MODES) | UF_CHANGED;
            // A double-clicked order keeps the commander's own heading.
            order_by_double_click = double_click != 0;
            for (int i = 0; i < 5; ++i)
                if (keys[i] == c) issue_order(side(), slot, orders[i], 1);
            // The flag is global, so it must be cleared once the order is out, or later orders
            // would also count as double-clicked.
            order_by_double_click = false;
            return;
        }
        default: break;
        }
    }
    if (saved_game_key(c)) return;
    if (c == 27) {
        if (!network_battle() && confirm_quit()) quit_flag = 1;
        return;
    }
    if (c == '+' || c == '=') { speed_up(); return; }
    if (c == '-' || c == '_') {
        // Speed 0 is still a running speed: from 1 the first press gives 0, and in single player
        // the next one sets the pause.
        if (--game_speed < 0) {
            game_speed = 0;
            if (!network_battle()) paused = 1;
        }
        if (battle_shell_calls.send_game_speed) battle_shell_calls.send_game_speed();
        return;
    }
    if (c >= '1' && c <= '9') { nth_commander(c - '0'); return; }
    if (c == 'F') { cycle_speed(); return; }
    if (c == 'P' || c == 'p') { set_player_pause(!player_pause_on()); return; }
    if (c == 'T') { place_label_mode = place_label_mode >= 2 ? 0 : place_label_mode + 1; return; }
    if (c == 'M') { if ((!network_battle() && elapsed_minutes < 1) || battle_ended) show_all_mode = !show_all_mode; return; }
    if (c == 'x') {
        if (zoom_level < 8) ++zoom_level;
        draw_view_now();
        return;
    }
    // 'C' centres on the pointer, 'Z' lowers the zoom level by one step down to 3, and 'z' does
    // both.
    if (c == 'C' || c == 'z' || c == 'Z') {
        if (c != 'Z') {
            leave_overview(7);
            const plat::point p = plat::cursor_pos();
            // Two fifths takes window pixels to the 320 x 240 layout: (400, 300) becomes (160,
            // 120). Multiplying first keeps the integer division from losing more than the final
            // fraction.
            screen_to_map(p.x * 2 / 5, p.y * 2 / 5, view_request.x, view_request.y);
        }
        if (c != 'C' && zoom_level > 3) --zoom_level;
        return;
    }
    if (c == '\t') { next_unit((key & SHIFT) ? 0 : -1); return; }
    // Tab can arrive as a character or as a bare key code; both lead to the same step.
    if (!c && (key & 0xFFFF) == plat::VK_TAB) { next_unit((key & SHIFT) ? 0 : -1); return; }
    if (c == 'm') { drag_order_flags = 0; return; }
    if (screen_key(c, key)) return;
    // From here on u is not null. Without a selection a bare key code can still move the view,
    // while leftover characters are dropped.
    if (!u) {
        if (!c) function_key(key);
        return;
    }
    const bool cmd = u->kind == UNIT_COMMANDER;
    switch (c) {
    case ' ': halt(slot); return;
    case '*': u->flags &= ~UF_OWN_ACCORD; return;
    case '<': case '>':
        if (cmd) {
            u->flags ^= c == '<' ? 0x8000u : 0x4000u;
            issue_order(side(), slot, order_of_formation(u->formation), 1);
        }
        return;
    case 'A':
        u->flags &= ORDER_BITS_KEEP & ~0x1000000u;
        // A unit gets the charge bit 0x40 if it has 0x4000 set or is in formation 2, and also has
        // a target or bit 8. It heads for the target's present position on the other side, or for
        // a point 640 ahead when there is no target. The sound plays even if these conditions
        // fail.
        if (!cmd && ((u->flags & 0x4000) || u->formation == 2) && (u->target >= 0 || (u->flags & 8))) {
            u->flags |= 0x40;
            if (u->target >= 0) {
                const unit_record& t = unit_table[side() ^ 1][u->target];
                u->dest_x = t.x;
                u->dest_y = t.y;
            } else {
                offset_by_bearing(u->x, u->y, u->heading, 640, u->dest_x, u->dest_y);
            }
        }
        sound(*u, SOUND_CCHARGE, pitch());
        return;
    case 'R':
        if (is_higher_commander(*u)) u->formation = u->formation == 3 ? 6 : 3;
        return;
    case 'X': u->flags ^= UF_OWN_ACCORD; return;
    case '[': case ']':
        // The two stand bits exclude each other, so both are cleared, along with 0x4000, before
        // one is set.
        u->flags = (u->flags & ~(0x10000000u | 0x8000000u | 0x4000u)) | (c == '[' ? 0x8000000u : 0x10000000u);
        return;
    case '{': u->flags &= ~(0x10000000u | 0x8000000u | 0x4000u); return;
    case '^': about_face_key(slot); return;
    case 'a': advance(slot); return;
    case 'c':
        if (u->kind == UNIT_ARTILLERY) {
            // A battery only has the formation noted as pending here, unlike other units, whose
            // formation is set at once.
            u->pending_formation = 0;
            u->flags &= ~UF_OWN_ACCORD;
            sound(*u, SOUND_CLIMBER, pitch());
        } else if (u->kind == UNIT_CAVALRY && !(u->flags & 0x4000)) {
            sound(*u, SOUND_NOSIR, pitch());
        } else {
            sound(*u, u->kind == UNIT_CAVALRY ? SOUND_MOUNT : SOUND_CCOLUMN, pitch());
            set_unit_formation(side(), slot, 0);
            // Own accord takes the unit out of the brigade-wide flag changes and the brigade
            // advance above, until '*' on the unit or 'X' on its brigade commander clears it.
            u->flags |= UF_OWN_ACCORD;
        }
        return;
    case 'f':
        // 0x800000 is among the bits the mask clears, so it has to be set after the masking.
        u->flags = (u->flags & ORDER_BITS_KEEP) | 0x800000u;
        u->dest_x = u->dest_y = -1;
        sound(*u, u->kind == UNIT_ARTILLERY ? SOUND_ARTILLERY_FALL_BACK : SOUND_CFALLBCK, pitch());
        return;
    case 'g':
        // A drag's flags are replaced, not combined, so the last mode key pressed during the drag
        // wins.
        if (dragging()) { if (u->kind != UNIT_ARTILLERY) drag_order_flags = 0x4000000; }
        else if (cmd) spread_to_brigade(slot, 0x4000000);
        else if (u->kind != UNIT_ARTILLERY) u->flags ^= 0x4000000u;
        return;
    case 'l':
        if (u->kind == UNIT_ARTILLERY) sound(*u, SOUND_CUNLIMBR, pitch());
        else { sound(*u, SOUND_CLINE, pitch()); u->flags |= UF_OWN_ACCORD; }
        set_unit_formation(side(), slot, 1);
        return;
    case 'o':
        if (dragging()) { drag_order_flags = 2; sound(*u, SOUND_COBLIQUE, 100); }
        else { u->flags ^= 2u; if (u->flags & 2) sound(*u, SOUND_COBLIQUE, 100); }
        if (cmd) spread_to_brigade(slot, 2);
        return;
    case 'q':
        sound(*u, SOUND_DOUBLE_QUICK, 0);
        // The commander's own bit is cleared after the spread; the pace is carried by his
        // subordinates.
        if (cmd) { spread_to_brigade(slot, 0x200000); u->flags &= ~0x200000u; }
        else u->flags ^= 0x200000u;
        return;
    case 'r':
        if (cmd) return;
        // A second press while the unit is already falling back sets 0x400000 and ends own accord;
        // a double click does both steps in one go. Halting clears 0x400000 again.
        if (u->flags & UF_FALLING_BACK) {
            u->flags = (u->flags | 0x400000u) & ~UF_OWN_ACCORD;
            return;
        }
        u->flags &= ~0x1000000u;
        fall_back(side(), slot);
        // Told to fall back, the men feel it (not a battery, nor a unit told to stand).
        if (u->kind != UNIT_ARTILLERY && !(u->flags & 0x8000000u) && u->stress < 25) u->stress = 25;
        sound(*u, SOUND_CRETREAT, pitch());
        if (double_click) u->flags = (u->flags | 0x400000u) & ~UF_OWN_ACCORD;
        return;
    case 's':
        if (u->kind == UNIT_ARTILLERY) { sound(*u, SOUND_NOSIR, pitch()); return; }
        set_unit_formation(side(), slot, 2);
        sound(*u, SOUND_CSKIRM, pitch());
        u->flags |= UF_OWN_ACCORD;
        return;
    case 'h': {
        if (u->kind == UNIT_ARTILLERY) { u->flags ^= 0x1000000u; return; }
        // With bit 0x20 clear, the key works as a toggle and a second press takes the order back.
        if ((u->flags & 0x1000000u) && !(u->flags & 0x20u)) { u->flags &= ~0x1000000u; return; }
        const bool steady = (u->flags & 0x4000u) && !(u->flags & 0x8000u) && u->formation != 3;
        // A unit that stands or wheels must not have 0x1000000 already; one moving to a
        // destination needs only to be steady. Having 0x1000000 and 0x20 both set, a standing unit
        // refuses, while a steady moving one takes the order again and loses its destination.
        const bool may = (u->dest_x < 0 || (u->flags & 1)) ? (!(u->flags & 0x1000000u) && steady) : steady;
        if (!may) { play_sound(SOUND_NOSIR, 100, 0, 0, 0); return; }
        u->flags = (u->flags & ORDER_BITS_KEEP) | 0x1000000u;
        u->dest_x = u->dest_y = -1;
        sound(*u, SOUND_CBAYONET, pitch());
        return;
    }
    case 't': if (u->kind == UNIT_ARTILLERY && dragging()) drag_order_flags = 0x4000; return;
    case 'v': if (u->kind == UNIT_INFANTRY) u->flags ^= 0x10000000u; return;
    case 'w':
        // Outside a drag the destination is dropped whether the bit goes on or off, so no old
        // target is left to march to.
        if (dragging()) drag_order_flags = 1;
        else { u->flags ^= 1u; u->dest_x = u->dest_y = -1; }
        return;
    default: break;
    }
    // An unmapped character ends here, so a key code that came with it cannot also turn or wheel.
    if (c) return;
    const int32_t k = key & 0xFFFF;
    // Page Up wheels right and Home wheels left. With Shift they pass on to function_key, which
    // centres the view on the army instead.
    if (!(key & SHIFT) && (k == plat::VK_PRIOR || k == plat::VK_HOME)) { wheel(slot, k == plat::VK_PRIOR); return; }
    function_key(key);
}

}  // namespace

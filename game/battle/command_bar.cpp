/** @file command_bar.cpp The command bar: which order buttons the selected unit offers, drawing them, and a click on them. */
#include "game/battle/command_bar.h"

#include "game/battle/battle_services.h"
#include "game/model/sound_names.h"
#include "game/battle/command_bar_art.h"
#include "game/battle/unit_overlay.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/model/command_helpers.h"
#include "game/model/players.h"
#include "vorlak/graphics/blit_scale.h"
#include "vorlak/graphics/surface.h"

// Chooses a row of order buttons from the selected unit's kind, flags and formation, draws it, and
// turns clicks into key characters or key codes. build_command_bar fills the symbol and state
// arrays, and update_command_bar then centres the row and draws it both on the screen and on an
// off-screen copy. The hit test and the button boxes walk the same arrays from command_bar_left,
// so they fit the picture only while the arrays are those last drawn. The -1 in the first entry
// makes the bar empty until it is built.
int32_t command_bar_symbols[COMMAND_BAR_ENTRIES] = {-1};
int32_t command_bar_states[COMMAND_BAR_ENTRIES] = {};
int32_t command_bar_left = 0;
int32_t command_bar_key_code = -1;
// Indexed by symbol number, not by position on the bar. Symbols may share a character, as 9 and 11
// do with 'l'; 'w' and 'z' mark buttons that command_bar_hit divides into several areas.
const char command_bar_keys[35] = "vsqhwaAfrlclc[]{w ?fa bdrms* XRX z";
vorlak::surface command_bar_surface;
void (*command_bar_help_tip)(int32_t tip, int32_t x, int32_t y) = nullptr;

void create_command_bar_surface() {
    if (!command_bar_surface.has_pixels()) command_bar_surface.create(800, 80);
}

namespace {

/// Collects the buttons of one bar.
struct bar_builder {
    int count = 0;
    void add(int symbol, bool lit = false, bool grey = false) {
        // The last entry stays free for the closing -1, so a bar holds at most 15 buttons and
        // further ones are dropped.
        if (count >= COMMAND_BAR_ENTRIES - 1) return;
        command_bar_symbols[count] = symbol;
        // Lit wins over grey.
        command_bar_states[count] = lit ? BUTTON_LIT : (grey ? BUTTON_GREY : BUTTON_NORMAL);
        ++count;
    }
};

bool owned_by_other_player(const unit_record& u) {
    return (network_mode & 1) != 0 && u.owner_player != local_player_index;
}

// The present formation is lit steadily, while a pending one is lit only when blink is true, so it
// flashes until it is taken up.
void regiment_buttons(bar_builder& b, const unit_record& u, bool blink) {
    const uint32_t fl = u.flags;
    const bool dest = u.dest_x != -1;
    const int pend = u.pending_formation;
    b.add(9, u.formation == 1 || (pend == 1 && blink));
    b.add(10, u.formation == 0 || (pend == 0 && blink), u.kind == UNIT_CAVALRY && !(fl & 0x4000));
    b.add(1, u.formation == 2 || (pend == 2 && blink));
    b.add(4, (fl & 1) && blink);
    b.add(5, false, (fl & 0x1000000) || (dest && !(fl & 1)));
    // Without flag 0x4000 and outside formation 2 this is grey whatever the target; otherwise it
    // is grey only when there is no target and flag 8 is clear.
    b.add(6, (fl & 0x40) && blink, (!(fl & 0x4000) && u.formation != 2) || (u.target == -1 && !(fl & 8)));
    if (fl & 0x10)
        b.add(29);
    else
        b.add(3, (fl & 0x1000000) && blink, (dest && fl == 0) || !(fl & 0x4000));
    b.add(7, (fl & 0x800000) && blink);
    b.add(8, (fl & 0x8000) && blink);
    // Symbols 0 and 17 share the last place: a unit with a destination, or any unit at difficulty
    // 0, gets 17.
    if (difficulty > 0 && !dest)
        b.add(0, (fl & 0x10000000) && blink);
    else
        b.add(17, (fl & 0x400000) && blink);
}

void battery_buttons(bar_builder& b, const unit_record& u, bool blink) {
    const uint32_t fl = u.flags;
    const int pend = u.pending_formation;
    const bool held = (fl & 0x40000) != 0;
    // A held battery's grey wins over lit.
    auto add_held = [&](int symbol, bool lit) {
        // bar_builder::add puts lit before grey, so lit has to be dropped here for a held
        // battery's button to show grey.
        b.add(symbol, lit && !held, held);
    };
    b.add(11, u.formation == 1 || (pend == 1 && blink));
    add_held(12, u.formation == 0 || (pend == 0 && blink));
    b.add(16);
    // With 0x4000 set, none of symbols 13 to 15 is lit; with it clear, 15 is lit exactly when the
    // flags of 13 and 14 are both clear.
    b.add(13, (fl & 0x8000000) && !(fl & 0x4000));
    b.add(14, (fl & 0x10000000) && !(fl & 0x4000));
    b.add(15, !(fl & (0x10000000 | 0x8000000 | 0x4000)));
    b.add(18, line_of_sight_mode != 0);
    add_held(7, (fl & 0x800000) && blink);
    add_held(8, (fl & 0x8000) && blink);
    b.add(17);
}

/// Returns the index of the take-command button when every other button turns grey, else -1.
int commander_buttons(bar_builder& b, int side, int slot, const unit_record& u) {
    bool in_line = false, broken = false;
    // The scan relies on subordinates filling the slots straight after their commander, since the
    // first unit that is not his ends it.
    for (int s = slot + 1; s < UNITS_PER_SIDE; ++s) {
        const unit_record& v = unit_table[side][s];
        if (!is_subordinate(u.id, v.id)) break;
        if (v.flags & 0x10) in_line = true;
        if (v.formation == 3 || (v.flags & (0x8000 | 0x20))) broken = true;
    }
    const bool los = line_of_sight_mode != 0;
    const bool other = owned_by_other_player(u);
    // An id whose low four bits are zero gets a short bar, and the -1 keeps the other buttons from
    // turning grey even when another player owns the unit.
    if ((u.id & 0xF) == 0) {
        b.add(18, los);
        if (other) b.add(27);
        b.add(30, u.formation == 3);
        return -1;
    }
    b.add(22, u.formation == 6);
    b.add(23, u.formation == 1);
    b.add(26, u.formation == 2);
    b.add(25, u.formation == 5);
    b.add(24, u.formation == 4);
    b.add(4);
    b.add(5);
    int take_command = -1;
    if (other) {
        // The count before the add is the index of button 27, which build_command_bar spares when
        // it greys the buttons that are not lit.
        take_command = b.count;
        b.add(27);
    } else if (in_line) {
        b.add(29);
    }
    b.add(18, los);
    if (broken) b.add(30, u.formation == 3);
    b.add(u.dest_x == -1 ? 28 : 17);
    return take_command;
}

}  // namespace

// Both arrays are reset first, so nothing of the previous unit's bar remains; an invalid or unused
// slot leaves just the eye.
void build_command_bar(int side, int slot) {
    for (int i = 0; i < COMMAND_BAR_ENTRIES; ++i) {
        command_bar_states[i] = BUTTON_NORMAL;
        command_bar_symbols[i] = -1;
    }
    bar_builder b;
    int take_command = -1;
    if (valid_unit_ref(side, slot) && unit_table[side][slot].is_used()) {
        const unit_record& u = unit_table[side][slot];
        // While paused the clock stands still, so blinking buttons are held lit instead of
        // freezing in whichever phase they were.
        const bool blink = paused != 0 || (game_clock & 1) != 0;
        if (u.kind == UNIT_ARTILLERY)
            battery_buttons(b, u, blink);
        else if (u.kind == UNIT_COMMANDER)
            take_command = commander_buttons(b, side, slot, u);
        else
            regiment_buttons(b, u, blink);
    }
    b.add(EYE_SYMBOL);
    command_bar_symbols[b.count] = -1;
    // Another player's brigade: only taking command is left to this player.
    if (take_command >= 0)
        for (int i = 0; i < b.count; ++i)
            if (i != take_command && command_bar_states[i] != BUTTON_LIT) command_bar_states[i] = BUTTON_GREY;
}

void update_command_bar() {
    const int side = player_side == 1 ? 1 : 0;
    build_command_bar(side, selected_unit);
    int total = 0;
    for (int i = 0; command_bar_symbols[i] != -1; ++i) total += unit_symbol_width(command_bar_symbols[i]);
    // Centres the row on the 800-pixel screen: a total width of 500 gives a left edge of 150.
    command_bar_left = (800 - total) / 2;
    vorlak::set_blit_scale(1, 1);
    create_command_bar_surface();
    // Colour 0 is what command_bar_hit reads as a gap between the pictures, so the copy must start
    // out filled with it.
    command_bar_surface.clear(0);
    int x = command_bar_left;
    for (int i = 0; command_bar_symbols[i] != -1; ++i) {
        const int f = command_bar_symbols[i];
        const int state = command_bar_states[i];
        // Grey pictures are loaded for side 0 only, so both sides draw that one.
        vorlak::sprite& pic = state == BUTTON_GREY ? command_bar_art.symbols[0][f][2]
                                                   : command_bar_art.symbols[side][f][state == BUTTON_LIT ? 1 : 0];
        // Buttons are aligned at the bottom: one 63 high starts at screen row 495 and at row 17 of
        // the copy, the constant difference of 478 that the hit test subtracts.
        const int h = unit_symbol_height(f);
        if (pic.has_pixels()) {
            if (battle_screen != nullptr) pic.draw(battle_screen, x, COMMAND_BAR_BOTTOM - h);
            pic.draw(&command_bar_surface, x, 80 - h);
        }
        // The place is kept even when a picture has no pixels, so later buttons still match the
        // hit test.
        x += unit_symbol_width(f);
    }
    vorlak::set_blit_scale(5, 4);
}

std::vector<vorlak::rect> command_bar_button_boxes() {
    std::vector<vorlak::rect> boxes;
    int x = command_bar_left;
    for (int i = 0; i < COMMAND_BAR_ENTRIES && command_bar_symbols[i] != -1; ++i) {
        const int f = command_bar_symbols[i];
        boxes.push_back({x, COMMAND_BAR_BOTTOM - unit_symbol_height(f), x + unit_symbol_width(f), COMMAND_BAR_BOTTOM});
        x += unit_symbol_width(f);
    }
    return boxes;
}

int command_bar_hit(int x, int y, int button) {
    command_bar_key_code = -1;
    // Layout points are on a 320-wide grid and the bar is in screen pixels, so layout (160, 200)
    // becomes (400, 500).
    const int px = x * 5 / 2, py = y * 5 / 2;
    if (py > 478 && py < COMMAND_BAR_BOTTOM && command_bar_surface.has_pixels() &&
        command_bar_surface.get_pixel(px, py - 478) == 0)
        return 255;
    // The button under the pointer (for the help tip and the click).
    int index = -1, edge = command_bar_left, right = command_bar_left;
    // Picks the last button whose left edge lies before px, while right ends as the edge of the
    // whole row. With left edges 150 and 200 and a row end of 260, px 210 gives index 1 and edge
    // 200.
    for (int i = 0, left = command_bar_left; command_bar_symbols[i] != -1 && i < COMMAND_BAR_ENTRIES; ++i) {
        if (left < px) {
            index = i;
            edge = left;
        }
        left += unit_symbol_width(command_bar_symbols[i]);
        right = left;
    }
    // A right click gives no order: tips below 34 are symbol numbers, and 34 to 38 belong to areas
    // of the panel below, chosen by x.
    if (button == 2) {
        int tip = -1;
        if (y >= 224)
            tip = x < 24 ? 34 : x > 296 ? 35 : x < 100 ? 36 : x < 256 ? 37 : 38;
        else if (index >= 0 && px < right)
            tip = command_bar_symbols[index];
        if (tip >= 0 && command_bar_help_tip != nullptr) command_bar_help_tip(tip, x, y);
        return 255;
    }
    if (y > 224) {
        if (x > 300)
            command_bar_key_code = KEY_F5;
        else if (x > 20)
            command_bar_key_code = KEY_F6;
        else if (valid_unit_ref(player_side, selected_unit)) {
            view_request = {unit_table[player_side][selected_unit].x, unit_table[player_side][selected_unit].y};
            terrain_cache_key.x = -1;
        }
        return 255;
    }
    if (index < 0 || px < command_bar_left || px >= right) return 255;
    if (command_bar_states[index] == BUTTON_GREY) {
        play_sound(SOUND_NOSIR, 100, 0, 0, 0);
        return 255;
    }
    const int offset = px - edge;
    const char c = command_bar_keys[command_bar_symbols[index]];
    // This button has three areas: the part below y 212 gives '^', and above it offsets up to 24
    // give Home and the rest Page Up. Key codes come with a result of 255, so a caller must look
    // at command_bar_key_code as well.
    if (c == 'w') {
        if (y > 212) return '^';
        command_bar_key_code = offset <= 24 ? KEY_HOME : KEY_PGUP;
        return 255;
    }
    if (c == 'z') {
        if (y < 207) return 'Z';
        if (y > 220) return 'x';
        command_bar_key_code = offset > 43 ? KEY_RIGHT : KEY_LEFT;
        // Overrides the left or right just set: between y 207 and 220, offsets up to 30 give left,
        // 31 to 55 up, and 56 onwards right.
        if (offset >= 31 && offset <= 55) command_bar_key_code = KEY_UP;
        return 255;
    }
    return static_cast<unsigned char>(c);
}

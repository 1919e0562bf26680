/** @file chat.cpp The chat line: typing, sending to all or to the own side, showing received lines, and the chat words that single play answers with hidden effects. */
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_menus.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/battle/screen_layout.h"
#include "game/battle/view_state.h"
#include "game/model/retreat.h"
#include "game/model/units.h"
#include "game/multiplayer/game_protocol.h"
#include "game/multiplayer/session_state.h"
#include "game/multiplayer/setup_state.h"
#include "game/shell/front_end.h"
#include "game/shell/replay.h"
#include "game/battle/game_fonts.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "plat/clock.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/pump.h"

// Collects typed keys in one shared line and, on Enter, sends it to other players or, in single
// play before the end, compares it with a word list whose effects change the battle directly.
// Battle keys come through battle_chat_key, which notes a shifted Enter and hands over to
// chat_input_key; that edits the line, has it drawn and waits briefly for the next key. The open
// mark, the to-all mark, the text and the shift mark live on between calls, so whatever ends a
// line has to reset them together.
int32_t chat_open = 0, chat_to_all = 0;
char chat_line[81] = {};
char last_chat_text[160] = {};
int32_t shift_enter_seen = 0;

namespace {

// A word's position is its case number in apply_cheat_word, so the order must not change. Mostly
// two neighbours share an effect; 18 stands alone, and 23 and 24 reach the default case.
constexpr const char* CHAT_WORDS[25] = {"Pemberash", "Vantel", "Morvane", "Quessel", "Ravensolt", "Cintholmer", "Pask",
                                        "Lumbe", "Orvy", "Frinse", "Kolvey", "Sarvath", "Yerrow", "Tanish", "Dornholt",
                                        "Harlowen", "Quib", "Tamberly", "Vintrop", "Vyq", "Molvenet", "Pilgot",
                                        "Brindlemo", "Jobble", "Kelverin"};

bool in_battle() { return (battle_mode_flags & 0x20) != 0; }
bool network_game() { return (network_mode & 1) != 0; }
/// The replay draws its own chat bar, in the battle or after it.
bool replay_shown() { return replay_running != 0; }
/// Single play before the end: the line is typed unseen and goes to the chat words.
bool single_before_end() { return !network_game() && !battle_ended; }

void fill_design(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour) {
    main_window.fill_rect_xywh(scale_from_320(x), scale_from_320(y), scale_from_320(w), scale_from_320(h), colour);
}

/// The line in the battle: a white strip above the message lines at layout row `top`.
void draw_battle_chat_line(int32_t top) {
    char text[128];
    std::snprintf(text, sizeof text, "%s%s: %s", vorlak::label_text(298), chat_to_all ? "(!)" : "", chat_line);
    vorlak::surface& screen = *battle_screen;
    screen.fill_rect_xywh(scale_from_320(59), scale_from_320(top), scale_from_320(202), scale_from_320(8), 255);
    draw_design_text(screen, 9, text, 160, top + 1, 0, false, true);
}

// Has three outcomes: nothing for the unseen line of a single-play battle, a strip on the battle
// screen in a network or finished battle, and a bar at the foot of the main window in the set-up,
// the replay or elsewhere outside the battle.
void draw_chat_line() {
    // The set-up screen shows the line as it is typed as well, not only once typing pauses.
    if (!battle_screen && !setup_screen_active) return;
    char text[128];
    std::snprintf(text, sizeof text, "%s%s: %s", vorlak::label_text(298), chat_to_all ? "(!)" : "", chat_line);
    if (in_battle() && !replay_shown()) {
        if (single_before_end() || !battle_screen) return;
        // Where the overlay keeps it between keys: the first message line's row.
        draw_battle_chat_line(menu_bar_shown ? 18 : 0);
    } else {
        fill_design(0, 224, 320, 9, 255);
        draw_design_text(main_window, 9, text, 160, 225, 0, false, true);
    }
    present_screen();
}

// Counts the local player too, so send_chat reads a result below 2 as having no partner to write
// to.
int32_t players_of_own_side() {
    int32_t n = 0;
    const int32_t count = players_at_start < MAX_PLAYERS ? players_at_start : MAX_PLAYERS;
    for (int32_t i = 0; i < count; ++i)
        if (!(player_table[i].flags & PLAYER_DROPPED) && player_table[i].side == player_side) ++n;
    return n;
}

// The callback is a plain function pointer, so a lambda passed here cannot capture anything.
void for_own_units(void (*f)(int32_t side, int32_t slot, unit_record& u)) {
    if (player_side < 0 || player_side >= SIDE_COUNT) return;
    for (int32_t slot = 0; slot < UNITS_PER_SIDE; ++slot)
        if (unit_table[player_side][slot].is_used()) f(player_side, slot, unit_table[player_side][slot]);
}

void copy_selected_unit() {
    if (player_side < 0 || player_side >= SIDE_COUNT || !valid_unit_ref(player_side, selected_unit)) return;
    const unit_record original = unit_table[player_side][selected_unit];
    if (!original.is_used()) return;
    // A full side has no slot for the copy: nothing happens.
    const int slot = create_unit(player_side, original.kind, original.x, original.y, original.men, original.id,
                                 static_cast<int>(original.heading >> 28), original.formation);
    if (slot < 0) return;
    unit_record& u = unit_table[player_side][slot];
    // create_unit serves to claim a slot. Its own settings, such as the random quality and the
    // extra staff of a commander, are all replaced by the original's record.
    u = original;
    int32_t x = original.x, y = original.y;
    screen_to_map(input_record.pixel_x, input_record.pixel_y, x, y);
    // The shift is taken before the unit moves, and the figures share it, so their arrangement is
    // kept: from x 1000 to 1600, each shown figure moves by 600.
    const int32_t dx = x - u.x, dy = y - u.y;
    u.x = x;
    u.y = y;
    for (int f = 0; f < unit_figure_count(u); ++f) {
        u.figure_x[f] += dx;
        u.figure_y[f] += dy;
    }
    // Without this the copy would keep the original's destination.
    u.dest_x = -1;
}

}  // namespace

void draw_chat_bar() {
    if (!battle_screen) return;
    vorlak::surface& screen = *battle_screen;
    screen.fill_rect_xywh(scale_from_320(0), scale_from_320(224), scale_from_320(320), scale_from_320(9), 255);
    if (chat_open) {
        char text[128];
        std::snprintf(text, sizeof text, "%s%s: %s", vorlak::label_text(298), chat_to_all ? "(!)" : "", chat_line);
        draw_design_text(screen, 9, text, 160, 225, 0, false, true);
    }
    // The white bar covers rows 224 to 232 and this black one begins at 232, so drawing it second
    // gives it the shared row.
    screen.fill_rect_xywh(scale_from_320(0), scale_from_320(232), scale_from_320(320), scale_from_320(8), 0);
    draw_design_text(screen, 9, last_chat_text, 160, 233, 255, false, true);
}

// A call while the line is open leaves the text being typed alone.
void open_chat_line() {
    if (chat_open) return;
    chat_line[0] = '\0';
    chat_open = 1;
}

void show_chat_outside_battle(const char* text) {
    if (setup_screen_active || !battle_screen) return;
    fill_design(0, 232, 320, 8, 0);
    draw_design_text(main_window, 9, text, 160, 233, 255, false, true);
    present_screen();
}

void send_chat(const char* text) {
    if (text == nullptr) return;
    std::vector<uint8_t> b(129, 0);
    b[0] = GM_CHAT;
    // At most 79 characters are taken, filling bytes 1 to 79; the zeros already in the message end
    // the text.
    const size_t n = strnlen(text, 79);
    std::memcpy(b.data() + 1, text, n);
    if (setup_screen_active) post_message_line(text);
    // Without a partner on the own side, or outside the battle, the line goes to all; a leading
    // "!" or the to-all mark chooses that too. The "!" is sent as part of the text.
    const bool to_all = players_of_own_side() < 2 || text[0] == '!' || !in_battle() || chat_to_all;
    if (to_all) {
        send_game_bytes(b, 0, 0);
        return;
    }
    const int32_t count = players_at_start < MAX_PLAYERS ? players_at_start : MAX_PLAYERS;
    // One message goes to each partner still in the game: with sides 0, 0, 1, 0 and local player
    // 0, players 1 and 3 get it.
    for (int32_t i = 0; i < count; ++i)
        if (i != local_player_index && !(player_table[i].flags & PLAYER_DROPPED) && player_table[i].side == player_side)
            send_game_bytes(b, game_player_table[i].id, 0);
}

// Returns the character when chat has no use for it, so the caller can act on it, and 255 once
// chat has consumed it. The loop handles further keys that follow quickly.
int32_t chat_input_key(int32_t character) {
    for (;;) {
        if (single_before_end() && !in_battle()) return character;
        // With the line closed in such a battle, keys other than Enter stay battle keys; Enter
        // goes on below to open it.
        if ((network_game() || battle_ended) && !chat_open && in_battle() && !replay_shown() && character != 13)
            return character;
        bool sent = false;
        if (character == 8) {
            const size_t n = std::strlen(chat_line);
            if (n > 0) chat_line[n - 1] = '\0';
        } else if (character == 13) {
            if (chat_open) {
                if (shift_enter_seen) chat_to_all = 1;
                if (single_before_end()) apply_cheat_word(chat_line);
                else send_chat(chat_line);
                chat_line[0] = '\0';
                // The to-all mark may fall only after send_chat, which still reads it.
                chat_open = chat_to_all = 0;
                sent = true;
            } else if (network_game() || battle_ended || shift_enter_seen) {
                chat_line[0] = '\0';
                chat_open = 1;
                if (shift_enter_seen) chat_to_all = 1;
            }
        } else if (character == 27) {
            chat_line[0] = '\0';
            chat_open = chat_to_all = 0;
        } else if (character > 0 && character < 256) {
            const size_t n = std::strlen(chat_line);
            // The 80th character goes to index 79 and the terminator to 80, the last byte; further
            // ones are dropped.
            if (n < 80) {
                chat_line[n] = static_cast<char>(character);
                chat_line[n + 1] = '\0';
            }
            if (character > 31) chat_open = 1;
        }
        // Cleared after each key, so the shift of one Enter cannot send a later line to all.
        shift_enter_seen = 0;
        if (chat_open || sent) draw_chat_line();
        // The unseen line of single play has nothing to keep on screen, so control goes back after
        // each key.
        if (!chat_open || (single_before_end() && !replay_shown())) return 255;
        // Keep typing without going back to the battle while the next key comes quickly.
        const uint32_t t0 = plat::now_ms();
        int32_t next = 0;
        // Each key starts a new wait of 300 ms. When it runs out the line stays open, and the next
        // call continues it.
        while (plat::now_ms() - t0 < 300 && !quit_flag) {
            if (!no_key_pending()) {
                next = take_char();
                const int32_t key = take_key();
                shift_enter_seen = next == 13 && (key & 0x10000) ? 1 : key_state.shift_enter;
                break;
            }
            plat::sleep_ms(5);
        }
        if (next == 0 || quit_flag) return 255;
        character = next;
    }
}

// Returns the row where the next message line may start: with top 18 that is 26 when the strip is
// drawn, else still 18.
int32_t draw_open_chat_line(int32_t top) {
    if (!battle_screen || !chat_open || !network_game() || !in_battle()) return top;
    draw_battle_chat_line(top);
    return top + 8;
}

int32_t battle_chat_key(int32_t character, int32_t key) {
    if (character != 13 && !chat_open) return character;
    shift_enter_seen = character == 13 && (key & 0x10000) ? 1 : 0;
    return chat_input_key(character);
}

void close_chat_line() {
    chat_line[0] = '\0';
    chat_open = chat_to_all = 0;
    shift_enter_seen = 0;
}

void apply_cheat_word(const char* line) {
    if (line == nullptr) return;
    int32_t word = -1;
    // The whole line must match, apart from upper and lower case; a word inside a longer line has
    // no effect.
    for (int32_t i = 0; i < 25 && word < 0; ++i)
        if (strcasecmp(line, CHAT_WORDS[i]) == 0) word = i;
    if (word < 0) return;
    const int32_t other = player_side == 1 ? 0 : 1;
    switch (word) {
    case 0: case 1:
        for_own_units([](int32_t, int32_t, unit_record& u) {
            if (u.kind == UNIT_INFANTRY) u.entrenchment = 100;
        });
        break;
    case 2: case 3:
        for_own_units([](int32_t, int32_t, unit_record& u) { u.stress = 0; });
        break;
    case 4: case 5:
        for_own_units([](int32_t, int32_t, unit_record& u) {
            // The low three bits hold the level tested here. Raising it only from 4 or less keeps
            // the increment from carrying into the higher bits.
            if ((u.quality & 7) < 5) ++u.quality;
        });
        break;
    case 6: case 7:
        for_own_units([](int32_t side, int32_t, unit_record& u) {
            // The target is a slot of the opposing side, so it is checked before it indexes the
            // table. The destination is where that unit stands now, and does not follow it later.
            if (u.kind != UNIT_INFANTRY || u.target < 0 || u.target >= UNITS_PER_SIDE) return;
            const unit_record& t = unit_table[1 - side][u.target];
            u.flags |= 0x40;
            u.dest_x = t.x;
            u.dest_y = t.y;
        });
        break;
    case 8: case 9:
        for (int32_t slot = 0; slot < UNITS_PER_SIDE; ++slot) {
            const unit_record& u = unit_table[other][slot];
            if (u.is_used() && u.kind == UNIT_INFANTRY && u.target >= 0) fall_back(other, slot);
        }
        break;
    case 10: case 11:
        copy_selected_unit();
        break;
    case 12: case 13:
        game_clock = scenario_start_minute * TICKS_PER_MINUTE;
        break;
    case 14: case 15:
        game_clock = scenario_end_minute * TICKS_PER_MINUTE - 1;
        break;
    case 16: case 17: {
        const int32_t minute = game_clock / TICKS_PER_MINUTE;
        for (scenario_unit_entry& e : scenario_unit_list)
            if (e.side == player_side) e.arrival_minute = minute + 1;
        // With the clock anywhere in minute 610, the own side's entries are set to arrive at 611
        // and the clock moves to the last tick of 610, so one more tick brings their minute.
        game_clock = minute * TICKS_PER_MINUTE + TICKS_PER_MINUTE - 1;
        break;
    }
    case 18:
        // Works as a switch: a mask with any bit set becomes 0, and 0 becomes the own side's bit,
        // 1 for side 0 and 2 for side 1.
        human_side_mask = human_side_mask != 0 ? 0 : (player_side == 1 ? 2 : 1);
        break;
    case 19: case 20:
        for_own_units([](int32_t, int32_t, unit_record& u) {
            // Broken units return to column with no stress; commanders are left out.
            if (u.formation == 3 && u.kind != UNIT_COMMANDER) {
                u.formation = 0;
                u.stress = 0;
            }
        });
        break;
    case 21: case 22:
        show_all_mode = 1;
        paused = 1;
        // The view is redrawn at once, terrain first and the overlay above it, instead of waiting
        // for the battle loop.
        if (battle_loop_calls.draw_terrain_view) battle_loop_calls.draw_terrain_view(view_request.x, view_request.y);
        if (battle_loop_calls.draw_battle_overlay) battle_loop_calls.draw_battle_overlay();
        present_screen();
        break;
    default:
        if (battle_menu_calls.run_order_of_battle) battle_menu_calls.run_order_of_battle(other);
        break;
    }
}

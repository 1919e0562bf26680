/** @file setup_screen.cpp The multiplayer set-up from connection to battle: the host's choice (menu or lobby), the set-up screen where players mark themselves ready and choose side and difficulty, and the copy of the scenario to every machine. */
#include <cstdio>
#include <cstring>
#include <string>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/battle/place_control.h"
#include "game/battle/screen_layout.h"
#include "game/model/campaign_state.h"
#include "game/model/random_battle.h"
#include "game/model/text_lookup.h"
#include "game/multiplayer/game_protocol.h"
#include "game/multiplayer/game_session.h"
#include "game/multiplayer/session_events.h"
#include "game/multiplayer/setup_state.h"
#include "game/shell/data_notices.h"
#include "game/shell/front_end.h"
#include "game/battle/game_fonts.h"
#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "game/shell/screen_hooks.h"
#include "game/shell/settings.h"
#include "plat/clock.h"
#include "plat/input.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/pump.h"
#include "vorlak/core/text_params.h"
#include "vorlak/dialog/popup.h"

namespace {

// The set-up picture is light parchment: the title, the names, the message lines and the
// waiting text are written in dark ink on it (white or yellow would not read there).
constexpr int32_t SETUP_INK = 0, SETUP_WAITING = 1;

void fill_design(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour) {
    main_window.fill_rect_xywh(scale_from_320(x), scale_from_320(y), scale_from_320(w), scale_from_320(h), colour);
}

void text_at(const char* text, int32_t x, int32_t y, int32_t colour, bool centred = true, bool shadow = false) {
    draw_design_text(main_window, 9, text, x, y, colour, shadow, centred);
}

void leave_setup(game_session* s) {
    const bool lost = !active_link || !active_link->connected();
    harness_note("mp_setup_left", kicked ? "kicked" : lost ? "session lost" : setup_host_gone ? "host gone" : "left");
    // Why, when the player did not choose it: the set-up has no host any more, or this
    // machine is no longer in the session. Written between the players' rows (eight at most)
    // and the message lines, where nothing else stands.
    if (!kicked && (lost || setup_host_gone)) {
        const char* why = vorlak::label_text(lost ? LABEL_DROPPED_FROM_BATTLE : LABEL_SETUP_HOST_GONE);
        post_message_line(why);
        text_at(why, 160, 160, 249);
    }
    text_at(vorlak::label_text(192), 160, 208, 249);
    present_screen();
    checkpoint("setup_left");
    wait_hundredths(60, 0);
    setup_screen_active = 0;
    if (s) s->close();
}

const char* difficulty_name(int32_t d) {
    static const int32_t labels[4] = {189, 190, 191, 103};
    return vorlak::label_text(labels[d < 0 ? 0 : d > 3 ? 3 : d]);
}

/// A click on the set-up screen: kick (host, Ctrl+Shift on another player's row), ready,
/// side or difficulty by column.
void setup_click(int32_t x, int32_t y) {
    const bool ctrl_shift = plat::async_key_down(plat::VK_CONTROL) && plat::async_key_down(plat::VK_SHIFT);
    if (is_host && ctrl_shift && y >= 76) {
        const int32_t r = (y - 76) / 8;
        if (r < player_count && r != local_player_index) {
            const uint32_t id = game_player_table[r].id;
            send_game_bytes({GM_KICK}, id, vorlak::SEND_GUARANTEED);
            // The message tells him; the session takes him out whether he heeds it or not.
            if (game_session* gs = current_game_session()) gs->remove_player(id);
        }
        return;
    }
    const uint8_t own_bit = static_cast<uint8_t>(1u << local_player_index);
    if (x < 160) {
        own_ready = !own_ready;
        if (is_host) ready_mask = own_ready ? (ready_mask | own_bit) : (ready_mask & ~own_bit);
    } else if (x < 220) {
        wished_side = !wished_side;
        side_chosen = 1;
        if (is_host) side_mask = wished_side ? (side_mask | own_bit) : (side_mask & ~own_bit);
    } else if (!difficulty_locked) {
        own_difficulty = (own_difficulty + 3) % 4;
        if (is_host && local_player_index < MAX_PLAYERS) player_difficulty[local_player_index] = static_cast<uint8_t>(own_difficulty);
    }
    send_setup_state();
}

/// Ids of the players whose set-up state the host has heard since the screen opened.
uint32_t g_heard_ids[MAX_PLAYERS * 4];
int32_t g_heard_count = 0;

/// 1 start, 0 leave.
int32_t run_setup_screen(game_session* s) {
    forget_side_wishes();
    note_players_present();
    setup_screen_active = 1;
    flush_input();
    s->enable_joining();
    checkpoint("setup_screen");
    for (int32_t pass = 0;; ++pass) {
        pump_mouse_input();
        if (input_record.button != 0) {
            const int32_t x = input_record.design_x, y = input_record.design_y;
            input_record.button = 0;
            setup_click(x, y);
            continue;
        }
        // A joiner heard since the last pass (a pump of the screen or of the script between
        // passes) is dealt his side before the host's state names him.
        if (is_host) side_mask = deal_sides_to_joiners(side_mask);
        // A client speaks up once at once: the session drops a member who never takes part.
        if (is_host || pass == 0) send_setup_state();
        for (int32_t k = 0; k < 10; ++k) {
            if (k > 0 || pass > 0) plat::sleep_ms(20);
            vorlak::run_network_pump();
            if (poll_game_message()) break;
        }
        drain_game_messages();
        if (is_host) side_mask = deal_sides_to_joiners(side_mask);
        draw_setup_screen();
        draw_setup_hint();
        const uint8_t all = static_cast<uint8_t>((1u << player_count) - 1u);
        if (!setup_host_gone && player_count > 1 && (ready_mask & all) == all) {
            setup_screen_active = 0;
            return 1;
        }
        draw_setup_lines_and_chat();
        present_screen();
        setup_screen_voice();
        if (kicked || setup_host_gone || !active_link || !active_link->connected()) break;
        harness_service();
        if (!no_key_pending()) {
            const int32_t c = take_char();
            const int32_t key = take_key();
            if (c == 27) break;
            if (c != 0) {
                shift_enter_seen = c == 13 && (key & 0x10000) ? 1 : 0;
                chat_input_key(c);
            }
        }
    }
    setup_screen_active = 0;
    return 0;
}

bool copy_scenario() {
    // Barrier 1: the set-up state; barrier 2: the scenario's custom unit names, when it has any.
    unit_names_taken = 0;
    if (is_host) {
        if (!host_step(1, [] { send_setup_state(); })) return false;
        const unit_names_msg names = make_unit_names();
        if (!host_step(2, [&] {
                if (custom_unit_name_count > 0) send_game_bytes(encode_game_message(names), 0, 0);
            }))
            return false;
    } else {
        // The host's players and sides are taken before the first step is answered.
        expect_step(1);
        if (!client_wait([] { return start_state_seen != 0; }) || !sync_step(1)) return false;
        expect_step(2);
        if (announced_custom_names == 0) clear_custom_unit_names();
        else if (!client_wait([] { return unit_names_taken != 0; })) return false;
        if (!sync_step(2)) return false;
    }
    // Objectives: the places in use with a value, in index order.
    objectives_taken = 0;
    int32_t i = 0;
    for (int32_t place = 0; place < PLACE_COUNT && i < objective_count; ++place) {
        if (is_host) {
            if (place_table[place].x == -1 || place_table[place].value == 0) continue;
            objective_msg m;
            m.index = static_cast<uint8_t>(i);
            m.place = place;
            m.record = place_table[place];
            if (!host_step(100 + i, [&] { send_game_bytes(encode_game_message(m), 0, 0); })) return false;
        } else {
            expect_step(100 + i);
            if (!client_wait([i] { return (objectives_taken & (1u << i)) != 0; }) || !sync_step(100 + i)) return false;
        }
        ++i;
    }
    for (player_record& p : player_table) p.side = -1;
    scenario_blocks_taken = 0;
    for (int32_t n = 0; n < SCENARIO_BLOCK_COUNT; ++n) {
        if (is_host) {
            const scenario_block_msg m = make_scenario_block(n);
            if (!host_step(4 + n, [&] { send_game_bytes(encode_game_message(m), 0, 0); })) return false;
        } else {
            expect_step(4 + n);
            if (!client_wait([n] { return (scenario_blocks_taken & (1u << n)) != 0; }) || !sync_step(4 + n)) return false;
        }
        const int32_t last = n * SCENARIO_BLOCK_ENTRIES + SCENARIO_BLOCK_ENTRIES - 1;
        if (last >= SCENARIO_ENTRY_COUNT || scenario_unit_list[last].id == -1) break;
    }
    return true;
}

int32_t valued_places() {
    int32_t n = 0;
    for (const place_record& p : place_table)
        if (p.x != -1 && p.value != 0) ++n;
    return n < OBJECTIVE_MESSAGE_COUNT ? n : OBJECTIVE_MESSAGE_COUNT;
}

}  // namespace

uint8_t take_side_wish(uint32_t player_id, uint8_t wished_side, uint8_t mask, uint8_t bit) {
    for (int32_t k = 0; k < g_heard_count; ++k)
        if (g_heard_ids[k] == player_id) return wished_side ? (mask | bit) : (mask & ~bit);
    // His first word: the side in it is no choice of his. A full list (joiners coming and
    // going) starts again; the players still there have been dealt their sides long since.
    if (g_heard_count == static_cast<int32_t>(sizeof g_heard_ids / sizeof g_heard_ids[0])) g_heard_count = 0;
    g_heard_ids[g_heard_count++] = player_id;
    return mask;
}

void forget_side_wishes() { g_heard_count = 0; }

namespace {

/// The host's deal as the screen opened (players alternate sides) and the players it has
/// already given a side: those there in the last pass, by id.
uint8_t g_deal = 0xAA;
uint32_t g_present_ids[MAX_PLAYERS];
int32_t g_present_count = 0;

bool was_present(uint32_t id) {
    for (int32_t k = 0; k < g_present_count; ++k)
        if (g_present_ids[k] == id) return true;
    return false;
}

}  // namespace

void note_players_present() {
    g_deal = side_mask;
    g_present_count = 0;
    for (int32_t i = 0; i < player_count && i < MAX_PLAYERS; ++i) g_present_ids[g_present_count++] = game_player_table[i].id;
}

uint8_t deal_sides_to_joiners(uint8_t mask) {
    const int32_t count = player_count < MAX_PLAYERS ? player_count : MAX_PLAYERS;
    // The sides the players already there fight for: a joiner goes to the smaller one.
    int32_t on_side[2] = {0, 0};
    for (int32_t i = 0; i < count; ++i)
        if (was_present(game_player_table[i].id)) ++on_side[(mask >> i) & 1];
    for (int32_t i = 0; i < count; ++i) {
        if (was_present(game_player_table[i].id)) continue;
        // A joiner's place in the masks came to him as a clear bit (the Union side): he
        // takes the side with fewer players, or the deal's side for his place when even.
        const uint8_t bit = static_cast<uint8_t>(1u << i);
        const int32_t side = on_side[0] == on_side[1] ? ((g_deal & bit) != 0 ? 1 : 0) : on_side[0] < on_side[1] ? 0 : 1;
        mask = side ? (mask | bit) : (mask & ~bit);
        ++on_side[side];
    }
    g_present_count = 0;
    for (int32_t i = 0; i < count; ++i) g_present_ids[g_present_count++] = game_player_table[i].id;
    return mask;
}

void setup_screen_voice() {
    if (battle_loop_calls.voice) battle_loop_calls.voice(plat::async_key_down(plat::VK_BACK) ? 2 : 0);
}

void show_setup_background() {
    // Without its picture the screen starts from black rather than from what was shown before.
    if (main_window.load_picture("multi.pcx", &main_palette, 10, 246) != vorlak::OK) main_window.clear(0);
    // The screen before may have shown other colours (a battle's, after a network battle).
    main_palette.apply();
}

void draw_setup_screen() {
    show_setup_background();
    text_at(vorlak::label_text(184), 160, 4, SETUP_INK, true, false);
    char line[4400];
    std::snprintf(line, sizeof line, "%s:", vorlak::label_text(185));
    text_at(line, 160, 24, 85);
    text_at(scenario_title, 160, 36, 0);
    const std::string start = clock_time_text(scenario_start_minute * TICKS_PER_MINUTE);
    format_date(scenario_start_day, scenario_start_month, scenario_start_year);
    std::snprintf(line, sizeof line, "%s %s, %s", vorlak::label_text(35), start.c_str(), text_buffer);
    text_at(line, 160, 44, 85);
    const std::string end = clock_time_text(scenario_end_minute * TICKS_PER_MINUTE);
    const std::string end2 = clock_time_text((scenario_end_minute + 30) * TICKS_PER_MINUTE);
    format_date(scenario_end_day, scenario_end_month, scenario_end_year);
    std::snprintf(line, sizeof line, "%s %s-%s, %s", vorlak::label_text(36), end.c_str(), end2.c_str(), text_buffer);
    text_at(line, 160, 52, 85);
    std::snprintf(line, sizeof line, "%s:", vorlak::label_text(186));
    text_at(line, 160, 64, 85);
    for (int32_t i = 0; i < player_count && i < MAX_PLAYERS; ++i) {
        const int32_t y = 76 + 8 * i;
        const char* name = active_link ? active_link->player_name(game_player_table[i].id) : nullptr;
        char clipped[24];
        std::snprintf(clipped, sizeof clipped, "%.14s", name ? name : "");
        text_at(clipped, 120, y, SETUP_INK, false, false);
        const bool ready = (ready_mask >> i) & 1;
        text_at(vorlak::label_text(ready ? 187 : 188), 80, y, ready ? 2 : 249, false);
        const int32_t side = (side_mask >> i) & 1;
        text_at(vorlak::label_text(side ? 44 : 45), 180, y, side ? 1 : 4, false);
        text_at(difficulty_name(player_difficulty[i]), 220, y, side ? 1 : 4, false);
        if (i == local_player_index) {
            fill_design(64, y - 1, 192, 1, 85);
            fill_design(64, y + 7, 192, 1, 85);
            fill_design(64, y - 1, 1, 8, 85);
            fill_design(255, y - 1, 1, 8, 85);
        }
    }
}

void draw_setup_hint() {
    if (load_text("menu", "SETUPHINT", 0) != 0) return;
    const std::string hint = text_buffer;
    size_t at = 0;
    for (int32_t y = 146; at <= hint.size() && y <= 154; y += 8) {
        size_t end = hint.find('\n', at);
        if (end == std::string::npos) end = hint.size();
        text_at(hint.substr(at, end - at).c_str(), 160, y, 85);
        at = end + 1;
    }
}

void show_setup_waiting() {
    show_setup_background();
    text_at(vorlak::label_text(299), 160, 120, SETUP_WAITING);
    present_screen();
}

void draw_setup_lines_and_chat() {
    for (int32_t k = 0; k < MESSAGE_LINES; ++k)
        if (message_lines[k][0]) text_at(message_lines[k], 160, 180 + 8 * k, SETUP_INK);
    if (chat_open) {
        fill_design(0, 224, 320, 9, 255);
        char text[128];
        std::snprintf(text, sizeof text, "%s%s: %s", vorlak::label_text(298), chat_to_all ? "(!)" : "", chat_line);
        text_at(text, 160, 225, 0);
    }
}


int32_t load_lobby_choice(const lobby_setup& choice) {
    if (choice.scenario > 0) {
        if (shell_hook_table.pick_scenario) return shell_hook_table.pick_scenario(choice.scenario - 1, 0, choice.difficulty, 1);
        return start_configured_scenario(choice.scenario - 1, 0, choice.difficulty);
    }
    battle_mode_flags |= 8;
    if (read_battle_map() != vorlak::OK) return 0;
    if (player_side < 0 || player_side > 1) player_side = 0;
    // Every machine draws this battle from the lobby's seed alone: forces and places noted by
    // a battle one of them fought earlier in the sitting would give it other armies.
    clear_campaign_lists();
    return generate_random_battle(choice.random_kind, choice.random_seed, -1, -1, 2, -1, 2, -1, -1, 0, 0, 0, 0) == vorlak::OK ? 1 : 0;
}

namespace {

/// The lobby handed over a battle code that names no battle: the player reads which one
/// ("LOBBYCODE"); "lobby_code_unread" is passed as the box comes up.
void tell_lobby_code_unread(const char* code) {
    vorlak::set_text_param(0, code);
    checkpoint("lobby_code_unread");
    vorlak::popup_show("menu", "LOBBYCODE", nullptr);
}

/// The set-up runs from the session's join to its battle's start: a host going meanwhile ends it.
struct setup_run {
    setup_run() {
        setup_running = 1;
        setup_host_gone = 0;
    }
    ~setup_run() {
        setup_running = 0;
        setup_host_gone = 0;
    }
};

}  // namespace

int32_t run_multiplayer_setup(int32_t from_lobby) {
    // Forgotten before the session is joined, not on the set-up screen: a host may kick while
    // this machine still waits for his set-up, and that kick must not be forgotten.
    forget_last_session();
    const setup_run running;
    // A machine whose map is refused could only play on a blank field: it joins nothing, or
    // leaves the session its lobby joined, and tells its player why.
    if (read_battle_map() != vorlak::OK) {
        if (game_session* joined = from_lobby ? current_game_session() : nullptr) joined->close();
        tell_battle_refused();
        return 0;
    }
    if (!from_lobby) create_game_session();
    game_session* s = current_game_session();
    if (s == nullptr) return 0;
    sort_players();
    if (!from_lobby) {
        const int32_t r = s->connect();
        if (r == vorlak::NET_LAUNCHER_STARTED) return -1;
        if (r != 0) return 0;
    }
    if (!active_link || !active_link->connected()) return 0;
    sort_players();
    is_host = (s->flags & vorlak::NET_CREATED_SESSION) != 0 ? 1 : 0;
    session_host = is_host;
    ready_mask = 0;
    own_ready = 0;
    for (int32_t& c : player_last_clock) c = -1;
    // The session layer knows who hosts: a client does not guess from the list's order.
    host_player_id = is_host ? s->own_player_id : s->host_player_id;
    difficulty = 2;
    for (uint8_t& d : player_difficulty) d = 2;
    own_difficulty = 2;
    status_flags = 0;
    network_mode = 1;
    difficulty_locked = 0;
    lobby_setup choice;
    if (from_lobby) {
        // An offer out of range (scenario beyond 1..90, difficulty beyond 0..4) is refused; a
        // battle code this program cannot read is refused with a word naming it, rather than
        // another battle set up in its place.
        std::string unread_code;
        const vorlak::result offer = read_lobby_setup(SETTINGS_FILE, choice, &unread_code);
        if (offer != vorlak::OK) {
            s->close();
            if (offer == vorlak::INVALID_TEXT) tell_lobby_code_unread(unread_code.c_str());
            return 0;
        }
        if (choice.difficulty_locked) {
            for (uint8_t& d : player_difficulty) d = static_cast<uint8_t>(choice.difficulty);
            own_difficulty = choice.difficulty;
            difficulty_locked = 1;
        }
    }
    checkpoint("setup_connected");
    if (!is_host) {
        // The host's session counts a joiner only once his set-up state has come: say it now,
        // before waiting for the host's.
        send_setup_state();
        show_setup_waiting();
        scenario_number = -3;
        setup_state_seen = 0;
        announced_custom_names = 0;
        network_wait w;
        while (!setup_state_seen) {
            if (kicked) {
                leave_setup(s);
                return 0;
            }
            if (w.must_stop()) {
                scenario_number = -4;
                // The player's Esc needs no word; a host or session gone does.
                if (w.reason == 1) s->close();
                else leave_setup(s);
                return 0;
            }
            network_wait_beat();
        }
        player_side = (side_mask >> local_player_index) & 1;
        // The host deals the sides in turn; the client's own word must start from its deal,
        // or its first set-up state would put every joiner on the Union side.
        wished_side = player_side;
        side_chosen = 0;
    } else {
        const int32_t loaded = from_lobby ? load_lobby_choice(choice)
                               : shell_hook_table.pick_scenario ? shell_hook_table.pick_scenario(-1, -1, 2, 0)
                                                                : start_configured_scenario(-1, -1, 2);
        if (!loaded) {
            s->close();
            return 0;
        }
        side_mask = player_side == 1 ? 0x55 : 0xAA;
        wished_side = (side_mask >> local_player_index) & 1;
        objective_count = valued_places();
    }
    if (!run_setup_screen(s)) {
        leave_setup(s);
        return 0;
    }
    players_at_start = player_count;
    start_side_mask = side_mask;
    start_state_seen = 0;
    sides_seen = 0;
    forget_barrier_answers();
    multiplayer_battle_running = 1;
    s->disable_joining();
    for (player_record& p : player_table) p.flags = 0;
    checkpoint("setup_started");
    if (!copy_scenario()) {
        multiplayer_battle_running = 0;
        leave_setup(s);
        return 0;
    }
    // The sides: the host decides who is still there and every machine takes that.
    if (!run_sides_step()) {
        multiplayer_battle_running = 0;
        leave_setup(s);
        return 0;
    }
    player_side = (start_side_mask >> local_player_index) & 1;
    human_side_mask = 1 << player_side;
    voice_group = s->create_group("myteam");
    if (voice_group != 0)
        for (int32_t i = 0; i < player_count; ++i) {
            if (i == local_player_index) continue;
            if (player_count < 3 || player_table[i].side == player_side) s->add_player_to_group(voice_group, game_player_table[i].id);
        }
    difficulty = player_difficulty[local_player_index < MAX_PLAYERS ? local_player_index : 0];
    reset_unit_sync();
    battle_over_seen = 0;
    largest_player_lag = 0;
    end_phase = 0;
    end_synced = 0;
    harness_note("mp_side", std::to_string(player_side));
    checkpoint("setup_done");
    return 1;
}

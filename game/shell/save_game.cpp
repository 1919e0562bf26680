/** @file save_game.cpp The saved-game walker and the staging snapshot it reads into. */
#include "game/shell/save_game.h"

#include <cstring>

#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/battle/battle_verdict.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables_io.h"
#include "game/shell/save_game_snapshot.h"
#include "game/shell/shell_services.h"

// Moves the whole battle state between the game's globals and a flat byte buffer through a staging
// game_snapshot. Saving runs capture_game, which copies the globals, and then serialize_game with
// a writing save_walker. Loading runs the same serialize_game with a reading walker, then
// check_snapshot, and only then commit_game. Because one set of walk functions serves both
// directions, the order of their calls is the file layout. The first failure sticks in the walker,
// so later steps do nothing and one test at the end is enough, except where a count that was read
// bounds a loop.
saved_session_fields saved_session;

namespace {
// Rewritten by every load_game_bytes call, including a successful one, which leaves it empty.
std::string g_refusal;
}  // namespace

const std::string& last_load_refusal() { return g_refusal; }
void set_load_refusal(const std::string& why) { g_refusal = why; }


// Defined here, where game_snapshot is a complete type; the header only declares it, and deleting
// through an incomplete type would skip its destructor or be undefined.
void game_snapshot_deleter::operator()(game_snapshot* s) const { delete s; }

namespace {

// Fills the slots a file does not store. The kind is what stored_slots tests, so a slot set this
// way counts as free at the next save.
unit_record empty_unit() {
    unit_record u{};
    u.id = -1;
    u.kind = UNIT_NONE;
    return u;
}

// An id of 0 would count as used in stored_entries, so a merely zeroed entry is not an empty one;
// id must be -1.
scenario_unit_entry empty_entry() {
    scenario_unit_entry e{};
    e.side = 255;
    e.initial_side = 255;
    e.id = -1;
    e.slot = -1;
    return e;
}

// Clears stale bytes behind the NUL so that equal text always gives equal file bytes, which
// matters because a load seeds the generator from a hash of them. Text that fills the field loses
// its last character to a NUL. The size must not be 0.
void zero_after_terminator(char* text, size_t size) {
    const size_t n = strnlen(text, size);
    if (n < size) std::memset(text + n, 0, size - n);
    else text[size - 1] = 0;
}

}  // namespace

snapshot_ptr capture_game() {
    snapshot_ptr s(new game_snapshot{});
    std::strncpy(s->header, SAVE_VERSION_TEXT, SAVE_HEADER_BYTES);
    s->game_clock = game_clock;
    s->difficulty = difficulty;
    s->player_side = player_side;
    std::memcpy(s->units, unit_table, sizeof s->units);
    std::memcpy(s->entries, scenario_unit_list, sizeof s->entries);
    std::memcpy(s->commands, command_table, sizeof s->commands);
    std::memcpy(s->tally, battle_tally, sizeof s->tally);
    std::memcpy(s->places, place_table, sizeof s->places);
    std::memcpy(s->title, scenario_title, sizeof s->title);
    s->start_minute = scenario_start_minute;
    s->start_day = scenario_start_day;
    s->start_month = scenario_start_month;
    s->start_year = scenario_start_year;
    s->end_minute = scenario_end_minute;
    s->end_day = scenario_end_day;
    s->end_month = scenario_end_month;
    s->end_year = scenario_end_year;
    s->human_side_mask = human_side_mask;
    s->scenario_number = scenario_number;
    std::memcpy(s->strength_percent, strength_percent, sizeof s->strength_percent);
    std::memcpy(s->initial_strength, initial_strength, sizeof s->initial_strength);
    s->scenario_variant = scenario_variant;
    // Clamped because the next line uses it as a copy length into the fixed history array, and the
    // reader refuses a count outside 0..HISTORY_LIMIT.
    s->history_count = history_count < 0 ? 0 : (history_count > HISTORY_LIMIT ? HISTORY_LIMIT : history_count);
    std::memcpy(s->history, history_buffer, sizeof(int32_t) * static_cast<size_t>(s->history_count));
    s->elapsed_minutes = elapsed_minutes;
    s->variant_option = variant_option;
    s->battle_deadline = battle_deadline;
    std::memcpy(s->pending_arrivals, pending_arrivals, sizeof s->pending_arrivals);
    s->battle_mode_flags = battle_mode_flags;
    s->session = saved_session;
    // Must follow the session copy, which would otherwise overwrite the freshly filled
    // description.
    fill_saved_description(s->session.scenario_description);
    // Some of these fields are named differently from their globals, such as battle_options for
    // opponent_style and variant_difficulty for variant_level; commit_game has to mirror each
    // pairing.
    auto& l = s->live;
    // Stored in whole minutes: at 32 ticks a minute, tick 1000 becomes minute 31, and commit_game
    // turns that back into tick 992.
    l.battle_start_minute = battle_start_tick / TICKS_PER_MINUTE;
    l.battle_day = battle_day.day;
    l.battle_month = battle_day.month;
    l.battle_year = battle_day.year;
    l.selected_unit = selected_unit;
    l.view_centre_x = view_centre.x;
    l.view_centre_y = view_centre.y;
    l.zoom_level = zoom_level;
    l.view_direction = view_direction;
    l.minutes_to_scenario_end = minutes_to_end;
    l.battle_options = opponent_style;
    l.random_battle_code = battle_seed;
    l.next_on_union_win = campaign_next_scenario[0];
    l.next_on_confederate_win = campaign_next_scenario[1];
    l.next_on_draw = campaign_next_scenario[2];
    l.minutes_left = minutes_left;
    l.variant_difficulty = variant_level;
    l.lowest_difficulty = lowest_difficulty;
    return s;
}

// Does no checking of its own: history_count is used directly as a copy length, so the snapshot
// must already have passed the walker and check_snapshot.
void commit_game(const game_snapshot& s) {
    game_clock = s.game_clock;
    difficulty = s.difficulty;
    player_side = s.player_side;
    std::memcpy(unit_table, s.units, sizeof s.units);
    std::memcpy(scenario_unit_list, s.entries, sizeof s.entries);
    std::memcpy(command_table, s.commands, sizeof s.commands);
    std::memcpy(battle_tally, s.tally, sizeof s.tally);
    std::memcpy(place_table, s.places, sizeof s.places);
    std::memcpy(scenario_title, s.title, sizeof s.title);
    scenario_start_minute = s.start_minute;
    scenario_start_day = s.start_day;
    scenario_start_month = s.start_month;
    scenario_start_year = s.start_year;
    scenario_end_minute = s.end_minute;
    scenario_end_day = s.end_day;
    scenario_end_month = s.end_month;
    scenario_end_year = s.end_year;
    human_side_mask = s.human_side_mask;
    scenario_number = s.scenario_number;
    std::memcpy(strength_percent, s.strength_percent, sizeof s.strength_percent);
    std::memcpy(initial_strength, s.initial_strength, sizeof s.initial_strength);
    scenario_variant = s.scenario_variant;
    history_count = s.history_count;
    std::memcpy(history_buffer, s.history, sizeof(int32_t) * static_cast<size_t>(s.history_count));
    elapsed_minutes = s.elapsed_minutes;
    variant_option = s.variant_option;
    battle_deadline = s.battle_deadline;
    std::memcpy(pending_arrivals, s.pending_arrivals, sizeof s.pending_arrivals);
    battle_mode_flags = s.battle_mode_flags;
    saved_session = s.session;
    const auto& l = s.live;
    battle_start_tick = l.battle_start_minute * TICKS_PER_MINUTE;
    battle_day.day = l.battle_day;
    battle_day.month = l.battle_month;
    battle_day.year = l.battle_year;
    // The hour is not stored but derived from the clock. With 32 ticks a minute an hour is 1920
    // ticks, so clock 50000 gives 26, and the modulo makes that hour 2 of the second day.
    battle_day.hour = s.game_clock / (60 * TICKS_PER_MINUTE) % 24;
    selected_unit = l.selected_unit;
    view_centre = {l.view_centre_x, l.view_centre_y};
    zoom_level = l.zoom_level;
    view_direction = l.view_direction;
    minutes_to_end = l.minutes_to_scenario_end;
    opponent_style = l.battle_options;
    battle_seed = l.random_battle_code;
    campaign_next_scenario[0] = l.next_on_union_win;
    campaign_next_scenario[1] = l.next_on_confederate_win;
    campaign_next_scenario[2] = l.next_on_draw;
    minutes_left = l.minutes_left;
    variant_level = l.variant_difficulty;
    lowest_difficulty = l.lowest_difficulty;
    // Comes last because it may replace the title copied above with the one from the scenario
    // file. Bit 8 of the mode flags marks a random battle.
    take_saved_title_and_description(s.session.scenario_description, s.title, s.scenario_number,
                                     (s.battle_mode_flags & 8) != 0);
}

// After a failed read neither the target nor the position changes.
void save_walker::raw(void* data, size_t size) {
    if (failed_) return;
    if (!reading_) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
        return;
    }
    // Comparing with what is left, rather than adding size to the position, cannot overflow.
    if (remaining() < size) { failed_ = true; return; }
    std::memcpy(data, bytes_.data() + pos_, size);
    pos_ += size;
}

// Builds the number byte by byte, so the file is the same on any host: 300 is stored as 2C 01 00
// 00. If the read fails, value keeps what it held.
void save_walker::i32(int32_t& value) {
    uint8_t b[4];
    if (!reading_) {
        const auto u = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(u >> (8 * i));
        raw(b, 4);
        return;
    }
    raw(b, 4);
    if (failed_) return;
    value = static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24);
}

// A refused count stays in value, so callers must test failed() before using it as a loop bound.
// Writing does not test the range.
void save_walker::count(int32_t& value, int32_t limit) {
    i32(value);
    if (reading_ && (value < 0 || value > limit)) failed_ = true;
}

// Writing also changes the caller's buffer, since the tail is zeroed in place before it is
// appended.
void save_walker::text(char* text, size_t size) {
    if (!reading_) zero_after_terminator(text, size);
    raw(text, size);
    if (reading_ && !failed_ && strnlen(text, size) == size) failed_ = true;
}

namespace {

// Returns the highest occupied slot plus one, not the number of units: with only slots 0 and 5
// occupied it gives 6. Gaps are stored too, so every unit keeps its index.
int32_t stored_slots(const unit_record (&side)[UNITS_PER_SIDE]) {
    int32_t n = 0;
    for (int32_t i = 0; i < UNITS_PER_SIDE; ++i)
        if (side[i].kind != UNIT_NONE) n = i + 1;
    return n;
}

int32_t stored_entries(const scenario_unit_entry (&list)[SCENARIO_ENTRY_COUNT]) {
    int32_t n = 0;
    for (int32_t i = 0; i < SCENARIO_ENTRY_COUNT; ++i)
        if (list[i].id != -1) n = i + 1;
    return n;
}

// Both counts precede both record blocks. On reading, the value from stored_slots is only a
// placeholder that count() overwrites.
void walk_units(save_walker& w, game_snapshot& s) {
    int32_t n[SIDE_COUNT];
    for (int side = 0; side < SIDE_COUNT; ++side) {
        n[side] = stored_slots(s.units[side]);
        w.count(n[side], UNITS_PER_SIDE);
    }
    for (int side = 0; side < SIDE_COUNT; ++side) {
        // Guards the loop below from a count that was read but refused.
        if (w.failed()) return;
        if (w.reading())
            for (unit_record& u : s.units[side]) u = empty_unit();
        for (int32_t i = 0; i < n[side]; ++i)
            w.record(s.units[side][i], UNIT_RECORD_BYTES, write_unit_record, read_unit_record);
    }
}

void walk_entries(save_walker& w, game_snapshot& s) {
    int32_t e = stored_entries(s.entries);
    w.count(e, SCENARIO_ENTRY_COUNT);
    if (w.failed()) return;
    if (w.reading())
        for (scenario_unit_entry& entry : s.entries) entry = empty_entry();
    for (int32_t i = 0; i < e; ++i)
        w.record(s.entries[i], SCENARIO_ENTRY_BYTES, write_scenario_entry, read_scenario_entry);
}

// These tables have a fixed size and are stored whole, free records included, so no count precedes
// them.
void walk_tables(save_walker& w, game_snapshot& s) {
    for (auto& side : s.commands)
        for (command_record& c : side) w.record(c, COMMAND_RECORD_BYTES, write_command_record, read_command_record);
    w.record(s.tally, BATTLE_TALLY_BYTES, write_battle_tally, read_battle_tally);
    for (place_record& p : s.places) w.record(p, PLACE_RECORD_BYTES, write_place_record, read_place_record);
}

void walk_scenario_and_view(save_walker& w, game_snapshot& s) {
    saved_session_fields& x = s.session;
    auto& l = s.live;
    w.text(s.title, sizeof s.title);
    w.text(x.scenario_description, sizeof x.scenario_description);
    // The order of this list is the order in the file; moving an entry changes the format in both
    // directions.
    for (int32_t* v : {&s.start_minute, &s.start_day, &s.start_month, &s.start_year, &s.end_minute, &s.end_day,
                       &s.end_month, &s.end_year, &s.human_side_mask, &l.selected_unit, &l.view_centre_x,
                       &l.view_centre_y, &l.zoom_level, &l.view_direction})
        w.i32(*v);
    // Written as zeros; on reading, the stored values land here and are dropped.
    int32_t reserved[2] = {0, 0};
    w.i32(reserved[0]);
    w.i32(reserved[1]);
    w.i32(s.scenario_number);
    w.i32(x.battle_detail_option);
    w.i32(reserved[0]);
    w.raw(s.strength_percent, sizeof s.strength_percent);
    for (auto& side : s.initial_strength)
        for (int32_t& v : side) w.i32(v);
    w.i32(s.scenario_variant);
}

void walk_history_and_campaign(save_walker& w, game_snapshot& s) {
    saved_session_fields& x = s.session;
    auto& l = s.live;
    w.count(s.history_count, HISTORY_LIMIT);
    // Testing failed() on each pass keeps a refused count from indexing past the array and stops
    // early when the file runs out.
    for (int32_t i = 0; i < s.history_count && !w.failed(); ++i) w.i32(s.history[i]);
    w.raw(x.award_list, sizeof x.award_list);
    // File order again, not logical order: minutes_left sits between the next scenario for a
    // confederate win and the one for a draw.
    for (int32_t* v : {&x.award_count, &x.multiplayer_setup_word, &s.elapsed_minutes, &l.minutes_to_scenario_end,
                       &s.variant_option, &l.battle_options, &s.battle_deadline, &l.random_battle_code,
                       &s.pending_arrivals[0][0], &s.pending_arrivals[0][1], &s.pending_arrivals[1][0],
                       &s.pending_arrivals[1][1], &s.battle_mode_flags, &l.next_on_union_win,
                       &l.next_on_confederate_win, &l.minutes_left, &l.next_on_draw})
        w.i32(*v);
    w.count(x.custom_name_count, CUSTOM_NAME_LIMIT);
    if (w.failed()) return;
    for (int32_t i = 0; i < x.custom_name_count; ++i) w.i32(x.custom_name_keys[i]);
    // All keys come before all names, so the two loops cannot be merged.
    for (int32_t i = 0; i < x.custom_name_count; ++i) w.text(x.custom_names[i], CUSTOM_NAME_BYTES);
    w.i32(l.variant_difficulty);
    w.i32(l.lowest_difficulty);
}

}  // namespace

int serialize_game(save_walker& w, game_snapshot& s, std::string* found_version) {
    if (!w.reading()) {
        std::memset(s.header, 0, sizeof s.header);
        std::strncpy(s.header, SAVE_VERSION_TEXT, sizeof s.header);
    }
    w.raw(s.header, sizeof s.header);
    if (w.failed()) return SERIALIZE_DAMAGED;
    // The comparison ends at the NUL, so bytes after the version text do not matter.
    if (w.reading() && strncmp(s.header, SAVE_VERSION_TEXT, sizeof s.header) != 0) {
        // A foreign header may have no NUL at all, hence the bounded length.
        if (found_version) *found_version = std::string(s.header, strnlen(s.header, sizeof s.header));
        return SERIALIZE_BAD_HEADER;
    }
    for (int32_t* v : {&s.game_clock, &s.difficulty, &s.player_side, &s.live.battle_start_minute,
                       &s.live.battle_day, &s.live.battle_month, &s.live.battle_year})
        w.i32(*v);
    walk_units(w, s);
    walk_entries(w, s);
    walk_tables(w, s);
    walk_scenario_and_view(w, s);
    walk_history_and_campaign(w, s);
    // Bytes left over mean the counts and the file disagree. When writing, remaining() is 0, so
    // only failed() counts.
    if (w.failed() || w.remaining() != 0) return SERIALIZE_DAMAGED;
    return SERIALIZE_OK;
}

std::vector<uint8_t> save_game_bytes() {
    // Serializing works on this copy, so the clearing done by text() never reaches the globals.
    snapshot_ptr s = capture_game();
    std::vector<uint8_t> bytes;
    save_walker w(bytes, false);
    serialize_game(w, *s);
    return bytes;
}

int load_game_bytes(const uint8_t* data, size_t size, std::string* found_version) {
    std::vector<uint8_t> bytes(data, data + size);
    snapshot_ptr staged(new game_snapshot{});
    save_walker w(bytes, true);
    int r = serialize_game(w, *staged, found_version);
    // The values are checked whole before anything is taken: a file out of range is damaged.
    g_refusal = r == SERIALIZE_OK ? check_snapshot(*staged) : r == SERIALIZE_DAMAGED ? "layout" : "version";
    // A readable layout with a value out of range is reported as damaged too, while g_refusal
    // keeps the name of that value.
    if (r == SERIALIZE_OK && !g_refusal.empty()) r = SERIALIZE_DAMAGED;
    if (r == SERIALIZE_OK) {
        // From here the old game is overwritten; every refusal has to happen before this line.
        commit_game(*staged);
        forget_unsaved_battle_state();
        settle_saved_game(bytes);
    }
    return r;
}

/** @file setup_copy_test.cpp The scenario's places and lines as a client takes them from the host: afresh for each set-up, only while its copy waits for them, and only when every field is one a scenario file could hold. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "fake_link.h"
#include "game/model/battle_tables_check.h"

namespace {

/// A scenario line of `side` that waits at (x, y).
scenario_unit_entry copy_line(int32_t id, uint8_t side, int32_t x, int32_t y) {
    scenario_unit_entry e{};
    e.side = e.initial_side = side;
    e.id = id;
    e.x = x;
    e.y = y;
    e.dest_x = e.dest_y = -1;
    e.variant_mask = -1;
    e.slot = -1;
    e.formation = 1;
    e.arrival_minute = 620;
    e.strength = 100;
    e.order = 255;
    return e;
}

/// The host's block n of a scenario with `lines` lines (ids 0x110 + k), place 3 held by side 0.
std::vector<uint8_t> copy_host_block(int32_t n, int32_t lines) {
    scenario_block_msg m;
    m.block = static_cast<uint8_t>(n);
    for (uint8_t& o : m.place_owner) o = NO_OWNER;
    m.place_value[3] = 5;
    m.place_owner[3] = 0;
    for (int32_t k = 0; k < SCENARIO_BLOCK_ENTRIES; ++k) {
        const int32_t e = n * SCENARIO_BLOCK_ENTRIES + k;
        m.entries[k] = e < lines ? copy_line(0x110 + e, static_cast<uint8_t>(e % 2), 4000 + 100 * e, 9000)
                                 : copy_line(-1, NO_OWNER, 0, 0);
    }
    return encode_game_message(m);
}

/// Player 1's machine: its copy of the set-up waits for `step` (as the copy's wait sets it).
struct copying_client : network_battle_fixture {
    explicit copying_client(int32_t step) : network_battle_fixture(2, 1) {
        local_player_index = 1;
        clear_scenario_unit_list();
        scenario_blocks_taken = objectives_taken = 0;
        expect_step(step);
    }
    ~copying_client() {
        barrier_step = 0;
        clear_scenario_unit_list();
        scenario_blocks_taken = blocks_before;
        objectives_taken = objectives_before;
    }
    // What the copy took is put back: a later wait of the copy would find its block already there.
    const uint32_t blocks_before = scenario_blocks_taken;
    const uint32_t objectives_before = objectives_taken;
};

/// A client played a battle of 46 lines before; the host's scenario has 5. Its lines 5 to 45
/// must not stay behind: they would arrive on this machine alone.
TEST(SetupCopy, AnEarlierBattlesLinesBeyondTheHostsLastBlockAreGone) {
    copying_client client(SCENARIO_BLOCK_STEP);
    for (int32_t e = 0; e < 46; ++e) scenario_unit_list[e] = copy_line(0x300 + e, 1, 7000, 7000 + 10 * e);
    client.deliver(0, copy_host_block(0, 5));
    EXPECT_EQ(scenario_blocks_taken, 1u);
    for (int32_t e = 0; e < 5; ++e) EXPECT_EQ(scenario_unit_list[e].id, 0x110 + e) << e;
    for (int32_t e = 5; e < SCENARIO_ENTRY_COUNT; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(scenario_unit_list[e].id, -1);
        EXPECT_EQ(scenario_unit_list[e].side, NO_OWNER);
    }
}

/// A block or an objective heard when the copy does not wait for it (the battle has begun,
/// or the copy waits for another) changes no place and no line: the battle has moved on.
TEST(SetupCopy, ABlockOrPlaceHeardOutsideItsWaitChangesNothing) {
    objective_msg place;
    place.index = 0;
    place.place = 3;
    place.record.x = 5000;
    place.record.y = 5000;
    std::snprintf(place.record.name, sizeof place.record.name, "%s", "Harrow Mill");
    place.record.value = 5;
    place.record.owner = place.record.initial_owner = 0;
    const struct {
        const char* what;
        int32_t step;
        std::vector<uint8_t> bytes;
    } rows[] = {
        {"block 0 in the battle", SIDES_STEP, copy_host_block(0, 30)},
        {"block 0 while the copy waits for block 1", SCENARIO_BLOCK_STEP + 1, copy_host_block(0, 30)},
        {"block 1 while the copy waits for block 0", SCENARIO_BLOCK_STEP, copy_host_block(1, 30)},
        {"an objective in the battle", SIDES_STEP, encode_game_message(place)},
        {"objective 0 while the copy waits for a block", SCENARIO_BLOCK_STEP, encode_game_message(place)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        copying_client client(r.step);
        for (int32_t e = 0; e < 25; ++e) scenario_unit_list[e] = copy_line(0x400 + e, NO_OWNER, 6000, 6000);
        place_table[3].x = 3000;
        place_table[3].value = 5;
        place_table[3].owner = 1;  // taken by side 1 in the battle
        client.deliver(0, r.bytes);
        EXPECT_EQ(place_table[3].owner, 1);
        EXPECT_EQ(place_table[3].x, 3000);
        EXPECT_EQ(scenario_unit_list[0].id, 0x400);
        EXPECT_EQ(scenario_unit_list[20].id, 0x414);
        EXPECT_EQ(scenario_blocks_taken | objectives_taken, 0u);
    }
}

/// The host's places and lines are held to what a scenario file may hold, every field that
/// places, points or indexes: one out of range is refused whole, and a sound one is taken.
TEST(SetupCopy, TheHostsPlacesAndLinesAreRangeCheckedLikeAFilesValues) {
    const struct {
        const char* what;
        void (*spoil_line)(scenario_unit_entry&);
        void (*spoil_place)(place_record&);
        bool taken;
    } rows[] = {
        {"sound", [](scenario_unit_entry&) {}, [](place_record&) {}, true},
        {"a line far off the field", [](scenario_unit_entry& e) { e.x = 2000000000; }, nullptr, false},
        {"a line below the field", [](scenario_unit_entry& e) { e.y = FILE_MIN - 1; }, nullptr, false},
        {"a line's destination off the field", [](scenario_unit_entry& e) { e.dest_x = 10; e.dest_y = -2000000000; }, nullptr, false},
        {"a line of an unknown formation", [](scenario_unit_entry& e) { e.formation = 200; }, nullptr, false},
        {"a place far off the field", nullptr, [](place_record& p) { p.x = 2000000000; }, false},
        {"a place beyond the field's bottom", nullptr, [](place_record& p) { p.y = FILE_MAX_Y + 1; }, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        if (r.spoil_line) {
            copying_client client(SCENARIO_BLOCK_STEP);
            scenario_block_msg m;
            for (uint8_t& o : m.place_owner) o = NO_OWNER;
            m.entries[0] = copy_line(0x111, 0, 5000, 5000);
            for (int32_t k = 1; k < SCENARIO_BLOCK_ENTRIES; ++k) m.entries[k] = copy_line(-1, NO_OWNER, 0, 0);
            r.spoil_line(m.entries[0]);
            client.deliver(0, encode_game_message(m));
            EXPECT_EQ(scenario_blocks_taken, r.taken ? 1u : 0u);
            EXPECT_EQ(scenario_unit_list[0].id, r.taken ? 0x111 : -1);
        }
        if (r.spoil_place) {
            copying_client client(OBJECTIVE_STEP);
            objective_msg m;
            m.place = 9;
            m.record.x = 6000;
            m.record.y = 7000;
            std::snprintf(m.record.name, sizeof m.record.name, "%s", "Fenwick Rise");
            m.record.value = 3;
            m.record.owner = m.record.initial_owner = NO_OWNER;
            r.spoil_place(m.record);
            client.deliver(0, encode_game_message(m));
            EXPECT_EQ(objectives_taken, r.taken ? 1u : 0u);
            EXPECT_EQ(place_table[9].x, r.taken ? 6000 : -1);
        }
    }
}

}  // namespace

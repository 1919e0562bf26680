/** @file reserves_test.cpp The countdown of units held in reserve, the draw two machines make alike, and the release. */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "battle_fixture.h"
#include "game/model/reserves.h"

namespace {

// Sets up units held in reserve and checks how update_reserve_release counts them down and how
// release_reserve frees them. The helper ties a battery to a scenario line in both directions,
// unit to line and line to slot, and flag 0x40000000 marks it as held. Each countdown lowers a
// line's value by up to 100 or, above 100, may let it wait on a draw; at zero the unit is freed.
// The network test runs the same tables twice to show that this draw depends on neither the
// library generator nor the local player.
class Reserves : public battle_fixture {
protected:
    /// A battery held in reserve with its scenario line, as the arrivals leave it.
    int reserve_battery(int side, int line, int16_t value, int32_t x = 20000) {
        const int slot = add_unit(side, UNIT_ARTILLERY, x, 20000, 100, 0x21A, 0);
        unit_record& u = unit_table[side][slot];
        u.flags |= 0x40000000;
        u.scenario_index() = static_cast<uint8_t>(line);
        scenario_unit_entry& e = scenario_unit_list[line];
        e.side = 255;
        e.initial_side = static_cast<uint8_t>(side);
        e.slot = static_cast<int16_t>(slot);
        e.reserve = e.initial_reserve = value;
        return slot;
    }
};

// At 100 or less the draw has no say, so one call must both reach 0 and free the unit. A value
// already at 0 is freed by that call too.
TEST_F(Reserves, ValuesUpToAHundredAlwaysCountDown) {
    struct row {
        int16_t value;
        int countdowns;
    };
    const row rows[] = {{1, 1}, {60, 1}, {100, 1}, {0, 1}};
    for (const row& r : rows) {
        reset_battle_tables();
        const int slot = reserve_battery(0, 0, r.value);
        for (int k = 0; k < r.countdowns; ++k) update_reserve_release();
        EXPECT_FALSE(unit_table[0][slot].flags & 0x40000000) << r.value;
        EXPECT_EQ(scenario_unit_list[0].reserve, 0) << r.value;
    }
}

TEST_F(Reserves, TwoHundredFiftyNeedsAtLeastThreeCountdowns) {
    // Over many generator states: the value only ever goes 250, 150, 50, 0, and never in
    // fewer than three countdowns.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        reset_battle_tables();
        // Outside a network battle the draw may follow the library generator, so each seed can
        // give another pattern of waits.
        vorlak::random_seed(seed);
        const int slot = reserve_battery(0, 0, 250);
        // Only changes are recorded, so a countdown that waits adds to the count but not to this
        // list. Without waits the steps are 150, 50 and 0, hence at least three countdowns.
        std::vector<int16_t> seen = {250};
        int countdowns = 0;
        while (unit_table[0][slot].flags & 0x40000000) {
            update_reserve_release();
            ++countdowns;
            if (scenario_unit_list[0].reserve != seen.back()) seen.push_back(scenario_unit_list[0].reserve);
            // Stops a unit that is never released from hanging the test.
            ASSERT_LT(countdowns, 200) << "seed " << seed;
        }
        EXPECT_GE(countdowns, 3) << "seed " << seed;
        EXPECT_EQ(seen, (std::vector<int16_t>{250, 150, 50, 0})) << "seed " << seed;
    }
}

TEST_F(Reserves, OnlyHeldAndReleasableHeadsWithTheirOwnLineCount) {
    // All values here are 50, which one countdown would finish. A unit still held afterwards was
    // therefore passed over, not kept back by the draw.
    const int held = reserve_battery(0, 0, 50);
    const int not_releasable = reserve_battery(0, 1, 50);
    unit_table[0][not_releasable].flags |= 0x20000;
    const int wrong_line = reserve_battery(0, 2, 50);
    scenario_unit_list[2].slot = 77;  // the line belongs to another unit
    // This regiment carries the held flag but gets no line of its own from reserve_battery, and
    // the countdown must leave it alone.
    const int regiment = add_unit(0, UNIT_INFANTRY, 20000, 21000, 300, 0x211, 1);
    unit_table[0][regiment].flags |= 0x40000000;
    update_reserve_release();
    EXPECT_FALSE(unit_table[0][held].flags & 0x40000000);
    EXPECT_TRUE(unit_table[0][not_releasable].flags & 0x40000000);
    EXPECT_EQ(scenario_unit_list[1].reserve, 50);
    EXPECT_TRUE(unit_table[0][wrong_line].flags & 0x40000000);
    EXPECT_EQ(scenario_unit_list[2].reserve, 50);
    EXPECT_TRUE(unit_table[0][regiment].flags & 0x40000000);
}

TEST_F(Reserves, CountdownSavesAndClearsTheEndHandledFlag) {
    // Static storage lets the lambda below reach the list without a capture; clearing it keeps
    // repeated runs apart.
    static std::vector<int32_t> saves;
    saves.clear();
    battle_hooks.save_game = [](int32_t type) { saves.push_back(type); };
    // No unit is in reserve here, so the save and the cleared flag belong to the countdown itself,
    // not to a release.
    battle_end_handled = 1;
    update_reserve_release();
    EXPECT_EQ(saves, (std::vector<int32_t>{4}));
    EXPECT_EQ(battle_end_handled, 0);
}

TEST(ReserveDraw, AFixedGeneratorOfItsSeed) {
    // The multiply-add generator's first values, worked by hand.
    EXPECT_EQ(reserve_draw_value(0), 38);
    EXPECT_EQ(reserve_draw_value(1), 41);
    // The sum is 2644521496; shifted down by 16 it is 40352, and the mask leaves 7584.
    EXPECT_EQ(reserve_draw_value(12345), static_cast<int32_t>(((12345u * 214013u + 2531011u) >> 16) & 0x7FFF));
    for (uint32_t s = 0; s < 1000; ++s) {
        // Asking twice with one seed must give one answer, so the function may keep no state
        // between calls.
        EXPECT_EQ(reserve_draw_value(s), reserve_draw_value(s));
        EXPECT_GE(reserve_draw_value(s), 0);
        EXPECT_LE(reserve_draw_value(s), 0x7FFF);
    }
    // Both halves come up.
    int odd = 0;
    // The lowest bit is what gets balanced here, over seeds 4800 apart rather than neighbouring
    // ones.
    for (uint32_t s = 0; s < 1000; ++s) odd += reserve_draw_value(s * 4800) & 1;
    EXPECT_GT(odd, 300);
    EXPECT_LT(odd, 700);
}

TEST_F(Reserves, TwoMachinesOfANetworkBattleDrawAlike) {
    // Two machines with the same tables but different library generator states (their
    // sounds and remarks drew differently) must count their reserves down alike.
    network_mode = 1;
    // Six batteries alternate between the sides, with values from 180 to 380. All start above 100,
    // so each depends on the draw at first.
    for (int k = 0; k < 6; ++k) {
        const int slot = reserve_battery(k % 2, k, static_cast<int16_t>(180 + 40 * k), 15000 + 2000 * k);
        unit_table[k % 2][slot].owner_player = static_cast<uint8_t>(k % 2);
    }
    std::vector<unit_record> units_a(&unit_table[0][0], &unit_table[0][0] + SIDE_COUNT * UNITS_PER_SIDE);
    std::vector<scenario_unit_entry> lines_a(scenario_unit_list, scenario_unit_list + SCENARIO_ENTRY_COUNT);
    auto run_machine = [&](uint32_t library_seed, int player) {
        // Both tables must be put back, since a countdown changes units and lines alike; otherwise
        // the second run would start from the first one's end.
        std::memcpy(unit_table, units_a.data(), sizeof unit_table);
        std::memcpy(scenario_unit_list, lines_a.data(), sizeof scenario_unit_list);
        vorlak::random_seed(library_seed);
        local_player_index = player;
        std::vector<int16_t> values;
        for (int32_t clock = 480; clock <= 480 * 12; clock += 480) {
            game_clock = clock;
            update_reserve_release();
            // Six values are added per countdown, so the entry six places back is the same line
            // one countdown earlier. The wait check at the end relies on this.
            for (int k = 0; k < 6; ++k) values.push_back(scenario_unit_list[k].reserve);
        }
        return values;
    };
    const std::vector<int16_t> machine_a = run_machine(1, 0);
    // Taken before the second run overwrites the unit table.
    std::vector<uint8_t> released_a;
    for (int k = 0; k < 6; ++k)
        released_a.push_back((unit_table[k % 2][scenario_unit_list[k].slot].flags & 0x40000000) == 0);
    const std::vector<int16_t> machine_b = run_machine(987654, 1);
    EXPECT_EQ(machine_a, machine_b);
    // Each machine releases only the units its player owns; the countdowns agree anyway.
    for (int k = 0; k < 6; ++k) {
        const bool released_b = (unit_table[k % 2][scenario_unit_list[k].slot].flags & 0x40000000) == 0;
        // Lines that have not reached 0 are skipped, as no machine is due to release them yet. At
        // 0, player 0 frees the even ones and player 1 the odd ones.
        if (scenario_unit_list[k].reserve == 0) {
            EXPECT_EQ(released_a[k] != 0, k % 2 == 0) << k;
            EXPECT_EQ(released_b, k % 2 == 1) << k;
        }
    }
    // Some reserve above 100 waited at least once: the draw is not always "count down".
    int waits = 0;
    for (size_t i = 6; i < machine_a.size(); ++i)
        if (machine_a[i] == machine_a[i - 6] && machine_a[i] > 100) ++waits;
    EXPECT_GT(waits, 0);
}

TEST_F(Reserves, ReleaseFreesTheCommandAndReportsToThePlayer) {
    // The commander and the first regiment share 0x121, while the other regiment has 0x131; that
    // alone sets it apart, as both regiments stand on the same spot.
    const int c = add_unit(0, UNIT_COMMANDER, 20000, 20000, 20, 0x121, 1);
    std::snprintf(unit_table[0][c].name, sizeof unit_table[0][c].name, "Col. Underhill");
    const int a = add_unit(0, UNIT_INFANTRY, 19000, 21000, 400, 0x121, 1);
    const int other = add_unit(0, UNIT_INFANTRY, 19000, 21000, 400, 0x131, 1);
    for (int s : {c, a, other}) unit_table[0][s].flags = 0x40000000 | 0x20000;
    // Owner 5 differs from the local player 2, so a unit that is taken over can be told from one
    // left alone.
    for (int s : {c, a, other}) unit_table[0][s].owner_player = 5;
    local_player_index = 2;
    release_reserve(0, c);
    for (int s : {c, a}) {
        // The comparison is exact: both the held flag and 0x20000 must be gone, with 0x80000000
        // the only bit set.
        EXPECT_EQ(unit_table[0][s].flags, 0x80000000u) << s;
        EXPECT_EQ(unit_table[0][s].owner_player, 2) << s;
    }
    EXPECT_EQ(unit_table[0][other].flags, 0x40020000u) << "not his";
    ASSERT_FALSE(rec.log.sounds.empty());
    EXPECT_EQ(rec.log.sounds[0].id, SOUND_REPORT);
    EXPECT_EQ(rec.log.sounds[0].volume, 100);
    ASSERT_EQ(rec.log.courier_entries.size(), 2u) << "the commander and his regiment";
    EXPECT_EQ(rec.log.courier_entries[0].a, 0);
    EXPECT_EQ(rec.log.courier_entries[0].b, c);
    EXPECT_NE(rec.log.courier_entries[0].text.find("Col. Underhill"), std::string::npos);
    EXPECT_EQ(rec.log.courier_entries[1].b, a);
    // The regiment stands at x 19000 and the commander at 20000, so this tells that the jump point
    // follows the later of the two reports.
    EXPECT_EQ(jump_point.x, unit_table[0][a].x);

    // The other side is released silently.
    rec.log = {};
    const int e = add_unit(1, UNIT_COMMANDER, 20000, 20000, 20, 0x121, 1);
    unit_table[1][e].flags = 0x40000000;
    release_reserve(1, e);
    EXPECT_EQ(unit_table[1][e].flags, 0x80000000u);
    EXPECT_TRUE(rec.log.sounds.empty());
    EXPECT_TRUE(rec.log.courier_entries.empty());
}

}  // namespace

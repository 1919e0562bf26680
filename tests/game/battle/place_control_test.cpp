/** @file place_control_test.cpp Who holds the valued places: pressure sums, owner vetoes, announcements and the deadline. */
#include <gtest/gtest.h>

#include <string>

#include "battle_fixture.h"
#include "game/battle/screen_layout.h"
#include "plat/clock.h"
#include "vorlak/graphics/surface.h"

namespace {

// Follows the control of a place from the troops near it to the effects on the battle.
// place_pressure() adds up a sum for each side and notes whose unit is nearest,
// place_owner_after() turns these into an owner, and update_place_control() applies the result to
// the place table with its messages, sounds, deadline and possible end of battle.
// update_battle_events() is the outer call, which leaves the counting to the host in a network
// battle. The tests set the global tables and clock first, then call one of these and read the
// globals and the recorder.
constexpr int32_t PX = 20000;
constexpr int32_t PY = 20000;

class PlaceControl : public battle_fixture {};

TEST_F(PlaceControl, PressureOfEachKindOfTroop) {
    struct row {
        const char* what;
        int kind;
        int formation;
        int men;
        int32_t distance;  // straight north of the place
        int level;
        uint32_t flags;
        bool tutorial;
        // Worked out in whole numbers from left to right, so fractions are dropped: at 960 the
        // result is 26666.
        int64_t expected;
    };
    const row rows[] = {
        {"infantry in line at 320", UNIT_INFANTRY, 1, 400, 320, 0, 0, false, 400 * 640 * 100 / 320},
        {"infantry in column counts half", UNIT_INFANTRY, 0, 400, 320, 0, 0, false, 400 * 640 / 2 * 100 / 320},
        {"closer than 320 counts as 320", UNIT_INFANTRY, 1, 400, 100, 0, 0, false, 400 * 640 * 100 / 320},
        {"farther is weaker", UNIT_INFANTRY, 1, 400, 800, 0, 0, false, 400 * 640 * 100 / 800},
        {"at the edge of reach", UNIT_INFANTRY, 1, 400, 960, 0, 0, false, 400 * 640 * 100 / 960},
        {"out of reach", UNIT_INFANTRY, 1, 400, 961, 0, 0, false, 0},
        {"a tutorial reaches 640 only", UNIT_INFANTRY, 1, 400, 700, 0, 0, true, 0},
        {"dug in counts more", UNIT_INFANTRY, 1, 400, 320, 50, 0, false, 400 * 640 * 150 / 320},
        {"cavalry in line counts half", UNIT_CAVALRY, 1, 400, 640, 0, 0, false, 400 * 640 / 2 * 100 / 640},
        {"cavalry in column a quarter", UNIT_CAVALRY, 0, 400, 640, 0, 0, false, 400 * 640 / 2 / 2 * 100 / 640},
        {"unlimbered guns", UNIT_ARTILLERY, 1, 100, 320, 0, 0, false, 100 * 640 / 2 * 100 / 320},
        {"limbered guns do not count", UNIT_ARTILLERY, 0, 100, 320, 0, 0, false, 0},
        {"broken troops do not count", UNIT_INFANTRY, 3, 400, 320, 0, 0, false, 0},
        {"captured troops do not count", UNIT_INFANTRY, 1, 400, 320, 0, 0x2000000, false, 0},
        {"commanders do not count", UNIT_COMMANDER, 1, 400, 320, 0, 0, false, 0},
    };
    add_place(0, PX, PY, 3, "Hill");
    for (const row& r : rows) {
        reset_battle_tables();
        scenario_flags = r.tutorial ? 1 : 0;
        const int slot = add_unit(1, r.kind, PX, PY - r.distance, r.men, 0x211, r.formation);
        unit_table[1][slot].entrenchment = static_cast<uint8_t>(r.level);
        unit_table[1][slot].flags |= r.flags;
        // The start values are ones the function should not leave behind, so a sum of 0 or a
        // nearest side of -1 must have been written by the call.
        int64_t sums[2] = {-1, -1};
        int32_t nearest = 9;
        place_pressure(0, sums, nearest);
        EXPECT_EQ(sums[0], 0) << r.what;
        EXPECT_EQ(sums[1], r.expected) << r.what;
        // A unit that exerts no pressure is not noted as nearest either, even when it stands at
        // 320 like the broken or captured one.
        EXPECT_EQ(nearest, r.expected > 0 ? 1 : -1) << r.what;
    }
}

// Nearness goes by distance alone. Side 0 presses with 600 x 640 x 100 / 500 = 76800 and side 1
// with only 16000, yet side 1 is noted because it stands at 400 against 500.
TEST_F(PlaceControl, NearestUnitOfEitherSideIsNoted) {
    add_place(0, PX, PY, 3, "Hill");
    add_unit(0, UNIT_INFANTRY, PX, PY - 500, 600, 0x111, 1);
    add_unit(1, UNIT_INFANTRY, PX + 400, PY, 100, 0x211, 1);
    int64_t sums[2];
    int32_t nearest = -1;
    place_pressure(0, sums, nearest);
    EXPECT_EQ(nearest, 1);
    EXPECT_GT(sums[0], sums[1]);
}

// A side gets the place only with strictly more than twice the other's sum and with the nearest
// unit its own: 100 beats 49 (98 doubled) but not 50. When either condition fails the place
// belongs to nobody, even if it had an owner before. Only when both sums are zero does the old
// owner stay.
TEST(PlaceOwner, OwnerFromTheSumsWithTheNearestUnitsVeto) {
    struct row {
        const char* what;
        int32_t old_owner;
        int64_t s0, s1;
        int32_t nearest;
        int32_t expected;
    };
    const row rows[] = {
        {"nobody near: the owner stays", 1, 0, 0, -1, 1},
        {"nobody near: no owner stays none", -1, 0, 0, -1, -1},
        {"side 0 alone", -1, 100, 0, 0, 0},
        {"side 0 with more than twice", 1, 100, 49, 0, 0},
        {"side 0 with exactly twice is not enough", 1, 100, 50, 0, -1},
        {"side 1 with more than twice", 0, 49, 100, 1, 1},
        {"side 1 with exactly twice is not enough", 0, 50, 100, 1, -1},
        {"close sums: nobody", 0, 100, 90, 0, -1},
        {"side 0 stronger but side 1 nearest: vetoed", -1, 100, 10, 1, -1},
        {"side 1 stronger but side 0 nearest: vetoed", -1, 10, 100, 0, -1},
    };
    for (const row& r : rows) {
        const int64_t sums[2] = {r.s0, r.s1};
        EXPECT_EQ(place_owner_after(r.old_owner, sums, r.nearest), r.expected) << r.what;
    }
}

// Sets up place 5 with 80 minutes left at minute 700, so the scenario ends at minute 780. The two
// helpers put equal regiments 400 north and 400 south of the place; each alone takes it, and
// together they press with 64000 each, so neither reaches double.
class PlaceChanges : public battle_fixture {
protected:
    void SetUp() override {
        battle_fixture::SetUp();
        add_place(5, PX, PY, 3, "Corbet Farm");
        game_clock = 700 * TICKS_PER_MINUTE;
        minutes_to_end = 80;
    }
    int union_near() { return add_unit(0, UNIT_INFANTRY, PX, PY - 400, 400, 0x111, 1); }
    int confederates_near() { return add_unit(1, UNIT_INFANTRY, PX, PY + 400, 400, 0x211, 1); }
};

TEST_F(PlaceChanges, TheUnionTakesAPlace) {
    union_near();
    game_clock = 775 * TICKS_PER_MINUTE;
    update_place_control();
    EXPECT_EQ(place_table[5].owner, 0);
    ASSERT_EQ(rec.log.courier_entries.size(), 1u);
    EXPECT_EQ(rec.log.courier_entries[0].a, PX);
    EXPECT_EQ(rec.log.courier_entries[0].b, PY);
    EXPECT_NE(rec.log.courier_entries[0].text.find("Corbet Farm"), std::string::npos);
    EXPECT_EQ(std::string(message_lines[MESSAGE_LINES - 1]), rec.log.courier_entries[0].text);
    EXPECT_EQ(jump_point.x, PX);
    EXPECT_EQ(sound_ids(), (std::vector<int>{SOUND_GOOD_WORK, SOUND_HURRAH}));
    const recorded_sound& cheer = rec.log.sounds[1];
    EXPECT_TRUE(cheer.at_view);
    EXPECT_GE(cheer.pitch, -20);
    EXPECT_LE(cheer.pitch, 19);
    // Taken five minutes before the end: the battle goes on for 14 more minutes.
    EXPECT_EQ(battle_deadline, 775 * TICKS_PER_MINUTE + 448);
    EXPECT_TRUE(status_flags & 2);
    // Counted again with nothing changed: no second announcement.
    update_place_control();
    EXPECT_EQ(rec.log.courier_entries.size(), 1u);
}

TEST_F(PlaceChanges, TheConfederatesTakeItBackAndTheUnionHearsIt) {
    place_table[5].owner = 0;
    confederates_near();
    update_place_control();
    EXPECT_EQ(place_table[5].owner, 1);
    EXPECT_EQ(sound_ids(), (std::vector<int>{SOUND_WELL_GET_IT_BACK, SOUND_YEEHAW}));
    // Fourteen minutes after the capture would be minute 714; the later of that and the planned
    // end is taken.
    EXPECT_EQ(battle_deadline, 780 * TICKS_PER_MINUTE) << "never before the scenario's end";
}

TEST_F(PlaceChanges, AContestedPlaceIsLostToNobody) {
    place_table[5].owner = 0;
    union_near();
    confederates_near();
    update_place_control();
    EXPECT_EQ(place_table[5].owner, NO_OWNER);
    ASSERT_EQ(rec.log.courier_entries.size(), 1u);
    EXPECT_NE(rec.log.courier_entries[0].text.find("Confederate"), std::string::npos)
        << rec.log.courier_entries[0].text;
    EXPECT_EQ(sound_ids(), (std::vector<int>{SOUND_YEEHAW})) << "the side that did not hold it cheers";
}

// At 20 minutes of overtime, half of it, 320 ticks, comes off the usual 448. The capture therefore
// extends the battle by 128 ticks, or 4 minutes, so repeated captures gain less and less.
TEST_F(PlaceChanges, DeadlineAfterTheEndShrinksByHalfTheOvertime) {
    confederates_near();
    game_clock = 800 * TICKS_PER_MINUTE;
    minutes_to_end = -20;
    update_place_control();
    EXPECT_EQ(battle_deadline, 800 * TICKS_PER_MINUTE + 448 - 20 * TICKS_PER_MINUTE / 2);
}

// The quarter hour counts from minute 600, so 614 is still silent and 615 is not. The owner
// changes in both cases; only the message, the sounds and the longer deadline are held back.
TEST_F(PlaceChanges, ARandomBattleChangesOwnersSilentlyInItsFirstQuarterHour) {
    battle_mode_flags = 8;
    union_near();
    game_clock = 614 * TICKS_PER_MINUTE;
    update_place_control();
    EXPECT_EQ(place_table[5].owner, 0);
    EXPECT_TRUE(rec.log.sounds.empty());
    EXPECT_TRUE(rec.log.courier_entries.empty());
    EXPECT_EQ(battle_deadline, 780 * TICKS_PER_MINUTE);
    confederates_near();
    confederates_near();
    confederates_near();
    game_clock = 615 * TICKS_PER_MINUTE;
    update_place_control();
    // Three regiments press with 192000 against 64000, more than double, so only the veto keeps
    // the place from side 1: both sides stand at 400, and the tie does not make side 1 the
    // nearest.
    EXPECT_EQ(place_table[5].owner, NO_OWNER);
    EXPECT_EQ(rec.log.courier_entries.size(), 1u) << "from the 15th minute on it is announced";
}

TEST_F(PlaceChanges, SuddenDeathScenarioEndsWhenThePlayerTakesAPlace) {
    scenario_flags = 2;
    confederates_near();
    update_place_control();
    EXPECT_EQ(battle_end_code, 0) << "taken by the other side";
    // The regiment of the other side has to go, or the place would be contested and taken by
    // nobody. Adding the place again gives it a fresh start.
    reset_battle_tables();
    add_place(5, PX, PY, 3, "Corbet Farm");
    union_near();
    update_place_control();
    EXPECT_EQ(battle_end_code, 1);
}

TEST_F(PlaceChanges, TheWinningCaptureStaysInSightBeforeTheBattleCloses) {
    // On a screen the player sees the place taken for 1.2 s; a battle without one goes on.
    vorlak::surface shown;
    ASSERT_EQ(shown.create(80, 60), 0);
    vorlak::surface* const saved = screen_surface();
    // With the manual clock, time moves only when the code under test advances it, so the
    // difference below is exactly the time the capture was held on screen.
    plat::use_manual_clock(true, 1000);
    scenario_flags = 2;
    for (const bool screen : {false, true}) {
        reset_battle_tables();
        // The first pass leaves the code at 1, which would let the second pass succeed without a
        // capture.
        battle_end_code = 0;
        add_place(5, PX, PY, 3, "Corbet Farm");
        union_near();
        set_screen_surface(screen ? &shown : nullptr);
        const uint32_t before = plat::now_ms();
        update_place_control();
        EXPECT_EQ(battle_end_code, 1);
        EXPECT_EQ(plat::now_ms() - before, screen ? 1200u : 0u) << "screen " << screen;
    }
    // The surface is local to this test, so the global pointer must not outlive it.
    set_screen_surface(saved);
    plat::use_manual_clock(false);
}

TEST_F(PlaceChanges, PlacesWithoutValueOrPositionAreNotCounted) {
    place_table[5].value = 0;
    add_place(6, -1, -1, 4, "Nowhere");
    union_near();
    update_place_control();
    EXPECT_EQ(place_table[5].owner, NO_OWNER);
    EXPECT_EQ(place_table[6].owner, NO_OWNER);
    EXPECT_TRUE(rec.log.sounds.empty());
}

TEST_F(PlaceChanges, OnlyTheHostCountsInANetworkBattle) {
    // The hooks capture nothing, so they can reach this list only because it is static. It
    // outlives the test and is emptied before use.
    static std::vector<int32_t> sent;
    sent.clear();
    battle_hooks.send_objective_owner = [](int32_t place) { sent.push_back(place); };
    // Place numbers are never negative here, so -1 marks a status message, and one list can show
    // the order of both kinds.
    battle_hooks.send_status = [] { sent.push_back(-1); };
    union_near();
    network_mode = 1;
    session_host = 0;
    update_battle_events();
    EXPECT_EQ(place_table[5].owner, NO_OWNER) << "a client leaves the places to the host";
    EXPECT_EQ(sent, (std::vector<int32_t>{-1}));
    sent.clear();
    session_host = 1;
    update_battle_events();
    EXPECT_EQ(place_table[5].owner, 0);
    // The new owner goes out before the status. The client above sends its status too, but no
    // owner.
    EXPECT_EQ(sent, (std::vector<int32_t>{5, -1}));
}

}  // namespace

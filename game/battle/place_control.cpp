/** @file place_control.cpp Control of the valued places, counted once a game minute. */
#include "game/battle/place_control.h"

#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/battle/battle_text.h"
#include "game/model/battle_tables.h"
#include "game/model/geometry.h"
#include "game/shell/input_record.h"
#include "game/shell/shell_services.h"
#include "vorlak/core/random.h"

// Decides who holds each valued place and tells the player when that changes. For every such place
// update_place_control has place_pressure sum the troops nearby, place_owner_after turn the sums
// into an owner, and announce_change report a difference before the owner is stored. A change also
// moves the battle's deadline and raises bit 2 here. Inside these functions nobody is -1, while
// the place record holds NO_OWNER.
int32_t status_flags = 0;

namespace {

constexpr uint32_t CAPTURED = 0x2000000;
constexpr uint8_t BROKEN = 3;

bool counts_for_place(const unit_record& u) {
    if (u.flags & CAPTURED) return false;
    if (u.formation == BROKEN) return false;
    if (u.kind == UNIT_INFANTRY || u.kind == UNIT_CAVALRY) return true;
    return u.kind == UNIT_ARTILLERY && u.formation == 1;  // unlimbered guns only
}

// True for the first 15 minutes after the scenario's start, minutes 0 to 14, when mode bit 8 is
// set.
bool random_battle_opening() {
    const int32_t minute = game_clock / TICKS_PER_MINUTE;
    return (battle_mode_flags & 8) != 0 && minute - scenario_start_minute < 15;
}

void cheer(int32_t x, int32_t y, int side) {
    const int32_t pitch = vorlak::random_range(0, 40) - 20;
    play_sound_at_view(x, y, side == 0 ? SOUND_HURRAH : SOUND_YEEHAW, pitch, 0);
}

// Expects the two owners to differ. A side that gains the place is announced as its captor; when
// the place falls to nobody, the message and cheer belong to the opponent of the old owner.
void announce_change(const place_record& p, int32_t old_owner, int32_t new_owner) {
    if (new_owner >= 0) {
        compose_menu_text(new_owner == 0 ? "UNIONCAPTURE" : "CONFEDCAPTURE", p.name, nullptr);
        announce_at_unit(p.x, p.y);
        extend_battle_deadline();
        play_sound(new_owner == player_side ? SOUND_GOOD_WORK : SOUND_WELL_GET_IT_BACK, 100, 0, 0, 0);
        cheer(p.x, p.y, new_owner);
        // The scenario's sudden-death rule: the first place taken by the player wins.
        if ((scenario_flags & 2) && new_owner == player_side) {
            battle_end_code = 1;
            // The player sees and hears the place taken before the battle closes (a battle
            // without a screen has nothing to show).
            if (screen_surface()) wait_hundredths(120, 0);
        }
    } else if (old_owner >= 0) {
        compose_menu_text(old_owner == 0 ? "CONFEDAPPROACH" : "UNIONAPPROACH", p.name, nullptr);
        // The subtraction yields the index only because p refers to an element of place_table
        // itself; a copy would break it.
        contested_place = static_cast<int32_t>(&p - place_table);  // a tutorial may wait for it
        announce_at_unit(p.x, p.y);
        extend_battle_deadline();
        cheer(p.x, p.y, 1 - old_owner);
    }
}

}  // namespace

void place_pressure(int32_t place, int64_t sums[2], int32_t& nearest_side) {
    sums[0] = sums[1] = 0;
    nearest_side = -1;
    if (place < 0 || place >= PLACE_COUNT) return;
    const place_record& p = place_table[place];
    const int32_t reach = (scenario_flags & 1) ? 640 : 960;
    // One past the reach, so that a unit exactly at the limit can still be the nearest.
    int32_t nearest = reach + 1;
    for (int side = 0; side < SIDE_COUNT; ++side) {
        for (const unit_record& u : unit_table[side]) {
            if (!u.is_used() || !counts_for_place(u)) continue;
            const int32_t d = approx_distance(u.x - p.x, u.y - p.y);
            if (d > reach) continue;
            int64_t v = static_cast<int64_t>(u.men < 0 ? 0 : u.men) * 640;
            // In formation 1 at distance 640 and entrenchment 0, 1000 infantry give 640000 * 100 /
            // 640 = 100000; cavalry out of formation 1 are halved twice and give 25000.
            if (u.formation != 1) v /= 2;
            if (u.kind != UNIT_INFANTRY) v /= 2;
            // Closer than 320 adds nothing more, and the lower limit also prevents a division by
            // zero on the spot itself.
            v = v * (u.entrenchment + 100) / clamp(d, 320, 1280);
            sums[side] += v;
            // On equal distances the unit found first stays, so side 0 wins a tie.
            if (d < nearest) {
                nearest = d;
                nearest_side = side;
            }
        }
    }
}

int32_t place_owner_after(int32_t old_owner, const int64_t sums[2], int32_t nearest_side) {
    if (sums[0] == 0 && sums[1] == 0) return old_owner;
    int32_t owner = 0;
    // Exactly double is not enough: 100 against 201 gives side 1, 100 against 200 nobody, and 100
    // against 49 side 0.
    if (2 * sums[0] < sums[1])
        owner = 1;
    else if (2 * sums[1] >= sums[0])
        owner = -1;
    if (owner != nearest_side) owner = -1;
    return owner;
}

void extend_battle_deadline() {
    const int32_t end = scenario_end_minute * TICKS_PER_MINUTE;
    int32_t deadline = game_clock + 448 > end ? game_clock + 448 : end;
    // Once minutes_to_end is negative, half of the overrun comes off: -6 shortens the deadline by
    // three minutes. The next test keeps it from falling before the scenario's end.
    if (minutes_to_end < 0) deadline += minutes_to_end * TICKS_PER_MINUTE / 2;
    if (deadline < end) deadline = end;
    battle_deadline = deadline;
    status_flags |= 2;
}

void update_place_control() {
    const bool silent = random_battle_opening();
    for (int32_t i = 0; i < PLACE_COUNT; ++i) {
        place_record& p = place_table[i];
        if (p.value == 0 || p.x == -1) continue;
        int64_t sums[2];
        int32_t nearest_side = -1;
        place_pressure(i, sums, nearest_side);
        const int32_t old_owner = p.owner == NO_OWNER || p.owner > 1 ? -1 : p.owner;
        const int32_t new_owner = place_owner_after(old_owner, sums, nearest_side);
        // In the silent opening the owner is still recorded below; only the announcement and the
        // longer deadline are left out.
        if (new_owner != old_owner && !silent) announce_change(p, old_owner, new_owner);
        p.owner = new_owner < 0 ? NO_OWNER : static_cast<uint8_t>(new_owner);
        // Sent for each valued place at each count, whether or not its owner changed.
        if ((network_mode & 1) && battle_hooks.send_objective_owner) battle_hooks.send_objective_owner(i);
    }
}

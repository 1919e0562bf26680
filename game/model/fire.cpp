/** @file fire.cpp One fire event: flank angle, effective range, cover, losses, stress and breaking. */
#include "game/model/fire.h"

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/battle_tables.h"
#include "game/model/command_chain.h"
#include "game/model/command_chain_text.h"
#include "game/model/command_helpers.h"
#include "game/model/fire_detail.h"
#include "game/model/geometry.h"
#include "game/model/movement_detail.h"
#include "game/model/retreat.h"
#include "game/model/terrain.h"
#include "game/model/players.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "vorlak/core/random.h"

using namespace movement_detail;
using namespace fire_detail;

namespace {

// Carries one shot from two unit references to changes in both unit records. resolve_fire takes
// the angle and the slope-adjusted range, marks both units, and goes on only if a first draw
// allows it. A strength p is then shaped by angle, melee and formation, and becomes q after cover
// and entrenchment. From q come the men lost and, scaled by difficulty, the stress; stress above
// morale breaks the target. The draws share one seeded generator, so adding, dropping or
// reordering one changes a battle repeated from its seed.
constexpr int32_t DEGREES_30 = 0x15555555;
constexpr int32_t DEGREES_45_S = 0x20000000;
constexpr int32_t DEGREES_60_S = 0x2AAAAAAA;
constexpr int32_t DEGREES_90 = 0x40000000;
constexpr uint32_t SHORT_RANGE_GUNS = 0x20000000;
constexpr uint32_t RESERVE_FLAGS = 0x20000u | 0x40000000u;
constexpr uint32_t RELEASED = 0x20000u;

int32_t abs32(int32_t v) { return v < 0 ? -v : v; }

// Flank angle of the shot as the target feels it (0: from straight ahead).
int32_t flank_angle(const unit_record& s, const unit_record& t, bool battery, int32_t dx, int32_t dy) {
    int32_t a = angle_difference(direction_angle(dx, dy), t.heading);
    // A column has a fixed angle whatever the bearing. The next test comes later and wins, so a
    // column that is falling back still gets 0.
    if (t.formation == COLUMN) a = battery ? DEGREES_30 : DEGREES_90;
    if (t.kind == UNIT_ARTILLERY || (t.flags & FALLING_BACK) || t.formation == BROKEN) a = 0;
    // Beyond 90 degrees on either side the result is +90. The lost sign does not matter, because
    // the angle is later used only by magnitude or through an absolute cosine.
    if (angle_magnitude(a) > static_cast<uint32_t>(DEGREES_90)) a = DEGREES_90;
    if (battery) {
        if (a > DEGREES_60_S) a = DEGREES_60_S;
        if (a < -DEGREES_60_S) a = -DEGREES_60_S;
    } else if (t.men > s.men && t.men > 0) {
        // A larger target turns its front toward the fire in proportion.
        a = static_cast<int32_t>(static_cast<int64_t>(a) * s.men / t.men);
    }
    return a;
}

// Takes the slope-adjusted range, so the height difference that counts grows with it: at range 800
// one side must stand more than 100 higher.
void set_fire_tips(unit_record& s, unit_record& t, int32_t a, int32_t es, int32_t et, int32_t range,
                   uint8_t type) {
    uint32_t shooter_tips = 0;
    uint32_t target_tips = 0;
    if (angle_magnitude(a) > static_cast<uint32_t>(DEGREES_60_S)) {
        shooter_tips |= 1u << 0;
        if (!(t.flags & FACING_ORDER)) target_tips |= 1u << 1;
    }
    if (es - et > range / 8) shooter_tips |= 1u << 2;
    if (et - es > range / 8) shooter_tips |= 1u << 3;
    if (type & 0x38) {
        target_tips |= 1u << 15;
        shooter_tips |= 1u << 16;
    }
    add_tip_events(s, shooter_tips);
    add_tip_events(t, target_tips);
}

// Being on the move outranks terrain: such a target takes about a third more and gets no cover.
// Otherwise the strongest matching cover applies: p = 9 becomes 5 or 6 for 0x20, 6 for 0x10, 7 for
// 0x08. A result of 0 is raised to 1.
int32_t cover_effect(const unit_record& t, int32_t p, uint8_t type, uint8_t feature) {
    int32_t q = p;
    if (has_destination(t) || ((t.flags & WAVERING) && t.formation == SKIRMISH)) {
        q = p + (p + 1) / 3;
    } else if (type & 0x20) {
        q = ((feature & 0x08) || (type & 0x10)) ? (p + 1) / 2 : (2 * p + 2) / 3;
    } else if ((type & 0x10) || (feature & 0x01)) {
        q = (2 * p + 2) / 3;
    } else if (type & 0x08) {
        q = (3 * p + 3) / 4;
    }
    return q == 0 ? 1 : q;
}

int32_t difficulty_scaled(const unit_record& s, const unit_record& t, int32_t target_side,
                          bool battery, int32_t q) {
    if (network_mode == 0) {
        int32_t v = clamp(difficulty, 0, 2);
        // Makes the lowest setting a quarter instead of a half. With q = 12, a human side's units
        // feel 3, 9 or 12 at difficulty 0, 1 and 2, the computer's 48, 16 or 12. The divisor v + 2
        // stays at least 1.
        if (difficulty <= 0) v = -1;
        if (single_player_human(target_side)) return (v + 2) * q / 4;
        return 4 * q / (v + 2);
    }
    if (battery) return q;
    const int32_t dt = player_difficulty(t.owner_player);
    const int32_t ds = player_difficulty(s.owner_player);
    // Only a target whose owner chose the higher difficulty is hit harder: 3 against 1 turns q =
    // 12 into 18.
    return dt > ds ? (dt - ds + 4) * q / 4 : q;
}

void report_break(int32_t target_side, int32_t target_slot) {
    const unit_record& t = unit_table[target_side][target_slot];
    text_buffer[0] = '\0';
    append_unit_report_head(target_side, target_slot);
    report_append(" ");
    report_append_label(LABEL_BREAKS);
    report_append("!");
    const char* text = report_expand();
    post_message_line(text);
    add_courier_message(text, target_side, target_slot);
    jump_point = map_point{t.x, t.y};
    if (target_slot == selected_unit) model_calls::select_ambient_loop();
}

}  // namespace

void resolve_fire(int32_t shooter_side, int32_t shooter_slot, int32_t target_side,
                  int32_t target_slot) {
    if (!valid_unit_ref(shooter_side, shooter_slot)) return;
    unit_record& s = unit_table[shooter_side][shooter_slot];
    if (s.kind == UNIT_NONE) return;
    if (!valid_unit_ref(target_side, target_slot) || target_side == shooter_side ||
        unit_table[target_side][target_slot].kind == UNIT_NONE) {
        // Never fire through an emptied slot: the engagement is over.
        if (s.kind != UNIT_COMMANDER && s.target == target_slot) s.target = -1;
        return;
    }
    unit_record& t = unit_table[target_side][target_slot];
    const bool battery = s.kind == UNIT_ARTILLERY;

    const int32_t dx = map_delta(s.x, t.x);
    const int32_t dy = map_delta(s.y, t.y);
    const int32_t dist = approx_distance(dx, dy);
    int32_t a = flank_angle(s, t, battery, dx, dy);

    const int32_t es = ground_elevation(s.x, s.y);
    const int32_t et = ground_elevation(t.x, t.y);
    // Shooting uphill lengthens the range and downhill shortens it, three times as strongly for
    // small arms. At distance 600 with the target 50 higher, small arms count 900 and guns 700.
    const int32_t range = clamp(dist + (battery ? 2 : 6) * (et - es), 1, 9999);
    const uint8_t type = terrain_type_at(t.x, t.y);
    const uint8_t feature = terrain_feature_at(t.x, t.y);

    // Set before the draw below, so both units are marked even when the shot has no further
    // effect.
    s.flags |= 0x180;
    t.flags |= 0x180;
    if (!battery) {
        set_fire_tips(s, t, a, es, et, range, type);
    } else {
        model_calls::add_shell_effect(s.x, s.y, t.x, t.y);
    }
    // Only a draw of 0 goes on. Any other also skips the reserve release, the fall back and the
    // sounds at the end.
    if (vorlak::random_range(0, 2) != 0) return;

    // Small arms count as close at every range they reach; guns only within their reach.
    bool close = true;
    int32_t p = 0;
    if (!battery) {
        // Falls evenly with range: 18 at 320, 12 at 640, 0 at 1280.
        p = (1280 - range) * 24 / 1280;
    } else {
        const bool short_guns = (s.flags & SHORT_RANGE_GUNS) != 0;
        close = range < (short_guns ? 1280 : 960);
        const int32_t base = short_guns ? (close ? 96 : 8) : (close ? 48 : 16);
        // The upper bound is base at range 5120 and nearly twice that at point blank: base 48 at
        // range 640 gives 90.
        p = vorlak::random_range(0, base * (10240 - range) / 5120) * 2 / 3;
    }
    // Weighs the angle: about p / 2 from straight ahead, 3p / 2 at 60 degrees and 5p / 2 at 90, so
    // p = 20 becomes 10, 30 or 50.
    p = 5 * p / 2 - abs32(scaled_cos(static_cast<uint32_t>(a), 2 * p));
    const bool both_in_melee = (s.flags & IN_MELEE) && (t.flags & IN_MELEE);
    if (both_in_melee) {
        p = vorlak::random_range(0, 5 * p + 1);
    } else if (t.flags & CLOSING) {
        p = vorlak::random_range(0, 4 * p + 1);
    }
    if (t.formation == SKIRMISH) p = t.kind == UNIT_CAVALRY ? (p + 1) / 3 : (p + 1) / 2;

    int32_t q = cover_effect(t, p, type, feature);
    // The target's works help only against a shooter whose own class is 0. Class 2 turns q = 16
    // into (6 * 16 + 3) / 8 = 12.
    if (level_class(s.entrenchment) == 0) q = ((8 - level_class(t.entrenchment)) * q + 3) / 8;

    int32_t h = vorlak::random_range(0, 4);
    // The narrower second draw makes 0, the result that costs men, likelier. Small arms always
    // take it, since close stays true for them.
    if ((t.flags & (CHARGING | FALLING_BACK)) || close) h = vorlak::random_range(0, 2);

    if (h == 0) {
        int32_t v = battery ? 4 : 2;
        if (single_player_human(target_side) && difficulty == 0) {
            v = scenario_number == 0 ? 2 * v : v + v / 2;
        }
        if (battery) v += v / 2;
        // The clock spreads the remainder of the division over time: with q = 5 and v = 2, an even
        // clock costs 2 men and an odd one 3.
        const int32_t clock_term = game_clock % v;
        const int32_t lost = clamp((q + clock_term) / v, 0, t.men);
        t.men = static_cast<int16_t>(t.men - lost);
        // Men lost by a unit with either reserve flag leave its strength but enter neither the
        // shooter's count nor the tally.
        if (!(t.flags & RESERVE_FLAGS)) {
            add_casualties_inflicted(s, lost);
            tally_losses(target_side, t.kind, battery ? 2 : 1, lost);
        }
    }

    // The 0x1000000 flag counts only against fire from less than 45 degrees off the front.
    const uint32_t mask = angle_magnitude(a) >= static_cast<uint32_t>(DEGREES_45_S)
                              ? 0x8040u
                              : 0x1008040u;
    bool m = false;
    // Decides whether stress is added; higher quality makes the 0 rarer. The other branch is
    // reached only by guns beyond their close range, and there a shot that may cost men adds no
    // stress.
    if ((t.flags & mask) || close) {
        m = vorlak::random_range(0, t.quality) == 0;
    } else {
        m = h != 0;
    }
    if (both_in_melee) m = true;

    int32_t qs = difficulty_scaled(s, t, target_side, battery, q);
    if (m) {
        if (battery) {
            if (t.kind == UNIT_ARTILLERY) qs *= 2;
            if (t.formation == SKIRMISH) {
                qs = (qs + 1) / 2;
                // Drops the flank share, leaving distant guns the smallest stress against
                // skirmishers.
                if (!close) a = 0;
            }
        }
        int32_t x = 0;
        if (s.kind == UNIT_INFANTRY && (t.formation == SKIRMISH || t.kind == UNIT_ARTILLERY)) {
            x = 3 * qs;
        } else {
            // About qs from the front, 2 * qs at 60 degrees and 3 * qs at 90. The branch above
            // takes the full 3 * qs at any angle.
            x = 3 * qs - abs32(scaled_cos(static_cast<uint32_t>(a), 2 * qs));
        }
        if ((s.formation == SKIRMISH || s.kind == UNIT_CAVALRY) && t.kind == UNIT_INFANTRY) x /= 3;
        if (network_mode == 0 && difficulty == 3) {
            if (target_side == player_side && !battery && !(t.flags & IN_MELEE)) x += x / 3;
            if (shooter_side == player_side && battery) x -= x / 3;
        }
        // Smaller units feel the same fire more: 250 men divide by 200, while 100 or fewer divide
        // by 50.
        const int32_t divisor = clamp(t.men - 50, 50, 999);
        // Adds at least 1 and stops at 250, which fits the byte; at 250 the upper limit wins over
        // stress + 1.
        t.stress = static_cast<uint8_t>(
            clamp(t.stress + vorlak::random_range(0, 200 * x / divisor), t.stress + 1, 250));
    }

    // In a network game only the machine of the target's owner decides a break. A unit already
    // broken is not announced again, but its destination is set anew, 640 behind where it now
    // stands.
    if (t.stress > t.morale && m && (network_mode == 0 || t.owner_player == local_player_index)) {
        t.flags |= CHANGED;
        const bool was_broken = t.formation == BROKEN;
        if ((human_side_mask & (1 << target_side)) && !was_broken) {
            report_break(target_side, target_slot);
            show_context_tip(target_side, target_slot, 0x2000);
            show_context_tip(shooter_side, shooter_slot, 0x4000);
        }
        if (!was_broken) {
            model_calls::play_sound_at(s.x, s.y, shooter_side == 0 ? SOUND_HURRAH : SOUND_YEEHAW,
                               vorlak::random_range(0, 40) - 20, 0);
        }
        t.formation = BROKEN;
        t.pending_formation = 255;
        t.flags &= ~(CHARGING | DETACHED);
        offset_by_bearing(t.x, t.y, t.heading, -640, t.dest_x, t.dest_y);
    }

    if (!battery) {
        t.flags |= 0x10020;
        // Like a break, a release is its owner's machine's to make: any other would hold a
        // released battery, given to its own player, that every other machine holds in reserve.
        if (t.kind == UNIT_ARTILLERY && (t.flags & RELEASED) &&
            (network_mode == 0 || t.owner_player == local_player_index))
            release_reserve(target_side, target_slot);
    }
    // Needs no loss or stress from this shot. Guns already changing out of column are left to
    // finish.
    if (s.kind == UNIT_INFANTRY && t.kind == UNIT_ARTILLERY && t.formation == COLUMN &&
        t.pending_formation == COLUMN) {
        fall_back(target_side, target_slot);
    }
    if ((human_side_mask & (1 << target_side)) && target_slot == selected_unit && !battery) {
        model_calls::play_sound_at(t.x, t.y, SOUND_RICOCH_1, vorlak::random_range(0, 100) - 50, 0);
    }
    if ((human_side_mask & (1 << shooter_side)) && shooter_slot == selected_unit) {
        // The draw comes before the battery test, so small arms use one up too; swapping the two
        // would shift later draws.
        if (vorlak::random_range(0, 3) == 0 && battery) {
            model_calls::play_sound_at(s.x, s.y, SOUND_FIRE1, vorlak::random_range(0, 40) - 20, 0);
        }
    }
}

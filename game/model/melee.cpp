/** @file melee.cpp Close combat: attack and defence powers, engagement, deciding a fight for guns, capture. */
#include "game/model/melee.h"

#include <cstring>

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
#include "game/model/movement.h"
#include "game/model/movement_detail.h"
#include "game/model/terrain.h"
#include "game/model/units.h"
#include "game/model/players.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "vorlak/core/random.h"

using namespace movement_detail;
using namespace fire_detail;

namespace {

// Settles close combat between two units of opposite sides, with resolve_melee as the entry. It
// weighs both through powers; a weight of 0 or more only asks whether the odds suffice, while a
// negative one carries the fight on. The first such call marks both units IN_MELEE and a later one
// goes further. Only a fight against artillery is decided here: decide_fight applies retreat and
// losses, then capture_guns may hand the battery to a winning attacker. Both work directly on the
// shared unit_table and text_buffer.
constexpr uint32_t CAPTURED_GUNS = 0x40000;
constexpr uint32_t RELEASED = 0x20000;
constexpr uint32_t ADVANCING = 0x4000000;

struct melee_powers {
    int32_t attack;   ///< P: the attacker's power scaled by difficulty
    int32_t defence;  ///< g: the defender's power after facing and slope
};

// Scales power by the ground in eighths, then by the other unit's entrenchment. Power 100 with
// cover 6 gives 75; against level class 2 that becomes (6 * 75 + 3) / 8 = 56. The added 3 rounds
// to the nearest whole, with exact halves going down.
int32_t closing_factor(int32_t power, uint8_t cover, const unit_record& other) {
    power = power * cover / 8;
    return ((8 - level_class(other.entrenchment)) * power + 3) / 8;
}

melee_powers powers(int32_t a_side, int32_t a_slot, int32_t d_side, int32_t d_slot, int32_t weight) {
    const unit_record& a = unit_table[a_side][a_slot];
    const unit_record& d = unit_table[d_side][d_slot];
    // Any weight but 0, negative ones included, costs the attacker 50 points of morale in the
    // reckoning; the record keeps its morale. Morale 150, stress 40 and 500 men give (150 - 40 -
    // 50) * 500 / 10 = 3000.
    const int32_t spent = weight != 0 ? 50 : 0;
    int32_t pa = (a.morale - a.stress - spent) * a.men / 10;
    int32_t pd = (d.morale - d.stress) * d.men / 10;

    if (a.kind != UNIT_INFANTRY) pa /= 2;
    if (d.kind == UNIT_INFANTRY && d.formation != LINE) pd /= 2;
    if (d.kind == UNIT_CAVALRY) pd = 2 * pd / 3;
    if (d.kind == UNIT_ARTILLERY || d.kind == UNIT_COMMANDER) pd /= 8;
    if (a.flags & CHARGING) pa *= 2;
    if (d.flags & CHARGING) pd *= 2;

    // Both units' cover comes from the defender's cell, since that is where they meet. The 0x30
    // bits are tested first and so win over 0x0C.
    const uint8_t type = terrain_type_at(d.x, d.y);
    const uint8_t cover = (type & 0x30) ? 6 : (type & 0x0C) ? 7 : 8;
    if (a.flags & CLOSING) pa = closing_factor(pa, cover, d);
    if (d.flags & CLOSING) pd = closing_factor(pd, cover, a);

    // Unsigned subtraction wraps around the full circle, so headings on either side of north still
    // give the right angle between them.
    const uint32_t h = a.heading - d.heading;
    int32_t g = 0;
    int32_t s = 0;
    // In the fight itself the whole defence swings with the facing and may turn negative when the
    // attacker comes from behind. For an odds question half of it is fixed and half swings.
    if (weight < 0) {
        g = -scaled_cos(h, pd);
        s = front_slope(a_side, a_slot);
    } else {
        g = pd / 2 - scaled_cos(h, pd / 2);
        s = -front_slope(d_side, d_slot);
    }
    // The clamp keeps the slope's effect between two thirds and five thirds: a defence of 240
    // becomes 160 at -8 and 400 at 16.
    g = g + g * clamp(s, -8, 16) / 24;

    int32_t p = 0;
    if (network_mode == 0) {
        const int32_t level = clamp(difficulty, 0, 3);
        // Difficulty works in opposite directions. Against a side that passes single_player_human,
        // an attack of 1000 counts 500 at level 0 and 1250 at level 3; otherwise it counts 2000
        // and 800. Both formulas give 1000 at level 2.
        p = single_player_human(d_side) ? (level + 2) * pa / 4 : 8 * pa / (2 * level + 4);
    } else {
        // Difficulties come from the other machines: kept in range so the divisor stays 2..8.
        p = 5 * pa / (player_difficulty(a.owner_player) - player_difficulty(d.owner_player) + 5);
    }
    return {p, g};
}

bool owned_here(const unit_record& u) {
    return network_mode == 0 || u.owner_player == local_player_index;
}

void report_loser(int32_t l_side, int32_t l_slot, bool attacker_won) {
    const unit_record& l = unit_table[l_side][l_slot];
    text_buffer[0] = '\0';
    append_unit_report_head(l_side, l_slot);
    report_append(" ");
    int32_t label = attacker_won ? LABEL_BEATEN_DEFENDER : LABEL_REPULSED_ATTACKER;
    // The 25 anticipates the stress decide_fight adds to a charging loser after this report, so
    // the report has to come first.
    if ((l.flags & CHARGING) && l.stress + 25 > l.morale) label = LABEL_CAPTURED;
    report_append_label(label);
    report_append("!");
    const char* text = report_expand();
    post_message_line(text);
    add_courier_message(text, l.x, l.y);
    jump_point = map_point{l.x, l.y};
    if (l_slot == selected_unit) model_calls::select_ambient_loop();
}

// The fight for a battery is decided: the loser falls back, both lose men.
void decide_fight(int32_t w_side, int32_t w_slot, int32_t l_side, int32_t l_slot, bool attacker_won,
                  int32_t men_total) {
    unit_record& w = unit_table[w_side][w_slot];
    unit_record& l = unit_table[l_side][l_slot];
    const bool loser_broken = l.formation == BROKEN;
    if ((human_side_mask & (1 << l_side)) && !loser_broken) report_loser(l_side, l_slot, attacker_won);
    if (!loser_broken) {
        model_calls::play_sound_at(w.x, w.y, w_side == 0 ? SOUND_HURRAH : SOUND_YEEHAW,
                           vorlak::random_range(0, 40) - 20, 0);
    }
    const bool charging = (l.flags & CHARGING) != 0;
    l.flags &= ~(FACING_ORDER | OBLIQUE | CLOSING | FALLING_BACK | AT_THE_DOUBLE | WAVERING | ADVANCING);
    l.flags |= FALLING_BACK;
    // The negative distance sends the loser 640 backwards while its heading stays. This also
    // replaces the destination resolve_melee cleared.
    offset_by_bearing(l.x, l.y, l.heading, -640, l.dest_x, l.dest_y);
    if (charging || l.kind == UNIT_ARTILLERY) {
        l.formation = BROKEN;
        // Stress is one byte, so it stops at 255: 240 + 25 would otherwise wrap to 9.
        l.stress = static_cast<uint8_t>(l.stress + 25 > 255 ? 255 : l.stress + 25);
    }

    // No unit loses more men than it has, and the tally counts what was really lost.
    const int32_t n = men_total / (charging ? 8 : 16);
    const int32_t loser_lost = clamp(n, 0, l.men);
    l.men = static_cast<int16_t>(l.men - loser_lost);
    add_casualties_inflicted(w, loser_lost);
    // Losses of a RELEASED unit stay out of its side's tally, though the opponent is still
    // credited with them.
    if (!(l.flags & RELEASED)) tally_losses(l_side, l.kind, 3, loser_lost);
    const int32_t winner_lost = clamp(n / 2, 0, w.men);
    w.men = static_cast<int16_t>(w.men - winner_lost);
    add_casualties_inflicted(l, winner_lost);
    if (!(w.flags & RELEASED)) tally_losses(w_side, w.kind, 3, winner_lost);

    if (l.entrenchment > w.entrenchment) w.entrenchment = l.entrenchment;
}

// The guns' new slot, -1 when none was taken (or none was free); -2 when the guns held.
int32_t capture_guns(int32_t a_side, int32_t a_slot, int32_t d_side, int32_t d_slot) {
    unit_record& a = unit_table[a_side][a_slot];
    unit_record& d = unit_table[d_side][d_slot];
    // A battery holds when the draw reaches its stress, so shaken guns fall more easily. For guns
    // of player_side the range shrinks from 768 at level 0 to 192 at level 3, which makes them
    // easier to take. Guns captured before change hands without a draw.
    const int32_t threshold = d_side == player_side ? 768 / (clamp(difficulty, 0, 3) + 1) : 256;
    if (!(d.flags & CAPTURED_GUNS) && vorlak::random_range(0, threshold) >= d.stress) return -2;

    // Only the kind is emptied here; position, heading, name and flags are still read from this
    // record below, for the new battery and the message.
    d.kind = UNIT_NONE;
    drop_targets_on(d_side, d_slot);
    tally_losses(d_side, UNIT_ARTILLERY, 3, d.men > 0 ? d.men / 2 : 0);

    // The captors give up at most half their men, and no more than the battery had: 500 men taking
    // a battery of 60 supply 60, but 80 men supply only 40.
    const int32_t crew = clamp(a.men / 2, 0, d.men > 0 ? d.men : 0);
    // The top four bits of the heading give one of 16 facings, 0 to 15.
    const int32_t facing = static_cast<int32_t>(d.heading >> 28);
    const int32_t taken = create_unit(a_side, UNIT_ARTILLERY, d.x, d.y, crew, a.id, facing, LINE);
    if (taken >= 0) {
        unit_record& guns = unit_table[a_side][taken];
        guns.quality = d.quality;
        // FALLING_BACK came from decide_fight and must not make the new battery retreat.
        // CAPTURED_GUNS lets a later capture skip the draw.
        guns.flags = (d.flags & ~FALLING_BACK) | CAPTURED_GUNS;
        std::memcpy(guns.name, d.name, sizeof guns.name);
        guns.name[sizeof guns.name - 1] = '\0';
        a.men = static_cast<int16_t>(a.men - crew);
    }
    // With no free slot the guns are lost to both sides and the crew stays with its regiment.

    model_calls::play_sound(a_side == player_side ? SOUND_WEVE_TAKEN_THEIR_GUNS : SOUND_THEYVE_CAPTURED_OUR_GUNS,
               100, 0, 0, 0);
    report_set_name_param(d);
    text_buffer[0] = '\0';
    report_append_label(LABEL_GUNS_OF);
    // strncpy needs buffers that do not overlap, so the expanded label passes through a local copy
    // before it returns to text_buffer. It also leaves a full buffer unterminated, hence the
    // explicit end marks.
    char message[TEXT_BUFFER_SIZE];
    std::strncpy(message, report_expand(), sizeof message - 1);
    message[sizeof message - 1] = '\0';
    std::strncpy(text_buffer, message, TEXT_BUFFER_SIZE - 1);
    text_buffer[TEXT_BUFFER_SIZE - 1] = '\0';
    report_append(" ");
    report_append_label(LABEL_GUNS_TAKEN);
    report_append("!");
    post_message_line(text_buffer);
    add_courier_message(text_buffer, d.x, d.y);
    return taken;
}

}  // namespace

int32_t resolve_melee(int32_t a_side, int32_t a_slot, int32_t d_side, int32_t d_slot, int32_t weight) {
    if (!valid_unit_ref(a_side, a_slot) || !valid_unit_ref(d_side, d_slot) || a_side == d_side) return 0;
    unit_record& a = unit_table[a_side][a_slot];
    unit_record& d = unit_table[d_side][d_slot];
    if (a.kind == UNIT_NONE || d.kind == UNIT_NONE) return 0;

    const melee_powers pw = powers(a_side, a_slot, d_side, d_slot, weight);
    if (weight >= 0) {
        // A weight of 8 asks for plain superiority; 12 accepts an attack of 700 against a defence
        // of 1000, as 8400 exceeds 8000. The products are 64-bit so that large powers cannot
        // overflow. No unit has been changed at this point.
        return static_cast<int64_t>(weight) * pw.attack > int64_t{8} * pw.defence ? 1 : 0;
    }

    // A broken unit cannot stay engaged, so both are let go before any destination is cleared.
    if (a.formation == BROKEN || d.formation == BROKEN) {
        a.flags &= ~(CLOSING | IN_MELEE);
        d.flags &= ~(CLOSING | IN_MELEE);
        return 0;
    }
    a.dest_x = -1;
    d.dest_x = -1;
    // The first call only locks the two together. In a network game a machine that does not own
    // the attacker stops here every time, so the outcome is drawn on one machine alone.
    if (!(a.flags & IN_MELEE) || !(d.flags & IN_MELEE) ||
        (network_mode != 0 && a.owner_player != local_player_index)) {
        a.flags |= IN_MELEE;
        d.flags |= IN_MELEE;
        if (a_side == player_side && owned_here(a)) a.flags |= CHANGED;
        if (d_side == player_side && owned_here(d)) d.flags |= CHANGED;
        return 0;
    }
    a.flags |= CHANGED;
    d.flags |= CHANGED;
    // Against anything but guns, 1 tells the caller the melee is under way; both units stay
    // IN_MELEE.
    if (d.kind != UNIT_ARTILLERY) return 1;

    a.flags &= ~IN_MELEE;
    d.flags &= ~IN_MELEE;
    // Each side draws from about half to one and a half times its power, so 400 can still beat
    // 1000 with 600 against 500. A tie goes to the defender.
    const int32_t ra = vorlak::random_range(0, pw.attack) + pw.attack / 2;
    const int32_t rd = vorlak::random_range(0, pw.defence) + pw.defence / 2;
    const bool attacker_won = ra > rd;
    const int32_t men_total = a.men + d.men;
    int32_t guns = -2;
    if (attacker_won) {
        decide_fight(a_side, a_slot, d_side, d_slot, true, men_total);
        // The capture follows decide_fight because its draw uses the stress just raised by 25 and
        // its crew the men left after the losses.
        guns = capture_guns(a_side, a_slot, d_side, d_slot);
    } else {
        decide_fight(d_side, d_slot, a_side, a_slot, false, men_total);
    }
    // Guns taken go to every machine in one message with the emptied defender: a battery
    // that stood on this machine alone would be a battle the others never see.
    if (network_mode != 0 && guns >= 0) model_calls::send_guns_taken(a_side, a_slot, d_slot, guns);
    else if (network_mode != 0) model_calls::send_unit_update(d_side, d_slot, 0, 0);
    return 0;
}

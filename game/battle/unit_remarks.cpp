/** @file unit_remarks.cpp The ambient loop that follows the selected unit, and the remarks its men make now and then. */
#include "game/battle/battle_sound.h"
#include "game/battle/view_random.h"
#include "game/model/battle_tables.h"
#include "game/model/command_helpers.h"
#include "game/model/terrain.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"

namespace {

// Gives the selected unit its sounds: one ambient loop that fits what it is doing, and now and
// then a remark from its men. Both entry points, select_ambient_loop and play_unit_chatter, start
// from selected_record, which yields null unless side and slot are in range and the slot is in
// use. The first passes ambient_for's choice to set_ambient_loop. The second runs down
// remark_countdown, then tries its remarks in a fixed order and leaves those about the unit's
// target to remark_on_target.
const unit_record* selected_record() {
    if (player_side < 0 || player_side >= SIDE_COUNT || selected_unit < 0 || selected_unit >= UNITS_PER_SIDE) return nullptr;
    const unit_record& u = unit_table[player_side][selected_unit];
    return u.is_used() ? &u : nullptr;
}

bool has_destination(const unit_record& u) { return u.dest_x != -1; }

/// The low byte of the word the simulation keeps the unit's situation in.
uint8_t situation(const unit_record& u) { return static_cast<uint8_t>(u.tip_events); }

// Kind is settled before rout, so a commander or gun in formation 3 still gets the loop of its
// kind; -1 means no loop. Flag 0x100000 counts as fighting for a standing unit and as a charge for
// a moving one.
int ambient_for(const unit_record& u) {
    if (u.kind == UNIT_COMMANDER) return has_destination(u) ? AMBIENT_CANTER : -1;
    if (u.kind == UNIT_ARTILLERY) return has_destination(u) ? AMBIENT_CAISSON : -1;
    if (u.formation == 3) return has_destination(u) ? AMBIENT_ROUTED_RUNNING : AMBIENT_ROUTED;
    if (!has_destination(u)) {
        if (u.target != -1 || (u.flags & 0x100000)) return AMBIENT_FIGHTING;
        return u.entrenchment == 0 ? AMBIENT_STAND_STILL : AMBIENT_ENTRENCH;
    }
    if (u.flags & 0x100040) return player_side == 0 ? AMBIENT_UCHARGE : AMBIENT_RCHARGE;
    // The draw is made anew on each call, so a unit marching in formation 0 can change loops while
    // its state stays the same.
    if (u.formation == 0 && !(u.flags & 0x208000)) return AMBIENT_ROAD_MARCH2 + view_random.range(0, 3);
    if (!(u.flags & 0x208000) && u.formation != 2) return AMBIENT_MARCH;
    return AMBIENT_DOUBLE_QUICK;
}

bool one_in(int n) { return view_random.range(0, n) == 0; }

void remark(int id) { play_sound_at_view(id, 200 - view_random.range(0, 400), 0); }

/// The fifth remark: about the enemy the unit is engaging. True when one was made.
bool remark_on_target(const unit_record& u) {
    const int other = 1 - player_side;
    if (u.target < 0 || u.target >= UNITS_PER_SIDE) return false;
    const unit_record& t = unit_table[other][u.target];
    if (t.formation == 3 || (t.flags & 0x8000)) {
        remark(SOUND_WE_GOT_EM_RUNNIN);
        return true;
    }
    if (t.flags & 0x40) {
        remark(SOUND_HERE_THEY_COME);
        return true;
    }
    // One subject is drawn per call. If it has nothing to say, control breaks out to the general
    // remarks below and does not try another subject.
    switch (view_random.range(0, 4)) {
    case 0:
        remark(ground_elevation(t.x, t.y) < ground_elevation(u.x, u.y) ? SOUND_AIM_LOW : SOUND_WATCH_YOUR_AIM);
        return true;
    case 1:
        if (terrain_type_at(u.x, u.y) & 0x38) { remark(SOUND_TAKE_COVER_MEN); return true; }
        if (terrain_type_at(t.x, t.y) & 0x38) { remark(SOUND_THEYRE_TAKING_COVER); return true; }
        break;
    case 2:
        if (level_class(u.entrenchment) > 1) { remark(SOUND_STAY_LOW); return true; }
        if (level_class(t.entrenchment) > 0) { remark(SOUND_COME_OUT_AND_FIGHT); return true; }
        break;
    default: {
        const uint8_t support = situation(u) & 0x70;
        if (support == 0x70) { remark(SOUND_WE_GOT_SUPPORT); return true; }
        if (support == 0) { remark(SOUND_WERE_ON_OUR_OWN); return true; }
        break;
    }
    }
    // Nothing fitted: urge the men on.
    if (situation(u) & 0x80) {
        if (one_in(5)) { remark(SOUND_KEEP_UP_YOUR_FIRE2); return true; }
    } else if (one_in(5)) {
        remark(SOUND_LETS_CLOSE_IT_UP);
        return true;
    }
    // Morale less stress is compared: 60 - 20 = 40 against an enemy's 50 - 20 = 30 gives the
    // confident remark, while equal margins give the steadying one.
    if (one_in(3)) {
        remark(t.morale - t.stress < u.morale - u.stress ? SOUND_WE_GOT_EM_NOW : SOUND_STEADY);
        return true;
    }
    return false;
}

}  // namespace

void select_ambient_loop() {
    if (interface_prefs & 0x400) return;
    if (paused && game_speed != 0) {
        set_ambient_loop(-1);
        return;
    }
    const unit_record* u = selected_record();
    if (!u) return;
    set_ambient_loop(ambient_for(*u));
}

void play_unit_chatter() {
    const unit_record* found = selected_record();
    if (!found) return;
    const unit_record& u = *found;
    if (u.kind == UNIT_COMMANDER) {
        if (!has_destination(u)) set_ambient_loop(-1);
        return;
    }
    // A remark sets the count to 24, so the next four calls only bring it down to 20 and the fifth
    // may speak again.
    if (remark_countdown > 20) {
        --remark_countdown;
        return;
    }
    const int32_t c = remark_countdown;
    remark_countdown = 24;
    const uint8_t s = situation(u);
    bool played = false;
    // Each chance is drawn before its condition is looked at, and played stops the later draws, so
    // the earlier remarks have first claim.
    if (!played && one_in(24) && (s & 2)) { remark(SOUND_WERE_BEIN_FLANKED); played = true; }
    if (!played && one_in(24) && (s & 1)) { remark(SOUND_GOT_EM_FLANKED); played = true; }
    // Stress must have risen by more than an eighth of morale: at morale 80 a rise of 11 qualifies
    // and 10 does not.
    if (!played && one_in(24) && (u.morale >> 3) < u.stress - u.prev_stress) {
        remark(one_in(2) ? SOUND_WE_CANT_HOLD_EM : SOUND_WERE_BREAKIN);
        played = true;
    }
    if (!played && one_in(24) && !has_destination(u) && (u.flags & 8)) { remark(SOUND_HOLD_YOUR_FIRE); played = true; }
    if (!played && one_in(24) && u.target != -1 && !has_destination(u)) played = remark_on_target(u);
    // Silence puts back the old count less one, which stays below the threshold, so the next call
    // tries again at once.
    if (!played) remark_countdown = c - 1;
}

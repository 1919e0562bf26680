/** @file morale.cpp Morale and stress of a deciding unit, and the capture of surrounded units. */
#include "game/model/morale.h"

#include "game/model/command_chain.h"
#include "game/model/command_helpers.h"
#include "game/model/fire_detail.h"
#include "game/model/survey_detail.h"
#include "game/model/terrain.h"
#include "game/model/players.h"

using namespace decision_detail;

namespace {

constexpr uint32_t SUPPORT_COUNTED = SUPPORT_RIGHT | SUPPORT_LEFT | SUPPORT_REAR | SUPPORT_BRIGADE_COMMANDER |
                                     SUPPORT_DIVISION_COMMANDER;
constexpr int32_t ESCAPE_DRAWS = 999;

// Stress recovery chance 1 in n: a computer side 7; a human side by difficulty.
int32_t recovery_odds(bool computer) {
    if (computer) return 7;
    if (difficulty <= 0) return 1;
    if (difficulty == 1) return 6;
    return 11;
}

// A surrounded commander rides to any unbroken unit of his side, another commander too. His
// own slot is no refuge (it would end the search where he stands), nor is a captured unit,
// which the enemy is leading away: he would ride into the enemy's hands.
void escape(const decision_survey& s, unit_record& u) {
    for (int i = 0; i < ESCAPE_DRAWS; ++i) {
        const int32_t slot = random_below_n(UNITS_PER_SIDE);
        if (slot == s.slot) continue;
        const unit_record& refuge = unit_table[s.side][slot];
        if (refuge.kind == UNIT_NONE || refuge.formation == BROKEN || (refuge.flags & CAPTURED)) continue;
        u.x = refuge.x;
        u.y = refuge.y;
        u.figure_x[0] = refuge.x;
        u.figure_y[0] = refuge.y;
        u.flags |= CHANGED;
        return;
    }
}

}  // namespace

void update_morale(decision_survey& s) {
    unit_record& u = unit_table[s.side][s.slot];
    s.support_unreduced = s.support;
    if (u.kind == UNIT_COMMANDER || u.formation == LINE) {
        // A commander's formation is his order: he has no formed neighbours to lean on.
        if (u.kind == UNIT_COMMANDER) s.support = 0;
    } else if (u.formation == SKIRMISH || u.formation == BROKEN) {
        s.support &= ~(SUPPORT_RIGHT | SUPPORT_LEFT);
        s.routing_friends = 0;
    } else {
        s.support = 0;
    }
    if (u.kind == UNIT_ARTILLERY) {
        s.support &= SUPPORT_RIGHT | SUPPORT_LEFT | SUPPORT_BRIGADE_COMMANDER | SUPPORT_DIVISION_COMMANDER;
    }

    int32_t m = 0;
    for (uint32_t bit = 1; bit <= SUPPORT_DIVISION_COMMANDER; bit <<= 1) {
        if ((SUPPORT_COUNTED & bit) && (s.support & bit)) m += 25;
    }
    if (u.formation == LINE && u.kind != UNIT_COMMANDER && u.entrenchment > 64) {
        s.support |= SUPPORT_ENTRENCHED;
        m += 25;
    }
    if (terrain_type_at(u.x, u.y) & TERRAIN_COVER_MASK) {
        s.support |= SUPPORT_COVER;
        m += 25;
    }

    if (u.kind == UNIT_INFANTRY || u.kind == UNIT_CAVALRY) {
        const bool commander_near = s.support & (SUPPORT_BRIGADE_COMMANDER | SUPPORT_DIVISION_COMMANDER);
        if (!commander_near && (s.computer || difficulty != 0)) {
            u.flags &= ~IN_COMMAND;
        } else {
            u.flags |= IN_COMMAND;
        }
    }
    if (u.kind != UNIT_COMMANDER) {
        u.tip_events = (u.tip_events & ~(0x7Fu << 4)) | ((s.support & 0x7Fu) << 4);
    }

    int32_t q = s.best_commander_quality + u.quality;
    const bool broken = is_broken(u);
    if (broken) {
        q -= (s.support & SUPPORT_COVER) ? 1 : 2;
        if (u.quality * 25 < u.stress) --u.stress;
    } else if (s.enemy_distance > 1920 && u.quality * 25 < u.stress) {
        --u.stress;
    }
    u.morale = static_cast<uint8_t>(clamp((u.quality - s.routing_friends) * 25 + m, 1, 250));

    if (s.enemy_distance > 960 && (s.computer || u.dest_x == -1)) {
        if ((u.kind == UNIT_ARTILLERY && u.formation != LINE) || (s.computer && difficulty == 3)) q += 2;
        if (u.stress == 0) {
            if (broken) u.recovery = 0;
        } else {
            const int32_t r = ((s.enemy_distance + 2880) * (q + 1) / 960) / (broken ? 3 : 2);
            if (random_below_n(recovery_odds(s.computer)) == 0) {
                const int32_t drop = random_below_n(r);
                u.stress = static_cast<uint8_t>(u.stress > drop ? u.stress - drop : 0);
            }
            u.recovery = static_cast<int16_t>(clamp(r, -32768, 32767));
        }
    }
    s.morale_q = q;
}

void check_capture(decision_survey& s) {
    unit_record& u = unit_table[s.side][s.slot];
    if (u.flags & CAPTURED) return;
    if (s.nearest_friend_distance <= 640) return;
    if (random_below_n(4) != 0) return;
    const bool exposed = is_broken(u) || (u.flags & (CHARGING | FALLING_BACK)) || u.kind == UNIT_COMMANDER;
    if (!exposed || !owner_decides(u)) return;
    const int32_t limit = s.nearest_friend_distance < 1280 ? s.nearest_friend_distance : 1280;
    for (int o = 0; o < 8; ++o) {
        if (s.threat[o] > limit) return;  // a way out
    }
    if (u.kind == UNIT_COMMANDER) {
        escape(s, u);
        return;
    }
    report_unit_captured(s.side, s.slot);
    fire_detail::tally_losses(s.side, u.kind, 3, u.men / 2);
}

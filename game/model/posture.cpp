/** @file posture.cpp The assessment: surveys of both armies, the balance of strength and objectives, and the
 * side's posture. */
#include "game/model/posture.h"

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/command_helpers.h"
#include "game/model/defence_positions.h"
#include "game/model/geometry.h"
#include "game/model/influence_maps.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "vorlak/core/random.h"

int32_t side_posture[SIDE_COUNT] = {0, 0};
int32_t ai_last_assessment = 0;

void reset_ai_assessment_clock() {
    ai_last_assessment = 0;
}

void reset_computer_opponent() {
    side_posture[0] = side_posture[1] = 0;
    // The score its postures weigh is counted by the battle's own reports; one left from the
    // last battle would sway the first decisions of the next.
    score_margin = 0;
    ai_last_assessment = 0;
    reset_defence_memory();
}

int32_t random_below(int32_t n) {
    return vorlak::random_range(0, n);
}

int32_t unit_strength(const unit_record& u) {
    return u.men * (25 * (u.quality + 1) - u.stress / 2) / 100;
}

command_record* command_of(int32_t side, const unit_record& u) {
    if (side < 0 || side >= SIDE_COUNT || u.kind != UNIT_COMMANDER) return nullptr;
    if (u.command_index < 0 || u.command_index >= COMMANDS_PER_SIDE) return nullptr;
    return &command_table[side][u.command_index];
}

const scenario_unit_entry* scenario_line_of(const unit_record& u) {
    const int32_t i = u.scenario_index();
    if (i < 0 || i >= SCENARIO_ENTRY_COUNT) return nullptr;
    return &scenario_unit_list[i];
}

namespace {

/// What the two surveys gather for one assessment.
struct survey {
    int32_t s_own = 0;  ///< own strength
    int32_t p_own = 0;  ///< own accumulated stress, weighted by men
    int32_t s_enemy = 0;
    int32_t p_enemy = 0;
    int32_t known = 0;       ///< enemy strength as known to the side (K)
    int32_t near_own = 0;    ///< own strength near the commander (F)
    int32_t near_enemy = 0;  ///< enemy strength near the commander (E)
    int32_t reserves = 0;    ///< the enemy's reserve commanders' values less the own side's, in hundreds
};

int32_t distance_between(const unit_record& a, const unit_record& b) {
    return approx_distance(b.x - a.x, b.y - a.y);
}

/// A commander's reserve value, in hundreds, while he is not held back; 0 for any other unit.
int32_t reserve_share(const unit_record& u);

int32_t ratio_x16(int32_t f, int32_t e) {
    // e is a sum of non-negative strengths; its +1 keeps the division away from zero.
    const int32_t denominator = e + 1 > 0 ? e + 1 : 1;
    return clamp(16 * f / denominator, 0, 127);
}

/// Own survey, slots 199 down to 0: each command's strength is the sum over the units that
/// follow its head up to the next commander.
void survey_own(int32_t side, const unit_record& commander, survey& s) {
    int32_t sum = 0;
    int32_t broken = 0;
    int32_t unbroken = 0;
    for (int32_t slot = UNITS_PER_SIDE - 1; slot >= 0; --slot) {
        unit_record& u = unit_table[side][slot];
        s.reserves -= reserve_share(u);
        if (!u.is_used() || (u.flags & AI_ANY_RESERVE)) continue;
        if (u.kind == UNIT_COMMANDER) {
            command_record* c = command_of(side, u);
            if (c == nullptr) continue;  // the counts run on to the next commander
            c->strength = sum;
            // A rallying commander keeps his slot: the assessment leaves him alone.
            if (broken == unbroken && u.formation_slot != AI_RALLYING_SLOT) u.formation_slot = AI_NO_POSTURE_SLOT;
            sum = broken = unbroken = 0;
            continue;
        }
        if (!is_foot_or_horse(u)) continue;
        if (unit_is_broken(u)) {
            ++broken;
            continue;
        }
        ++unbroken;
        const int32_t str = unit_strength(u);
        sum += str;
        s.s_own += str;
        s.p_own += u.stress * u.men / 100;
        s.near_own += str * 960 / clamp(distance_between(commander, u), 960, 9999);
        influence_add_own(u, str);
    }
}

void survey_enemy(int32_t side, const unit_record& commander, survey& s) {
    const int32_t other = 1 - side;
    for (int32_t slot = 0; slot < UNITS_PER_SIDE; ++slot) {
        const unit_record& u = unit_table[other][slot];
        s.reserves += reserve_share(u);
        if (!u.is_used() || u.kind == UNIT_COMMANDER || unit_is_broken(u) || u.formation == 2) continue;
        int32_t str = unit_strength(u);
        const bool in_reserve = (u.flags & AI_ANY_RESERVE) != 0;
        if (!in_reserve) {
            s.p_enemy += u.stress * u.men / 100;
            s.s_enemy += str;
            if (u.kind == UNIT_ARTILLERY || u.kind == UNIT_CAVALRY) str /= 2;
            if (u.entrenchment >= 64) str += str / 2;
            s.known += (u.flags & AI_SEEN_ONCE) ? str : str / 3;
        }
        s.near_enemy += str * 1280 / clamp(distance_between(commander, u), 1280, 9999);
        influence_add_enemy(u, str, in_reserve);
    }
}

int32_t reserve_value_of(const unit_record& u) {
    const scenario_unit_entry* line = scenario_line_of(u);
    return line ? line->reserve : 0;
}

int32_t reserve_share(const unit_record& u) {
    if (u.kind != UNIT_COMMANDER || (u.flags & AI_HELD_IN_RESERVE)) return 0;
    const int32_t r = reserve_value_of(u);
    return r > 0 ? r / 100 : 0;
}

/// Lifts the reserve from the commander in (side, slot) and from the units he commands
/// that follow him, up to the first that he does not command.
void release_from_reserve(int32_t side, int32_t slot) {
    unit_record& head = unit_table[side][slot];
    head.flags &= ~AI_ANY_RESERVE;
    for (int32_t s = slot + 1; s < UNITS_PER_SIDE; ++s) {
        unit_record& u = unit_table[side][s];
        if (!is_subordinate(head.id, u.id)) break;
        u.flags &= ~AI_ANY_RESERVE;
    }
}

/// Balance of places: positive when the side holds more than it must take.
int32_t place_balance(int32_t side, int32_t max_value, const survey& s, int32_t& open_value) {
    int32_t b = 0;
    open_value = 0;
    for (const place_record& p : place_table) {
        if (p.x == -1) continue;
        if (p.owner == side) {
            b += p.value;
        } else {
            b -= p.value;
            open_value += p.value;
            if (s.s_own > s.s_enemy && (battle_mode_flags & 0x10) && p.value == max_value) b -= p.value / 2;
        }
    }
    // The reserve commanders of both sides were counted by the surveys, which change none.
    return b + s.reserves;
}

void plan_defence(int32_t side, int32_t slot, command_record& c, int32_t b, const survey& s) {
    unit_record& u = unit_table[side][slot];
    side_posture[side] = POSTURE_DEFEND;
    c.strength_ratio = static_cast<int8_t>(ratio_x16(s.near_own, s.near_enemy));

    if ((u.flags & AI_HELD_IN_RESERVE) && minutes_to_end > 20 && difficulty != 0) {
        const int32_t r = reserve_value_of(u);
        const int32_t draw = random_below(200);
        if (draw * b + 2 * s.s_enemy / 3 > s.s_own + 8 * r / difficulty || r < score_margin) {
            release_from_reserve(side, slot);
        } else {
            return;
        }
    }

    // The costly planning runs at most every (5 - difficulty) game minutes after the
    // opening minutes, however often the commanders ask.
    if (elapsed_minutes > 2 &&
        game_clock - ai_last_assessment < (5 - clamp(difficulty, 0, 3)) * TICKS_PER_MINUTE)
        return;
    ai_last_assessment = game_clock;

    int32_t k = 0;
    for (command_record& cmd : command_table[side]) {
        if (cmd.head_slot < 0 || cmd.head_slot >= UNITS_PER_SIDE) continue;
        unit_record& head = unit_table[side][cmd.head_slot];
        if ((head.flags & AI_ANY_RESERVE) || head.formation_slot == AI_RALLYING_SLOT || unit_is_broken(head))
            continue;
        head.formation_slot = AI_NO_POSTURE_SLOT;
        cmd.posture = POSTURE_NONE;
        ++k;
    }
    plan_defensive_positions(side, k);
    side_posture[side] = POSTURE_DEFEND;
}

/// The most tempting place to take: least distance per value among the places that exist,
/// have a value and are not the side's own. -1 none.
int32_t choose_target_place(int32_t side, const unit_record& u) {
    int32_t best = -1;
    int32_t best_score = 0;
    for (int32_t i = 0; i < PLACE_COUNT; ++i) {
        const place_record& p = place_table[i];
        if (p.x == -1 || p.value == 0 || p.owner == side) continue;
        const int32_t score = approx_distance(p.x - u.x, p.y - u.y) / p.value;
        if (best == -1 || score < best_score) {
            best = i;
            best_score = score;
        }
    }
    return best;
}

void plan_attack(int32_t side, int32_t slot, command_record& c, int32_t b, survey s) {
    unit_record& u = unit_table[side][slot];
    if ((u.flags & AI_HELD_IN_RESERVE) && difficulty != 0 && minutes_to_end > 20) {
        const int32_t r = reserve_value_of(u);
        const int32_t draw = random_below(100 * difficulty);
        if (s.s_enemy - draw * b > s.s_own + 6 * r / difficulty) {
            release_from_reserve(side, slot);
        } else {
            return;
        }
    }

    // Momentum of the side's previous posture.
    switch (side_posture[side]) {
        case POSTURE_ATTACK:
            s.s_own += s.s_own / 5;
            s.p_own -= s.p_own / 3;
            break;
        case POSTURE_PRESS:
            s.s_own += s.s_own / 4;
            s.p_own -= s.p_own / 2;
            break;
        case POSTURE_ASSAULT:
            s.s_own += s.s_own / 3;
            s.p_own -= s.p_own / 2;
            break;
        default:
            break;
    }
    // Time pressure grows as the clock runs out on a side that must take ground.
    if (b < 0) {
        s.s_own += (clamp(minutes_to_end, 0, 150) - 200) * b;
        if (minutes_to_end < 30) s.p_own = -(s.s_own / 2);
        if (minutes_to_end < 20) s.s_own = 3 * s.s_own / 2;
    }

    int32_t posture;
    if (s.s_own > s.known) {
        posture = POSTURE_ATTACK;
        if (2 * s.s_own > 3 * s.known) posture = POSTURE_PRESS;
        if (s.s_own > 2 * s.s_enemy) posture = POSTURE_ASSAULT;
    } else if (s.p_enemy + s.s_own / 2 < s.p_own || s.known / 2 > s.s_own) {
        posture = POSTURE_HOLD_BACK;
    } else {
        posture = elapsed_minutes < minutes_to_end ? POSTURE_PROBE : POSTURE_ATTACK;
    }
    side_posture[side] = posture;

    const int32_t target = choose_target_place(side, u);
    const int32_t f = s.near_own;
    const int32_t e = s.near_enemy;
    const scenario_unit_entry* line = scenario_line_of(u);
    int32_t q;
    if (line && line->order == 1) {
        q = POSTURE_ASSAULT;
    } else {
        q = posture;
        const int32_t lhs = (c.posture == POSTURE_ASSAULT ? 2 : 4) * e;
        const int32_t rhs = (q == POSTURE_ASSAULT ? 3 : 1) * f;
        if (c.threat_distance < 1920 && lhs < rhs) q = POSTURE_ASSAULT;
    }
    if (q == POSTURE_ATTACK) {
        if (2 * e < f)
            q = POSTURE_PRESS;
        else if (f < e)
            q = POSTURE_PROBE;
    } else if (q == POSTURE_PRESS) {
        if (f < e) q = POSTURE_ATTACK;
    } else if (q == POSTURE_ASSAULT) {
        if (f < e) q = POSTURE_PRESS;
    }
    if (scenario_flags != 0) {
        q = POSTURE_PRESS;
        side_posture[side] = POSTURE_PRESS;
    }

    c.strength_ratio = static_cast<int8_t>(ratio_x16(f, e));
    if (side_posture[side] == POSTURE_HOLD_BACK) q = POSTURE_HOLD_BACK;
    c.plan_side_posture = static_cast<uint8_t>(side_posture[side]);
    c.posture = q;
    if (target >= 0) {
        c.target_x = place_table[target].x;
        c.target_y = place_table[target].y;
    } else {
        c.target_x = -1;
    }
}

}  // namespace

void ai_assess_battlefield(int32_t side, int32_t slot) {
    if (!valid_unit_ref(side, slot)) return;
    unit_record& u = unit_table[side][slot];
    if (!u.is_used()) return;
    command_record* c = command_of(side, u);

    const bool human = (human_side_mask & (1 << side)) != 0;
    if ((u.flags & AI_HELD_IN_RESERVE) && human && (elapsed_minutes < 10 || minutes_to_end < 20)) {
        if (c) c->posture = POSTURE_NONE;
        u.formation_slot = AI_NO_POSTURE_SLOT;
        return;
    }
    if ((u.flags & AI_RELEASED) || (scenario_flags & 4)) {
        u.formation_slot = AI_NO_POSTURE_SLOT;
        if (c) c->posture = POSTURE_NONE;
        return;
    }
    // Division and corps commanders lead through their brigades; they get no plan.
    if ((u.id & 0xF) == 0) return;

    int32_t max_value = 0;
    bool any_place = false;
    for (const place_record& p : place_table) {
        if (p.x == -1) continue;
        if (!any_place || p.value > max_value) max_value = p.value;
        any_place = true;
    }

    survey s;
    influence_begin(side, u);
    survey_own(side, u, s);
    survey_enemy(side, u, s);
    influence_finish(side, max_value);
    if (c == nullptr) return;

    int32_t open_value = 0;
    int32_t b = place_balance(side, max_value, s, open_value);
    if (opponent_style & 0x1) {
        b -= 2;
        s.s_own += s.s_own / 3;
    }
    if (opponent_style & 0x2) {
        b += 2;
        s.s_own -= s.s_own / 4;
    }

    const int32_t threshold = s.s_own < s.s_enemy ? -1 : 0;
    const bool weak = b != 0 ? s.s_own < 2 * s.s_enemy : s.s_own < s.s_enemy;
    if (b > threshold && (weak || elapsed_minutes < 15 || open_value == 0)) {
        plan_defence(side, slot, *c, b, s);
    } else {
        plan_attack(side, slot, *c, b, s);
    }
}

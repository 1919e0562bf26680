/** @file battle_runner_summary.cpp The end summary of a headless battle. */
#include <cinttypes>
#include <cstdio>

#include "game/battle/battle_verdict.h"
#include "game/model/battle_tables.h"
#include "game/battle/battle_runner.h"

namespace {

// Prints the closing report of a battle run without a screen. The points are reckoned afresh on
// each call and printed together with the run's result and the live clock, winner and tables, so
// the report has to be made before another battle replaces them. Two small helpers turn side
// numbers and tick counts into text.
const char* side_name(int32_t side) {
    switch (side) {
        case 0: return "Union";
        case 1: return "Confederates";
        default: return "none";
    }
}

// Wraps at midnight: 1510 minutes print as 01:10, since 25 % 24 is 1. Ticks short of a full minute
// are dropped.
void print_clock(std::FILE* out, int32_t ticks) {
    const int32_t minutes = ticks / TICKS_PER_MINUTE;
    std::fprintf(out, "%02d:%02d", minutes / 60 % 24, minutes % 60);
}

}  // namespace

void print_battle_summary(std::FILE* out, const runner_result& result) {
    battle_reckoning r;
    reckon_battle(1, r);
    std::fprintf(out, "battle: %s\n", scenario_title);
    std::fprintf(out, "ticks: %d  clock: ", result.ticks);
    print_clock(out, game_clock);
    std::fprintf(out, "  deadline: ");
    print_clock(out, battle_deadline);
    std::fprintf(out, "  ended: %s\n", result.ended ? "yes" : "no");
    // A negative winner is a draw and is caught here, because side_name would print it as "none".
    if (result.ended)
        std::fprintf(out, "winner: %s  level: %d\n", battle_winner < 0 ? "draw" : side_name(battle_winner),
                     victory_level);
    else
        std::fprintf(out, "winner: undecided\n");
    for (int s = 0; s < SIDE_COUNT; ++s) {
        int32_t units = 0;
        for (const unit_record& u : unit_table[s]) units += u.is_used();
        std::fprintf(out,
                     "%-12s points %6d  losses inf %5d art %4d cav %4d  objectives %3d  reserves %3d  units %3d\n",
                     side_name(s), r.points[s], r.losses[s][1], r.losses[s][2], r.losses[s][3],
                     r.objective_value[s], r.reserve_cost[s], units);
    }
    for (int i = 0; i < PLACE_COUNT; ++i) {
        const place_record& p = place_table[i];
        if (p.value == 0 || p.x == -1) continue;
        // The name is padded or cut to 23 characters so that the columns line up. NO_OWNER becomes
        // -1, which side_name prints as "none".
        std::fprintf(out, "place %-23.23s value %3d  held by %s\n", p.name, p.value,
                     side_name(p.owner == NO_OWNER ? -1 : p.owner));
    }
    const runner_counts& c = result.counts;
    std::fprintf(out,
                 "fire hits: %" PRId64 "  gun shots: %" PRId64 "  melee: %" PRId64 "  breaks: %" PRId64
                 "  units lost: %" PRId64 "\n",
                 c.fire_hits, c.gun_shots, c.melee_engagements, c.breaks, c.units_lost);
    if (!result.invariant_failure.empty())
        std::fprintf(out, "INVARIANT BROKEN at clock %d: %s\n", result.first_failure_tick,
                     result.invariant_failure.c_str());
}

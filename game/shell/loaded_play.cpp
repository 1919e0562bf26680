/** @file loaded_play.cpp Playing a loaded battle on briefly: a frame, ticks with checks, the report and the awards. */
#include "game/shell/loaded_play.h"

#include "game/battle/battle_services.h"
#include "game/battle/battle_verdict.h"
#include "game/battle/unit_overlay.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/shell/battle_awards.h"
#include "game/battle/battle_runner.h"

std::string play_loaded_battle(int32_t ticks) {
    if (battle_screen != nullptr) {
        // The view as the file left it: its centre, zoom and direction, the selection.
        terrain_cache_key.x = -1;
        draw_terrain_view(view_centre.x, view_centre.y);
        draw_battle_overlay();
    }
    runner_options o;
    o.max_ticks = ticks;
    o.check_invariants = true;
    o.hash_period = 0;
    runner_result result;
    run_headless_battle(o, result);
    if (!result.invariant_failure.empty()) return result.invariant_failure;
    evaluate_battle_report(0);
    evaluate_battle_report(1);
    const battle_award_set awards = compute_battle_awards();
    for (const battle_award& a : awards.award)
        if (a.side >= SIDE_COUNT || a.slot >= UNITS_PER_SIDE) return "an award for no unit";
    return check_battle_invariants();
}

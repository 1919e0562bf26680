/** @file tutorial_triggers.cpp Testing the armed triggers against the battle, and what a fired trigger does. */
#include <cstring>
#include <string>

#include "game/battle/battle_services.h"
#include "game/model/battle_tables.h"
#include "game/shell/shell_services.h"
#include "game/shell/tutorial.h"
#include "game/shell/tutorial_internal.h"

namespace {

// Tests one armed trigger per call of tutorial_test_trigger against the unit and place tables, the
// clock and the last button pressed. When it fires, the unit or place found is noted in
// tutorial_rt(), the record is removed together with the BUTTON triggers, and the section named by
// its label runs. Some unit conditions fire one test after they were seen, and they keep that
// state in the trigger record itself, so testing changes the table even when nothing fires.
constexpr uint32_t ON_FIELD = 0x80;

// Left and top belong to the area, right and bottom do not.
bool inside(const tutorial_trigger& t, const unit_record& u) {
    return u.x >= t.left && u.x < t.right && u.y >= t.top && u.y < t.bottom;
}

bool sited(const unit_record& u) { return (u.flags & 0x200) && (u.flags & ON_FIELD); }
// A unit with a command counts only while dest_x is -1; one that also has a destination does not.
bool has_command(const unit_record& u) { return u.command_index != -1 && u.dest_x == -1 && (u.flags & ON_FIELD); }
bool retreating(const unit_record& u) { return (u.flags & 0x8000) && (u.flags & ON_FIELD); }

/// A unit trigger over one side's units in slot order, up to the first empty slot.
bool test_side_wide(tutorial_trigger& t, int32_t side, int32_t& found) {
    if (t.kind == TRIGGER_TARGETS || t.kind == TRIGGER_SELECTED) {
        found = -1;
        return true;
    }
    // SITED and FIRES remember the unit they saw and fire one test later.
    if ((t.kind == TRIGGER_SITED || t.kind == TRIGGER_FIRES) && t.extra >= 0) {
        found = t.extra;
        return true;
    }
    for (int32_t slot = 0; slot < UNITS_PER_SIDE; ++slot) {
        const unit_record& u = unit_table[side][slot];
        if (!u.is_used()) break;
        bool hit = false;
        switch (t.kind) {
            // The side-wide form leaves out commanders and units off the field; test_unit asks for
            // formation 3 alone.
            case TRIGGER_ROUTS: hit = u.kind != UNIT_COMMANDER && u.formation == 3 && (u.flags & ON_FIELD); break;
            case TRIGGER_ENTERS: hit = inside(t, u); break;
            case TRIGGER_RETREATS: hit = retreating(u); break;
            case TRIGGER_SITED: hit = sited(u); break;
            case TRIGGER_FIRES: hit = has_command(u); break;
            default: break;
        }
        if (!hit) continue;
        if (t.kind == TRIGGER_SITED || t.kind == TRIGGER_FIRES) {
            t.extra = slot;
            return false;
        }
        found = slot;
        return true;
    }
    return false;
}

/// A trigger on one unit. Conditions that fire one test late count their phase in minutes.
bool test_unit(tutorial_trigger& t) {
    // The reference is checked before it indexes unit_table; a bad one leaves the trigger waiting.
    if (!valid_unit_ref(t.side, t.number)) return false;
    const unit_record& u = unit_table[t.side][t.number];
    bool seen = false;
    switch (t.kind) {
        case TRIGGER_ROUTS: return u.formation == 3;
        case TRIGGER_ENTERS: return inside(t, u);
        case TRIGGER_RETREATS: return retreating(u);
        case TRIGGER_TARGETS: return true;
        case TRIGGER_SITED: seen = sited(u); break;
        case TRIGGER_FIRES: seen = has_command(u); break;
        case TRIGGER_SELECTED: seen = t.side == player_side && selected_unit == t.number; break;
        default: return false;
    }
    // Tested before it is set, which makes the delay: the test that sees the condition stores 1
    // and returns false, and the next returns true whatever the unit does by then.
    if (t.minutes > 0) return true;
    if (seen) t.minutes = 1;
    return false;
}

/// Removes record i (the later ones move up), then every BUTTON trigger.
void remove_fired(int32_t i) {
    tutorial_trigger_table& table = *tutorial_rt().table;
    for (int32_t k = i; k + 1 < table.count; ++k) table.records[k] = table.records[k + 1];
    table.records[--table.count] = tutorial_trigger{};
    // Packs the remaining records in place; kept never passes k, so no unread record is
    // overwritten. With BUTTON, TIME, BUTTON, UNIT and i = 1, the first loop leaves BUTTON,
    // BUTTON, UNIT and this one leaves UNIT with a count of 1.
    int32_t kept = 0;
    for (int32_t k = 0; k < table.count; ++k)
        if (table.records[k].kind != TRIGGER_BUTTON) table.records[kept++] = table.records[k];
    for (int32_t k = kept; k < table.count; ++k) table.records[k] = tutorial_trigger{};
    table.count = kept;
}

}  // namespace

int32_t tutorial_test_trigger(int32_t index) {
    tutorial_runtime& rt = tutorial_rt();
    if (!rt.table || index < 0 || index >= rt.table->count) return 0;
    tutorial_update_popup();
    // Message handlers may have run inside the pump, so the table is tested again before it is
    // used.
    if (!rt.table) return 0;
    tutorial_trigger& t = rt.table->records[index];
    bool fired = false;
    switch (t.kind) {
        case TRIGGER_ROUTS:
        case TRIGGER_ENTERS:
        case TRIGGER_TARGETS:
        case TRIGGER_RETREATS:
        case TRIGGER_SITED:
        case TRIGGER_FIRES:
        case TRIGGER_SELECTED: {
            if (t.side == 2 || t.side == 3) {
                // With player_side 0, a trigger on side 3 looks at side 0 and one on side 2 at
                // side 1.
                const int32_t side = t.side == 3 ? player_side : 1 - player_side;
                if (side < 0 || side > 1) break;
                int32_t found = -1;
                fired = test_side_wide(t, side, found);
                // A side-wide trigger can fire with no particular unit, found being -1; the unit
                // noted earlier is then kept.
                if (fired && found >= 0) {
                    rt.last_side = side;
                    rt.last_slot = found;
                }
            } else {
                fired = test_unit(t);
                if (fired) {
                    rt.last_side = t.side;
                    rt.last_slot = t.number;
                }
            }
            break;
        }
        // Minutes count from the start of the section: one begun at minute 30 with 5 to wait fires
        // from minute 35 on, and 0 fires at the first test.
        case TRIGGER_TIME: fired = elapsed_minutes - rt.section_start >= t.minutes; break;
        case TRIGGER_VPSITE:
        case TRIGGER_VPSITE_CHANGE:
        case TRIGGER_VPSITE_CONTEND: {
            const place_record& p = place_table[t.number];
            fired = t.kind == TRIGGER_VPSITE          ? p.owner == t.side
                    : t.kind == TRIGGER_VPSITE_CHANGE ? p.owner != t.side
                                                      : contested_place == t.number;
            if (fired) rt.last_place = t.number;
            break;
        }
        case TRIGGER_BUTTON:
            fired = rt.pressed == t.number;
            // Back to -1, which no BUTTON trigger can hold, so that one press fires one trigger.
            if (fired) rt.pressed = -1;
            break;
        default: break;
    }
    if (!fired) return 0;
    // Copied because t refers into the table, where remove_fired moves other records over it.
    // Removal comes before the section runs, so triggers armed by that section are not swept away
    // with the old ones. After a return of 1, indexes the caller holds no longer name the same
    // records.
    const std::string label = t.label;
    remove_fired(index);
    tutorial_run_section(label.c_str());
    return 1;
}

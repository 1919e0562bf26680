/** @file battle_tables.cpp The battle tables and globals, in their empty state at load. */
#include "game/model/battle_tables.h"

#include <cstring>

// Holds the battle's shared tables and clock, and defines what an empty table looks like. The
// clearing functions zero each record and then write the markers that zero can't express; a
// constructor runs them before main, and later resets can call them again. The small functions at
// the end derive figure counts and computer control from values and globals without changing
// anything.
unit_record unit_table[SIDE_COUNT][UNITS_PER_SIDE];
command_record command_table[SIDE_COUNT][COMMANDS_PER_SIDE];
place_record place_table[PLACE_COUNT];
scenario_unit_entry scenario_unit_list[SCENARIO_ENTRY_COUNT];

int32_t initial_strength[SIDE_COUNT][OOB_LINE_COUNT];
int8_t strength_percent[SIDE_COUNT][OOB_LINE_COUNT];
int32_t battle_tally[SIDE_COUNT][TALLY_KINDS][TALLY_COLUMNS];
int32_t pending_arrivals[SIDE_COUNT][2];

int32_t game_clock = 0;
int32_t elapsed_minutes = 0;
int32_t battle_deadline = 0;
int32_t scenario_start_minute = 0;
int32_t scenario_start_day = 0;
int32_t scenario_start_month = 0;
int32_t scenario_start_year = 0;
int32_t scenario_end_minute = 0;
int32_t scenario_end_day = 0;
int32_t scenario_end_month = 0;
int32_t scenario_end_year = 0;
int32_t human_side_mask = 0;
int32_t player_side = -1;
int32_t difficulty = 0;
int32_t network_mode = 0;
int32_t battle_mode_flags = 0;
int32_t scenario_flags = 0;
int32_t scenario_number = -1;
int32_t scenario_variant = 0;
int32_t variant_level = 0;
int32_t variant_option = 0;
char scenario_title[64];
char variant_name[64];
int32_t battle_seed = 0;

// The markers must follow the memset, which would wipe them; kind 0 alone would make every slot a
// commander. The casualty tally and initial strengths are not touched here.
void clear_unit_tables() {
    for (auto& side : unit_table)
        for (auto& unit : side) {
            std::memset(&unit, 0, sizeof unit);
            unit.id = -1;
            unit.kind = UNIT_NONE;
        }
    for (auto& side : command_table)
        for (auto& command : side) {
            std::memset(&command, 0, sizeof command);
            command.posture = -1;
            command.head_slot = -1;
            command.reset_marker = 255;
        }
    for (auto& side : strength_percent)
        for (auto& percent : side) percent = 100;
}

// Names go as well, so this does more than a reset between battles, which keeps them. Owner 0
// would mean side 0, hence the marker.
void clear_place_table() {
    for (auto& place : place_table) {
        std::memset(&place, 0, sizeof place);
        place.x = -1;
        place.y = -1;
        place.owner = NO_OWNER;
        place.initial_owner = NO_OWNER;
    }
}

void clear_scenario_unit_list() {
    for (auto& entry : scenario_unit_list) {
        std::memset(&entry, 0, sizeof entry);
        entry.side = 255;
        entry.initial_side = 255;
        entry.id = -1;
        entry.slot = -1;
    }
    std::memset(pending_arrivals, 0, sizeof pending_arrivals);
}

namespace {

// Zero bytes would read as commanders in slot 0 and places at the map corner: start the
// process with every table empty, as a reset leaves them.
struct empty_tables_at_load {
    // Defined below the tables so that it runs after them; constructors in other files have no
    // fixed order against it.
    empty_tables_at_load() {
        clear_unit_tables();
        clear_place_table();
        clear_scenario_unit_list();
    }
} const g_empty_tables_at_load;

}  // namespace

// Rounds to the nearest 40 men: 19 give no figure, 20 to 59 one, 60 two, and 620 or more all 16.
int figure_count(int men) {
    if (men <= 0) return 0;
    // Tested before the rounding so that no strength, however large, can wrap it.
    if (men >= FIGURE_SLOTS * 40 - 20) return FIGURE_SLOTS;
    return (men + 20) / 40;
}

// An empty slot or unknown kind gets 0, so no figure may be present.
int figure_limit(int kind) {
    switch (kind) {
        case UNIT_COMMANDER: return 2;
        case UNIT_ARTILLERY: return FIGURE_SLOTS - 1;
        case UNIT_INFANTRY:
        case UNIT_CAVALRY: return FIGURE_SLOTS;
        default: return 0;
    }
}

// The human bit is tested first and wins in every mode. Without it, modes 0 and 3 give true and
// plain network mode 1 gives false.
bool side_is_computer(int side) {
    if (side < 0 || side >= SIDE_COUNT) return false;
    if (human_side_mask & (1 << side)) return false;
    return network_mode == 0 || (network_mode & 2) != 0;
}

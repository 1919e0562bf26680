/** @file battle_tables.h The battle state: unit, command, place and scenario tables and the battle's clock and mode globals. */
#pragma once
#include <cstddef>
#include <cstdint>

// The four records below are saved byte for byte in saved games and copied into network
// messages, so their layouts are a file and wire format: every offset and width is fixed,
// unused bytes included, integers are little-endian. Code that writes them out must use
// explicit little-endian writers (battle_tables_io.h), never a raw struct copy, so that
// the format holds on any host.

constexpr int SIDE_COUNT = 2;
constexpr int UNITS_PER_SIDE = 200;
constexpr int COMMANDS_PER_SIDE = 40;
constexpr int PLACE_COUNT = 182;
constexpr int SCENARIO_ENTRY_COUNT = 200;
constexpr int OOB_LINE_COUNT = 512;
constexpr int FIGURE_SLOTS = 16;
constexpr int TICKS_PER_MINUTE = 32;
constexpr int TALLY_KINDS = 5;
constexpr int TALLY_COLUMNS = 5;

/// Unit kinds (`unit_record::kind`).
constexpr uint8_t UNIT_COMMANDER = 0;
constexpr uint8_t UNIT_INFANTRY = 1;
constexpr uint8_t UNIT_ARTILLERY = 2;
constexpr uint8_t UNIT_CAVALRY = 3;
constexpr uint8_t UNIT_NONE = 255;

/// Bits of `unit_record::figure_state`.
constexpr uint8_t FIGURE_PRESENT = 0x80;
constexpr uint8_t FIGURE_MOVED = 0x20;
constexpr uint8_t FIGURE_POSE_MASK = 0x1F;
/// State of a figure standing at creation: present, pose 13 (ready).
constexpr uint8_t FIGURE_STATE_NEW = 141;

/// Battery limber counter value that means fully limbered.
constexpr uint8_t LIMBERED = 3;

/// Figures shown for a strength: (men + 20) / 40, limited to 0..16. Every figure count of
/// the game goes through here so that no count can run past the figure slots.
int figure_count(int men);

/// How many figures a unit of this kind may have present: a commander's figure slots 2-15
/// and a battery's last facing byte hold other data, so commanders keep at most 2 figures
/// and batteries at most 15.
int figure_limit(int kind);

/// One unit (436 bytes): a commander, an infantry regiment, a battery or a cavalry regiment,
/// drawn as up to 16 figures.
///
/// Where the battle screen and the shell speak of the same bytes under other names:
/// entrenchment is their "level", morale / stress / prev_stress their gauges A / B / C,
/// ready_figures their spotted_count, formation_slot their slot byte, face_bearing their
/// pending facing byte, recovery their rout_counter (the simulation keeps a broken unit's
/// count there), order_x / order_y their ordered destination, formation_heading /
/// tip_events their situation word, stress_trend their flag_wave and figure_extra their
/// figure counters.
struct unit_record {
    int32_t id;                 ///< 0: corps, division, brigade digits; -1 empty slot
    uint32_t flags;             ///< 4: state and order bits
    uint8_t kind;               ///< 8: UNIT_COMMANDER..UNIT_CAVALRY, UNIT_NONE empty
    uint8_t formation;          ///< 9: regiments 0 column 1 line 2 skirmish 3 broken 4 close column; commanders the order code
    uint8_t pending_formation;  ///< 10: formation once the change completes, 255 none
    uint8_t quality;            ///< 11: troop quality 2..5
    uint8_t entrenchment;       ///< 12: 0..255, grouped by level_class
    uint8_t morale;             ///< 13: morale ceiling, 100 at creation
    uint8_t stress;             ///< 14: the unit breaks when stress exceeds morale
    uint8_t prev_stress;        ///< 15: stress at the previous decision
    uint8_t owner_player;       ///< 16: index in player_table of the commanding player
    uint8_t ready_figures;      ///< 17: figures standing ready
    uint8_t formation_slot;     ///< 18: regiments: slot of the last order; commanders: posture code
    uint8_t face_bearing;       ///< 19: top byte of a heading to face, 255 none
    int16_t recovery;           ///< 20: stress recovery of the last decision
    union {
        int16_t command_index;  ///< 22: commanders: their command_record (0..39), -1 none
        int16_t target;         ///< 22: other kinds: slot of the enemy unit engaged, -1 none
    };
    int16_t men;                ///< 24: men; figures shown = figure_count(men)
    int16_t strength_index;     ///< 26: line of the side's order of battle (initial_strength)
    int32_t x;                  ///< 28: position, map units
    int32_t y;                  ///< 32
    int32_t dest_x;             ///< 36: destination, -1 none
    int32_t dest_y;             ///< 40
    uint32_t heading;           ///< 44: binary angle, 0 north, clockwise
    int32_t order_x;            ///< 48: commanders: formation anchor x; others: slot of the friend masking fire (flag 0x8), -1 none
    union {
        int32_t order_y;               ///< 52: commanders: formation anchor y
        int32_t casualties_inflicted;  ///< 52: others: men the unit has killed
    };
    union {
        uint32_t formation_heading;    ///< 56: commanders: heading of the formation ordered
        uint32_t tip_events;           ///< 56: others: bit n = context tip n due
    };
    uint32_t last_send_ms;      ///< 60: network: time of the last update sent
    uint8_t ack_pending;        ///< 64: network: bit per player still to acknowledge
    char name[17];              ///< 65: NUL-terminated
    int8_t stress_trend;        ///< 82: trend of stress between decisions
    uint8_t unused_83;          ///< 83: 0
    int32_t figure_x[FIGURE_SLOTS];            ///< 84
    int32_t figure_y[FIGURE_SLOTS];            ///< 148
    uint8_t figure_facing[FIGURE_SLOTS];       ///< 212: heading >> 24
    uint8_t figure_state[FIGURE_SLOTS];        ///< 228: FIGURE_PRESENT, FIGURE_MOVED, pose
    uint8_t figure_anim[FIGURE_SLOTS];         ///< 244: bits 0-3 fire-cycle stage, 4-6 countdown
    uint8_t figure_extra[FIGURE_SLOTS];        ///< 260: last byte = limber_count of a battery
    int32_t prev_figure_x[FIGURE_SLOTS];       ///< 276
    int32_t prev_figure_y[FIGURE_SLOTS];       ///< 340
    uint8_t prev_figure_facing[FIGURE_SLOTS];  ///< 404
    uint8_t prev_figure_state[FIGURE_SLOTS];   ///< 420

    // Words of unused figure slots that carry other data. A commander has at most two
    // figures, so his figure slots 2-15 hold his command's counters and plan; a battery has
    // at most 15, so its 16th facing byte holds its scenario line.

    /// Commanders: counter i (2..11) of the command, kept in figure_y[i] (offsets 156-192).
    int32_t& brigade_count(int i) { return figure_y[i]; }
    int32_t brigade_count(int i) const { return figure_y[i]; }
    /// Commanders: last cycle's copy of counter i (2..15), kept in figure_anim[i] (offsets 246-259).
    uint8_t& brigade_last_count(int i) { return figure_anim[i]; }
    uint8_t brigade_last_count(int i) const { return figure_anim[i]; }
    /// Commanders: half the command's value, figure_facing[3] (offset 215).
    uint8_t& plan_value() { return figure_facing[3]; }
    uint8_t plan_value() const { return figure_facing[3]; }
    /// Commanders: plan state, figure_facing[5] (offset 217).
    uint8_t& plan_state() { return figure_facing[5]; }
    uint8_t plan_state() const { return figure_facing[5]; }
    /// Head unit of a scenario line: the line's order code, figure_facing[6] (offset 218).
    uint8_t& scenario_order() { return figure_facing[6]; }
    uint8_t scenario_order() const { return figure_facing[6]; }
    /// Head unit of a scenario line: index of its scenario_unit_entry, figure_facing[15] (offset 227).
    uint8_t& scenario_index() { return figure_facing[15]; }
    uint8_t scenario_index() const { return figure_facing[15]; }
    /// Batteries: limber counter, figure_extra[15] (offset 275); LIMBERED = limbered.
    uint8_t& limber_count() { return figure_extra[15]; }
    uint8_t limber_count() const { return figure_extra[15]; }

    bool is_free() const { return kind == UNIT_NONE && flags == 0; }
    bool is_used() const { return kind != UNIT_NONE; }
};

static_assert(sizeof(unit_record) == 436);
static_assert(offsetof(unit_record, flags) == 4);
static_assert(offsetof(unit_record, kind) == 8);
static_assert(offsetof(unit_record, formation) == 9);
static_assert(offsetof(unit_record, pending_formation) == 10);
static_assert(offsetof(unit_record, quality) == 11);
static_assert(offsetof(unit_record, entrenchment) == 12);
static_assert(offsetof(unit_record, morale) == 13);
static_assert(offsetof(unit_record, stress) == 14);
static_assert(offsetof(unit_record, prev_stress) == 15);
static_assert(offsetof(unit_record, owner_player) == 16);
static_assert(offsetof(unit_record, ready_figures) == 17);
static_assert(offsetof(unit_record, formation_slot) == 18);
static_assert(offsetof(unit_record, face_bearing) == 19);
static_assert(offsetof(unit_record, recovery) == 20);
static_assert(offsetof(unit_record, command_index) == 22);
static_assert(offsetof(unit_record, target) == 22);
static_assert(offsetof(unit_record, men) == 24);
static_assert(offsetof(unit_record, strength_index) == 26);
static_assert(offsetof(unit_record, x) == 28);
static_assert(offsetof(unit_record, y) == 32);
static_assert(offsetof(unit_record, dest_x) == 36);
static_assert(offsetof(unit_record, dest_y) == 40);
static_assert(offsetof(unit_record, heading) == 44);
static_assert(offsetof(unit_record, order_x) == 48);
static_assert(offsetof(unit_record, order_y) == 52);
static_assert(offsetof(unit_record, casualties_inflicted) == 52);
static_assert(offsetof(unit_record, formation_heading) == 56);
static_assert(offsetof(unit_record, tip_events) == 56);
static_assert(offsetof(unit_record, last_send_ms) == 60);
static_assert(offsetof(unit_record, ack_pending) == 64);
static_assert(offsetof(unit_record, name) == 65);
static_assert(offsetof(unit_record, stress_trend) == 82);
static_assert(offsetof(unit_record, unused_83) == 83);
static_assert(offsetof(unit_record, figure_x) == 84);
static_assert(offsetof(unit_record, figure_y) == 148);
static_assert(offsetof(unit_record, figure_facing) == 212);
static_assert(offsetof(unit_record, figure_state) == 228);
static_assert(offsetof(unit_record, figure_anim) == 244);
static_assert(offsetof(unit_record, figure_extra) == 260);
static_assert(offsetof(unit_record, prev_figure_x) == 276);
static_assert(offsetof(unit_record, prev_figure_y) == 340);
static_assert(offsetof(unit_record, prev_figure_facing) == 404);
static_assert(offsetof(unit_record, prev_figure_state) == 420);

/// Bytes of a unit_record that a unit update carries (id through last_send_ms).
constexpr int UNIT_UPDATE_BYTES = 64;

/// One command of a side (44 bytes): a brigade or battery head that receives orders, and
/// the computer opponent's plan for it.
struct command_record {
    int32_t posture;          ///< 0: plan posture code, -1 none
    int32_t origin;           ///< 4: 1 when created by deploying a scenario line
    int32_t target_x;         ///< 8: plan target, -1 none
    int32_t target_y;         ///< 12
    int32_t head_slot;        ///< 16: head unit's slot, -1 = free record
    int32_t threat_distance;  ///< 20: head's threat distance at its last decision
    int32_t enemy_bearing;    ///< 24: head's enemy bearing at its last decision
    int32_t strength;         ///< 28: strength of the units following the head
    int32_t front_heading;    ///< 32: heading the front is to face
    int32_t unused_36;        ///< 36
    int8_t strength_ratio;    ///< 40: own against enemy strength near the head, x 16
    uint8_t unused_41;        ///< 41
    uint8_t reset_marker;     ///< 42: 255 after a reset (the battle screen's "posture byte")
    uint8_t plan_side_posture;///< 43: side posture when an offensive plan was made

    bool is_free() const { return head_slot == -1; }
};

static_assert(sizeof(command_record) == 44);
static_assert(offsetof(command_record, origin) == 4);
static_assert(offsetof(command_record, target_x) == 8);
static_assert(offsetof(command_record, target_y) == 12);
static_assert(offsetof(command_record, head_slot) == 16);
static_assert(offsetof(command_record, threat_distance) == 20);
static_assert(offsetof(command_record, enemy_bearing) == 24);
static_assert(offsetof(command_record, strength) == 28);
static_assert(offsetof(command_record, front_heading) == 32);
static_assert(offsetof(command_record, unused_36) == 36);
static_assert(offsetof(command_record, strength_ratio) == 40);
static_assert(offsetof(command_record, unused_41) == 41);
static_assert(offsetof(command_record, reset_marker) == 42);
static_assert(offsetof(command_record, plan_side_posture) == 43);

/// A named place of the battlefield, possibly an objective (36 bytes). A place is named by
/// a letter and an optional digit: index = letter - 'A' + 26 x digit.
struct place_record {
    int32_t x;              ///< 0: map x, -1 = no such place
    int32_t y;              ///< 4
    char name[24];          ///< 8: NUL-terminated, at most 23 characters
    int8_t value;           ///< 32: victory value, 0 = not an objective
    uint8_t owner;          ///< 33: 0, 1, 255 none
    uint8_t initial_owner;  ///< 34: owner at the start
    uint8_t unused_35;      ///< 35: 0
};

static_assert(sizeof(place_record) == 36);
static_assert(offsetof(place_record, y) == 4);
static_assert(offsetof(place_record, name) == 8);
static_assert(offsetof(place_record, value) == 32);
static_assert(offsetof(place_record, owner) == 33);
static_assert(offsetof(place_record, initial_owner) == 34);
static_assert(offsetof(place_record, unused_35) == 35);

/// Owner byte of a place that no side holds.
constexpr uint8_t NO_OWNER = 255;

/// One unit line of the scenario waiting to be deployed (48 bytes).
struct scenario_unit_entry {
    uint8_t side;             ///< 0: side while it waits; 255 = empty or deployed
    uint8_t initial_side;     ///< 1: side as read; restored on a restart
    uint8_t unused_2[2];      ///< 2
    int32_t id;               ///< 4: order-of-battle id; bits 12+ pick the ((id >> 12) - 10)th line with that id
    uint32_t flags;           ///< 8: line flags
    int32_t x;                ///< 12: deployment point
    int32_t y;                ///< 16
    int32_t variant_mask;     ///< 20: 4 bits per variant, bit variant_level must be set; -1 always
    int16_t reserve;          ///< 24: 0 none, above 1 held until released
    int16_t initial_reserve;  ///< 26: as read; restored on a restart
    int32_t arrival_minute;   ///< 28: minute of the day the line enters
    uint8_t formation;        ///< 32
    uint8_t facing;           ///< 33: sixteenths of a circle (heading = facing << 28)
    uint8_t strength;         ///< 34: percent of the order-of-battle strength
    uint8_t arrival_spread;   ///< 35: minutes, 0..3 quarter hours, 99 = with the line before
    uint8_t order;            ///< 36: 1 A, 2 a, 3 s, 4 D/d, 5 H/h, 6 F/f, 255 none
    uint8_t unused_37;        ///< 37
    int16_t slot;             ///< 38: slot of the head unit once deployed, -1 before
    int32_t dest_x;           ///< 40: destination given by the scenario
    int32_t dest_y;           ///< 44
};

static_assert(sizeof(scenario_unit_entry) == 48);
static_assert(offsetof(scenario_unit_entry, initial_side) == 1);
static_assert(offsetof(scenario_unit_entry, unused_2) == 2);
static_assert(offsetof(scenario_unit_entry, id) == 4);
static_assert(offsetof(scenario_unit_entry, flags) == 8);
static_assert(offsetof(scenario_unit_entry, x) == 12);
static_assert(offsetof(scenario_unit_entry, y) == 16);
static_assert(offsetof(scenario_unit_entry, variant_mask) == 20);
static_assert(offsetof(scenario_unit_entry, reserve) == 24);
static_assert(offsetof(scenario_unit_entry, initial_reserve) == 26);
static_assert(offsetof(scenario_unit_entry, arrival_minute) == 28);
static_assert(offsetof(scenario_unit_entry, formation) == 32);
static_assert(offsetof(scenario_unit_entry, facing) == 33);
static_assert(offsetof(scenario_unit_entry, strength) == 34);
static_assert(offsetof(scenario_unit_entry, arrival_spread) == 35);
static_assert(offsetof(scenario_unit_entry, order) == 36);
static_assert(offsetof(scenario_unit_entry, unused_37) == 37);
static_assert(offsetof(scenario_unit_entry, slot) == 38);
static_assert(offsetof(scenario_unit_entry, dest_x) == 40);
static_assert(offsetof(scenario_unit_entry, dest_y) == 44);

/// One player of a network game. It never leaves the process as a whole: the tally copy
/// travels in status messages through the tally's own writer.
struct player_record {
    int32_t side;        ///< -1 none
    char name[32];       ///< NUL-terminated
    int32_t difficulty;  ///< 0..3 as the player chose
    uint32_t flags;      ///< bit 0: dropped (left during the battle)
    int32_t tally[SIDE_COUNT][TALLY_KINDS][TALLY_COLUMNS];  ///< copy of that player's battle_tally
};

constexpr uint32_t PLAYER_DROPPED = 0x1;

// ---- Tables ---------------------------------------------------------------------------

/// Units of both sides, side-major. A slot is free when kind is 255 and flags are 0; an
/// empty slot has id -1.
extern unit_record unit_table[SIDE_COUNT][UNITS_PER_SIDE];
/// Commands of both sides; free when head_slot is -1.
extern command_record command_table[SIDE_COUNT][COMMANDS_PER_SIDE];
/// Places A..Z, A1..Z1, ... A6..Z6.
extern place_record place_table[PLACE_COUNT];
/// The loaded scenario's unit lines.
extern scenario_unit_entry scenario_unit_list[SCENARIO_ENTRY_COUNT];

/// Strength of each deployed order-of-battle line before scaling, by strength_index.
extern int32_t initial_strength[SIDE_COUNT][OOB_LINE_COUNT];
/// Percent applied to each order-of-battle line at deployment (100 after a reset).
extern int8_t strength_percent[SIDE_COUNT][OOB_LINE_COUNT];
/// Casualties by side and kind of the unit that lost the men: column 1 small arms,
/// 2 artillery, 3 melee and captures. Same layout as index (side x 5 + kind) x 5 + column.
extern int32_t battle_tally[SIDE_COUNT][TALLY_KINDS][TALLY_COLUMNS];
/// Scenario lines still to arrive: [side][0] brigades, [side][1] batteries.
extern int32_t pending_arrivals[SIDE_COUNT][2];

// ---- Battle-state globals -------------------------------------------------------------

extern int32_t game_clock;             ///< ticks, TICKS_PER_MINUTE per game minute
extern int32_t elapsed_minutes;        ///< game minutes since the start
extern int32_t battle_deadline;        ///< tick at which the battle ends
extern int32_t scenario_start_minute;  ///< start, minute of the day
extern int32_t scenario_start_day;
extern int32_t scenario_start_month;
extern int32_t scenario_start_year;
extern int32_t scenario_end_minute;    ///< end, minute of the day
extern int32_t scenario_end_day;
extern int32_t scenario_end_month;
extern int32_t scenario_end_year;
extern int32_t human_side_mask;        ///< bit s = side s played by a human
extern int32_t player_side;            ///< local player's side, -1 none chosen
extern int32_t difficulty;             ///< 0..3, 0 easiest
extern int32_t network_mode;           ///< 0 single, 1 network; | 2 when a side has no player
/// Whether this battle is played over the network (the other machines wait on this one's steps).
inline bool network_battle() { return (network_mode & 1) != 0; }
extern int32_t battle_mode_flags;      ///< 8 random battle, 0x10 campaign, 0x20 running; 1, 2, 4 screen states
extern int32_t scenario_flags;         ///< 1 tutorial, 2 and 4 scenario letters V and X
extern int32_t scenario_number;        ///< loaded scenario file, -1 none, -2 saved network battle
extern int32_t scenario_variant;       ///< drawn variant
extern int32_t variant_level;          ///< level selecting variant lines
extern int32_t variant_option;         ///< 0..2, alternative army lines
extern char scenario_title[64];
extern char variant_name[64];          ///< drawn variant's name (a random battle's code)
extern int32_t battle_seed;            ///< random battle seed, or the clock that seeded the generator

/// Every unit slot free (id -1, kind 255, flags 0) and every command record free; the
/// per-line strength percents back to 100. The one place that says what "empty" means for
/// these tables: the process start and every battle reset go through it.
void clear_unit_tables();
/// Every place without position, name, value or owner.
void clear_place_table();
/// Every scenario line empty (sides 255, id -1, no slot) and no arrivals pending.
void clear_scenario_unit_list();

/// A side is computer-played when no human plays it and the game is single player or that
/// side has no network player.
bool side_is_computer(int side);

/// True for side 0 or 1 and slot 0..199.
inline bool valid_unit_ref(int side, int slot) {
    return side >= 0 && side < SIDE_COUNT && slot >= 0 && slot < UNITS_PER_SIDE;
}

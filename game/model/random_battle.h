/** @file random_battle.h The random battle generator: objectives, kind of engagement, armies and times from a
 * type and a seed. */
#pragma once
#include <cstdint>

#include "game/model/scenario.h"
#include "vorlak/core/result.h"

/// Battle kinds (random_battle_kind).
constexpr int32_t RANDOM_KIND_U_DEFEND = 0;  ///< side 0 holds the key ground
constexpr int32_t RANDOM_KIND_C_DEFEND = 1;  ///< side 1 holds it
constexpr int32_t RANDOM_KIND_MEETING = 2;
constexpr int32_t RANDOM_KIND_MEETING2 = 3;  ///< both sides march on objectives held by nobody
constexpr int32_t RANDOM_KIND_BALANCE = 4;

/// Seed arguments that are not seed numbers.
constexpr int32_t RANDOM_NEW_SEED = -1;
constexpr int32_t RANDOM_REQUEST_MEETING = -2;  ///< keep drawing until Meeting or Meeting2
constexpr int32_t RANDOM_REQUEST_U_DEFEND = -3;
constexpr int32_t RANDOM_REQUEST_C_DEFEND = -4;
/// Seed numbers run from 0 up to this, excluded.
constexpr int32_t RANDOM_SEED_LIMIT = 1000000;

/// Draws of objectives, kinds and forces that the generator makes before it gives up.
constexpr int32_t RANDOM_MAX_ATTEMPTS = 100000;
/// Builds of the forces for one set of objectives before new objectives are drawn.
constexpr int32_t RANDOM_BUILDS_PER_SET = 16;

/// Labels of the game's label table: the titles of battle types 0..3 (text parameter 0 is
/// the main objective's name) and the generator's progress text.
constexpr int32_t LABEL_RANDOM_TITLE_FIRST = 286;
constexpr int32_t LABEL_RANDOM_PROGRESS = 290;

extern int32_t random_battle_type;
extern int32_t random_battle_kind;
/// Binary angle from the objective side 0 holds to the one side 1 holds; side 0 faces along it.
extern uint32_t battle_axis;

/// How the last generation went, for reports and benchmarks.
struct random_battle_report {
    int32_t attempts;       ///< tries made in all
    int32_t builds;         ///< force builds made in all
    int32_t entries;        ///< scenario lines written
    int32_t objectives[3];  ///< the three objectives (place indices) of the battle made
    int32_t spread;         ///< largest distance between two of them
    int32_t army_size;      ///< brigades side 1 could take
    int32_t balance;        ///< the strength balance aimed at (8 = even)
};
extern random_battle_report last_random_battle;

/// Generates a random battle into the place values and owners, the scenario times, title
/// and code (variant_name) and scenario_unit_list from `first_entry` on.
/// - type 0..3; seed 0..999999, RANDOM_NEW_SEED, or a kind request (-2, -3, -4);
/// - kind_mask: bit K accepts kind K (-1 all); direction_mask: bit n accepts an axis in
///   octant n (-1 all, and the axis is turned toward the north-west half). A kind request
///   draws whole battles until one of that kind comes out; the code (variant_name) of every
///   battle made, requested or not, rebuilds it exactly;
/// - force / size per side: order-of-battle id of a corps or division to take brigades
///   from (-1 any) and how far into it the taking starts;
/// - place: a place that must be one of the objectives, -1 none; balance: added to the
///   strength balance; start_day: -1 keeps the scenario's title and start, 0 draws a start,
///   above 0 is the start day at start_hour.
/// OK, INVALID_PARAM for arguments out of range or masks that accept nothing, FILE_NOT_FOUND / INVALID_TEXT
/// when an order of battle cannot be read, OUT_OF_RESOURCES when no battle came out within
/// RANDOM_MAX_ATTEMPTS (a failure also leaves a log line).
vorlak::result generate_random_battle(int32_t type, int32_t seed, int32_t kind_mask, int32_t force0,
                                      int32_t size0, int32_t force1, int32_t size1, int32_t place,
                                      int32_t direction_mask, int32_t balance, int32_t start_day,
                                      int32_t start_hour, int32_t first_entry);

/// The generator as a scenario's random army line calls it (scenario_random_army): 0 when
/// an army was made, otherwise the result code.
int32_t generate_random_army(const random_army_request& request);

/// In a random battle, after the deployment: pushes the sides apart along the battle axis,
/// 640 map units a round, until no unit stands too near an enemy or behind it (at most a
/// fixed number of rounds; units stay on the map).
void spread_opposing_units();

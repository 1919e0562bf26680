/** @file scenario.h Scenario files: header texts for the picker, unit lines, objectives and battle settings. */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vorlak/core/result.h"

/// The picker's icon sheet holds this many scenario icons.
constexpr int32_t SCENARIO_ICON_COUNT = 24;
/// A variants field holds one hexadecimal digit per variant, at most eight (32 bits).
constexpr int32_t MAX_SCENARIO_VARIANTS = 8;
constexpr int32_t MAX_CUSTOM_UNIT_NAMES = 32;
constexpr int32_t CUSTOM_NAME_LENGTH = 16;

// Line flags of a scenario_unit_entry.
constexpr uint32_t LINE_MARCHING_ORDER = 0x80000000u;  ///< formation letter M: the brigade marches with order 1
constexpr uint32_t LINE_REFUSE_WINGS = 0xC000u;        ///< orders D, F, H (given to the head commander)
constexpr uint32_t LINE_RELEASED = 0x20000u;           ///< reserve value 1
constexpr uint32_t LINE_RESERVE = 0x40000000u;         ///< reserve value above 1
constexpr uint32_t LINE_CUSTOM_NAME = 0x40000u;        ///< the line's head has a custom name
constexpr uint32_t LINE_ENTRENCHED = 0x1000u;          ///< deployed at the start: regiments dig in

/// Two briefing lines of the current language, shown by the picker.
extern char scenario_briefing[2][256];
/// The scenario's picture in the picker's icon sheet (0..23).
extern int32_t scenario_icon;
/// Place where the picker shows the icon, -1 none.
extern int32_t scenario_icon_place;
/// 1 and 2 add the picker's tag texts, 0 none.
extern int32_t scenario_tag;
/// Number of variants of the loaded scenario and their mask (4 bits per variant).
extern int32_t scenario_variant_count;
extern int32_t scenario_variant_mask;

/// A name given to the head unit of a scenario line, keyed by the low 12 bits of its id.
struct custom_unit_name {
    int32_t id;
    char name[CUSTOM_NAME_LENGTH + 1];
};
extern custom_unit_name custom_unit_names[MAX_CUSTOM_UNIT_NAMES];
extern int32_t custom_unit_name_count;

/// The custom name stored for an id (its low 12 bits), or null.
const char* find_custom_unit_name(int32_t id);

/// The arguments a scenario's random army line passes to the random battle generator.
struct random_army_request {
    int32_t type;            ///< battle type 0..3 for the drawn level
    int32_t kind_mask;       ///< bit K = kind K accepted, -1 all
    int32_t place;           ///< place that must be an objective, -1 none
    int32_t direction_mask;  ///< bit n = axis octant n accepted, -1 all
    int32_t balance;
    int32_t force[2];        ///< order-of-battle id per side, -1 any
    int32_t size[2];
    int32_t first_entry;     ///< number of unit lines taken before the army line
};

/// The random battle generator, once the game has one: it fills scenario_unit_list from
/// `first_entry` on and returns 0 when an army was made. While it is null a random army
/// line makes no army and the scenario's own unit lines stand.
using random_army_generator = int32_t (*)(const random_army_request& request);
extern random_army_generator scenario_random_army;

/// Reads a scenario file: the header alone (title, picker line, briefing, start and end)
/// or the whole file. 1 when it was read, 0 when it cannot be opened or was refused.
int32_t read_scenario(const char* path, int32_t header_only);
/// The title lines of a scenario file, one per language it gives (at most three), each as
/// scenario_title would hold it; none when the file cannot be read (a damaged one is
/// reported as any read reports it). No scenario global changes.
std::vector<std::string> scenario_file_titles(const char* path);
/// read_scenario of "marro00.scn" with the two digits replaced by n.
int32_t read_scenario_by_number(int32_t n, int32_t header_only);

/// The same as read_scenario with the reason of a failure: FILE_NOT_FOUND, or
/// INVALID_TEXT with a log line naming the file and line (bad icon or place code, too many
/// variant digits or unit lines, a number that overflows, a header cut short, no variant
/// playable at the current level). A refused whole read leaves no unit lines.
vorlak::result load_scenario(const char* path, bool header_only);
/// Whether each side's waiting lines bring units onto the field: the side's order of battle
/// (obu.txt, obc.txt) can be read, and at least one of its lines in the drawn variant finds
/// its order-of-battle line (a line whose id is missing only fails to deploy). OK, or
/// FILE_NOT_FOUND / INVALID_TEXT with a data error naming the file and line (an empty side
/// names `scenario_file` at `last_line`). load_scenario refuses a scenario that fails it,
/// with its lines emptied.
vorlak::result check_scenario_armies(const std::string& scenario_file, int32_t last_line);
/// The reader on a file already in memory; `file_name` names it in reports and gives the
/// scenario number.
vorlak::result parse_scenario(const std::string& file_name, const std::string& content, bool header_only);

/// Does nothing; the battle loop calls it once after saving the preferences.
void battle_end_hook();

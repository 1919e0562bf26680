/** @file objectives_flyover.h What the objectives fly-over says and writes at each formation it stops at, and the colours of its unit labels. */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/shell/label_spread.h"

/// The fly-over's spoken words, in the order of their files ("sounds\u" + word + ".WAV").
enum flyover_word : int32_t {
    WORD_HOLD,
    WORD_OBJECTIVES,
    WORD_BEST,
    WORD_RESERVE,
    WORD_GREEN,
    WORD_TRAINED,
    WORD_VETERAN,
    WORD_ELITE,
    WORD_NAPOLEON,
    WORD_RIFLES,
    WORD_ENROUTE,
    WORD_ENROUTE2,
    WORD_ENROUTE3,
    WORD_STRENGTH,
    FLYOVER_WORD_COUNT
};
/// The file word of each flyover_word.
extern const char* const FLYOVER_WORDS[FLYOVER_WORD_COUNT];

/// One formation stop: a brigade (its commander and the units he commands) or a battery.
struct formation_brief {
    int32_t men = 0;          ///< infantry and cavalry men of the brigade; a battery's men
    int32_t guns = 0;         ///< a battery's guns
    int32_t quality = 0;      ///< rounded mean quality 2..5; 0 when nobody counts
    bool battery = false;
    bool smoothbore = false;  ///< a battery of short-range smoothbore guns
    bool reserve = false;     ///< held in reserve when the battle opens
    bool best = false;        ///< the side's strongest brigade
};

/// The head slot of the side's strongest brigade (men times quality of its units; brigades
/// held in reserve or held back do not compete), -1 when the side has none.
int32_t strongest_brigade(int32_t side);
/// What the stop at `head` tells about its formation; `strongest` is strongest_brigade's answer.
formation_brief describe_formation(int32_t side, int32_t head, int32_t strongest);
/// The words a formation stop says, each at most once, in the order they are spoken.
std::vector<int32_t> formation_words(const formation_brief& brief);
/// The size and quality line written under the commander's name ("2,140 men, veterans").
void formation_text(const formation_brief& brief, char* out, int32_t out_size);
/// Colour of a unit's label at a stop: 255 for the stop's own units, 7 for units whose line
/// has not yet come onto the field, 255 for reserves, else the side's colour.
int32_t flyover_label_colour(int32_t side, int32_t slot, int32_t stop);
/// The summary stop's line of the reinforcements still to come (empty when none are due).
void reinforcements_text(int32_t side, char* out, int32_t out_size);

/// A valued place at the objectives stop, in screen pixels: its dot, its name above it and
/// its value below it, each text with its shadow.
struct objective_mark {
    int32_t place;
    label_box dot, name, value;
    std::string value_text;  ///< "(2 VP)" in the player's language
};
/// The marks of every valued place the view shows now, the names and values moved a line or
/// more up or down where they would meet another text, a dot or `keep_clear` (the stop's
/// title plate); the dots stay on their places.
std::vector<objective_mark> objective_marks(const std::vector<label_box>& keep_clear);

/// The place the objectives stop pans to: the most valuable, the last of that value in table
/// order; -1 when no place has a value. `ties` gets the number of places of that value.
int32_t key_objective(int32_t& ties);

/// What the objectives stop writes over the view as it stands now: its two title lines on
/// their dark plate and the marks of the valued places, clear of the plate.
struct objectives_page {
    std::string title, key;
    label_box plate;
    std::vector<objective_mark> marks;
};
objectives_page objectives_page_now(int32_t best);

/// The name a formation stop writes for a unit of `side`: the one every other screen gives it,
/// in every language ("Battery Pruitt" on the plate, over the view, in the order of battle and
/// in the couriers' reports).
std::string flyover_unit_name(int32_t side, int32_t slot);

/// A unit's name at a formation stop, in screen pixels, its shadow and a pixel of air included.
struct flyover_name {
    int32_t slot;
    std::string text;
    int32_t colour;
    label_box box;
};
/// What a formation stop writes over the view as last drawn: the commander's name and the
/// size line on their dark plate, and the names of the side's units standing in the view,
/// each by its unit where it meets nothing, else moved until it stands inside the view clear
/// of the other names, of the labels the view wrote, of the command bar's buttons and of the
/// plate.
struct formation_page {
    std::string title, line;
    label_box plate;
    std::vector<flyover_name> names;
};
formation_page formation_page_now(int32_t side, int32_t stop, int32_t strongest);
/// Writes the page over the view on the main window.
void draw_formation_page(const formation_page& page);
/// The bottom of the battlefield view (the bar under it begins there).
constexpr int32_t FLYOVER_VIEW_BOTTOM = 553;

/** @file dialogue_run.h The state of one script run, shared by the line loop and the drawing of its scene and animations. */
#pragma once
#include <cstdint>
#include <string>
#include <memory>
#include <vector>

#include "game/shell/dialogue_script.h"
#include "game/shell/label_spread.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"

/// A pointing hand: position and target in map cells (target x -1: none).
struct dialogue_hand {
    int32_t x, y;
    int32_t target_x, target_y;
};

struct dialogue_run {
    int32_t side = 0;
    int32_t number = 0;        ///< the script's two digits
    bool silent = false;
    int32_t delay = 5;         ///< hundredths per text line
    int32_t speaker = 0;
    bool scene_pending = true;  ///< the next text line draws the scene
    bool animate_pending = false;
    bool scene_loaded = false;  ///< the scene pictures were loaded once
    dialogue_hand hands[2] = {{-40, 65, -1, -1}, {107, 32, -1, -1}};
    vorlak::sprite hand_frames[2][2];  ///< [left/right][resting/moving]
    vorlak::sprite scene_sprite;
    vorlak::sprite portraits[3];
    vorlak::sprite marker_icons[2 * DIALOGUE_ICON_COUNT];
    label_box marker_ink[2 * DIALOGUE_ICON_COUNT] = {};  ///< each icon's own pixels, drawn at (0, 0)
    vorlak::surface backdrop;   ///< what an animation step restores
    const uint8_t* marker_table = nullptr;
    std::unique_ptr<narration> voice;
    bool voice_open = false;
};

/// A key or click waiting: flushes it and makes the run silent (delay 0). True when one was.
bool interrupt_if_input(dialogue_run& run);
/// Loads the hand pictures and the marker icons of the run's side (missing ones stay empty).
void load_dialogue_art(dialogue_run& run);
/// Draws the scene of the first text line (pictures, portraits, ambient loop and narration
/// are the caller's); false when a scene picture is missing.
bool draw_dialogue_scene(dialogue_run& run);
/// The title of scenario file `number` in a language (0 English, 1 French, 2 German; the
/// English one when the file has none for it), read from the file's head without touching
/// the battle loaded; empty when the file cannot be read.
std::string scenario_title_in_language(int32_t number, int32_t language);
/// The point of the overview picture that a hand touches at step t of `steps` on its way
/// (its resting point when it has no target): it glides, moving a little every step.
void dialogue_hand_point(const dialogue_hand& h, int32_t t, int32_t steps, int32_t& px, int32_t& py);
/// What one visible marker puts on the overview map at one step of an animation: its
/// point, its icon's own pixels with their shadow, and its name with its shadow where it is
/// written (width 0: none).
struct marker_look {
    int32_t marker;  ///< index into dialogue_markers
    int32_t px, py;
    label_box icon, name;
};
/// The visible markers at step t of `steps` of their march, as drawn: each name centred
/// above its marker, whole on the map; where that would meet a marker's icon or the name of
/// a marker added before it or one of `written` (the map's names already on it), beside its
/// own marker within marker_name_reach() of its icon, clear where such a place is, else
/// where it covers least.
std::vector<marker_look> dialogue_marker_looks(const dialogue_run& run, int32_t t, int32_t steps,
                                               const std::vector<label_box>& written = {});
/// How far (pixels between the name and its marker's icon) a marker's name may stand off its
/// marker to find room: one line of its font and the shadow.
int32_t marker_name_reach();
/// What the visible markers cover on the overview map at every step of their march, icons
/// and names: the map's names keep clear of it.
std::vector<label_box> dialogue_marker_marks(const dialogue_run& run);
/// The names the visible markers write on the map: the map does not write them again.
std::vector<std::string> dialogue_marker_names();
/// One text line after commands: markers and hands move in their steps.
void animate_dialogue(dialogue_run& run);
/// The overview map of command M, shown on the screen and kept as the backdrop.
void show_dialogue_map(dialogue_run& run, int32_t x, int32_t y);
/// The darkening table of a side's overview map (built by the menu pass).
const uint8_t* overview_dark_table(int32_t side);

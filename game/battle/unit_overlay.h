/** @file unit_overlay.h Drawing the units, their order lines and labels, the drag that gives an order, and the inputs the overlay pass reads. */
#pragma once
#include <cstdint>
#include <vector>

#include "vorlak/core/rect.h"

namespace vorlak {
class font;
class surface;
}
struct unit_record;

/// Frames the left button has been held for the current drag; -1 cancelled.
extern int32_t order_drag_frames;
/// Unit flags the dragged order will carry (keys pressed during the drag set them).
extern uint32_t drag_order_flags;
/// The map point the drag points at.
extern int32_t drag_target_x, drag_target_y;

// Kept by the battle input and read (and counted down) by the overlay pass.
extern int32_t hover_unit;          ///< the player's unit under the pointer, -1 none
extern int32_t selection_flash;     ///< frames the centre box stays outlined
extern int32_t line_of_sight_mode;  ///< the selected unit's sight is painted on the ground
/// Place-name labels: 0 none, 1 places, 2 places and unit labels (-1 after a cancelled
/// choice, drawn as 0).
extern int32_t place_label_mode;
/// The label of the short word for victory points written after an objective's value
/// ("VP", "PV", "SP").
constexpr int32_t LABEL_VICTORY_POINTS = 310;

/// Fonts of the unit and place labels: "Arial Bold" 10 and the 18-point font. Set by the
/// program's start-up; while absent the screen's own font draws.
struct label_font_set {
    vorlak::font* small = nullptr;
    vorlak::font* large = nullptr;
};
extern label_font_set label_fonts;

/// The label number naming a computer opponent's posture code, -1 for a code without one.
int32_t posture_label_number(int32_t posture);
/// The label number naming a commander's standing order (formation byte), -1 none.
int32_t order_label_number(int32_t order);

/// What the overlay pass reads of the input and the settings; the battle input and the
/// settings keep it current. Pointer and press positions are pixels of the 800 x 600 screen.
struct overlay_input_state {
    int32_t mouse_held = 0;      ///< bit 0 left, bit 1 right
    int32_t pointer_x = 0, pointer_y = 0;
    int32_t press_x = 0, press_y = 0;  ///< where the button went down
    int32_t double_click = 0;
    int32_t shift = 0, ctrl = 0;
    int32_t text_on_top = 0;     ///< every unit's label shown
    int32_t early_frame = 0;     ///< set on the first frame drawn after a simulation step
    int32_t replay_running = 0;
    int32_t menu_titles_shown = 0;
};
extern overlay_input_state overlay_input;

/// The overlay pass: units, sprites, labels, the drag, the bottom panel, the command bar and
/// the message log over the terrain image on battle_screen. Never changes the battle's
/// tables except through an order the player gives by dragging.
void draw_battle_overlay();
/// A label the overlay pass wrote: its box, the shadow's row included, and the unit it names
/// (side -1 for a place's name).
struct view_label {
    vorlak::rect box;
    int32_t side, slot;
};
/// The labels (place and unit names) the last overlay pass wrote on the view: what is
/// written over the view afterwards keeps clear of them.
const std::vector<view_label>& view_labels_drawn();
/// One unit: flag or figures, order line, footprint, label.
void draw_unit(int side, int slot);
/// The unit's name label.
void draw_unit_label(int side, int slot);
/// An order line between two map points; alt colour -1 none; segments -1 by colour.
void draw_order_line(vorlak::surface* target, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int colour,
                     int alt_colour, int segments);
/// The unit's ground outline at a map point with heading h.
void draw_unit_footprint(int side, int slot, int32_t x, int32_t y, uint32_t h);

/// One frame of the order drag (called by the overlay pass; exposed for the battle input's
/// tests): the selection on the first frame, the prospective line, the order on release.
void update_order_drag();

/// Segments draw_order_line cuts a line of this colour into (segments -1).
int order_line_segments(int colour);
/// Footprint size (width, depth) in units of 20 map units.
void footprint_size(int side, int slot, int32_t& w, int32_t& d);

/// The two colours of a footprint: the ground quad and the front part over it; -1 = not drawn.
struct footprint_colours {
    int fill = -1;
    int front = -1;
};
/// Normally by the unit's own order flags; in a replay by the flags its history word kept.
footprint_colours footprint_colours_of(int side, const unit_record& u, bool replay);
/// The "flags2.pcx" frame of a unit's flag: 16 group + 8 side + strength class (0..7).
int unit_flag_frame(int side, int slot);
/// The unit's strength class 0..7 before the flag wave.
int unit_strength_class(int side, int slot);
/// Gun row for a figure in line (formation 1): k = 15 - low 4 bits of its animation byte;
/// `coin` the 0/1 draw for the loading stages.
int gun_row_for(int k, int coin, bool has_target, bool moving, int fire_counter);
/// The next animation phase of a figure (cycles 0-5 and 6-11, others stay).
int next_figure_phase(int phase);
/// The infantry sheet row a phase draws: phases without a row draw phase 13.
int infantry_phase_row(int phase);

/** @file popup_menu.h The popup text menu: a small modal list of item lines drawn straight onto the screen, with hot keys, a right-hand column and two looks. */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

/// The screen's width in layout units: no popup reaches past it.
constexpr int32_t POPUP_SCREEN_WIDTH = 320;

/// Lines and items of one popup, read from its text.
struct popup_layout {
    std::string text;                 ///< private copy; the caller's text is never written
    std::vector<int32_t> line_start;  ///< offset of each shown line in `text`
    std::vector<int32_t> line_end;    ///< offset of its end (the line break or the text end)
    std::vector<int32_t> line_item;   ///< item a line belongs to, -1 a title line
    uint8_t hot_keys[32];             ///< hot key of items 0-31, 255 none
    int32_t item_count = 0;
    int32_t first_item_line = -1;
    int32_t widest = 0;               ///< pixels
    int32_t x = 0, y = 0;             ///< layout units
    int32_t right = 0, bottom = 0;    ///< layout units
    bool framed = false;              ///< odd y: the darkened, framed look
    int32_t item_colour = 248, highlight_colour = 0, title_colour = 6;
};

/// Measures `text` at layout (x, y). `width_of` gives a text's pixel width (null: 8 pixels a
/// character). A last line without a line break counts as a line.
popup_layout popup_menu_layout(const char* text, int32_t x, int32_t y,
                               int32_t (*width_of)(const char* text, int32_t length));

/// One input the modal loop reacts to.
struct popup_event {
    int32_t has_pointer = 0;  ///< the pointer position below is known
    int32_t px = 0, py = 0;   ///< layout units
    int32_t click = 0;        ///< 0 none, 1 left, 2 right arrived
    int32_t released = 0;     ///< the button is up
    int32_t key = 0;          ///< key code (0 none), character codes for Enter/Space/Esc
};

/// State of the modal loop between inputs.
struct popup_loop {
    int32_t current = -1;
    int32_t done = 0;
    int32_t result = -1;
    int32_t clicked = 0;
    int32_t right_clicked = 0;
    int32_t follow_pointer = 1;
};

/// Item under a layout point, -1 outside the box or on a title line.
int32_t popup_item_at(const popup_layout& p, int32_t px, int32_t py);
/// Feeds one input to the loop.
void popup_menu_step(const popup_layout& p, popup_loop& s, const popup_event& e);

/// Item the first drawing highlights (-1 none); reset to -1 after every popup.
extern int32_t popup_initial_item;
/// Chooses the front end's parchment texture instead of the battle's.
extern int32_t popup_front_end_style;
/// The darkening table inside framed boxes.
extern uint8_t popup_shade_table[256];

namespace vorlak {
class palette;
class surface;
}
/// Builds popup_shade_table from the popup art's colours: every colour a little over a
/// quarter darker. Fails (and leaves the table) without a palette to match in.
int32_t build_popup_shade_table(const vorlak::palette& colours);

/// Draws the popup on the screen surface with `highlighted` marked (-1 none); nothing without one.
void popup_menu_draw(const popup_layout& p, int32_t highlighted, bool first);
/// The modal loop over the real input; returns the chosen item or -1.
int32_t popup_menu_run(popup_layout& p);
/// Shows `text` with its top-left corner at layout (x, y); the chosen item or -1.
int32_t popup_menu_choose(const char* text, int32_t x, int32_t y);
/// popup_menu_choose with the box laid first on `ground` (the same place of a surface as
/// large as the screen), not on what the screen holds there; null: the screen as it stands.
int32_t popup_menu_choose_over(const char* text, int32_t x, int32_t y, const vorlak::surface* ground);
/// Right edge (layout units) of the box `text` gets at (x, y) in the screen's popup font.
int32_t popup_box_right(const char* text, int32_t x, int32_t y);
/// Parchment backdrop (the colour is not used).
void draw_parchment(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour);
/// Rectangle outline in the 320 layout.
void draw_frame_320(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour);

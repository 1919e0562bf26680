/** @file tutorial_placement.h Where the tutor's box and his text stand so that neither hides what the text speaks of. */
#pragma once
#include <cstdint>

/// A rectangle of the 800 x 600 screen in pixels; left > right when there is none.
struct screen_rect {
    int32_t left = 1, top = 1, right = 0, bottom = 0;
    bool empty() const { return left > right || top > bottom; }
    void add(int32_t x, int32_t y, int32_t margin_x, int32_t margin_y);
};

/// The tutor's box centre and the column his text box stands in.
struct tutor_placement {
    int32_t box_x = 0, box_y = 0;
    /// The text box's horizontal request for the dialog: a left edge (>= 0) or, as a
    /// negative number, the distance of its right edge from the screen's right edge.
    int32_t text_x = 0;
};

/// The placement for a box of box_w x box_h asked for at (x, y) while `focus` is on the
/// screen: the box stays where it was asked for unless it would cover the focus; then it
/// moves to the side of the screen with more room beside the focus. The text stands in the
/// box's column, on the same side.
tutor_placement place_tutor(int32_t x, int32_t y, const screen_rect& focus, int32_t box_w, int32_t box_h);

/// The top of the strip under the command bar, which holds the status line: no lesson text
/// or tutor stands on it.
constexpr int32_t STATUS_STRIP_TOP = 552;

/// Where a text box of text_h pixels stands in the tutor's column, not over his box of
/// box_w x box_h: above it where there is room, else below it, clear of the status strip; a text too
/// tall for the room below raises the box (p.box_y) as far as it can go without covering the
/// focus. The vertical request for the dialog: a top edge (>= 0) or, as a negative number,
/// the distance of its bottom edge from the screen's bottom edge.
int32_t place_tutor_text(tutor_placement& p, const screen_rect& focus, int32_t box_w, int32_t box_h, int32_t text_h);

/// A map point as a pixel of the 800 x 600 screen, as the view last drawn shows it; false
/// when the view does not show it.
bool map_point_on_screen(int32_t x, int32_t y, int32_t& px, int32_t& py);

/// What the current tutorial section speaks of, on the screen (empty: nothing known).
screen_rect& tutorial_focus();
/// Notes the units of the side sharing the slot's id (a brigade, a pair of batteries) as
/// the focus, as the view now shows them.
void focus_on_units(int32_t side, int32_t slot);
/// Notes one map point (a place, the view's centre) as the focus.
void focus_on_point(int32_t x, int32_t y);

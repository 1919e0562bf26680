/** @file listbox_draw.cpp Drawing the list box: background, frame, entries with their selection bar and bevel. */
#include <algorithm>
#include <cstring>

#include "vorlak/dialog/listbox_item.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/text_draw.h"
#include "vorlak/window/window_state.h"

namespace vorlak {

namespace {

// Paints the list box into its own pixels. draw() restores the background, adds the outer bevel,
// walks the linked entries to first_visible and hands each visible cell to draw_entry(), then to
// on_item_drawn. The two globals publish the list and row in progress, because that callback's
// arguments carry no row. They keep their last values after drawing ends, so they mean something
// only inside the callback.
listbox_item* g_drawing_listbox = nullptr;
int32_t g_drawing_row = 0;

/// Copies the parent's pixels under the item into `area` of the item (item coordinates).
void copy_parent_background(drawn_window& item, window* parent, int32_t at_x, int32_t at_y, const vorlak::rect& area) {
    auto* source = dynamic_cast<surface*>(parent);
    // A parent that is no surface, or has no pixels yet, leaves the area as it was.
    if (source == nullptr || !source->has_pixels()) return;
    source->copy_to(&item, at_x + area.left, at_y + area.top, area.left, area.top, rect_width(area),
                    rect_height(area));
}

}  // namespace

listbox_item* drawing_listbox() { return g_drawing_listbox; }
int32_t drawing_row() { return g_drawing_row; }

void listbox_item::draw_entry(const vorlak::rect& cell, int32_t index, int32_t value, const char* text, bool focused) {
    const bool selected = index == selection;
    surface& s = *this;
    // A non-zero result also skips the selection bar and bevel, so such a callback must show the
    // selection itself.
    if (draw_item != nullptr && draw_item(this, value, index, &cell, text) != 0) return;
    if (selected && focused) s.fill_rect(&cell, bar_colour != -1 ? bar_colour : style_colour[0]);
    vorlak::rect t = cell;
    t.left += indent;
    // Keeps text one pixel clear of the selection bevel: with a bevel of 2, each side gives up 3
    // pixels. layout() adds the same 6 to the cell width.
    inflate_rect(t, -(select_frame_width + 1), 0);
    s.set_clip(&t);
    if (text != nullptr) {
        const char* bar = std::strchr(text, '|');
        if (bar == nullptr) {
            draw_string_vcentered(s, text, &t);
        } else {
            char left[512];
            // "Name|12" gives n = 4, so "Name" is copied and "12" is drawn straight from the
            // entry. A left part over 511 bytes is cut to leave room for the terminator.
            const size_t n = std::min(size_t(bar - text), sizeof left - 1);
            std::memcpy(left, text, n);
            left[n] = '\0';
            draw_string_vcentered(s, left, &t);
            draw_string_right_vcentered(s, bar + 1, &t);
        }
    }
    // The bevel lies outside the text's clip, so the clip widens to the whole cell again.
    s.set_clip(&cell);
    if (selected) {
        vorlak::rect ring = cell;
        for (int32_t i = 0; i < select_frame_width; ++i) {
            s.draw_bevel(&ring, select_frame_light, select_frame_dark);
            inflate_rect(ring, -1, -1);
        }
    }
}

void listbox_item::draw() {
    window* p = drawn_window::parent();
    if (p == nullptr || hwnd() == 0 || !has_pixels()) return;
    set_current_window(p);
    if (palette* current = current_palette()) set_colors(current);
    surface& s = *this;
    s.reset_clip();
    const bool transparent = (drawn_window::style() & WINDOW_TRANSPARENT) != 0;
    if (transparent)
        copy_parent_background(*this, p, item_control::x, item_control::y, bounds());
    else
        s.clear(background_colour);
    vorlak::rect ring = bounds();
    for (int32_t i = 0; i < frame_width; ++i) {
        s.draw_bevel(&ring, frame_light, frame_dark);
        inflate_rect(ring, -1, -1);
    }
    const int32_t n = item_count();
    const bool focused = has_focus();
    const auto* node = items().head_node();
    // Entries are linked, so reaching the first visible one takes first_visible steps.
    for (int32_t i = 0; node != nullptr && i < first_visible && i < n; ++i) node = node->next;
    const int32_t slots = std::max(1, columns) * std::max(1, rows);
    // The global is the loop counter itself, which keeps drawing_row() correct during callbacks.
    for (g_drawing_row = 0; g_drawing_row < slots && node != nullptr && first_visible + g_drawing_row < n;
         ++g_drawing_row, node = node->next) {
        const int32_t index = first_visible + g_drawing_row;
        vorlak::rect cell = cell_rect(g_drawing_row);
        inflate_rect(cell, -margin, 0);
        // Repeated for each entry because a focused selection overwrites the text colours below.
        apply_styles(s);
        if (index == selection) {
            s.set_clip(&cell);
            if (focused) {
                if (transparent)
                    copy_parent_background(*this, p, item_control::x, item_control::y, cell);
                else
                    s.fill_rect(&cell, style_colour[0]);
                const int32_t colour = selected_text_colour != -1 ? selected_text_colour : background_colour;
                for (int32_t k = 0; k < 3; ++k) s.text().colours[k] = colour;
            }
        }
        draw_entry(cell, index, node->key, node->entry != nullptr ? node->entry->text : nullptr, focused);
        if (on_item_drawn != nullptr) {
            g_drawing_listbox = this;
            on_item_drawn(this, node->key, index, cell.left, cell.top, cell_height);
        }
    }
    // draw_entry() leaves the clip on the last cell.
    s.reset_clip();
    flush();
}

}  // namespace vorlak

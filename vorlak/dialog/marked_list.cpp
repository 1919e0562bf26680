/** @file marked_list.cpp Layout, hit test, key movement and drawing shared by the choice list and the check box. */
#include "vorlak/dialog/marked_list.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "plat/input.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/text_draw.h"
#include "vorlak/window/window_state.h"

namespace vorlak {

// Arranges entries in columns filled from top to bottom and paints each as an image followed by
// its text, with a second image laid over the first when the entry is marked. layout() fixes the
// cell size and rows that hit testing, movement and drawing rely on, and create() runs it before
// making the window. Both images must be set before then, since their sizes enter the layout.
// index_at() and moved() only compute an index; storing it is left to the caller.
result marked_list::layout() {
    const int32_t n = item_count();
    if (n == 0) return NOT_INITED;
    apply_styles(*this);
    // An indent of 0 means "as wide as the wider image". The result is stored, so a later layout
    // keeps it.
    if (indent == 0) indent = std::max(off_->source_width(), on_->source_width());
    // Holds only the image height until row_height() below turns it into the full row height.
    cell_height = std::max(off_->source_height(), on_->source_height());
    rows = std::max(1, std::min(n, asked_rows));
    int32_t widest = 0;
    for (int32_t i = 0; i < n; ++i) widest = std::max(widest, text_width(*this, text_at(i)));
    cell_width = 2 * margin + indent + widest;
    cell_height = row_height(cell_height, font_size(*this));
    if (!fixed_width() || asked_width == 0) {
        columns = std::max(1, asked_columns);
        item_control::width = std::max(cell_width * columns, asked_width);
        // Spare width is shared out: two columns of 80 in an asked width of 200 become 100 each.
        cell_width = item_control::width / columns;
    } else {
        item_control::width = asked_width;
        columns = std::max(1, cell_width > 0 ? asked_width / cell_width : 1);
    }
    if (!fixed_height() || asked_height == 0) {
        // The extra row_spacing makes room for the half spacing by which draw_row() shifts each
        // cell down.
        item_control::height = cell_height * rows + row_spacing;
    } else {
        item_control::height = asked_height;
        // Too small a box still keeps one row, so that hit tests never divide by zero.
        rows = std::max(1, asked_height / std::max(1, cell_height));
    }
    return OK;
}

// An empty list fails here with NOT_INITED before any window is made.
result marked_list::create(window* parent, int32_t at_x, int32_t at_y, uint32_t style) {
    if (!parent) return INVALID_PARAM;
    if (parent->hwnd() == 0) return NOT_INITED;
    const result laid = layout();
    if (laid != OK) return laid;
    const result made = create_item_window(*this, parent, at_x, at_y, style);
    if (made != OK) return made;
    install_item_window_proc(*this);
    apply_styles(*this);
    return OK;
}

// With an image of 16 and spacing 4, a font size of 18 gives 20, while a size of 24 gives 24.
int32_t marked_list::row_height(int32_t image_height, int32_t size) const {
    // The row spacing is added once: a font taller than image and spacing together sets the
    // row height by itself.
    return image_height + row_spacing > size ? image_height + row_spacing : size;
}

// Returns -1 for a point on no entry. With 3 rows and cells of 50 by 20, (60, 45) is column 1, row
// 2, so index 5, which needs at least 6 entries.
int32_t marked_list::index_at(int32_t px, int32_t py) const {
    if (px < 0 || py < 0 || cell_width <= 0 || cell_height <= 0 || rows <= 0) return -1;
    const int32_t row = py / cell_height;
    if (row >= rows) return -1;
    const int32_t index = (px / cell_width) * rows + row;
    return index < item_count() ? index : -1;
}

// For a valid `from`, -2 is never a movement's result, so it tells the caller that the key was not
// one; an unchanged index means a movement that hit the edge.
int32_t marked_list::moved(int32_t from, int32_t key) const {
    const int32_t n = item_count();
    const int32_t r = std::max(1, rows);
    // The whole key word: an arrow with Shift, Ctrl or Alt held is not a movement here.
    switch (key) {
        case 0x26:
        case 0x68: return std::max(0, from - 1);
        case 0x28:
        case 0x62: return std::min(n - 1, from + 1);
        case 0x25:
        case 0x64: return from + r < n ? from + r : from;
        case 0x27:
        case 0x66: return from - r >= 0 ? from - r : from;
        default: return -2;
    }
}

void marked_list::focus_parent() {
    if (window* p = drawn_window::parent()) set_current_window(p);
}

// Restores its own background first, so an old mark or focus frame disappears and one entry can be
// repainted alone. It neither applies styles nor flushes, as draw() does both around its loop.
void marked_list::draw_row(int32_t i) {
    window* p = drawn_window::parent();
    if (!p || i < 0 || i >= item_count() || !has_pixels()) return;
    const vorlak::rect cell = cell_rect(i);
    const int32_t cx = cell.left;
    const int32_t cy = cell.top + row_spacing / 2;
    if (auto* back = dynamic_cast<drawn_window*>(p))
        back->copy_to(this, item_control::x + cx, item_control::y + cy, cx, cy, cell_width, cell_height);
    else
        fill_rect_xywh(cx, cy, cell_width, cell_height, background_colour);
    // Centred by the unmarked image: a height of 14 in a cell of 20 starts 3 pixels down. The
    // marked image uses the same position.
    const int32_t iy = cy + (cell_height - off_->height()) / 2;
    off_->draw(this, cx, iy);
    if (marked(i)) on_->draw(this, cx, iy);
    font* f = style_font[0];
    const int32_t descent = f ? f->descent() : 0;
    // Starting the box lower by the descent moves centred text down by half of it: a descent of 4
    // gives 2 pixels.
    const vorlak::rect box{cx + indent, cy + descent, cx + cell_width, cy + cell_height};
    const std::string text = text_at(i);
    const size_t bar = text.find('|');
    // Without a '|', bar is npos and substr() returns the whole text.
    draw_string_vcentered(*this, text.substr(0, bar).c_str(), &box);
    if (bar != std::string::npos) draw_string_right_vcentered(*this, text.c_str() + bar + 1, &box);
    if (i == focus_index() && has_focus()) {
        const int32_t size = font_size(*this);
        // The focus frame follows the font height, not the cell: a size of 12 in a box of 16
        // starts 2 pixels down.
        const int32_t top = box.top + (box.bottom - box.top - size) / 2;
        draw_dotted_frame_ltrb(box.left, top, box.right - 1, top + size - 1, focus_colour);
    }
}

void marked_list::draw() {
    focus_parent();
    window* p = drawn_window::parent();
    if (!p || !has_pixels()) return;
    // The whole area first: the half row spacing above and below the cells belongs to no row.
    if (auto* back = dynamic_cast<drawn_window*>(p))
        back->copy_to(this, item_control::x, item_control::y, 0, 0, surface_width(), surface_height());
    else
        clear(background_colour);
    apply_styles(*this);
    // Nothing scrolls here, so the entry index is also the cell number.
    for (int32_t i = 0; i < item_count(); ++i) draw_row(i);
    flush();
}

void marked_list::on_focus(int32_t) {
    // The dotted frame depends on has_focus(), so both gaining and losing focus repaint.
    draw();
}

}  // namespace vorlak

/** @file editbox_item.cpp The edit box item: fields, layout, creation of the text fields and the labels. */
#include "vorlak/dialog/editbox_item.h"

#include <algorithm>
#include <cstring>

#include "vorlak/graphics/text_draw.h"

namespace vorlak {

// Arranges up to ten labelled text fields in a grid of cells, creates the fields as child windows
// and draws the labels beside them. Labels sit in the shared item list, while initial texts,
// maximum lengths and fields sit in arrays under the same index, so entry k of each belongs
// together. Entries are added first; create then runs the layout, opens the window and builds the
// fields from the arrays. From then on the current text lives in the field, and the stored initial
// text is no longer consulted.
editbox_item::editbox_item() { std::fill(std::begin(max_lengths_), std::end(max_lengths_), EDITBOX_DEFAULT_MAX_LENGTH); }

editbox_item::~editbox_item() {
    // The fields are children of this window and go first, while their parent still exists; left
    // to the member destructors, they would go after it.
    for (auto& f : fields_) f.reset();
    drawn_window::destroy();
}

void editbox_item::reset() {
    for (int i = 0; i < EDITBOX_MAX_FIELDS; ++i) {
        fields_[i].reset();
        initial_[i].clear();
        max_lengths_[i] = EDITBOX_DEFAULT_MAX_LENGTH;
    }
    drawn_window::destroy();
    reset_item();
    label_width = field_width = 0;
}

result editbox_item::add_field(const char* label, const char* initial_text, int32_t max_length) {
    // The count before adding is both the new entry's value and its array index; with ten entries
    // it is 10 and the call is refused.
    const int32_t k = item_count();
    if (k >= EDITBOX_MAX_FIELDS) return LIBERR_GENERAL;
    if (add_item(label ? label : "", k) != OK) return 5;
    initial_[k] = initial_text ? initial_text : "";
    max_lengths_[k] = max_length;
    return OK;
}

// Checks against the ten slots, not the fields added so far. A text set ahead of add_field is
// overwritten by it, and one set after create does not reach the existing field.
result editbox_item::set_initial_text(const char* text, int32_t index) {
    if (index < 0 || index >= EDITBOX_MAX_FIELDS) return INVALID_PARAM;
    initial_[index] = text ? text : "";
    return OK;
}

// Fields added later bring their own length, and fields already created keep theirs.
void editbox_item::set_max_lengths(int32_t length) { std::fill(std::begin(max_lengths_), std::end(max_lengths_), length); }

text_field* editbox_item::field(int32_t index) const {
    if (index < 0 || index >= EDITBOX_MAX_FIELDS) return nullptr;
    return fields_[index].get();
}

const char* editbox_item::field_text(int32_t index) const {
    const text_field* f = field(index);
    return f ? f->text() : nullptr;
}

void editbox_item::set_field_text(const char* text, int32_t index) {
    if (text_field* f = field(index)) f->set_text(text);
}

int32_t editbox_item::copy_field_text(char* out, int32_t size, int32_t index) const {
    const char* text = field_text(index);
    if (!text || !out || size <= 0) return -1;
    // One byte is kept for the terminator: "harbour" with size 4 gives "har" and returns 3; size 1
    // gives an empty string and 0.
    const int32_t n = std::min<int32_t>(static_cast<int32_t>(std::strlen(text)), size - 1);
    std::memcpy(out, text, static_cast<size_t>(n));
    out[n] = '\0';
    return n;
}

result editbox_item::layout() {
    const int32_t n = item_count();
    if (n == 0) return NOT_INITED;
    // The fonts must be in place before the texts below are measured.
    apply_styles(*this);
    rows = std::min(n, asked_rows);
    label_width = 0;
    field_width = 0;
    for (int32_t k = 0; k < n; ++k) {
        label_width = std::max(label_width, text_width(*this, text_at(k)));
        field_width = std::max(field_width, text_width(*this, initial_[k].c_str()));
    }
    // The widest initial text sets the width, not the maximum length. With empty texts and a
    // margin of 2, the sum is 4 and the minimum of 10 applies.
    field_width = std::max(field_width + 2 * margin, 10);
    cell_width = 2 * row_spacing + 2 * margin + indent + label_width + field_width;
    cell_height = row_spacing + font_size(*this) + 4;
    if (!fixed_width() || asked_width == 0) {
        columns = std::max(asked_columns, 1);
        // Here the asked width is a minimum: two cells of 112 need 224, an asked 300 wins, and
        // each cell widens to 150.
        item_control::width = std::max(cell_width * columns, asked_width);
        cell_width = item_control::width / columns;
    } else {
        item_control::width = asked_width;
        // With a fixed width the cells keep their size and the column count follows: 300 / 112
        // gives 2. One column remains even when the cell is wider than the window.
        columns = std::max(1, cell_width > 0 ? item_control::width / cell_width : 1);
    }
    if (!fixed_height() || asked_height == 0) {
        item_control::height = cell_height * rows + row_spacing;
    } else {
        item_control::height = asked_height;
        rows = std::max(1, asked_height / cell_height);
    }
    return OK;
}

result editbox_item::create(window* parent, int32_t at_x, int32_t at_y, uint32_t style) {
    if (!parent) return INVALID_PARAM;
    if (parent->hwnd() == 0) return NOT_INITED;
    // Has to precede the window: its size, the cells and label_width used below come from here.
    layout();
    const result made = create_item_window(*this, parent, at_x, at_y, style);
    if (made != OK) return made;
    apply_styles(*this);
    const int32_t box_left = 2 * row_spacing + indent + label_width;
    const int32_t box_width = cell_width - label_width - 2 * row_spacing;
    // One row spacing is left free in each cell, half of it above the box.
    const int32_t box_height = cell_height - row_spacing;
    for (int32_t k = 0; k < item_count(); ++k) {
        fields_[k] = std::make_unique<text_field>();
        const vorlak::rect cell = cell_rect(k);
        const result field_made =
            fields_[k]->create(box_left + cell.left, row_spacing / 2 + cell.top, box_width, box_height, this, 1);
        // Fields made before the failing one stay, as does the window, until a reset or
        // destruction.
        if (field_made != OK) return field_made;
        text_field& f = *fields_[k];
        vorlak::set_plain_style(f, style_colour[0], style_shadow_colour[0], style_shadow_dx[0], style_shadow_dy[0]);
        vorlak::set_fonts(f, style_font[0], style_font[1], style_font[2]);
        f.set_text(initial_[k].c_str());
        f.set_max_length(max_lengths_[k]);
        f.set_background(background_colour);
        f.set_frame_light(frame_light);
        f.set_frame_dark(frame_dark);
        f.set_frame_width(frame_width);
        f.set_margin(margin);
        f.select_all();
        f.show();
    }
    return OK;
}

void editbox_item::draw() {
    window* owner = parent();
    if (!owner || !has_pixels()) return;
    // Copying the owner's pixels lets its background show behind the labels; an owner without a
    // drawing surface gives a plain fill.
    if (auto* back = dynamic_cast<drawn_window*>(owner)) {
        back->copy_to(this, item_control::x, item_control::y, 0, 0, surface_width(), surface_height());
    } else {
        clear(background_colour);
    }
    apply_styles(*this);
    for (int32_t k = 0; k < item_count(); ++k) {
        const vorlak::rect cell = cell_rect(k);
        const vorlak::rect box{margin + indent + cell.left, row_spacing / 2 + cell.top, margin + indent + cell.right,
                               row_spacing / 2 + cell.bottom - row_spacing};
        draw_string_vcentered(*this, text_at(k), &box);
    }
}

// Gaining the focus passes it to the first field only, but losing it is told to every field, since
// any of them may hold it.
void editbox_item::on_focus(int32_t gained) {
    if (gained) {
        if (fields_[0]) fields_[0]->on_focus(1);
        return;
    }
    for (auto& f : fields_)
        if (f) f->on_focus(0);
}

}  // namespace vorlak

namespace vorlak {

void editbox_item::focus_next() {
    window_list& order = focus_list();
    window* focused = order.count() > 0 ? order.current() : nullptr;
    for (const auto& f : fields_) {
        // Slots without a field are skipped first, so an empty focus list, which gives null,
        // cannot match one of them.
        if (f && f.get() == focused) {
            f->focus_next();
            return;
        }
    }
    window::focus_next();
}

}  // namespace vorlak

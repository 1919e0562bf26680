/** @file text_dialog_window.cpp The text dialog as a window: layout, the item and button row, the modal loop and its results. */
#include <algorithm>

#include "vorlak/core/log_file.h"
#include "vorlak/core/pump.h"
#include "vorlak/core/text_params.h"
#include "vorlak/dialog/dialog_item.h"
#include "vorlak/dialog/text_dialog.h"
#include "vorlak/graphics/flow.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/text_draw.h"
#include "vorlak/window/startup_dialogs.h"
#include "vorlak/window/window_state.h"

namespace vorlak {

namespace {
// The dialog whose item callbacks are being served. execute() points it at itself and puts the
// previous pointer back before returning, so nested dialogs unwind like a stack.
text_dialog* g_current = nullptr;
// Counts the modal loops now running, not the dialogs that exist: a modeless or buttonless dialog
// leaves it alone.
int32_t g_open_count = 0;
// Stays set until the outermost modal loop has returned, so that each nested level sees it in
// modal_tick().
bool g_abort = false;

// Fits the callback shape of the items. The value passed is dropped because end_current_dialog()
// reads it again through current_value().
void notify_end(int32_t /*value*/) { end_current_dialog(); }

// The rings of the dialog's edit fields.
constexpr int32_t EDIT_FIELD_FRAME_WIDTH = 1;
}  // namespace

text_dialog* current_dialog() { return g_current; }

namespace detail {
// Clears the pointer if it is still this dialog's and leaves another dialog's alone, so that a
// later item notice does not reach an object that is no longer wanted.
void forget_current_dialog(const text_dialog* d) {
    if (g_current == d) g_current = nullptr;
}
}  // namespace detail
int32_t open_dialog_count() { return g_open_count; }
bool dialog_abort_pending() { return g_abort; }

void abort_all_dialogs() {
    // With no loop running the request is dropped. A flag left set here would be found by the next
    // dialog at its first modal_tick().
    if (g_open_count > 0) g_abort = true;
}

// Ends the dialog as if OK had been pressed: the item's present value becomes the result and the
// pressed button is 0. Without a current dialog it does nothing.
void end_current_dialog() {
    text_dialog* d = g_current;
    if (!d) return;
    d->result_ = d->current_value();
    d->pressed_button_ = 0;
    // A dialog with DIALOG_NO_BUTTONS runs no modal loop, so there is none to end.
    if ((d->flags_ & DIALOG_NO_BUTTONS) == 0) d->end_modal();
    if (d->flags_ & DIALOG_MODELESS) d->hide();
}

// Takes down the item and the buttons before the window that is their parent. execute() calls it
// first, which lets one dialog object be run repeatedly.
void text_dialog::release_windows() {
    item_->reset();
    item_made_ = false;
    for (auto& b : extra_buttons_) b.reset();
    ok_button_.destroy();
    cancel_button_.destroy();
    destroy();
}

// The number the dialog answers with: the whole bit mask for check boxes, the selected entry's
// value for the other kinds that have one, and 0 for an edit box, whose texts travel as text
// parameters instead.
int32_t text_dialog::current_value() {
    if (kind_ == DIALOG_KIND_NONE || kind_ == DIALOG_KIND_EDITBOX || entries_.empty()) return 0;
    if (kind_ == DIALOG_KIND_CHECKBOX) return static_cast<int32_t>(check_bits());
    if (item_made_) return item_->selected_value();
    return 0;
}

// Keeps the bits in the dialog as well as in a live item. Bits set before the item exists wait in
// check_bits_ until make_item() hands them over.
void text_dialog::set_check_bits(uint32_t bits) {
    check_bits_ = bits;
    if (checkbox_item* c = checkbox()) c->set_state_word(bits);
}

uint32_t text_dialog::check_bits() const {
    if (const checkbox_item* c = checkbox()) return c->state();
    return check_bits_;
}

item_control* text_dialog::item() const { return item_made_ ? item_.get() : nullptr; }

// This and the accessors below give their part of the shared item only when the item is made and
// the dialog is of that kind. Callers test the pointer instead of checking kind_ themselves.
listbox_item* text_dialog::list() const {
    return item_made_ && kind_ == DIALOG_KIND_LISTBOX ? &item_->list_part() : nullptr;
}
editbox_item* text_dialog::edit() const {
    return item_made_ && kind_ == DIALOG_KIND_EDITBOX ? &item_->edit_part() : nullptr;
}
choice_item* text_dialog::choice() const {
    return item_made_ && kind_ == DIALOG_KIND_CHOICE ? &item_->choice_part() : nullptr;
}
checkbox_item* text_dialog::checkbox() const {
    return item_made_ && kind_ == DIALOG_KIND_CHECKBOX ? &item_->checkbox_part() : nullptr;
}
hotspot_item* text_dialog::picture_item() const {
    return item_made_ && kind_ == DIALOG_KIND_PICTURE ? &item_->picture_part() : nullptr;
}

// Fills the item from what the dialog was asked for, without creating its window. It has to run
// before layout(), which takes the item's measured size. Sizes of 0 or less are not passed on, so
// the item keeps its own defaults.
void text_dialog::make_item() {
    dialog_item& d = *item_;
    d.init_pool(4096);
    d.kind = kind_;
    item_made_ = kind_ != DIALOG_KIND_NONE;
    if (!item_made_) return;
    d.set_auto_size(1);
    d.set_fonts(body_font(0), body_font(1), body_font(2));
    if (asked_width_ > 0) d.set_width(asked_width_);
    if (asked_height_ > 0) d.set_height(asked_height_);
    if (asked_columns_ > 0) d.set_columns(asked_columns_);
    switch (kind_) {
    case DIALOG_KIND_EDITBOX:
        // The item defaults give no frame rings, which leaves a field invisible on the
        // dialog's background: one sunken ring in the buttons' bevel colours marks it.
        d.frame_width = EDIT_FIELD_FRAME_WIDTH;
        d.frame_light = CONTROL_DARK_COLOR;
        d.frame_dark = CONTROL_LIGHT_COLOR;
        for (const edit_field& f : fields_) d.add_field(f.label.c_str(), f.text.c_str(), f.max_length);
        // Leaves before the loop at the end: an edit box is filled from fields_, not from
        // entries_.
        return;
    case DIALOG_KIND_CHECKBOX:
        d.set_state(static_cast<int32_t>(check_bits_));
        // The qualified name picks the check box part's own set_notify, since the choice part has
        // one too. The notice closes the dialog through notify_end.
        d.checkbox_item::set_notify(notify_end);
        break;
    case DIALOG_KIND_CHOICE: d.choice_item::set_notify(notify_end); break;
    case DIALOG_KIND_LISTBOX:
        if (asked_rows_ > 0) d.set_listbox_lines(asked_rows_);
        break;
    case DIALOG_KIND_PICTURE:
        // Each picture answers to its own value, so that a click selects the picture clicked.
        for (size_t i = 0; i < pictures_.size(); ++i) d.add_area(pictures_[i], nullptr, static_cast<int32_t>(i));
        d.set_scale(scale_num_, scale_den_);
        d.hotspot_item::set_callback(nullptr);
        d.set_option_a(nullptr);
        d.set_option_b(nullptr);
        break;
    default: break;
    }
    for (const entry& e : entries_) d.add_item(e.text.c_str(), e.value);
}

// Computes all sizes before any window is created. The order matters: the item's width gives the
// dialog's width, that gives the text width, the wrapped text gives the body height, and the total
// height comes last.
result text_dialog::layout() {
    apply_body_styles(*this);
    // Two extra buttons with DIALOG_CANCEL and the default OK make 2 + 1 + 1 = 4. Either of
    // DIALOG_NO_OK and DIALOG_NO_BUTTONS takes the OK button out of the count.
    button_count = static_cast<int32_t>(buttons_.size()) + ((flags_ & DIALOG_CANCEL) ? 1 : 0) +
                   ((flags_ & (DIALOG_NO_OK | DIALOG_NO_BUTTONS)) ? 0 : 1);
    const bool big = (flags_ & DIALOG_NO_SCALE) == 0 && screen_width() >= 1024;
    // On a screen at least 1024 wide the margin becomes 15 and the gap 6, unless DIALOG_NO_SCALE
    // keeps them at 10 and 4.
    margin = big ? 10 * 3 / 2 : 10;
    gap = big ? 4 * 3 / 2 : 4;
    text_indent = picture_height = 0;
    if (picture_) {
        // The indent holds the scaled picture and one margin between it and the text. A picture 64
        // wide at 3/2 with margin 10 gives 10 + 96 = 106, so the text starts at 116. Multiplying
        // before dividing keeps the fraction from being lost early.
        text_indent = margin + picture_->width() * scale_num_ / scale_den_;
        picture_height = picture_->height() * scale_num_ / scale_den_;
    }
    int32_t item_width = asked_width_ > 0 ? asked_width_ : 320;
    item_height = 0;
    if (item_made_) {
        const result laid = item_->layout();
        if (laid != OK) return laid;
        item_width = item_->item_width();
        item_height = item_->item_height();
    }
    dialog_width = item_width + 2 * margin + text_indent;
    if (listbox_item* l = list()) {
        // A default of -1 means that none was given; the list then starts on its first row.
        if (default_value_ != -1) l->select_value(default_value_);
        else l->select_index(0);
        // Set after the default has been selected, so that this first selection does not end the
        // current dialog, which at this point is still the outer one.
        l->set_notify(notify_end);
    }
    // For an edit box the default value is not a selection but the maximum length of its fields.
    if (editbox_item* e = edit(); e && default_value_ != -1) e->set_max_lengths(default_value_);
    if (choice_item* c = choice()) {
        if (default_value_ != -1) c->set_selected_value(default_value_);
        else c->set_state(0);
    }
    // The body text, measured paragraph by paragraph in the text width.
    const int32_t text_width = dialog_width - 2 * margin - text_indent;
    body_height = 0;
    for (const body_line& p : paragraphs()) {
        if (p.mode == PARAGRAPH_EMPTY) {
            // An empty paragraph takes one line of height. paint_body() steps in the same way, and
            // uses the same styles and text width, so that the drawn text fits the height measured
            // here.
            body_height += line_height(*this);
            continue;
        }
        measure_flow_begin(*this, p.text.c_str(), text_width);
        body_height += measure_flow_end(*this);
    }
    if (button_count > 0) {
        font* bf = button_font(0);
        button_height = (bf ? bf->size() : font_size(*this)) * 7 / 4;
        // Shares the width equally, with a gap before, between and after the buttons. Width 340,
        // gap 4 and two buttons give (340 - 12) / 2 = 164.
        button_width = (dialog_width - (button_count + 1) * gap) / button_count;
    } else {
        button_height = button_width = 0;
    }
    if (flags_ & DIALOG_NO_BUTTONS) button_height = 0;
    // The picture stands beside the text and item, so the taller side counts. Body 40, item 60,
    // margin 10, buttons 28 and gap 4 give 100 + 20 + 28 + 4 + 4 = 156. A gap is added only for an
    // item or a button row that has height.
    dialog_height = std::max(body_height + item_height, picture_height) + 2 * margin + button_height +
                    (item_height ? gap : 0) + (button_height ? gap : 0);
    if (dialog_width > DIALOG_WINDOW_LIMIT || dialog_height > DIALOG_WINDOW_LIMIT) return INVALID_PARAM;
    return OK;
}

// Draws the background, picture and text into the dialog's own surface. It also sets body_height
// again from the drawn text, and execute() places the item by that, so painting comes before the
// item's creation.
void text_dialog::paint_body() {
    clear(background_);
    if (picture_) {
        picture_->draw_scaled(this, margin, margin, scale_num_, scale_den_);
    }
    apply_body_styles(*this);
    const int32_t left = margin + text_indent;
    const int32_t text_width = dialog_width - 2 * margin - text_indent;
    int32_t y = margin;
    for (const body_line& p : paragraphs()) {
        if (p.mode == PARAGRAPH_EMPTY) {
            y += line_height(*this);
            continue;
        }
        int32_t end = y;
        if (p.mode == PARAGRAPH_CENTRE) {
            flow_centered_begin(*this, p.text.c_str(), left, y, text_width);
            end = flow_centered_end(*this);
        } else {
            flow_begin(*this, p.text.c_str(), left, y, text_width);
            end = flow_end(*this);
        }
        // Never moves up, even if a paragraph reports an end above its start.
        y = std::max(y, end);
    }
    body_height = y - margin;
}

// Uses the ids make_buttons() gives out: -1 for OK, -2 for Cancel, and from 1 for the extra
// buttons, so id 3 is extra_buttons_[2]. A button that was not created gives null.
control* text_dialog::button_by_id(int32_t id) {
    if (id == -1) return ok_button_.hwnd() ? &ok_button_ : nullptr;
    if (id == -2) return cancel_button_.hwnd() ? &cancel_button_ : nullptr;
    if (id >= 1 && id <= DIALOG_MAX_BUTTONS) return extra_buttons_[id - 1].get();
    return nullptr;
}

// Extra buttons fill the row from the left, while OK and Cancel are placed from the right edge.
// With width 400, gap 4 and one extra button, each is 128 wide and they start at 4, 136 and 268.
// layout() must have set the sizes first.
result text_dialog::make_buttons() {
    font* bf = button_font(0);
    const int32_t top = dialog_height - gap - button_height;
    const dialog_text_styles& bs = button_styles_;
    auto style = [&](button& b) {
        b.set_plain_style(bs.colour[0], bs.shadow_colour[0], bs.shadow_dx[0], bs.shadow_dy[0]);
        b.set_brace_style(bs.colour[1], bs.shadow_colour[1], bs.shadow_dx[1], bs.shadow_dy[1]);
        b.set_bracket_style(bs.colour[2], bs.shadow_colour[2], bs.shadow_dx[2], bs.shadow_dy[2]);
        if (bs.fonts[1] || bs.fonts[2]) b.set_fonts(bf, bs.fonts[1], bs.fonts[2]);
    };
    const int32_t right_slot = dialog_width - gap - button_width;
    if ((flags_ & DIALOG_NO_OK) == 0) {
        // The dialog's own text comes first, then the library-wide default, then the built-in
        // word.
        const char* text = !ok_text_.empty() ? ok_text_.c_str() : default_ok_text() ? default_ok_text() : "OK";
        const int32_t x = (flags_ & DIALOG_CANCEL) ? right_slot - (button_width + gap) : right_slot;
        const result r = ok_button_.create_text_button(bf, text, -1, x, top, button_width, this, 0);
        if (r != OK) return r;
        style(ok_button_);
    }
    for (size_t i = 0; i < buttons_.size(); ++i) {
        extra_buttons_[i] = std::make_unique<button>();
        const int32_t x = gap + static_cast<int32_t>(i) * (button_width + gap);
        // Ids start at 1 because pressed_button_ uses 0 for OK and Cancel.
        const result r = extra_buttons_[i]->create_text_button(bf, buttons_[i].c_str(), static_cast<int32_t>(i) + 1,
                                                               x, top, button_width, this, 0);
        if (r != OK) return r;
        style(*extra_buttons_[i]);
    }
    if (flags_ & DIALOG_CANCEL) {
        const char* text = !cancel_text_.empty()         ? cancel_text_.c_str()
                           : default_cancel_text() ? default_cancel_text()
                                                   : "Cancel";
        const result r = cancel_button_.create_text_button(bf, text, -2, right_slot, top, button_width, this, 0);
        if (r != OK) return r;
        style(cancel_button_);
    }
    return OK;
}

// Builds the dialog, runs it and returns its result. A failed step returns its own code through
// the same number, and a layout-only call returns 0 with the sizes computed but no window made.
int32_t text_dialog::execute(int32_t layout_only, idle_function idle) {
    const bool has_entries = kind_ == DIALOG_KIND_EDITBOX ? !fields_.empty() : !entries_.empty();
    if (!has_entries) kind_ = DIALOG_KIND_NONE;
    // Two or more pictures make this a picture dialog, whatever kind was set before.
    if (pictures_.size() > 1) kind_ = DIALOG_KIND_PICTURE;
    release_windows();
    make_item();
    const result laid = layout();
    if (laid != OK) return laid;
    if (layout_only || (flags_ & DIALOG_LAYOUT_ONLY)) return 0;
    // A child dialog lives inside its owner; a top-level one is owned by it, so that it
    // stays above the owner's window and goes with it.
    window* owner = owner_window();
    uint32_t style = WINDOW_BORDER_DRAG | WINDOW_SIZE_IS_CLIENT;
    if (flags_ & DIALOG_CHILD) style |= WINDOW_CHILD;
    if (flags_ & (DIALOG_NO_BUTTONS | DIALOG_MODELESS)) style |= WINDOW_NO_CHILD_FOCUS;
    const result made = create_at(0, 0, dialog_width, dialog_height, title_.empty() ? nullptr : title_.c_str(),
                                  style, owner);
    if (made != OK) return made;
    if (!title_.empty()) set_title(title_.c_str());
    const int32_t sw = screen_width(), sh = screen_height();
    // Turns a requested coordinate into a screen position; negative values count back from the far
    // edge. For a screen of 1024 and a size of 340, centre gives 342, -20 gives 664, and 100 stays
    // 100.
    auto place = [](int32_t requested, int32_t screen, int32_t size) {
        if (requested == DIALOG_POSITION_CENTRE) return (screen - size) >> 1;
        if (requested < 0) return screen + requested - size;
        return requested;
    };
    dialog_x = place(requested_x_, sw, width());
    dialog_y = place(requested_y_, sh, height());
    move(dialog_x, dialog_y);
    paint_body();
    if (kind_ != DIALOG_KIND_NONE) {
        if (hotspot_item* p = picture_item()) p->set_mark_selected((flags_ & DIALOG_MARK_SELECTED) ? 1 : 0);
        if (item_made_) {
            const result r = item_->create(kind_, this, margin + text_indent, margin + body_height + gap);
            if (r != OK) return r;
            item_->show();
        }
    }
    if ((flags_ & DIALOG_NO_BUTTONS) == 0) {
        const result r = make_buttons();
        if (r != OK) return r;
    }
    // Remembered so that the outer dialog's item notices reach it again once this one is done.
    text_dialog* outer = g_current;
    g_current = this;
    show();
    const bool modal = (flags_ & (DIALOG_NO_BUTTONS | DIALOG_MODELESS)) == 0;
    if (modal) {
        ++g_open_count;
        const result looped = run_modal(idle);
        --g_open_count;
        // Cleared only when the last loop has ended: an inner dialog that cleared it would leave
        // the outer ones running.
        if (g_open_count == 0) g_abort = false;
        if (looped != OK) {
            // A fifth modal level cannot run: say so rather than answer OK or the first choice.
            log("A dialog could not enter its modal loop", nullptr, looped, 0, 0);
            result_ = -1;
        }
        if ((flags_ & DIALOG_KEEP_OPEN) == 0) hide();
    }
    pump_paint_messages();
    g_current = outer;
    // Copies the state out of the item, so that check_bits() still answers after the windows are
    // released.
    if (const checkbox_item* c = checkbox()) check_bits_ = c->state();
    if (const editbox_item* e = edit()) {
        // The edit fields' texts go into text parameters 0 to 5. A field that gives null leaves
        // its parameter as it was.
        for (int32_t k = 0; k < 6; ++k)
            if (const char* t = e->field_text(k)) set_text_param(k, t);
    }
    return result_;
}

int32_t text_dialog::on_char(int32_t, int32_t) { return (flags_ & DIALOG_MODELESS) ? 0 : 1; }

int32_t text_dialog::on_key_down(int32_t) {
    if (flags_ & DIALOG_MODELESS) return 0;
    // Keeps the result in step with the item at each key, not just when a button is pressed.
    result_ = current_value();
    return 1;
}

int32_t text_dialog::on_key_up(int32_t) { return (flags_ & DIALOG_MODELESS) ? 0 : 1; }

// Receives the ids from make_buttons(). An extra button such as 2 sets pressed_button_ to 2 while
// result_ still holds the item's value. OK and Cancel both leave 0 there, and Cancel is told apart
// by the result -1.
void text_dialog::on_command(int32_t id) {
    const int32_t value = current_value();
    if (id == -2) {
        // Without a Cancel button the dialog cannot be cancelled, so the id is ignored and the
        // loop goes on.
        if ((flags_ & DIALOG_CANCEL) == 0) return;
        result_ = -1;
        pressed_button_ = 0;
    } else {
        result_ = value;
        pressed_button_ = id == -1 ? 0 : id;
    }
    if ((flags_ & DIALOG_NO_BUTTONS) == 0) end_modal();
    if (flags_ & DIALOG_MODELESS) hide();
}

// Answers 0 once abort_all_dialogs() has set the flag, and 1 otherwise.
int32_t text_dialog::modal_tick() { return g_abort ? 0 : 1; }

}  // namespace vorlak

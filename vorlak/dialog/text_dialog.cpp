/** @file text_dialog.cpp The text dialog's contents: reset, the setters and the paragraph rules. */
#include "vorlak/dialog/text_dialog.h"

#include <cstring>

#include "plat/window.h"
#include "vorlak/dialog/dialog_item.h"
#include "vorlak/window/dialog_owner.h"
#include "vorlak/window/startup_dialogs.h"
#include "vorlak/window/window_state.h"

namespace vorlak {

namespace {
// Holds what a text dialog will show until it is laid out and run. The constructor and reset load
// the library-wide styles and owner, init puts the flags on top of an emptied dialog, and the
// setters then append to the lists or replace single values. Since init wipes everything, it has
// to come before the setters whose values are to survive. Text is copied into the dialog, while
// pictures, fonts and the owner window are kept as bare pointers.
char g_default_text_file[13] = {};
}  // namespace

// A lower bit wins over a higher one: 0x6 gives the list box, not the edit box.
// DIALOG_KIND_PICTURE never comes from here.
int32_t dialog_kind_from_flags(uint32_t flags) {
    if (flags & 0x1) return DIALOG_KIND_CHECKBOX;
    if (flags & 0x2) return DIALOG_KIND_LISTBOX;
    if (flags & 0x4) return DIALOG_KIND_EDITBOX;
    return DIALOG_KIND_CHOICE;
}

result set_default_text_file(const char* name) {
    // Twelve characters and the terminator fill the 13 bytes exactly, so the copy below cannot
    // overrun. A refused name leaves the earlier one in place.
    if (!name || std::strlen(name) > 12) return INVALID_PARAM;
    std::strcpy(g_default_text_file, name);
    return OK;
}

const char* default_text_file() { return g_default_text_file; }

text_dialog::text_dialog() : item_(std::make_unique<dialog_item>()) {
    load_style_defaults();
    set_owner_window(dialog_owner_window());
}

// Runs while item_ and the button members still exist, so release_windows can still work on them.
text_dialog::~text_dialog() { reset(); }

void text_dialog::reset() {
    detail::forget_current_dialog(this);
    // The windows go before the texts, entries and pictures they were made from are cleared.
    release_windows();
    result_ = 0;
    default_value_ = -1;
    title_.clear();
    flags_ = 0;
    kind_ = DIALOG_KIND_CHOICE;
    body_.clear();
    buttons_.clear();
    entries_.clear();
    fields_.clear();
    field0_text_.clear();
    has_field0_text_ = false;
    asked_width_ = asked_height_ = 0;
    asked_columns_ = asked_rows_ = 0;
    requested_x_ = requested_y_ = DIALOG_POSITION_CENTRE;
    set_owner_window(dialog_owner_window());
    pressed_button_ = 0;
    picture_ = nullptr;
    pictures_.clear();
    scale_num_ = scale_den_ = 1;
    check_bits_ = 0;
    background_ = 255;
    ok_text_.clear();
    cancel_text_.clear();
    // Fonts and styles set on this dialog are lost here, so they must be set again after a reset
    // or init.
    load_style_defaults();
}

void text_dialog::load_style_defaults() {
    body_styles_ = dialog_body_defaults();
    button_styles_ = dialog_button_defaults();
}

font* text_dialog::body_font(int32_t i) const {
    if (i < 0 || i > 2) return nullptr;
    // Only slot 0 has a fallback, looked up at each call; slots 1 and 2 can give null, which the
    // caller must expect.
    if (i == 0 && !body_styles_.fonts[0]) return dialog_text_font();
    return body_styles_.fonts[i];
}

font* text_dialog::button_font(int32_t i) const {
    if (i < 0 || i > 2) return nullptr;
    if (i == 0 && !button_styles_.fonts[0]) return dialog_button_font();
    return button_styles_.fonts[i];
}

void text_dialog::apply_body_styles(surface& s) const { body_styles_.apply(s, dialog_text_font()); }

result text_dialog::set_fonts(font* f0, font* f1, font* f2) { return body_styles_.set_fonts(f0, f1, f2); }
result text_dialog::set_button_fonts(font* f0, font* f1, font* f2) { return button_styles_.set_fonts(f0, f1, f2); }
void text_dialog::set_plain_style(int32_t c, int32_t sc, int32_t dx, int32_t dy) { body_styles_.set_style(0, c, sc, dx, dy); }
void text_dialog::set_brace_style(int32_t c, int32_t sc, int32_t dx, int32_t dy) { body_styles_.set_style(1, c, sc, dx, dy); }
void text_dialog::set_bracket_style(int32_t c, int32_t sc, int32_t dx, int32_t dy) {
    body_styles_.set_style(2, c, sc, dx, dy);
}
void text_dialog::set_button_plain_style(int32_t c, int32_t sc, int32_t dx, int32_t dy) {
    // The button colour is cut to its low byte, so 0x1FF and -1 both become 255; the shadow colour
    // is passed on as given.
    button_styles_.set_style(0, c & 0xFF, sc, dx, dy);
}
void text_dialog::set_button_brace_style(int32_t c, int32_t sc, int32_t dx, int32_t dy) {
    button_styles_.set_style(1, c & 0xFF, sc, dx, dy);
}
void text_dialog::set_button_bracket_style(int32_t c, int32_t sc, int32_t dx, int32_t dy) {
    button_styles_.set_style(2, c & 0xFF, sc, dx, dy);
}

result text_dialog::set_picture(sprite* picture) {
    if (!picture) return INVALID_PARAM;
    try {
        pictures_.push_back(picture);
    } catch (...) {
        return OUT_OF_MEMORY;
    }
    // Only the first picture becomes picture_; later ones just lengthen pictures_. The sprites are
    // not owned and must outlive their use here.
    if (pictures_.size() == 1) picture_ = picture;
    return OK;
}

result text_dialog::init(uint32_t flags, int32_t /*pool_bytes*/) {
    reset();
    kind_ = dialog_kind_from_flags(flags);
    flags_ = flags;
    if (flags & DIALOG_CENTRE) requested_x_ = requested_y_ = DIALOG_POSITION_CENTRE;
    return OK;
}

// Reads flags_ at the moment of the call, so the flags must be in place before a size is set.
// Multiplying before dividing keeps the half: 5 becomes 15 / 2 = 7.
int32_t text_dialog::scaled(int32_t v) const {
    if ((flags_ & DIALOG_NO_SCALE) == 0 && screen_width() >= 1024) return v * 3 / 2;
    return v;
}

result text_dialog::add_text_line(const char* text) {
    if (!text) return INVALID_PARAM;
    int32_t mode = PARAGRAPH_JOIN;
    if (text[0] == '^') {
        // Reading text[1] is within bounds because text[0] is not the terminator. "^^Hello" is
        // stored as a centred "Hello", "^Hello" as a left one, and "^" alone as an empty
        // paragraph.
        if (text[1] == '^') {
            mode = PARAGRAPH_CENTRE;
            text += 2;
        } else if (text[1] == '\0') {
            mode = PARAGRAPH_EMPTY;
            text += 1;
        } else {
            mode = PARAGRAPH_LEFT;
            text += 1;
        }
    }
    body_.push_back({text, mode});
    return OK;
}

result text_dialog::add_button(const char* text) {
    if (!text) return INVALID_PARAM;
    // The button table has six places; a seventh would overrun it.
    if (static_cast<int32_t>(buttons_.size()) >= DIALOG_MAX_BUTTONS) return LIBERR_GENERAL;
    buttons_.emplace_back(text);
    return OK;
}

result text_dialog::add_item(const char* text, int32_t value) {
    if (!text) return INVALID_PARAM;
    entries_.push_back({text, value});
    return OK;
}

result text_dialog::add_edit_field(const char* label, const char* text, int32_t max_length) {
    if (static_cast<int32_t>(fields_.size()) >= DIALOG_MAX_FIELDS) return LIBERR_GENERAL;
    // A std::string cannot be built from a null pointer, hence the empty replacements.
    fields_.push_back({label ? label : "", text ? text : "", max_length});
    return OK;
}

result text_dialog::set_title(const char* text) {
    if (!text) return INVALID_PARAM;
    title_ = text;
    return OK;
}

void text_dialog::set_position(int32_t px, int32_t py) {
    // 20000 is cut to 16384, while DIALOG_POSITION_CENTRE (4096) passes the clamp unchanged and
    // keeps its meaning.
    if (px != DIALOG_POSITION_KEEP) requested_x_ = std::clamp(px, -DIALOG_POSITION_LIMIT, DIALOG_POSITION_LIMIT);
    if (py != DIALOG_POSITION_KEEP) requested_y_ = std::clamp(py, -DIALOG_POSITION_LIMIT, DIALOG_POSITION_LIMIT);
}

void text_dialog::set_owner_window(window* owner) {
    owner_ = owner;
    // An owner whose window does not exist yet gives handle 0 and later counts as none; set it
    // again once its window is made.
    owner_hwnd_ = owner != nullptr ? owner->hwnd() : 0;
}

window* text_dialog::owner_window() const {
    // The handle taken when the owner was set tells whether that window is still there; the
    // object itself may be gone with it.
    if (owner_ == nullptr || owner_hwnd_ == 0 || !plat::is_window(owner_hwnd_)) return nullptr;
    // The system can give a freed handle to another window, so the handle must still lead to the
    // same object. Only pointers are compared; owner_ is not dereferenced.
    return window_from_hwnd(owner_hwnd_) == owner_ ? owner_ : nullptr;
}

void text_dialog::set_picture_scale(int32_t numerator, int32_t denominator) {
    // A zero denominator would divide by zero when the picture is measured.
    if (numerator <= 0 || denominator <= 0) return;
    scale_num_ = numerator;
    scale_den_ = denominator;
}

result text_dialog::set_ok_text(const char* text) {
    if (!text) return INVALID_PARAM;
    ok_text_ = text;
    return OK;
}

result text_dialog::set_cancel_text(const char* text) {
    if (!text) return INVALID_PARAM;
    cancel_text_ = text;
    return OK;
}

std::vector<text_dialog::body_line> text_dialog::paragraphs() const {
    std::vector<body_line> out;
    bool open_join = false;
    for (const body_line& line : body_) {
        // open_join is true only after a push, so out.back() exists. The lines "a", "b", "^c", "d"
        // give three paragraphs: "a b", "c" and "d".
        if (line.mode == PARAGRAPH_JOIN && open_join) {
            out.back().text += ' ';
            out.back().text += line.text;
            continue;
        }
        out.push_back(line);
        open_join = line.mode == PARAGRAPH_JOIN;
    }
    return out;
}

}  // namespace vorlak

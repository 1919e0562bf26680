/** @file text_dialog.h A dialog described in a section of a text file (or filled by code): keys, body text, items, edit fields, buttons. */
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <memory>

#include "vorlak/core/result.h"
#include "vorlak/dialog/dialog_styles.h"
#include "vorlak/window/control.h"
#include "vorlak/window/drawn_window.h"

namespace vorlak {

class sprite;
class listbox_item;
class editbox_item;
class choice_item;
class item_control;
class checkbox_item;
class hotspot_item;
class dialog_item;
class font;

// Kinds of the dialog's item control; -1 = none.
constexpr int32_t DIALOG_KIND_NONE = -1;
constexpr int32_t DIALOG_KIND_CHECKBOX = 1;
constexpr int32_t DIALOG_KIND_LISTBOX = 2;
constexpr int32_t DIALOG_KIND_EDITBOX = 4;
constexpr int32_t DIALOG_KIND_PICTURE = 8;
constexpr int32_t DIALOG_KIND_CHOICE = 16;

// Flags given to parse or init.
constexpr uint32_t DIALOG_CHILD = 0x20;
constexpr uint32_t DIALOG_CANCEL = 0x40;
constexpr uint32_t DIALOG_KEEP_CONTENTS = 0x80;
constexpr uint32_t DIALOG_NO_BUTTONS = 0x100;
constexpr uint32_t DIALOG_KEEP_OPEN = 0x200;
constexpr uint32_t DIALOG_NO_SCALE = 0x400;
constexpr uint32_t DIALOG_MARK_SELECTED = 0x800;
constexpr uint32_t DIALOG_CENTRE = 0x1000;
constexpr uint32_t DIALOG_MODELESS = 0x4000;
constexpr uint32_t DIALOG_LAYOUT_ONLY = 0x8000;
constexpr uint32_t DIALOG_NO_OK = 0x10000;

constexpr int32_t DIALOG_POSITION_CENTRE = 4096;
constexpr int32_t DIALOG_POSITION_KEEP = 8192;
/// A requested position lies within +-this (the two values above included): beyond it no
/// screen shows anything, and sums with a window's size stay far from overflowing.
constexpr int32_t DIALOG_POSITION_LIMIT = 16384;
/// A requested item width or height lies within 0..this before the 3/2 scaling.
constexpr int32_t DIALOG_ASKED_SIZE_LIMIT = 2048;
/// Requested columns and list rows lie within 0..this.
constexpr int32_t DIALOG_ASKED_COUNT_LIMIT = 64;
/// A laid-out dialog wider or taller than this is refused (INVALID_PARAM): no screen the
/// library drives could show it, and its surface would be out of all proportion.
constexpr int32_t DIALOG_WINDOW_LIMIT = 4096;
/// Room for extra buttons and edit fields.
constexpr int32_t DIALOG_MAX_BUTTONS = 6;
constexpr int32_t DIALOG_MAX_FIELDS = 10;
/// Bytes of one expanded description line (259 characters and the terminator).
constexpr size_t DIALOG_LINE_SIZE = 260;

/// How a body line starts its paragraph.
enum paragraph_mode : int32_t { PARAGRAPH_JOIN = 0, PARAGRAPH_LEFT = 1, PARAGRAPH_CENTRE = 2, PARAGRAPH_EMPTY = 3 };

/// The kind a flag word asks for: the first of 0x1, 0x2, 0x4 that is set, else the choice list.
int32_t dialog_kind_from_flags(uint32_t flags);

/// Library-wide text file read when a dialog names none; at most 12 characters (3 when longer or null).
result set_default_text_file(const char* name);
const char* default_text_file();

/**
 * A dialog read from a description or filled by code, then laid out and run as a modal window.
 * Entries, body lines, button texts and edit fields are kept by the dialog itself until reset.
 */
class text_dialog : public drawn_window {
public:
    struct body_line {
        std::string text;
        int32_t mode;
    };
    struct entry {
        std::string text;
        int32_t value;
    };
    struct edit_field {
        std::string label;
        std::string text;
        int32_t max_length;
    };

    text_dialog();
    ~text_dialog() override;

    /// Back to the empty state: the window destroyed, everything read or added forgotten.
    void reset();
    /// reset, then the flags (and the kind they ask for); DIALOG_CENTRE centres the dialog.
    result init(uint32_t flags, int32_t pool_bytes);
    /// Reads the description `section` of `file` (null: the default text file). 0 read (also
    /// when the file ends after a complete description); 1 section not found; 3 no section.
    /// A field-0 text, when given, is the initial text of edit field 0.
    result parse(const char* file, const char* section, int32_t default_value, const char* field0_text,
                 uint32_t flags);
    result load(const char* file, const char* section, uint32_t flags) {
        return parse(file, section, -1, nullptr, flags);
    }
    result load_edit(const char* file, const char* section, int32_t value, uint32_t flags) {
        return parse(file, section, value, nullptr, flags);
    }

    /// A body line; its leading carets give the mode. 3 for a null text.
    result add_text_line(const char* text);
    /// An extra button; 3 for a null text, 1 when six exist.
    result add_button(const char* text);
    /// An entry of the item control. 3 for a null text.
    result add_item(const char* text, int32_t value);
    /// An edit field; 1 when ten exist; a null text is empty.
    result add_edit_field(const char* label, const char* text, int32_t max_length);

    void set_default(int32_t value) { default_value_ = value; }
    /// 3 for a null text.
    result set_title(const char* text);
    /// Requested item size, times 3/2 on screens at least 1024 wide unless DIALOG_NO_SCALE.
    /// Sizes, counts and positions are bounded by the limits above, whatever a description
    /// asks for.
    void set_width(int32_t w) { asked_width_ = scaled(std::clamp(w, 0, DIALOG_ASKED_SIZE_LIMIT)); }
    void set_height(int32_t h) { asked_height_ = scaled(std::clamp(h, 0, DIALOG_ASKED_SIZE_LIMIT)); }
    void set_columns(int32_t n) { asked_columns_ = std::clamp(n, 0, DIALOG_ASKED_COUNT_LIMIT); }
    void set_listbox_lines(int32_t n) { asked_rows_ = std::clamp(n, 0, DIALOG_ASKED_COUNT_LIMIT); }
    /// DIALOG_POSITION_KEEP leaves a coordinate as it is.
    void set_position(int32_t px, int32_t py);
    /// The window a top-level dialog is owned by (a child dialog's parent); at reset the
    /// library's dialog owner window. A window destroyed before execute counts as none.
    void set_owner_window(window* owner);
    window* owner_window() const;
    /// The first picture is drawn at the top left; every picture becomes an area of the
    /// picture item (value = the areas before it), which the dialog shows instead of its list
    /// when it holds more than one. 3 without a picture, 4 when the area cannot be kept.
    result set_picture(sprite* picture);
    void set_picture_scale(int32_t numerator, int32_t denominator);
    sprite* picture() const { return picture_; }
    int32_t picture_count() const { return static_cast<int32_t>(pictures_.size()); }
    /// The check box state word; a shown check box is repainted.
    void set_check_bits(uint32_t bits);
    uint32_t check_bits() const;
    /// This dialog's own button texts. 3 for null.
    result set_ok_text(const char* text);
    result set_cancel_text(const char* text);
    void set_background(int32_t colour) { background_ = colour & 0xFF; }

    // This dialog's fonts and text styles (taken from the library-wide ones at reset; they
    // take effect at the next execute). Fonts: CLEAR_FONT as font 0 gives 3; a created font
    // replaces its slot, CLEAR_FONT empties slot 1 or 2, null keeps a slot.
    result set_fonts(font* font0, font* font1, font* font2);
    result set_button_fonts(font* font0, font* font1, font* font2);
    void set_plain_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy);
    void set_brace_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy);
    void set_bracket_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy);
    void set_button_plain_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy);
    void set_button_brace_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy);
    void set_button_bracket_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy);
    /// Font of body style i (0..2); font 0 falls back to the library's dialog font.
    font* body_font(int32_t i) const;
    font* button_font(int32_t i) const;
    const char* ok_text() const { return ok_text_.c_str(); }
    const char* cancel_text() const { return cancel_text_.c_str(); }

    uint32_t flags() const { return flags_; }
    int32_t kind() const { return kind_; }
    int32_t default_value() const { return default_value_; }
    const std::string& title() const { return title_; }
    const std::vector<body_line>& body() const { return body_; }
    const std::vector<std::string>& buttons() const { return buttons_; }
    const std::vector<entry>& entries() const { return entries_; }
    const std::vector<edit_field>& fields() const { return fields_; }
    int32_t asked_width() const { return asked_width_; }
    int32_t asked_height() const { return asked_height_; }
    int32_t asked_columns() const { return asked_columns_; }
    int32_t asked_rows() const { return asked_rows_; }
    int32_t requested_x() const { return requested_x_; }
    int32_t requested_y() const { return requested_y_; }
    int32_t pressed_button() const { return pressed_button_; }
    int32_t result_value() const { return result_; }

    // ---- The window ----
    /// Measures, makes the window, runs the modal loop; the result (chosen value, check box
    /// state word, -1 for Cancel), a layout or window code, 0 when only the layout was asked,
    /// -1 when the modal loop could not be entered.
    int32_t execute(int32_t layout_only, idle_function idle);
    int32_t run() { return execute(0, nullptr); }
    int32_t run_with(idle_function idle) { return execute(0, idle); }
    /// Button count, margin, gap, item and body sizes, window size. 0 or the item's code.
    result layout();
    /// The value OK would give now: the state word of a check box, else the selected value.
    int32_t current_value();
    /// The item's part of the dialog's kind; null for the other kinds.
    listbox_item* list() const;
    editbox_item* edit() const;
    choice_item* choice() const;
    checkbox_item* checkbox() const;
    hotspot_item* picture_item() const;
    dialog_item& item_aggregate() const { return *item_; }
    control* button_by_id(int32_t id);

    int32_t on_char(int32_t character, int32_t key) override;
    int32_t on_key_down(int32_t key) override;
    int32_t on_key_up(int32_t key) override;
    void on_command(int32_t id) override;
    int32_t modal_tick() override;

    // Layout results.
    int32_t button_count = 0, dialog_x = 0, dialog_y = 0, dialog_width = 0, dialog_height = 0;
    int32_t item_height = 0, button_width = 0, button_height = 0, body_height = 0;
    int32_t text_indent = 0, picture_height = 0, margin = 0, gap = 0;

    /// The body lines gathered into paragraphs: mode-0 lines continue a paragraph begun by a
    /// mode-0 line, joined by a blank; every other line stands alone.
    std::vector<body_line> paragraphs() const;

private:
    friend void end_current_dialog();
    void make_item();
    item_control* item() const;
    void release_windows();
    void paint_body();
    result make_buttons();
    void finish_command(int32_t id);
    int32_t scaled(int32_t v) const;
    void read_key(const char* line, bool& item_mode, bool& ended);
    void add_item_line(const char* line);

    int32_t result_ = 0;
    int32_t default_value_ = -1;
    std::string title_;
    uint32_t flags_ = 0;
    int32_t kind_ = DIALOG_KIND_CHOICE;
    std::vector<body_line> body_;
    std::vector<std::string> buttons_;
    std::vector<entry> entries_;
    std::vector<edit_field> fields_;
    std::string field0_text_;
    bool has_field0_text_ = false;
    int32_t asked_width_ = 0, asked_height_ = 0;
    int32_t asked_columns_ = 0, asked_rows_ = 0;
    int32_t requested_x_ = DIALOG_POSITION_CENTRE, requested_y_ = DIALOG_POSITION_CENTRE;
    window* owner_ = nullptr;
    plat::hwnd owner_hwnd_ = 0;  // the owner's system window when it was set
    int32_t pressed_button_ = 0;
    sprite* picture_ = nullptr;
    std::vector<sprite*> pictures_;
    int32_t scale_num_ = 1, scale_den_ = 1;
    uint32_t check_bits_ = 0;
    int32_t background_ = 255;
    std::string ok_text_, cancel_text_;
    dialog_text_styles body_styles_{}, button_styles_{};
    void load_style_defaults();
    void apply_body_styles(surface& s) const;
    std::unique_ptr<dialog_item> item_;
    bool item_made_ = false;
    button ok_button_, cancel_button_;
    std::unique_ptr<button> extra_buttons_[DIALOG_MAX_BUTTONS];
};

/// The dialog whose window execute runs; none outside execute. While a dialog run from
/// inside another one's loop returns, the outer one is current again: its loop still runs.
text_dialog* current_dialog();
namespace detail {
/// A dialog being reset or destroyed stops being the current one.
void forget_current_dialog(const text_dialog* d);
}  // namespace detail
/// Text dialogs inside their modal loop.
int32_t open_dialog_count();
/// Ends the running dialog as if OK had been pressed (the items' notify callback).
void end_current_dialog();
/// Ends every running modal dialog at its next pass.
void abort_all_dialogs();
bool dialog_abort_pending();

}  // namespace vorlak

/** @file item_control.h The common base of the dialog item kinds: entries, box, layout results, text styles, selection; and the library-wide item defaults. */
#pragma once
#include <cstdint>

#include "plat/types.h"

#include "vorlak/core/list_instances.h"
#include "vorlak/core/memory.h"
#include "vorlak/core/rect.h"
#include "vorlak/core/result.h"

namespace vorlak {

class drawn_window;
class font;
class surface;
class window;

/// Bits of item_control::size_flags.
constexpr uint32_t ITEM_FIXED_HEIGHT = 1;
constexpr uint32_t ITEM_FIXED_WIDTH = 2;

/// What every item copies when it is built or reset. Only the fonts and the text styles can
/// change (set_item_default_fonts, set_item_default_style); slot 3 of the styles is a spare.
struct item_defaults_record {
    int32_t asked_width = 320;
    int32_t asked_height = 0;
    int32_t indent = 0;
    int32_t margin = 0;
    int32_t row_spacing = 4;
    int32_t asked_columns = 1;
    int32_t asked_rows = 12;
    int32_t background_colour = 255;
    font* style_font[4] = {nullptr, nullptr, nullptr, nullptr};
    int32_t style_colour[4] = {0, -1, -1, 0};
    int32_t style_shadow_colour[4] = {-1, -1, -1, 0};
    int32_t style_shadow_dx[4] = {1, 1, 1, 0};
    int32_t style_shadow_dy[4] = {1, 1, 1, 0};
    int32_t frame_light = 0;
    int32_t frame_dark = 0;
    int32_t frame_width = 0;
    int32_t focus_colour = 0;
};
const item_defaults_record& item_defaults();

/// The font rules of the items and dialogs on three slots: CLEAR_FONT as font 0 gives 3 (and
/// nothing changes); a created font replaces its slot, CLEAR_FONT empties slot 1 or 2, null
/// or a font without a handle keeps a slot.
result apply_font_rules(font** slots, font* font0, font* font1, font* font2);
/// The rules of item_control::set_fonts applied to the defaults; 3 when font0 is CLEAR_FONT.
result set_item_default_fonts(font* font0, font* font1, font* font2);
/// One style slot of the defaults; an index outside 0..3 means slot 0.
void set_item_default_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy,
                            int32_t index);
/// Forgets the default fonts (the library stops; the fonts belong to the program).
void forget_item_default_fonts();

/// The window procedure the check box, picture and choice kinds put in front of the drawn
/// window's: when the system focus comes to or leaves the item from a window that is not
/// one of its own children, the item paints itself again (its focus mark follows), then the
/// message goes on to the drawn window's procedure.
intptr_t item_window_proc(plat::hwnd h, uint32_t msg, uintptr_t wparam, intptr_t lparam);
/// Installs item_window_proc on the item's window (nothing when it has none).
void install_item_window_proc(drawn_window& self);

/**
 * Entries (text and value), the requested box and the layout results, three text styles and
 * a few colours, and the selection. The entries live in the item's own pool, a caller's pool,
 * or the heap when the item was never given one. The kinds derive from it and from
 * drawn_window, both virtually, lay themselves out, make their window and draw.
 */
class item_control {
public:
    item_control();
    virtual ~item_control();
    item_control(const item_control&) = delete;
    item_control& operator=(const item_control&) = delete;

    /// Item slot 1: lays out and makes the window at (x, y) in the parent.
    virtual result create(window* parent, int32_t x, int32_t y, uint32_t style) = 0;
    /// Item slot 2: paints the whole window (the kinds' window slot 31 is the same operation).
    virtual void draw() = 0;

    /// Empties the entries, releases the own pool, and reloads every field from the defaults.
    void reset_item();

    // Initialisations; each resets first. 4 when the pool cannot be reserved; 3 without a
    // rectangle.
    result init(int32_t x, int32_t y, int32_t width, int32_t height, int32_t pool_bytes);
    result init_in_rect(const vorlak::rect* area, int32_t pool_bytes);
    result init_pool(int32_t pool_bytes);
    result init_shared(int32_t x, int32_t y, int32_t width, int32_t height, memory_pool* pool);
    result init_shared_in_rect(const vorlak::rect* area, memory_pool* pool);
    result init_shared_pool(memory_pool* pool);
    /// Empties the entries and reserves the own pool again: 1 without an own pool, 4.
    result renew_pool();

    /// 3 without a text; else the list's result.
    result add_item(const char* text, int32_t value);
    item_list& items() { return items_; }
    int32_t item_count() const { return items_.count(); }
    int32_t selected_index() const { return selection; }
    void set_state(int32_t value) { selection = value; }
    /// Value of the entry at the selection; 0 when there is none there.
    int32_t selected_value();
    /// Selection = index of the first entry with the value (the entry count when none has it).
    void set_selected_value(int32_t value) { selection = index_of_value(value); }
    int32_t index_of_value(int32_t value);
    /// Value of the entry at the index; 0 outside the entries. The list's cursor stays.
    int32_t value_at(int32_t index);
    /// Text of the entry at the index; null outside the entries. The list's cursor stays.
    const char* text_at(int32_t index);

    void set_width(int32_t pixels) { asked_width = pixels; }
    void set_height(int32_t pixels) { asked_height = pixels; }
    int32_t item_width() const { return width != 0 ? width : asked_width; }
    int32_t item_height() const { return height != 0 ? height : asked_height; }
    void set_columns(int32_t n) { asked_columns = n; }
    void set_listbox_lines(int32_t n) { asked_rows = n; }
    void set_auto_size(int32_t on) { size_flags = on ? 0 : (ITEM_FIXED_HEIGHT | ITEM_FIXED_WIDTH); }
    void set_fixed_height(int32_t on);
    void set_fixed_width(int32_t on);
    bool fixed_height() const { return (size_flags & ITEM_FIXED_HEIGHT) != 0; }
    bool fixed_width() const { return (size_flags & ITEM_FIXED_WIDTH) != 0; }
    void set_text_indent(int32_t pixels) { indent = pixels; }
    void set_background(int32_t colour) { background_colour = colour & 0xFF; }

    /// 3 when font0 is CLEAR_FONT; a created font replaces its style's font, CLEAR_FONT
    /// empties style 1 or 2, null or a font without a handle keeps it. 0.
    result set_fonts(font* font0, font* font1, font* font2);
    void set_plain_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy);
    void set_brace_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy);
    void set_bracket_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy);
    /// Gives a surface the item's three text styles, then its fonts.
    void apply_styles(surface& s) const;
    /// Item slot 1 at the stored position.
    result create_in_place(window* parent, uint32_t style) { return create(parent, x, y, style); }
    /// The cell of slot k in item coordinates, cell_width x cell_height: the slots fill the
    /// cells column by column, top to bottom. Fewer than one row counts as one, so that a
    /// box asked for no rows still places its entries.
    vorlak::rect cell_rect(int32_t slot) const;
    /// Stores the position and makes the kind's window `self` there in the parent at the
    /// item's size, able to take the focus where the parent hands it to its children.
    /// The window's result.
    result create_item_window(drawn_window& self, window* parent, int32_t at_x, int32_t at_y, uint32_t style);

    // The fields, reached directly by the kinds and their owners.
    memory_pool own_pool;
    memory_pool* shared_pool = nullptr;
    int32_t own_pool_size = -1;
    uint32_t size_flags = ITEM_FIXED_HEIGHT | ITEM_FIXED_WIDTH;
    int32_t x = 0, y = 0;
    int32_t asked_width = 320;
    int32_t asked_height = 0;
    int32_t indent = 0;
    int32_t margin = 0;
    int32_t row_spacing = 4;
    int32_t asked_columns = 1;
    int32_t asked_rows = 12;
    int32_t columns = 0, rows = 0;
    int32_t width = 0, height = 0;
    int32_t cell_width = 0, cell_height = 0;
    int32_t background_colour = 255;
    font* style_font[3] = {nullptr, nullptr, nullptr};
    int32_t style_colour[3] = {0, -1, -1};
    int32_t style_shadow_colour[3] = {-1, -1, -1};
    int32_t style_shadow_dx[3] = {1, 1, 1};
    int32_t style_shadow_dy[3] = {1, 1, 1};
    int32_t frame_light = 0, frame_dark = 0;
    int32_t frame_width = 0;
    int32_t focus_colour = 0;
    int32_t selection = 0;

private:
    void load_defaults();
    result take_own_pool(int32_t pool_bytes);
    item_list items_;
};

}  // namespace vorlak

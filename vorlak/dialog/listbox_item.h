/** @file listbox_item.h The list box dialog item: a scrolling list of text entries in rows and columns with one selected entry. */
#pragma once
#include <cstdint>

#include "vorlak/core/rect.h"
#include "vorlak/core/result.h"
#include "vorlak/dialog/item_control.h"
#include "vorlak/window/drawn_window.h"

namespace vorlak {

class listbox_item;

/// Bits of listbox_item::scroll_bars.
constexpr uint32_t LISTBOX_HSCROLL = 1;
constexpr uint32_t LISTBOX_VSCROLL = 2;

using item_drawn_fn = void (*)(window* box, int32_t value, int32_t index, int32_t left, int32_t top, int32_t height);
/// Draws an entry itself; non-zero skips the default drawing.
using draw_item_fn = int32_t (*)(window* box, int32_t value, int32_t index, const vorlak::rect* cell,
                                 const char* text);
using value_fn = void (*)(int32_t value);

/// The list box whose on_item_drawn runs, and the row being drawn counted from first_visible.
listbox_item* drawing_listbox();
int32_t drawing_row();

/**
 * Lays itself out from its entries and fonts, asks its window for a vertical bar (one column)
 * or a horizontal bar (several) when the entries do not fit, moves the selection with the
 * mouse, the arrows, typed first letters and the bar, and tells its owner through on_change
 * and the parent's on_child_changed (and on_activate / on_child_activated for a double click).
 * An entry text "Name|12" shows Name at the left and 12 right-aligned.
 */
class listbox_item : public virtual drawn_window, public virtual item_control {
public:
    listbox_item();
    ~listbox_item() override;

    /// Destroys the window, resets the item, reloads the list box's own defaults.
    void reset();

    // The item base's initialisations, each after reset(): the window goes too.
    result init(int32_t at_x, int32_t at_y, int32_t w, int32_t h, int32_t pool_bytes);
    result init_in_rect(const vorlak::rect* area, int32_t pool_bytes);
    result init_pool(int32_t pool_bytes);
    result init_shared(int32_t at_x, int32_t at_y, int32_t w, int32_t h, memory_pool* pool);
    result init_shared_in_rect(const vorlak::rect* area, memory_pool* pool);
    result init_shared_pool(memory_pool* pool);

    /// 7 without entries; else sizes the list box (the fields below and of the item base).
    result layout();
    /// 3 without a parent, 7 when it has no system window, else the window's code. Without
    /// entries the box takes its asked size with one row and one column.
    result create(window* parent, int32_t x, int32_t y, uint32_t style) override;
    result create_in_place(window* parent, uint32_t style) { return create(parent, item_control::x, item_control::y, style); }
    /// After the owner changed the entries: lays out again, and makes the window again when
    /// the scroll bars needed changed (then entry 0 is selected). 7 without a window.
    result refresh();
    /// Makes an entry the selection and scrolls it into view; no repaint, no notice. A
    /// negative index selects entry 0.
    void select_index(int32_t index);
    void select_value(int32_t value) { select_index(index_of_value(value)); }
    /// From the entry after the list's cursor once round: the index of the first entry whose
    /// text equals `text` ignoring case; -1 for none, no text or no entries.
    int32_t find_text(const char* text);
    void set_notify(value_fn fn) { on_activate = fn; }
    void set_item_drawn(item_drawn_fn fn) { on_item_drawn = fn; }

    // Event slots.
    void on_left_down(int32_t x, int32_t y) override;
    int32_t on_key_down(int32_t key) override;
    void on_left_double_click(int32_t x, int32_t y) override;
    void on_scroll(int32_t id, int32_t position) override;
    void on_scroll_end(int32_t id, int32_t position) override;
    void on_focus(int32_t gained) override;
    void draw() override;

    uint32_t scroll_bars = 0;
    int32_t selected_text_colour = -1;
    int32_t bar_colour = -1;
    int32_t first_visible = 0;
    int32_t visible_count = 0;
    int32_t select_frame_light = 247;
    int32_t select_frame_dark = 0;
    int32_t select_frame_width = 2;
    int32_t row_height = -1;
    item_drawn_fn on_item_drawn = nullptr;
    draw_item_fn draw_item = nullptr;
    value_fn on_change = nullptr;
    value_fn on_activate = nullptr;

private:
    void load_own_defaults();
    void notify();
    void show_first_visible();
    /// The window's bar covers the entries as they are now: range and page step.
    void set_scroll_ranges();
    /// The largest first_visible that still fills the box (0 when everything fits).
    int32_t last_first_visible() const;
    /// The number of columns the entries fill (at least 1).
    int32_t filled_columns() const;
    int32_t step() const { return columns < 2 ? 1 : rows; }
    void draw_entry(const vorlak::rect& cell, int32_t index, int32_t value, const char* text, bool focused);
};

}  // namespace vorlak

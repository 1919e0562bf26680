/** @file list_window.h The drop-down list of a menu: up to 32 entries with hot keys, right-hand texts, separators, marks and greyed entries, and its pointer tracking. */
#pragma once
#include <cstdint>
#include <string>

#include "vorlak/core/result.h"
#include "vorlak/window/drawn_window.h"

namespace vorlak {

class font;
class menu_bar;

/// Entries a drop-down holds.
constexpr int32_t LIST_WINDOW_ENTRIES = 32;

/// State bits of a list entry.
constexpr uint32_t LIST_ENTRY_SHOWN = 1;
constexpr uint32_t LIST_ENTRY_GREYED = 2;
constexpr uint32_t LIST_ENTRY_SEPARATOR = 4;
constexpr uint32_t LIST_ENTRY_MARKED = 8;

/// One entry; id -1 marks a free one.
struct list_entry {
    std::string label;       ///< the text before "|", hot-key marker removed
    std::string right_text;  ///< the text after "|"
    bool has_right = false;
    int32_t id = -1;
    uint32_t state = 0;
    int32_t hot_key = -1;  ///< position of the hot-key character in the label, -1 none
};

/// Splits an entry text into label, right text and hot key (a "&" before a blank stays a
/// character, "&&" is one "&" without hot key, a "&" at the end gives none).
void parse_entry_text(const char* text, list_entry* out);

class list_window : public drawn_window {
public:
    list_window() = default;
    ~list_window() override;

    /// Makes the hidden popup owned by the owner's window (null owner: no owner window).
    result create(menu_bar* owner, window* owner_window);
    /// Makes the window again, owned by `owner_window`, keeping the entries: a menu bar
    /// fills its drop-downs before it has a window of its own to own them.
    result take_owner_window(window* owner_window);
    result add_item(int32_t id, const char* text);
    result add_separator(int32_t id);
    result hide_item(int32_t id) { return change_state(id, LIST_ENTRY_SHOWN, false); }
    result show_item(int32_t id) { return change_state(id, LIST_ENTRY_SHOWN, true); }
    result disable_item(int32_t id) { return change_state(id, LIST_ENTRY_GREYED, true); }
    result enable_item(int32_t id) { return change_state(id, LIST_ENTRY_GREYED, false); }
    result check_item(int32_t id) { return change_state(id, LIST_ENTRY_MARKED, true); }
    result uncheck_item(int32_t id) { return change_state(id, LIST_ENTRY_MARKED, false); }
    /// The text width is not recomputed: a longer text does not widen the window.
    result set_item_text(int32_t id, const char* text);
    result unsupported_a(int32_t) { return NOT_FEATURE; }
    result unsupported_b(int32_t, int32_t, int32_t) { return NOT_FEATURE; }
    int32_t find_item(int32_t id) const;
    int32_t index_of_item(int32_t id) const { return find_item(id); }
    int32_t item_id_at(int32_t index) const;
    /// The hot entry, -1 when none or greyed.
    int32_t selected_index() const;
    int32_t hot_index() const { return hot_; }
    const list_entry& entry(int32_t index) const { return entries_[index]; }
    int32_t used_count() const { return used_; }
    int32_t shown_count() const { return shown_; }
    int32_t text_width() const { return text_width_; }

    /// Shows the list where it stands (open) or at a screen point moved onto the screen
    /// (open_at) and tracks the pointer until it closes; the hot index.
    int32_t open();
    int32_t open_at(int32_t x, int32_t y);
    void close();
    void clear();
    void destroy() override;

    /// Row under a point of the window, the top offset taken off: the entry index or -1.
    int32_t entry_at(int32_t y) const;
    /// Paints the rows of two entries (either -1 for none) and flushes them.
    void draw_rows(int32_t a, int32_t b);
    /// Makes the entry under the point hot.
    void hover(int32_t x, int32_t y);

    void on_left_down(int32_t x, int32_t y) override;
    void on_left_up(int32_t x, int32_t y) override;
    int32_t on_char(int32_t character, int32_t key) override;
    void on_command(int32_t) override {}
    void on_close() override { close(); }
    void draw() override;

    static int32_t row_top_offset();
    static int32_t line_step();

private:
    static constexpr int32_t SIDE_MARGIN = 10;  ///< room left and right of a row's text
    static constexpr int32_t BEVEL = 2;         ///< the frame's width
    result change_state(int32_t id, uint32_t bit, bool on);
    void set_size_for_entries();
    void track();
    void show_keeping_focus();
    void choose(int32_t index);
    void draw_row(int32_t index, int32_t row);
    int32_t row_of(int32_t index) const;

    list_entry entries_[LIST_WINDOW_ENTRIES];
    int32_t used_ = 0;
    int32_t text_width_ = 0;
    int32_t hot_ = -1;
    int32_t shown_ = 0;
    menu_bar* owner_ = nullptr;
};

/// The font of every list window (null: the library's default font).
void set_list_font(font* f);
font* list_font();
/// 0 pointer, 1 opened or moved from the keyboard, 2 keyboard hot entry while the pointer rests.
void set_dropdown_keyboard_mode(int32_t mode);
int32_t dropdown_keyboard_mode();
/// The list window being tracked, null when none.
list_window* tracked_list_window();

}  // namespace vorlak

/** @file listbox_input.cpp The list box's mouse, arrow keys, typed first letters and scrolling. */
#include <algorithm>
#include <cctype>

#include "plat/input.h"
#include "vorlak/dialog/listbox_item.h"
#include "vorlak/dialog/scroll_bar.h"
#include "vorlak/window/window_registry.h"
#include "vorlak/window/window_state.h"

namespace vorlak {

namespace {

// Turns clicks, keys and scroll bar movement into changes of selection and first_visible. Entries
// run down each column, so a vertical move is one entry and a horizontal move is a column of
// `rows` entries. Clicks and arrow keys end in notify() and then a redraw. Keypad digits have
// consecutive codes, so 2, 4, 6 and 8 are derived from the zero key and act as arrows.
constexpr int32_t KEYPAD_2 = int32_t(plat::VK_NUMPAD0) + 2;
constexpr int32_t KEYPAD_4 = int32_t(plat::VK_NUMPAD0) + 4;
constexpr int32_t KEYPAD_6 = int32_t(plat::VK_NUMPAD0) + 6;
constexpr int32_t KEYPAD_8 = int32_t(plat::VK_NUMPAD0) + 8;

}  // namespace

void listbox_item::on_left_down(int32_t px, int32_t py) {
    if (window* p = drawn_window::parent()) set_current_window(p);
    const int32_t n = item_count();
    if (n == 0 || px < 0 || py < 0) return;
    // With first_visible 8, 4 rows and cells of 50 by 10, a click at (60, 25) hits column 1, row
    // 2: 8 + 4 + 2 = 14. Without the row check below, a click under the last row would count as
    // the next column's top.
    const int32_t index = first_visible + (px / cell_width) * rows + py / cell_height;
    // A cell without an entry (below the last one, or a column past them) selects nothing.
    if (index >= n || py / cell_height >= rows) return;
    select_index(index);
    notify();
    redraw();
}

void listbox_item::on_left_double_click(int32_t, int32_t) {
    const int32_t value = selected_value();
    if (on_activate) on_activate(value);
    if (window* p = drawn_window::parent()) p->on_child_activated(value);
}

// Returns 1 when the key was used, even if the selection could not move, and 0 otherwise. s and F
// are references, so every assignment changes the members directly.
int32_t listbox_item::on_key_down(int32_t key) {
    if (window* p = drawn_window::parent()) set_current_window(p);
    const int32_t n = item_count();
    const int32_t R = std::max(1, rows);
    const int32_t C = std::max(1, columns);
    const int32_t V = visible_count;
    const int32_t K = filled_columns();
    int32_t& s = selection;
    int32_t& F = first_visible;
    // The first entry that leaves the last page full: Down never scrolls into emptiness.
    const int32_t last_first = C < 2 ? std::max(0, n - R) : std::max(0, R * (K - C));
    if (key == int32_t(plat::VK_UP) || key == KEYPAD_8) {
        if (s <= 0) return 1;
        --s;
        if (V < n && s < F) F = C == 1 ? s : std::max(0, F - R);
    } else if (key == int32_t(plat::VK_DOWN) || key == KEYPAD_2) {
        if (n == 0) return 1;
        if (V < n) {
            if (C == 1) {
                // Tested before s advances: with 5 rows, F = 0 and s = 4, the next entry is out of
                // view, so F becomes 1.
                if ((s + 1 > F + R - 1 || s == n - 1) && F < last_first) ++F;
            } else {
                if (s + 1 > F + V - 1 && F + R <= n - 1 && F + R <= last_first) F += R;
                if (s == n - 1 && F < R * (K - 1) && F + R <= last_first) F += R;
            }
        }
        if (s < n - 1) ++s;
    } else if (key == int32_t(plat::VK_LEFT) || key == KEYPAD_4) {
        if (C == 1) return 1;
        if (s >= R) s -= R;
        if (V < n && s < F) F = std::max(0, F - R);
    } else if (key == int32_t(plat::VK_RIGHT) || key == KEYPAD_6) {
        if (C == 1) return 1;
        if (V < n && s >= F + (C - 1) * R && F + R <= n - 1) F += R;
        if (s < R * (K - 1)) s += R;
        // The last column may be short: with 10 entries in 4 rows, moving right from 7 gives 11,
        // cut to 9.
        s = std::min(s, n - 1);
    } else {
        const int32_t ch = key_to_char(key);
        if (ch == 0 || n == 0) return 0;
        const int32_t lower = std::tolower(ch);
        // Starts after the selection and wraps round to it last, so repeating a letter steps
        // through its entries.
        for (int32_t k = 1; k <= n; ++k) {
            const int32_t i = (std::max(0, s) + k) % n;
            const char* t = text_at(i);
            if (t == nullptr) continue;
            const int32_t first = uint8_t(t[0]);
            if (first == ch || first == lower) {
                select_index(i);
                redraw();
                return 1;
            }
        }
        return 0;
    }
    if (s < F || s >= F + V) F = std::min(s, last_first);
    set_vscroll_pos(F);
    set_hscroll_pos(F / R);
    // The owner may destroy the list during notify(), so the handle is kept beforehand and checked
    // before the object is touched again.
    const plat::hwnd h = hwnd();
    notify();
    if (!detail::still_alive(this, h)) return 1;
    redraw();
    return 1;
}

void listbox_item::on_scroll(int32_t id, int32_t position) {
    if (window* p = drawn_window::parent()) set_current_window(p);
    // A horizontal position counts columns, a vertical one counts entries, matching
    // show_first_visible().
    if (id == HSCROLL_ID) first_visible = std::max(1, rows) * position;
    if (id == VSCROLL_ID) first_visible = position;
    // With the flag set, the selection follows the bar; otherwise it stays and may leave the view.
    if (scroll_key_flag()) {
        select_index(first_visible);
        notify();
    }
    redraw();
}

void listbox_item::on_scroll_end(int32_t id, int32_t position) { on_scroll(id, position); }

void listbox_item::on_focus(int32_t) {
    // The selection bar is filled only with focus, so gaining and losing it both need a repaint.
    redraw();
    flush();
}

}  // namespace vorlak

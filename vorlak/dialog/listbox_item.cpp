/** @file listbox_item.cpp The list box's layout, creation, refresh, selection and text search. */
#include "vorlak/dialog/listbox_item.h"

#include <algorithm>
#include <cctype>

#include "vorlak/dialog/scroll_bar.h"
#include "vorlak/graphics/text_draw.h"
#include "vorlak/window/window_state.h"

namespace vorlak {

// Sizes the list box, makes its window and keeps selection and scroll position consistent.
// layout() derives cells, rows, columns and the needed scroll bar from the entries; create()
// passes that bar on as a window style, and refresh() repeats the layout after the entries change,
// making a new window only if the bar differs. select_index() moves first_visible by one entry, or
// by a whole column when there are several. visible_count, set by layout(), decides throughout
// whether scrolling is needed.
listbox_item::listbox_item() { load_own_defaults(); }

listbox_item::~listbox_item() { drawn_window::destroy(); }

// Repeated here although the header has initialisers, because those run only at construction and
// reset() reuses the object. A value of -1 means "derive it": text from background_colour, the bar
// from style_colour[0], the row height from the font size plus row_spacing.
void listbox_item::load_own_defaults() {
    scroll_bars = 0;
    selected_text_colour = -1;
    bar_colour = -1;
    first_visible = 0;
    visible_count = 0;
    select_frame_light = 247;
    select_frame_dark = 0;
    select_frame_width = 2;
    row_height = -1;
    on_item_drawn = nullptr;
    draw_item = nullptr;
    on_change = nullptr;
    on_activate = nullptr;
    frame_width = 1;
}

// The list's defaults come last because frame_width is inherited, and the list's own value has to
// stand after the base's reset.
void listbox_item::reset() {
    drawn_window::destroy();
    reset_item();
    load_own_defaults();
}

// Callbacks, colours and row_height must be set after any of the init methods, since reset()
// discards earlier values.
result listbox_item::init(int32_t at_x, int32_t at_y, int32_t w, int32_t h, int32_t pool_bytes) {
    reset();
    return item_control::init(at_x, at_y, w, h, pool_bytes);
}

result listbox_item::init_in_rect(const vorlak::rect* area, int32_t pool_bytes) {
    reset();
    return item_control::init_in_rect(area, pool_bytes);
}

result listbox_item::init_pool(int32_t pool_bytes) {
    reset();
    return item_control::init_pool(pool_bytes);
}

result listbox_item::init_shared(int32_t at_x, int32_t at_y, int32_t w, int32_t h, memory_pool* pool) {
    reset();
    return item_control::init_shared(at_x, at_y, w, h, pool);
}

result listbox_item::init_shared_in_rect(const vorlak::rect* area, memory_pool* pool) {
    reset();
    return item_control::init_shared_in_rect(area, pool);
}

result listbox_item::init_shared_pool(memory_pool* pool) {
    reset();
    return item_control::init_shared_pool(pool);
}

// Rounds up: 10 entries in 4 rows give 13 / 4 = 3. An empty list still counts as one column.
int32_t listbox_item::filled_columns() const {
    const int32_t n = item_count();
    const int32_t r = std::max(1, rows);
    return std::max(1, (n + r - 1) / r);
}

// Fixed sizes decide how many cells fit; free sizes grow to hold the cells asked for. An empty
// list returns before any field changes, so callers handle that case themselves.
result listbox_item::layout() {
    const int32_t n = item_count();
    if (n == 0) return NOT_INITED;
    scroll_bars = 0;
    apply_styles(*this);
    // A description may ask for 0 rows or columns, a fixed box may be smaller than one cell:
    // the list keeps at least one of each, so that no step divides by zero.
    rows = std::max(1, std::min(n, asked_rows));
    const int32_t wanted_columns = std::max(1, asked_columns);
    int32_t widest = 0;
    for (int32_t i = 0; i < n; ++i) {
        const char* t = text_at(i);
        if (t != nullptr) widest = std::max(widest, text_width(*this, t));
    }
    // No entry has a measurable text, for instance when draw_item paints them all.
    if (widest == 0) widest = asked_width;
    // Matches the insets used in drawing: margin 2, no indent, bevel 2 and text 60 give 4 + 0 + 2
    // + 4 + 60 = 70.
    cell_width = 2 * margin + indent + 2 + 2 * select_frame_width + widest;
    cell_height = row_height != -1 ? row_height : font_size(*this) + row_spacing;
    cell_width = std::max(1, cell_width);
    cell_height = std::max(1, cell_height);
    const int32_t bar = scroll_bar_size();
    int32_t& w = item_control::width;
    int32_t& h = item_control::height;
    if (!fixed_width() || asked_width == 0) {
        // Spare width is shared out: two columns of 70 in an asked width of 200 become 100 each.
        w = std::max(cell_width * wanted_columns, asked_width);
        cell_width = std::max(1, w / wanted_columns);
        columns = wanted_columns;
    } else {
        w = asked_width;
        columns = std::max(1, w / cell_width);
        if (columns == 1) cell_width = std::max(1, w);
    }
    if (!fixed_height() || asked_height == 0) {
        h = cell_height * rows;
    } else {
        h = asked_height;
        rows = std::max(1, h / cell_height);
        // In a fixed-height box the bar takes its room from the asked size, and is added back at
        // the end. With height 100, cells of 20 and a bar of 16, 5 rows become 84 / 20 = 4.
        if (columns * rows < n) {
            if (columns < 2) {
                w = asked_width - bar;
                columns = 1;
            } else {
                h = asked_height - bar;
                rows = std::max(1, h / cell_height);
            }
        }
    }
    // If one column holds every entry, its cells span the whole width, so clicks and the selection
    // bar do too.
    if (n <= h / cell_height) cell_width = std::max(1, w);
    visible_count = columns * rows;
    if (visible_count < n) {
        if (columns < 2) {
            w += bar;
            scroll_bars = LISTBOX_VSCROLL;
        } else {
            h += bar;
            scroll_bars = LISTBOX_HSCROLL;
        }
    }
    return OK;
}

void listbox_item::show_first_visible() {
    if (columns < 2)
        set_vscroll_pos(first_visible);
    else
        set_hscroll_pos(first_visible / std::max(1, rows));
}

// Runs after layout(), which sets scroll_bars; with no bar, nothing is set.
void listbox_item::set_scroll_ranges() {
    const int32_t n = item_count();
    if (scroll_bars & LISTBOX_VSCROLL) {
        set_vscroll_range(0, n - 1);
        set_vscroll_step(rows - 1);
    } else if (scroll_bars & LISTBOX_HSCROLL) {
        set_hscroll_range(0, n / std::max(1, rows) - 1);
        set_hscroll_step(columns);
    }
}

int32_t listbox_item::last_first_visible() const {
    const int32_t n = item_count();
    if (visible_count >= n) return 0;
    if (columns < 2) return std::max(0, n - visible_count);
    // Counts whole columns: 10 entries in 4 rows with 2 columns shown give (3 - 2) * 4 = 4.
    return std::max(0, filled_columns() - columns) * std::max(1, rows);
}

result listbox_item::create(window* parent, int32_t at_x, int32_t at_y, uint32_t style) {
    if (parent == nullptr) return INVALID_PARAM;
    if (parent->hwnd() == 0) return NOT_INITED;
    // Only the layout decides on bars. create_in_place() may pass the old window's style, whose
    // bar bits could be out of date.
    style &= ~(WINDOW_HSCROLL | WINDOW_VSCROLL);
    const result laid = layout();
    // NOT_INITED here only means an empty list, which still gets a window.
    if (laid != OK && laid != NOT_INITED) return laid;
    if (laid == NOT_INITED) {
        item_control::width = asked_width;
        item_control::height = asked_height > 0 ? asked_height : std::max(1, font_size(*this) + row_spacing);
        columns = rows = 1;
        visible_count = 1;
        scroll_bars = 0;
    }
    const int32_t n = item_count();
    if (visible_count < n) style |= columns < 2 ? WINDOW_VSCROLL : WINDOW_HSCROLL;
    const result made = create_item_window(*this, parent, at_x, at_y, style);
    if (made != OK) return made;
    set_scroll_ranges();
    first_visible = 0;
    // Brings an already chosen entry into view, stopping before a step would pass the last entry.
    if (n > 0)
        while (first_visible + visible_count <= selection && first_visible + step() < n) first_visible += step();
    show_first_visible();
    apply_styles(*this);
    show();
    return OK;
}

result listbox_item::refresh() {
    if (hwnd() == 0) return NOT_INITED;
    // Read before layout() overwrites it.
    const uint32_t bars_before = scroll_bars;
    const int32_t kept = selection;
    const int32_t n = item_count();
    // layout() leaves scroll_bars alone for an empty list, so the old bar is cleared here.
    if (layout() == NOT_INITED) scroll_bars = 0;
    if (scroll_bars == bars_before) {
        // The same bars, but not the same entries: the bar's range and the first row follow
        // the new count, or the thumb would scroll into nothing (fewer entries) or never
        // reach the last ones (more).
        set_scroll_ranges();
        // If 20 entries shrink to 12 in one column of 5 rows, a first row of 15 drops to 7.
        first_visible = std::min(first_visible, last_first_visible());
        select_index(std::clamp(kept, 0, std::max(0, n - 1)));
        if (visible_count < n) show_first_visible();
    } else {
        // Parent and style are fetched before the window they belong to is replaced.
        window* p = drawn_window::parent();
        const uint32_t style = drawn_window::style();
        const result made = create_in_place(p, style);
        if (made != OK) return made;
        select_index(0);
        show();
    }
    // Sent even when the index is unchanged, since another entry may now stand there.
    notify();
    redraw();
    flush();
    return OK;
}

// There is no upper check: an index past the last entry is stored as given. With 4 rows, 2 columns
// and first_visible 0, index 9 moves first_visible to 4, which shows 4 to 11.
void listbox_item::select_index(int32_t index) {
    // A negative index would never come into view.
    selection = std::max(0, index);
    const int32_t n = item_count();
    const int32_t before = first_visible;
    while (selection < first_visible && first_visible > 0) first_visible = std::max(0, first_visible - step());
    if (visible_count < n) {
        while (first_visible + visible_count <= selection && first_visible + step() < n) first_visible += step();
    } else {
        first_visible = 0;
    }
    if (first_visible != before && visible_count < n) show_first_visible();
}

// Starts from the list's own cursor, not from the selection, and leaves the selection unchanged.
int32_t listbox_item::find_text(const char* text) {
    const int32_t n = item_count();
    if (n == 0 || text == nullptr) return -1;
    const int32_t start = items().index();
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t i = (start + k) % n;
        const char* t = text_at(i);
        if (t == nullptr) continue;
        const char* a = t;
        const char* b = text;
        while (*a && *b && std::tolower(uint8_t(*a)) == std::tolower(uint8_t(*b))) ++a, ++b;
        // Both strings must end together, so "Tea" does not match "Teapot", and an entry with a
        // '|' part needs that part too.
        if (*a == '\0' && *b == '\0') return i;
    }
    return -1;
}

// on_change runs before the parent is told; both receive the entry's value, not its index.
void listbox_item::notify() {
    const int32_t value = selected_value();
    if (on_change) on_change(value);
    if (window* p = drawn_window::parent()) p->on_child_changed(value);
}

}  // namespace vorlak

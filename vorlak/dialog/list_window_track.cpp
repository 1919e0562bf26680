/** @file list_window_track.cpp The drop-down list opened: placing it, tracking the pointer, its keys and clicks, and drawing its rows. */
#include <algorithm>

#include "plat/clock.h"
#include "plat/input.h"
#include "plat/messages.h"
#include "plat/screen.h"
#include "plat/window.h"
#include "vorlak/core/pump.h"
#include "vorlak/dialog/list_window.h"
#include "vorlak/dialog/menu_bar.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/text_draw.h"
#include "vorlak/window/startup_images.h"

namespace vorlak {

namespace {
// Sizes and shows a drop-down, then runs a nested message loop until the window is hidden or
// destroyed. Each pass reads the pointer, makes the entry under it hot or lets the menu bar follow
// it, and pumps messages, through which clicks and keys arrive. Choosing an entry closes the list
// and passes its id to the menu bar, and the open call returns the hot index. The followed window
// and the running flag are shared by all lists, so one loop serves them all.
list_window* g_tracked = nullptr;
bool g_loop_running = false;

constexpr int32_t FACE = 247, HOT_FILL = 0, TEXT = 0, HOT_TEXT = 255, GREY = 7, GREY_HOT = 247;
constexpr int32_t LIGHT = 7, DARK = 248;
constexpr int32_t KEY_UP = 0x26, KEY_DOWN = 0x28, KEYPAD_8 = 0x68, KEYPAD_2 = 0x62;
constexpr int32_t IDLE_WAIT_MS = 10;

// Greyed entries pass, so the arrow keys can stop on them; the hot-key search excludes them
// itself.
bool selectable(const list_entry& e) {
    return e.id != -1 && (e.state & LIST_ENTRY_SHOWN) != 0 && (e.state & LIST_ENTRY_SEPARATOR) == 0;
}
}  // namespace

list_window* tracked_list_window() { return g_tracked; }

int32_t list_window::open() {
    set_size_for_entries();
    // Drops the highlight of the last opening, which would otherwise be returned as a choice.
    // Sizing may already have done so, and then no second repaint is needed.
    if (hot_ != -1) {
        hot_ = -1;
        redraw();
    }
    show_keeping_focus();
    flush();
    track();
    return hot_;
}

int32_t list_window::open_at(int32_t x, int32_t y) {
    set_size_for_entries();
    if (hot_ != -1) {
        hot_ = -1;
        redraw();
    }
    x = std::max(x, 0);
    y = std::max(y, 0);
    // On a screen 800 wide, a list 124 wide asked for at 750 moves to 676. Taking the maximum last
    // puts a list wider than the screen at 0. The size must be up to date here, hence the sizing
    // first.
    x = std::max(0, std::min(x, plat::screen_width() - width()));
    y = std::max(0, std::min(y, plat::screen_height() - height()));
    move(x, y);
    show_keeping_focus();
    flush();
    pump_all_messages();
    track();
    return hot_;
}

void list_window::show_keeping_focus() {
    // The keys stay with the window that carries the menu: its menu bar sees them first.
    const plat::hwnd had = plat::get_focus();
    show();
    // The earlier focus window is checked again, since showing the list may have run code that
    // ended it.
    if (had != 0 && plat::is_window(had)) plat::set_focus(had);
}

void list_window::track() {
    g_tracked = this;
    // A second open while a loop runs only switches the window that loop follows: this is how
    // the menu bar moves from one drop-down to the next.
    if (g_loop_running) return;
    g_loop_running = true;
    plat::point remembered = plat::cursor_pos();
    // The loop ends when its window is hidden (closed, chosen, a close request) or destroyed.
    while (g_tracked != nullptr && g_tracked->hwnd() != 0 && plat::is_visible(g_tracked->hwnd())) {
        list_window* w = g_tracked;
        // Repeated on each pass because the followed window can change between passes.
        w->begin_mouse_redirect();
        const plat::point p = plat::cursor_pos();
        int32_t cx = p.x, cy = p.y;
        w->screen_to_client(&cx, &cy);
        const bool inside = cx >= 0 && cy >= 0 && cx < w->client_width() && cy < w->client_height();
        // Mode 1 comes from a key: the pointer's place is noted and the mode becomes 2. It returns
        // to 0 only when the pointer has moved from that place and is inside the list, so a
        // resting pointer does not take the highlight from the keyboard.
        if (dropdown_keyboard_mode() == 1) {
            set_dropdown_keyboard_mode(2);
            remembered = p;
        } else if (dropdown_keyboard_mode() == 2 && (p.x != remembered.x || p.y != remembered.y) && inside) {
            set_dropdown_keyboard_mode(0);
        }
        if (dropdown_keyboard_mode() == 0) {
            if (inside) {
                w->hover(cx, cy);
            } else {
                if (w->hot_ != -1) {
                    const int32_t old = w->hot_;
                    // Cleared before drawing, because draw_row picks its colours by comparing with
                    // the hot index.
                    w->hot_ = -1;
                    w->draw_rows(old, -1);
                }
                if (w->owner_ != nullptr) w->owner_->track_pointer(p.x, p.y);
            }
        }
        // The calls above can end the tracked list, so it is tested again before the pump.
        if (g_tracked == nullptr) break;
        plat::message m;
        // Queued moves are dropped: the pointer is polled on each pass, so they would add nothing.
        while (plat::peek_message(m, 0, plat::WM_MOUSEMOVE, plat::WM_MOUSEMOVE, plat::PM_REMOVE)) {
        }
        // Nothing to do: wait a little instead of spinning.
        if (pump_all_messages() == 0) plat::sleep_ms(IDLE_WAIT_MS);
    }
    if (g_tracked != nullptr && g_tracked->hwnd() != 0) g_tracked->end_mouse_redirect();
    g_tracked = nullptr;
    g_loop_running = false;
}

// Hiding the window is what ends the loop in track. The entries and the hot index stay, so the
// opener can still return the choice.
void list_window::close() {
    if (hwnd() != 0) {
        if (plat::get_capture() == hwnd()) plat::release_capture();
        hide();
        discard_input();
        pump_all_messages();
        end_mouse_redirect();
    }
    // While a loop runs it still needs the pointer for its own test and clean-up, and clears it
    // itself.
    if (g_tracked == this && !g_loop_running) g_tracked = nullptr;
}

void list_window::destroy() {
    if (g_tracked == this) {
        close();
        g_tracked = nullptr;  // the loop ends at its next pass
    }
    clear();
    drawn_window::destroy();
    text_width_ = 0;
    owner_ = nullptr;
}

// Hidden entries take no row: with entry 1 hidden, entry 2 is in row 1.
int32_t list_window::row_of(int32_t index) const {
    int32_t row = 0;
    for (int32_t i = 0; i < index; ++i)
        if (entries_[i].id != -1 && (entries_[i].state & LIST_ENTRY_SHOWN) != 0) ++row;
    return row;
}

int32_t list_window::entry_at(int32_t y) const {
    const int32_t step = line_step();
    const int32_t top = row_top_offset();
    // The step test prevents a division by zero. The test against the top is needed because
    // integer division rounds toward zero, so a point just above the first row would otherwise
    // count as row 0.
    if (step <= 0 || y < top) return -1;
    // The reverse of row_of. With a step of 16 and a top of 4, y = 37 gives 33 / 16 = 2, the third
    // shown entry. A separator uses up its row but answers -1.
    const int32_t n = (y - top) / step;
    int32_t row = 0;
    for (int32_t i = 0; i < used_; ++i) {
        const list_entry& e = entries_[i];
        if ((e.state & LIST_ENTRY_SHOWN) == 0) continue;
        if (row++ == n) return (e.state & LIST_ENTRY_SEPARATOR) != 0 ? -1 : i;
    }
    return -1;
}

void list_window::hover(int32_t, int32_t y) {
    const int32_t now = entry_at(y);
    // The loop calls this on every pass, so an unchanged entry must not be painted again.
    if (now == hot_) return;
    const int32_t old = hot_;
    hot_ = now;
    draw_rows(old, now);
}

void list_window::choose(int32_t index) {
    // The hot index is set first because it is what open returns. The list is closed before the
    // menu bar hears of the choice, so the bar acts with the list already hidden.
    hot_ = index;
    draw_rows(index, -1);
    close();
    if (owner_ != nullptr) owner_->choose(entries_[index].id);
}

void list_window::on_left_down(int32_t x, int32_t y) {
    const bool inside = x >= 0 && y >= 0 && x < client_width() && y < client_height();
    if (!inside) {
        close();
        // Cleared after closing so that open reports no choice.
        hot_ = -1;
        if (owner_ != nullptr) {
            // The click goes on to the menu bar, converted through screen coordinates, so a press
            // on another title works without a second click.
            int32_t sx = x, sy = y;
            client_to_screen(&sx, &sy);
            owner_->screen_to_client(&sx, &sy);
            owner_->on_left_down(sx, sy);
        }
        return;
    }
    const int32_t i = entry_at(y);
    // A separator or the frame was hit: the list stays open.
    if (i < 0) {
        draw_rows(hot_, -1);
        return;
    }
    choose(i);
}

// No earlier press in the list is required, so pressing elsewhere, dragging onto an entry and
// releasing chooses it.
void list_window::on_left_up(int32_t x, int32_t y) {
    const bool inside = x >= 0 && y >= 0 && x < client_width() && y < client_height();
    if (!inside) return;
    const int32_t i = entry_at(y);
    if (i >= 0) choose(i);
}

int32_t list_window::on_char(int32_t character, int32_t key) {
    // Without the Alt bit, a key pressed with Alt compares equal to the plain key.
    key &= ~KEY_ALT;
    const bool up = key == KEY_UP || key == KEYPAD_8;
    if (up || key == KEY_DOWN || key == KEYPAD_2) {
        const int32_t old = hot_;
        int32_t next = -1;
        if (used_ > 0) {
            int32_t i = hot_;
            // Tries each entry at most once and wraps at both ends. With 4 entries, down from 3
            // goes to 0, and up from -1 goes to 3. If nothing can be selected, the result is -1.
            for (int32_t step = 0; step < used_; ++step) {
                if (up) i = (i <= 0) ? used_ - 1 : i - 1;
                else i = (i < 0 || i >= used_ - 1) ? 0 : i + 1;
                if (selectable(entries_[i])) {
                    next = i;
                    break;
                }
            }
        }
        hot_ = next;
        // Mode 1 makes the loop note the pointer's place, so its next pass does not hover over the
        // entry just reached.
        set_dropdown_keyboard_mode(1);
        draw_rows(old, hot_);
        return 1;
    }
    if (character <= 0) return 0;
    // Both sides are folded to lower case for A to Z only, so "S" (83) and "s" (115) match. The
    // first matching entry wins.
    const int32_t lower = (character >= 'A' && character <= 'Z') ? character + 32 : character;
    for (int32_t i = 0; i < used_; ++i) {
        const list_entry& e = entries_[i];
        if (!selectable(e) || (e.state & LIST_ENTRY_GREYED) != 0 || e.hot_key < 0) continue;
        int32_t c = static_cast<unsigned char>(e.label[e.hot_key]);
        if (c >= 'A' && c <= 'Z') c += 32;
        if (c == lower) {
            const int32_t old = hot_;
            hot_ = i;
            draw_rows(old, i);
            choose(i);
            return 1;
        }
    }
    return 0;
}

void list_window::draw_row(int32_t index, int32_t row) {
    const list_entry& e = entries_[index];
    font* f = list_font();
    if (f == nullptr) return;
    const int32_t step = line_step();
    const int32_t top = row_top_offset() + row * step;
    const int32_t w = surface_width();
    if ((e.state & LIST_ENTRY_SEPARATOR) != 0) {
        fill_rect_xywh(BEVEL, top, w - 2 * BEVEL, step, FACE);
        // With a top of 4 and a step of 16, the dark line is at 12 and the light one at 13, which
        // gives an engraved look.
        const int32_t mid = top + step / 2;
        draw_hline(BEVEL, w - BEVEL - 1, mid, DARK);
        draw_hline(BEVEL, w - BEVEL - 1, mid + 1, LIGHT);
        return;
    }
    const bool hot = index == hot_;
    const bool grey = (e.state & LIST_ENTRY_GREYED) != 0;
    fill_rect_xywh(BEVEL, top, w - 2 * BEVEL, step, hot ? HOT_FILL : FACE);
    const int32_t colour = hot ? (grey ? GREY_HOT : HOT_TEXT) : (grey ? GREY : TEXT);
    set_fonts(*this, f, nullptr, nullptr);
    set_plain_style(*this, colour, -1, 0, 0);
    const vorlak::rect area{SIDE_MARGIN + BEVEL, top, w - SIDE_MARGIN - BEVEL, top + step};
    // The mark is drawn only when its image has a width, and it is centred in the row: 10 high in
    // a step of 16 starts 3 below the top.
    if ((e.state & LIST_ENTRY_MARKED) != 0 && checkbox_mark_image.width() > 0) {
        const int32_t ih = checkbox_mark_image.height();
        checkbox_mark_image.draw(this, BEVEL, top + (step - ih) / 2);
    }
    draw_text_vcentered(*this, e.label.c_str(), &area, int32_t(e.label.size()));
    if (e.hot_key >= 0) {
        // The underline starts after the text before the hot key and is as wide as that one
        // character. The end is inclusive, hence the - 1.
        const int32_t x = area.left + text_width_n(*this, e.label.c_str(), e.hot_key);
        const int32_t cw = text_width_n(*this, e.label.c_str() + e.hot_key, 1);
        // With a step of 20 and a font size of 16, the line falls at top + 2 + 16 - 1 = top + 17.
        const int32_t baseline = top + (step - f->size()) / 2 + f->size() - 1;
        draw_hline(x, x + cw - 1, baseline, colour);
    }
    if (e.has_right) draw_text_right_vcentered(*this, e.right_text.c_str(), &area, int32_t(e.right_text.size()));
}

// Callers change the hot index first and then pass the old and the new entry, so one row loses its
// highlight and the other gains it. Hidden or out-of-range entries are skipped because they have
// no row.
void list_window::draw_rows(int32_t a, int32_t b) {
    for (int32_t index : {a, b}) {
        if (index < 0 || index >= used_ || (entries_[index].state & LIST_ENTRY_SHOWN) == 0) continue;
        draw_row(index, row_of(index));
        flush_rect(0, row_top_offset() + row_of(index) * line_step(), surface_width(), line_step());
    }
}

void list_window::draw() {
    surface::clear(FACE);
    // Two nested frames of one pixel each make up the width of BEVEL, which the rows leave free.
    draw_bevel_ltrb(0, 0, surface_width() - 1, surface_height() - 1, LIGHT, DARK);
    draw_bevel_ltrb(1, 1, surface_width() - 2, surface_height() - 2, LIGHT, DARK);
    int32_t row = 0;
    for (int32_t i = 0; i < used_; ++i) {
        if ((entries_[i].state & LIST_ENTRY_SHOWN) == 0) continue;
        // The row counter advances for shown entries only, matching row_of, so a full paint and a
        // single-row paint land in the same place.
        draw_row(i, row++);
    }
}

}  // namespace vorlak

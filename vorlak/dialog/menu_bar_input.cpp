/** @file menu_bar_input.cpp Opening and closing the menu bar's drop-downs by pointer and keyboard. */
#include "plat/input.h"
#include "plat/msgbox.h"
#include "vorlak/core/pump.h"
#include "vorlak/dialog/menu_bar.h"
#include "vorlak/graphics/text_draw.h"

namespace vorlak {

namespace {
// Opens, switches and closes the bar's drop-downs in answer to pointer and keys, and passes the
// chosen item id to the command callback. open_ holds the slot index of the open menu, or -1, and
// decides how an event is read. Both the pointer and the keys open a menu through open_menu_at(),
// and a choice closes the menu before the command runs. The last tracked point is shared by all
// bars and starts far off any screen, so that the first real position counts as a move.
plat::point g_last_track{-100000, -100000};
constexpr int32_t KEY_ALT_ITSELF = 0x12, KEY_RETURN = 0x0D, KEY_ESC = 0x1B;
constexpr int32_t KEY_LEFT = 0x25, KEY_RIGHT = 0x27, MENU_KEYPAD_4 = 0x64, MENU_KEYPAD_6 = 0x66;

// Folds only the letters A to Z; other characters must match exactly.
int32_t lower(int32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
}  // namespace

void menu_bar::open_menu_at(int32_t index) {
    const zone* z = nullptr;
    for (int32_t k = 0; k < zones_.count(); ++k)
        if (zones_.at(k)->id == index) z = zones_.at(k);
    // A hidden menu has no zone, so it cannot be opened and the state stays as it was.
    if (z == nullptr) return;
    // Set before the redraw, since draw() highlights the title whose index equals open_.
    open_ = index;
    redraw();
    flush();
    // One blank to the left of the title, which lines the list up with the highlight box that
    // draw() paints.
    int32_t x = z->left - text_width(*this, " ");
    int32_t y = surface_height();
    client_to_screen(&x, &y);
    menus_[index].dropdown->open_at(x, y);
}

void menu_bar::on_left_down(int32_t x, int32_t y) {
    if (open_ >= 0) {
        list_window* l = menus_[open_].dropdown.get();
        // Cleared before the redraw so that the title loses its highlight. A press while a menu is
        // open only closes it, even on another title.
        open_ = -1;
        if (l != nullptr) l->close();
        redraw();
        flush();
        pump_paint_messages();
        return;
    }
    int32_t index = -1;
    if (zones_.hit(x, y, &index) < 0) return;
    set_dropdown_keyboard_mode(0);
    open_menu_at(index);
}

void menu_bar::choose_hot(list_window* list) {
    // The hot entry is read before close_menu(), while the list is still open.
    const int32_t hot = list != nullptr ? list->selected_index() : -1;
    close_menu();
    pump_paint_messages();
    if (hot >= 0) choose(list->item_id_at(hot));
}

void menu_bar::on_left_up(int32_t x, int32_t y) {
    if (open_ < 0) return;
    int32_t index = -1;
    // Releasing over a title leaves the menu open, so a plain click opens it and a drag into the
    // list chooses on release.
    if (zones_.hit(x, y, &index) >= 0) return;
    choose_hot(menus_[open_].dropdown.get());
}

void menu_bar::choose(int32_t item_id) {
    // Does nothing when coming from choose_hot(), which has closed the menu already. The callback
    // gets the item id without its menu, so ids should differ between menus if it has to tell them
    // apart.
    close_menu();
    if (command_ != nullptr) command_(item_id);
}

void menu_bar::track_pointer(int32_t screen_x, int32_t screen_y) {
    // A pointer at rest is ignored; only a new position can switch menus, and only while one is
    // open.
    if (open_ < 0 || (screen_x == g_last_track.x && screen_y == g_last_track.y)) return;
    g_last_track = {screen_x, screen_y};
    int32_t x = screen_x, y = screen_y;
    screen_to_client(&x, &y);
    int32_t index = -1;
    if (zones_.hit(x, y, &index) < 0 || index == open_) return;
    menus_[open_].dropdown->close();
    set_dropdown_keyboard_mode(0);
    open_menu_at(index);
}

void menu_bar::close_menu() {
    if (open_ < 0) return;
    list_window* l = menus_[open_].dropdown.get();
    open_ = -1;
    if (l != nullptr) l->close();
    redraw();
    flush();
    discard_input();
    if (l != nullptr) pump_window_messages(l->hwnd(), l->frame_hwnd());
    pump_window_messages(hwnd(), frame_hwnd());
}

int32_t menu_bar::on_char(int32_t character, int32_t key) {
    const bool alt = (key & KEY_ALT) != 0;
    // The modifier bits are taken off so that the comparisons below see the bare key code.
    const int32_t plain = key & ~(KEY_ALT | KEY_SHIFT | KEY_CTRL);
    if (open_ >= 0) {
        list_window* l = menus_[open_].dropdown.get();
        if (plain == KEY_ALT_ITSELF) {
            close_menu();
            return 1;
        }
        if (plain == KEY_RETURN) {
            choose_hot(l);
            return 1;
        }
        if (plain == KEY_ESC) {
            close_menu();
            return 1;
        }
        const bool left = plain == KEY_LEFT || plain == MENU_KEYPAD_4;
        if (left || plain == KEY_RIGHT || plain == MENU_KEYPAD_6) {
            // Wraps at both ends: with three menus, Left from 0 leads to 2 and Right from 2 leads
            // to 0.
            const int32_t target = left ? (open_ == 0 ? count_ - 1 : open_ - 1) : (open_ + 1 >= count_ ? 0 : open_ + 1);
            for (int32_t k = 0; k < zones_.count(); ++k) {
                if (zones_.at(k)->id != target) continue;
                // The zone's own corner stands in for a pointer position, so the keyboard switches
                // menus along the same path as the mouse.
                int32_t sx = zones_.at(k)->left, sy = zones_.at(k)->top;
                client_to_screen(&sx, &sy);
                set_dropdown_keyboard_mode(1);
                track_pointer(sx, sy);
            }
            return 1;
        }
        if (!alt) {
            // A hot-key letter chooses inside the drop-down (which closes the menu); Up and Down
            // only move the hot entry and leave the menu open.
            if (l == nullptr || l->on_char(character, key) == 0) plat::beep();
            return 1;
        }
    }
    if (character <= 0) return 0;
    for (int32_t i = 0; i < count_; ++i) {
        const menu_slot& m = menus_[i];
        if ((m.flags & MENU_SHOWN) == 0 || m.accelerator < 0) continue;
        // The cast keeps title bytes above 127 positive; as a signed char, 0xE4 would be -28 and
        // could not equal a character code. The first match in slot order wins.
        if (lower(static_cast<unsigned char>(m.title[size_t(m.accelerator)])) != lower(character)) continue;
        close_menu();
        discard_input();
        set_dropdown_keyboard_mode(1);
        open_menu_at(i);
        return 1;
    }
    return 0;
}

}  // namespace vorlak

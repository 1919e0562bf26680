/** @file control.cpp Controls: creation, the mouse press with its auto-repeat and minimum time, Space, and their notices to the parent. */
#include "vorlak/window/control.h"

#include <cstring>

#include "plat/clock.h"
#include "plat/messages.h"
#include "plat/window.h"
#include "vorlak/core/memory.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/text_draw.h"
#include "vorlak/window/control_defaults.h"
#include "vorlak/window/window_registry.h"
#include "vorlak/window/window_state.h"

namespace vorlak {

namespace {

// Turns mouse and Space input into a pressed look and notices to the parent, and draws the text
// button. A mouse press runs as a loop through the message queue: on_left_down posts a move, and
// on_mouse_move calls on_left_down again while the pointer stays inside. Notices and redraws can
// run code that destroys the control, so the mouse handlers take the window handle on entry and
// ask still_alive before touching members again. The control owns its text, a heap copy made here
// and released with global_free.
char* heap_copy(const char* text) {
    const size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(global_alloc(n));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

}  // namespace

uint32_t now_ms() { return plat::now_ms(); }

control::control() = default;

control::~control() {
    global_free(text_);
    text_ = nullptr;
}

// Since create begins with destroy, which ends here, colours, callback and notify flag set before
// create are lost; set them afterwards.
void control::reset_fields() {
    pressed_ = 0;
    id_ = 0;
    silent_ = 0;
    click_callback_ = nullptr;
    press_time_ = 0;
    face_color_ = CONTROL_FACE_COLOR;
    light_color_ = CONTROL_LIGHT_COLOR;
    dark_color_ = CONTROL_DARK_COLOR;
    bevel_width_ = CONTROL_BEVEL_WIDTH;
    outline_color_ = CONTROL_OUTLINE_COLOR;
    alt_color_ = 0;
    min_press_ms_ = CONTROL_MIN_PRESS_MS;
    global_free(text_);
    text_ = nullptr;
}

void control::destroy() {
    drawn_window::destroy();
    reset_fields();
}

result control::create(const char* text, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height,
                       window* parent, int32_t in_parent_frame) {
    // Runs before the parent check, so an existing control is gone even when the call returns
    // INVALID_PARAM.
    destroy();
    if (!parent) return INVALID_PARAM;
    char* copy = nullptr;
    if (text) {
        copy = heap_copy(text);
        if (!copy) return OUT_OF_MEMORY;
    }
    uint32_t style = WINDOW_CHILD | WINDOW_NO_DOUBLE_CLICKS;
    if (in_parent_frame)
        style |= WINDOW_IN_PARENT_FRAME;
    else if (parent->allows_child_focus())
        style |= WINDOW_FOCUS_CHILD;
    // The window creation clears the control first (through destroy), so the text is put in
    // place afterwards; it stays even when the creation fails.
    const result made = drawn_window::create_at(x, y, width, height, nullptr, style, parent);
    text_ = copy;
    if (made != OK) return made;
    // Set only now because the clearing during window creation would put it back to 0.
    id_ = id;
    // Done before show, so the control already has its fonts and text styles when it appears.
    apply_control_defaults(*this);
    show();
    return OK;
}

result control::create_text_button(font* f, const char* text, int32_t id, int32_t x, int32_t y, int32_t width,
                                   window* parent, int32_t in_parent_frame) {
    if (!f) return INVALID_PARAM;
    // Integer arithmetic rounds down: a font of size 13 gives 13 * 7 / 4 = 22.
    const result made = create(text, id, x, y, width, f->size() * 7 / 4, parent, in_parent_frame);
    if (made != OK) return made;
    // Has to follow create, whose defaults write all three font slots and would replace f.
    return set_fonts(f, nullptr, nullptr);
}

result control::create_in_rect(const char* text, int32_t id, const vorlak::rect* area, window* parent,
                               int32_t in_parent_frame) {
    if (!area) return INVALID_PARAM;
    return create(text, id, area->left, area->top, rect_width(*area), rect_height(*area), parent, in_parent_frame);
}

result control::set_text(const char* text) {
    global_free(text_);
    text_ = nullptr;
    if (!text) return OK;
    text_ = heap_copy(text);
    return text_ ? OK : OUT_OF_MEMORY;
}

result control::set_fonts(font* font0, font* font1, font* font2) {
    const result set = vorlak::set_fonts(*this, font0, font1, font2);
    redraw();
    return set;
}

void control::set_plain_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy) {
    if (!parent()) return;
    if (palette* current = current_palette()) set_colors(current);
    vorlak::set_plain_style(*this, colour, shadow_colour, shadow_dx, shadow_dy);
}

void control::set_brace_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy) {
    if (!parent()) return;
    if (palette* current = current_palette()) set_colors(current);
    vorlak::set_brace_style(*this, colour, shadow_colour, shadow_dx, shadow_dy);
}

void control::set_bracket_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy) {
    if (!parent()) return;
    if (palette* current = current_palette()) set_colors(current);
    vorlak::set_bracket_style(*this, colour, shadow_colour, shadow_dx, shadow_dy);
}

bool control::show_state() {
    const plat::hwnd h = hwnd();
    redraw();
    if (!detail::still_alive(this, h)) return false;
    flush();
    return detail::still_alive(this, h);
}

void control::on_left_down(int32_t, int32_t) {
    const plat::hwnd h = hwnd();
    begin_mouse_redirect();
    // False on auto-repeat passes, which therefore send only the held notice and do not redraw.
    if (!pressed_) {
        pressed_ = 1;
        if (window* p = parent()) {
            p->on_child_pressed(id_);
            if (!detail::still_alive(this, h)) return;
        }
        if (!show_state()) return;
    }
    // Renewed on each repeat pass too, so on_left_up measures from the latest pass, not from the
    // first press.
    press_time_ = now_ms();
    window* p = parent();
    if (p) set_current_window(p);
    if (!silent_ && p) {
        p->on_child_held(id_);
        if (!detail::still_alive(this, h)) return;
    }
    // The next step of the auto-repeat: a move to where the pointer is now.
    int32_t x = 0, y = 0;
    get_cursor_pos(&x, &y);
    // Posting instead of calling lets the message loop run between two passes; on_mouse_move then
    // decides whether the press goes on.
    plat::post_message(h, plat::WM_MOUSEMOVE, plat::MK_LBUTTON, plat::make_point_param(x, y));
}

void control::on_mouse_move(int32_t x, int32_t y) {
    const plat::hwnd h = hwnd();
    // Plain hovering ends here: a move counts only while this window holds the mouse capture.
    if (h == 0 || plat::get_capture() != h) return;
    // The far edges are exclusive: with a client width of 40, x = 39 is inside and x = 40 is
    // outside.
    const bool inside = x >= 0 && y >= 0 && x < client_width() && y < client_height();
    if (!inside) {
        if (!pressed_) return;
        // Leaving lets go without a command. No new move is posted either, so the repeat rests
        // until the pointer moves again.
        pressed_ = 0;
        if (window* p = parent()) {
            p->on_child_released(id_);
            if (!detail::still_alive(this, h)) return;
        }
        show_state();
        return;
    }
    // Coming back in only restores the press; held notices resume with the next move, which gets
    // past this block.
    if (!pressed_) {
        pressed_ = 1;
        if (window* p = parent()) {
            p->on_child_pressed(id_);
            if (!detail::still_alive(this, h)) return;
        }
        show_state();
        return;
    }
    plat::message waiting;
    // A waiting button-up ends the repeat. PM_NOREMOVE leaves that message in the queue, so it is
    // still dispatched to its handler.
    if (!plat::peek_message(waiting, 0, plat::WM_LBUTTONUP, plat::WM_LBUTTONUP, plat::PM_NOREMOVE)) on_left_down(x, y);
}

void control::on_click(int32_t, int32_t) {
    const plat::hwnd h = hwnd();
    end_mouse_redirect();
    window* p = parent();
    if (p) set_current_window(p);
    if (!silent_ && p) {
        p->on_command(id_);
        if (!detail::still_alive(this, h)) return;
    }
    // The callback runs even when silent_ is set. It comes last, so it may destroy the control.
    if (click_callback_) click_callback_(id_);
}

void control::on_left_up(int32_t, int32_t) {
    const plat::hwnd h = hwnd();
    end_mouse_redirect();
    // Unsigned difference: the clock may have wrapped since the press.
    const uint32_t held = now_ms() - press_time_;
    // With the default of 125 ms, a press held for 40 ms sleeps for the remaining 85, and the
    // thread handles nothing else meanwhile.
    if (held < min_press_ms_) plat::sleep_ms(min_press_ms_ - held);
    // If the pointer had left before the release, on_mouse_move has already sent
    // on_child_released, and this test prevents a second one.
    if (!detail::still_alive(this, h) || !pressed_) return;
    pressed_ = 0;
    if (window* p = parent()) {
        p->on_child_released(id_);
        if (!detail::still_alive(this, h)) return;
    }
    show_state();
}

int32_t control::on_key_down(int32_t key) {
    if (key != CONTROL_PRESS_KEY) return 0;
    // A held key sends further key-downs; only the first changes the state and redraws.
    if (!pressed_) {
        pressed_ = 1;
        show_state();
    }
    return 1;
}

int32_t control::on_char(int32_t, int32_t key) {
    const plat::hwnd h = hwnd();
    window* p = parent();
    if (p) set_current_window(p);
    if (key != CONTROL_PRESS_KEY) return 0;
    if (!silent_ && p) {
        p->on_command(id_);
        if (!detail::still_alive(this, h)) return 1;
    }
    if (click_callback_) {
        click_callback_(id_);
        if (!detail::still_alive(this, h)) return 1;
    }
    // Lets go as soon as the command is done, so the real key-up that follows finds pressed_ at 0
    // and does not redraw.
    on_key_up(CONTROL_PRESS_KEY);
    return 1;
}

int32_t control::on_key_up(int32_t key) {
    if (key != CONTROL_PRESS_KEY) return 0;
    if (pressed_) {
        pressed_ = 0;
        show_state();
    }
    return 1;
}

// Redraws on gain and loss alike, because button::draw adds a second outline for the focus.
void control::on_focus(int32_t) { show_state(); }

button::~button() = default;

void button::draw() {
    window* p = parent();
    if (p) set_current_window(p);
    if (hwnd() == 0 || !p) return;
    if (palette* current = current_palette()) set_colors(current);
    vorlak::rect r = bounds();
    clear(face_color_);
    int32_t k = 0;
    if (outline_color_ != -1) {
        draw_flat_frame(&r, outline_color_);
        inflate_rect(r, -1, -1);
        if (p->allows_child_focus() && has_focus()) {
            draw_flat_frame(&r, outline_color_);
            inflate_rect(r, -1, -1);
            // The focus outline takes the place of one bevel ring. At bevel width 2, the border is
            // 1 + 2 = 3 pixels without focus and 2 + 1 = 3 with it, so the text does not shift.
            k = 1;
        }
    }
    // Swapping the two edge colours makes the raised face look sunken.
    const int32_t light = pressed_ ? dark_color_ : light_color_;
    const int32_t dark = pressed_ ? light_color_ : dark_color_;
    for (int32_t i = k; i < bevel_width_; ++i) {
        draw_bevel(&r, light, dark);
        inflate_rect(r, -1, -1);
    }
    // The rectangle now only places the text, which moves right and down by the bevel width, 2
    // pixels by default.
    if (pressed_) offset_rect(r, bevel_width_, bevel_width_);
    if (text_) draw_text_in_rect(*this, text_, &r);
}

}  // namespace vorlak

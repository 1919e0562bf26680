/** @file window_create.cpp Creating a window's system windows, the frame geometry and the size conversions. */
#include <cstdlib>
#include <cstring>

#include "plat/dc.h"
#include "plat/input.h"
#include "plat/window.h"
#include "vorlak/graphics/font.h"
#include "vorlak/window/window.h"
#include "vorlak/window/window_parts.h"
#include "vorlak/window/window_state.h"

namespace vorlak {
namespace {

// Makes the system windows behind a window object and converts between the size of the whole
// window and that of its client area. A window is either one system window or a frame pair, in
// which an outer frame window holds the client window as its child. The creation methods share
// create_under(), which stores style, parent and menu first because the conversions read them.
// Afterwards update_rects() copies the system's positions into client_rect_ and outer_rect_, which
// scroll bar placement and centering rely on. Moves and resizes address the outermost system
// window, so a client window travels with its frame.
bool has_border(uint32_t style) { return (style & (WINDOW_RESIZABLE | WINDOW_BORDER_DRAG | WINDOW_FRAMED)) != 0; }

}  // namespace

// The bar is twice as high as its font: size 12 gives 24. The menu module's own font size wins
// over the default font, and without a menu or a font the height is 0. It depends on menu_, so the
// size conversions are right only once that is set.
int32_t window::menu_height() const {
    if (menu_ == nullptr) return 0;
    const window_part_hooks& parts = window_parts();
    if (parts.menu_font_size != nullptr) return 2 * parts.menu_font_size();
    const font* f = default_font();
    return f != nullptr ? 2 * f->size() : 0;
}

// Grows a client size in place by scroll bars, borders, title and menu, going by the style bits
// and not by bars that exist. With border 4 and title 20, a framed 100 x 100 client becomes 108 x
// 124. If either pointer is null, neither value changes.
void window::outer_size_from_client(int32_t* width, int32_t* height) const {
    if (width == nullptr || height == nullptr) return;
    const int32_t bar = window_parts().scroll_bar_size;
    if (style_ & WINDOW_VSCROLL) *width += bar;
    if (style_ & WINDOW_HSCROLL) *height += bar;
    if (has_border(style_)) {
        *width += 2 * frame_.border_width;
        *height += 2 * frame_.border_width;
    }
    // The title replaces the top border, which was already added above because WINDOW_FRAMED
    // counts as a border: 2 * 4 + (20 - 4) is the title of 20 plus a bottom border of 4.
    if (style_ & WINDOW_FRAMED) *height += frame_.title_height - frame_.border_width;
    *height += menu_height();
}

// Takes away exactly what outer_size_from_client() adds, so the two must change together. Nothing
// is clamped: an outer size smaller than its decorations gives a negative client size.
void window::client_size_from_outer(int32_t* width, int32_t* height) const {
    if (width == nullptr || height == nullptr) return;
    const int32_t bar = window_parts().scroll_bar_size;
    *height -= menu_height();
    if (style_ & WINDOW_FRAMED) *height -= frame_.title_height - frame_.border_width;
    if (has_border(style_)) {
        *width -= 2 * frame_.border_width;
        *height -= 2 * frame_.border_width;
    }
    if (style_ & WINDOW_VSCROLL) *width -= bar;
    if (style_ & WINDOW_HSCROLL) *height -= bar;
}

// Moves the edges outward around a client area that stays in place. With border 4 and title 20,
// {0, 0, 100, 100} becomes {-4, -20, 104, 104}: title and menu push only the top edge, scroll bars
// only the right and bottom ones.
void window::outer_rect_from_client(vorlak::rect* r) const {
    if (r == nullptr) return;
    const int32_t bar = window_parts().scroll_bar_size;
    if (style_ & WINDOW_VSCROLL) r->right += bar;
    if (style_ & WINDOW_HSCROLL) r->bottom += bar;
    if (has_border(style_)) inflate_rect(*r, frame_.border_width, frame_.border_width);
    if (style_ & WINDOW_FRAMED) r->top -= frame_.title_height - frame_.border_width;
    r->top -= menu_height();
}

// The inverse of outer_rect_from_client(). Given an outer rectangle that starts at 0, 0 it yields
// the client's position inside the frame window, which is how create_under() places the client
// window.
void window::client_rect_from_outer(vorlak::rect* r) const {
    if (r == nullptr) return;
    const int32_t bar = window_parts().scroll_bar_size;
    r->top += menu_height();
    if (style_ & WINDOW_FRAMED) r->top += frame_.title_height - frame_.border_width;
    if (has_border(style_)) inflate_rect(*r, -frame_.border_width, -frame_.border_width);
    if (style_ & WINDOW_VSCROLL) r->right -= bar;
    if (style_ & WINDOW_HSCROLL) r->bottom -= bar;
}

// The previous system windows are destroyed first, so they are gone even when the parent check
// then fails with NOT_INITED.
result window::create(int32_t x, int32_t y, int32_t width, int32_t height, const char* title, uint32_t style,
                      window* parent, menu_bar* menu) {
    destroy();
    plat::hwnd system_parent = 0;
    // WINDOW_IN_PARENT_FRAME puts the new window beside the parent's client window, inside its
    // frame. A parent without a frame pair has no frame window to offer, and the check below
    // refuses it.
    if (parent != nullptr) system_parent = (style & WINDOW_IN_PARENT_FRAME) ? parent->frame_hwnd_ : parent->hwnd_;
    // A parent without its system window would make a stray top-level window.
    if (parent != nullptr && (system_parent == 0 || !plat::is_window(system_parent))) return NOT_INITED;
    return create_under(x, y, width, height, title, style, parent, system_parent, menu, false);
}

// Left and top pass through create() and keep its rule for negative positions: a left of -10
// counts from the right edge and does not mean ten pixels outside the left one.
result window::create_in_rect(const vorlak::rect* area, const char* title, uint32_t style, window* parent,
                              menu_bar* menu) {
    if (area == nullptr) return INVALID_PARAM;
    return create(area->left, area->top, rect_width(*area), rect_height(*area), title, style, parent, menu);
}

result window::create_in_host(int32_t x, int32_t y, int32_t width, int32_t height, const char* title,
                              uint32_t style, plat::hwnd host, menu_bar* menu) {
    // Checked before destroy(), so a bad host leaves an existing window as it was.
    if (host == 0 || !plat::is_window(host)) return NULL_ARGUMENT;
    destroy();
    return create_under(x, y, width, height, title, style, nullptr, host, menu, true);
}

// Shared by the create methods, which have already destroyed the old windows and checked the
// system parent. The order matters: style and menu, system windows, rectangles, menu bar, scroll
// bars, title buttons, since each step reads what earlier ones stored. If a system window or the
// menu bar cannot be made, destroy() removes what was built so far.
result window::create_under(int32_t x, int32_t y, int32_t width, int32_t height, const char* title,
                            uint32_t style, window* parent, plat::hwnd system_parent, menu_bar* menu,
                            bool in_host) {
    // Done before the child or popup choice below, which tests the same bit.
    if (style & WINDOW_TRANSPARENT) style |= WINDOW_CHILD;
    if (in_host) {
        // Inside a host the position counts within the host's rectangle.
        const plat::rect host = plat::get_window_rect(system_parent);
        // A negative position counts from the far edge: x = -10 with width 200 in a host 800 wide
        // gives 590, leaving 10 pixels on the right. The width is the one passed in, before any
        // frame is added.
        if (x < 0) x += host.width() - width;
        if (y < 0) y += host.height() - height;
    } else {
        if (x < 0) x += (parent != nullptr ? parent->client_width() : screen_width()) - width;
        if (y < 0) y += (parent != nullptr ? parent->client_height() : screen_height()) - height;
    }
    const bool has_title = title != nullptr && title[0] != '\0';
    // A non-empty title brings a frame unless WINDOW_TITLE_NO_FRAME forbids it; inside a host that
    // flag has no effect. Title buttons force the frame on either way.
    if (has_title && (in_host || !(style & WINDOW_TITLE_NO_FRAME))) style |= WINDOW_FRAMED;
    if (style & WINDOW_TITLE_BUTTONS) style |= WINDOW_FRAMED;
    // Must be stored before the rectangle conversions below, which read style_ and, for the menu
    // height, menu_.
    style_ = style;
    parent_ = parent;
    const window_part_hooks& parts = window_parts();
    // Without the menu-bar module there is no bar to make: the window carries none.
    menu_ = parts.menu_bar_create != nullptr ? menu : nullptr;

    // A host window is a foreign window: ours live in it as children.
    const bool child = (style & WINDOW_CHILD) || in_host;
    const uint32_t system_style = child ? plat::WS_CHILD : plat::WS_POPUP;
    const char* system_title = title != nullptr ? title : "";
    const intptr_t self = reinterpret_cast<intptr_t>(this);
    // Without the pair one system window is both outer and client window, and it gets the passed
    // size unchanged: WINDOW_SIZE_IS_CLIENT counts only in the other branch.
    if ((style & WINDOW_FRAME_PAIR) == 0) {
        hwnd_ = plat::create_window(WINDOW_CLASS_NAME, system_title, system_style, x, y, width, height,
                                    system_parent, self);
        if (hwnd_ == 0) {
            destroy();
            return LIBERR_GENERAL;
        }
    } else {
        vorlak::rect outer{};
        set_rect_xywh(outer, x, y, width, height);
        // Here x and y name the client's corner too, so the frame reaches further left and up than
        // the position passed in.
        if (style & WINDOW_SIZE_IS_CLIENT) outer_rect_from_client(&outer);
        vorlak::rect inner{};
        // Starts at 0, 0 because a child window is placed relative to its frame. An outer size of
        // 108 x 124 with border 4 and title 20 leaves an inner rectangle of {4, 20, 104, 120}.
        set_rect_xywh(inner, 0, 0, rect_width(outer), rect_height(outer));
        client_rect_from_outer(&inner);
        frame_hwnd_ = plat::create_window(WINDOW_CLASS_NAME, system_title, system_style, outer.left, outer.top,
                                          rect_width(outer), rect_height(outer), system_parent, self);
        if (frame_hwnd_ == 0) {
            destroy();
            return LIBERR_GENERAL;
        }
        // Created visible inside a frame that is not yet shown, so showing the frame later brings
        // up both. The sizes stop at 0 because a frame smaller than its decorations would give
        // negative ones.
        hwnd_ = plat::create_window(WINDOW_CLASS_NAME, "", plat::WS_CHILD | plat::WS_VISIBLE, inner.left, inner.top,
                                    rect_width(inner) > 0 ? rect_width(inner) : 0,
                                    rect_height(inner) > 0 ? rect_height(inner) : 0, frame_hwnd_, self);
        if (hwnd_ == 0) {
            destroy();
            return LIBERR_GENERAL;
        }
        // Frame and client window both carry this object as user data, but only the frame gets
        // frame_window_proc; the client keeps the procedure of its class.
        plat::set_window_user_data(frame_hwnd_, self);
        plat::set_window_proc(frame_hwnd_, frame_window_proc);
    }
    set_title(title);
    plat::set_window_user_data(hwnd_, self);
    // Has to run once the system windows exist and before the scroll bars are placed, because
    // their positions come from client_rect_.
    update_rects();

    if (menu_ != nullptr) {
        // The hook needs no null check here: menu_ was kept only if the hook exists.
        const result code = parts.menu_bar_create(menu_, this);
        if (code != OK) {
            destroy();
            return code;
        }
    }
    caption_height_ = (style_ & WINDOW_FRAMED) ? frame_.title_height : ((style_ & WINDOW_CHILD) ? 0 : frame_.border_width);
    resize_border_ = (style_ & WINDOW_RESIZABLE) ? frame_.border_width : 0;

    const int32_t bar = parts.scroll_bar_size;
    if ((style_ & (WINDOW_HSCROLL | WINDOW_VSCROLL)) && parts.create_scroll_bar != nullptr) {
        if (style_ & WINDOW_HSCROLL) {
            // With both bars the shared corner is left free: a client width of 400 and a bar of 16
            // give a length of 384.
            const int32_t length = client_width() - ((style_ & WINDOW_VSCROLL) ? bar : 0);
            // Preset so that a hook returning null without writing a code still reports an error.
            result code = OUT_OF_MEMORY;
            hscroll_bar_ = parts.create_scroll_bar(this, false, 0, client_rect_.top + client_height() - bar, length,
                                                   HSCROLL_ID, &code);
            if (hscroll_bar_ == nullptr) return code;
            hscroll_bar_->show();
        }
        if (style_ & WINDOW_VSCROLL) {
            const int32_t length = client_height() - ((style_ & WINDOW_HSCROLL) ? bar : 0);
            result code = OUT_OF_MEMORY;
            vscroll_bar_ = parts.create_scroll_bar(this, true, client_rect_.left + client_width() - bar, 0, length,
                                                   VSCROLL_ID, &code);
            if (vscroll_bar_ == nullptr) return code;
            vscroll_bar_->show();
        }
    }
    create_title_buttons();
    set_current_window(this);
    // A window in a host is created with a null parent, so there is no focus list for it to join.
    if ((style_ & WINDOW_FOCUS_CHILD) && !in_host) join_parent_focus(parent);
    return OK;
}

// Reads the positions back from the system and changes no system window. client_rect_ is relative
// to the outer corner: an outer window at (200, 100) with its client at (204, 120) gives a left of
// 4 and a top of 20; without a frame both are 0. Without a live system window the old rectangles
// stay.
void window::update_rects() {
    if (hwnd_ == 0 || !plat::is_window(hwnd_)) return;
    const plat::rect client = plat::get_window_rect(hwnd_);
    const plat::rect outer = frame_hwnd_ != 0 ? plat::get_window_rect(frame_hwnd_) : client;
    client_rect_ = {client.left - outer.left, client.top - outer.top, client.right - outer.left,
                    client.bottom - outer.top};
    outer_rect_ = {outer.left, outer.top, outer.right, outer.bottom};
    // A child's rectangle is kept in the coordinates it is moved by: those of the system
    // window it lives in (the parent's client window, or its frame window for windows made
    // inside the parent's frame).
    if ((style_ & WINDOW_CHILD) && parent_ != nullptr && parent_->hwnd_ != 0 && plat::is_window(parent_->hwnd_)) {
        const plat::hwnd system_parent = plat::get_parent(frame_hwnd_ != 0 ? frame_hwnd_ : hwnd_);
        const plat::point at =
            plat::screen_to_client(system_parent != 0 ? system_parent : parent_->hwnd_, {outer.left, outer.top});
        // Shifts the rectangle without changing its size. With a parent client area at screen x
        // 300, an outer left of 350 maps to 50, so the offset is -300.
        offset_rect(outer_rect_, at.x - outer.left, at.y - outer.top);
    }
    reset_clip();
}

namespace {

// A frame, if there is one, is the window to move or show, since its client window is a child and
// follows.
plat::hwnd outer_of(plat::hwnd client, plat::hwnd frame) { return frame != 0 ? frame : client; }

}  // namespace

// Takes the coordinates as they are, without the far-edge rule create() has for negative values.
// The rectangles are refreshed here directly, which resize() and set_outer_rect() do not do
// themselves.
result window::move(int32_t x, int32_t y) {
    if (hwnd_ == 0) return NOT_INITED;
    if (!plat::set_window_pos(outer_of(hwnd_, frame_hwnd_), plat::HWND_TOP, x, y, 0, 0,
                              plat::SWP_NOSIZE | plat::SWP_NOZORDER | plat::SWP_NOACTIVATE))
        return LIBERR_GENERAL;
    update_rects();
    return OK;
}

// With is_client 0 the size excludes the window's own scroll bars, otherwise it is the bare client
// size. A size equal to the present one returns OK without a system call.
result window::resize(int32_t width, int32_t height, int32_t is_client) {
    if (hwnd_ == 0) return NOT_INITED;
    if (is_client == 0) {
        if (width == this->width() && height == this->height()) return OK;
        const int32_t bar = window_parts().scroll_bar_size;
        // Adds only bars that were really made: with a vertical bar of 16, a width of 300 is set
        // as 316. The client branch goes by the style bits instead.
        if (vscroll_bar_ != nullptr) width += bar;
        if (hscroll_bar_ != nullptr) height += bar;
    } else {
        if (width == client_width() && height == client_height()) return OK;
        outer_size_from_client(&width, &height);
    }
    if (!plat::set_window_pos(outer_of(hwnd_, frame_hwnd_), plat::HWND_TOP, 0, 0, width, height,
                              plat::SWP_NOMOVE | plat::SWP_NOZORDER | plat::SWP_NOACTIVATE))
        return LIBERR_GENERAL;
    return OK;
}

// Sets position and size in one system call. With is_client the rectangle is where the client area
// should lie, and the frame is laid around it.
result window::set_outer_rect(const vorlak::rect* r, int32_t is_client) {
    if (r == nullptr) return INVALID_PARAM;
    if (hwnd_ == 0) return NOT_INITED;
    vorlak::rect outer = *r;
    if (is_client) outer_rect_from_client(&outer);
    if (!plat::set_window_pos(outer_of(hwnd_, frame_hwnd_), plat::HWND_TOP, outer.left, outer.top,
                              rect_width(outer), rect_height(outer), plat::SWP_NOZORDER | plat::SWP_NOACTIVATE))
        return LIBERR_GENERAL;
    return OK;
}

// The screen is passed as the outer rectangle, so borders and title lie within it and the client
// area is smaller than the screen.
result window::cover_screen() {
    const vorlak::rect all{0, 0, screen_width(), screen_height()};
    return set_outer_rect(&all, 0);
}

namespace {

// Halves rounded toward minus infinity.
int32_t floor_half(int32_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

}  // namespace

// A window larger than the screen gets a negative position: 1920 - 2025 is -105, which
// floor_half() turns into -53 where plain division would give -52.
result window::center_on_screen() {
    return move(floor_half(screen_width() - width()), floor_half(screen_height() - height()));
}

// Uses the parent's stored rectangle: for {100, 100, 500, 400} a 200 x 100 window goes to (200,
// 200). An empty rectangle is taken as a parent not created yet.
result window::center_on_parent() {
    if (parent_ == nullptr) return LIBERR_GENERAL;
    const vorlak::rect& p = parent_->outer_rect_;
    if (p.right <= p.left || p.bottom <= p.top) return NOT_INITED;
    return move(p.left + floor_half(rect_width(p) - width()), p.top + floor_half(rect_height(p) - height()));
}

result window::maximize() {
    if (hwnd_ == 0) return NOT_INITED;
    plat::show_window(outer_of(hwnd_, frame_hwnd_), plat::SW_SHOWMAXIMIZED);
    return OK;
}

result window::minimize() {
    if (hwnd_ == 0) return NOT_INITED;
    plat::show_window(outer_of(hwnd_, frame_hwnd_), plat::SW_MINIMIZE);
    return OK;
}

result window::restore() {
    if (hwnd_ == 0) return NOT_INITED;
    plat::show_window(outer_of(hwnd_, frame_hwnd_), plat::SW_RESTORE);
    return OK;
}

// Keeps its own copy; null removes the title. The text must not be the stored title itself, as
// that is freed before the copy is made. If memory runs out the window is left without a title.
void window::set_title(const char* text) {
    std::free(title_);
    title_ = nullptr;
    if (text != nullptr) {
        const size_t n = std::strlen(text) + 1;
        title_ = static_cast<char*>(std::malloc(n));
        if (title_ == nullptr) return;
        std::memcpy(title_, text, n);
    }
    if (hwnd_ != 0 && plat::is_visible(hwnd_)) draw_frame(nullptr);
}

void window::set_title_height(int32_t height) {
    frame_.title_height = height;
    relayout_thread_windows();
}

void window::set_border_width(int32_t width) {
    frame_.border_width = width;
    relayout_thread_windows();
}

void window::set_frame_bevel_width(int32_t width) {
    frame_.frame_bevel_width = width;
    relayout_thread_windows();
}

// Refreshes the stored rectangles of this thread's windows and lets menu bars follow their
// parents. It does not resize the windows for a new title height or border. The handles are
// collected first, so no window list is being walked while the hooks run.
void relayout_thread_windows() {
    std::vector<plat::hwnd> all;
    for (plat::hwnd top : plat::thread_windows()) {
        all.push_back(top);
        for (plat::hwnd c : plat::child_windows(top, true)) all.push_back(c);
    }
    const window_part_hooks& parts = window_parts();
    for (plat::hwnd h : all) {
        window* w = window_from_hwnd(h);
        // A frame pair is visited twice; once through its client window is enough.
        if (w == nullptr || w->hwnd() != h) continue;
        w->update_rects();
        if (w->menu() != nullptr && parts.menu_bar_follow_parent != nullptr) parts.menu_bar_follow_parent(w->menu());
    }
}

// dc_ holds one context at a time, so release it before asking for another. A nonzero frame on a
// window without a frame pair gives 0.
plat::dc_handle window::get_dc(int32_t frame) {
    const plat::hwnd h = frame ? frame_hwnd_ : hwnd_;
    dc_ = h != 0 ? plat::get_dc(h) : 0;
    return dc_;
}

// Pass the same frame value as to get_dc(), because the context is returned to the system window
// chosen by it. Without a held context the call does nothing.
void window::release_dc(int32_t frame) {
    if (dc_ == 0) return;
    const plat::hwnd h = frame ? frame_hwnd_ : hwnd_;
    plat::release_dc(h, dc_);
    dc_ = 0;
}

// Converts the point in place; if either pointer is null, neither coordinate is touched.
void window::client_to_screen(int32_t* x, int32_t* y) const {
    if (x == nullptr || y == nullptr) return;
    const plat::point p = plat::client_to_screen(hwnd_, {*x, *y});
    *x = p.x;
    *y = p.y;
}

void window::screen_to_client(int32_t* x, int32_t* y) const {
    if (x == nullptr || y == nullptr) return;
    const plat::point p = plat::screen_to_client(hwnd_, {*x, *y});
    *x = p.x;
    *y = p.y;
}

void window::set_cursor_pos(int32_t x, int32_t y) const {
    const plat::point p = plat::client_to_screen(hwnd_, {x, y});
    plat::set_cursor_pos(p.x, p.y);
}

// The result is relative to the client area, so it is negative when the pointer is left of it or
// above it.
void window::get_cursor_pos(int32_t* x, int32_t* y) const {
    if (x == nullptr || y == nullptr) return;
    const plat::point p = plat::screen_to_client(hwnd_, plat::cursor_pos());
    *x = p.x;
    *y = p.y;
}

}  // namespace vorlak

/** @file frame.cpp The library-drawn frame and title bar, the title buttons, the client clip and the small drawing operations. */
#include <cstring>

#include "plat/dc.h"
#include "plat/window.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/window/window.h"
#include "vorlak/window/window_parts.h"
#include "vorlak/window/window_registry.h"
#include "vorlak/window/window_state.h"

namespace vorlak {
namespace {

// Halves rounded toward minus infinity.
int32_t frame_floor_half(int32_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// Only the low byte of a colour is used as palette index, so 0x1FF and -1 both give 255; a -1 that
// means "none" has to be tested before this call.
uint8_t index_of(int32_t colour) { return uint8_t(colour & 0xFF); }

}  // namespace

void window::update_palette() {
    // Every window shows the one screen palette, so realising it into a window only means
    // remembering which palette the window last followed.
    const palette* p = current_palette();
    // Equal serials make this a cheap call, which is why the drawing operations below can repeat
    // it each time. Without a current palette the remembered serial stays.
    if (p == nullptr || p->serial() == realized_palette_serial_) return;
    realized_palette_serial_ = p->serial();
}

void window::draw_pen_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t pen, int32_t frame) {
    const plat::dc_handle dc = get_dc(frame);
    if (dc == 0) return;
    update_palette();
    plat::dc_line(dc, x1, y1, x2, y2, index_of(pen));
    release_dc(frame);
}

// right and bottom are the last column and row here, not one past them. The offsets of one share
// out the corners: with lines that leave out their end point, (0, 0, 9, 9) puts the top on columns
// 1 to 9 and the bottom on 0 to 8, so no corner is drawn twice.
void window::draw_bevel_lines(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t light, int32_t dark,
                              int32_t frame) {
    draw_pen_line(left + 1, top, right + 1, top, light, frame);
    draw_pen_line(left, bottom, right, bottom, dark, frame);
    draw_pen_line(left, top, left, bottom, light, frame);
    draw_pen_line(right, top + 1, right, bottom + 1, dark, frame);
}

void window::draw_bevel_rect(const vorlak::rect& r, int32_t light, int32_t dark, int32_t frame) {
    draw_bevel_lines(r.left, r.top, r.right, r.bottom, light, dark, frame);
}

void window::fill_rect_color(int32_t x, int32_t y, int32_t width, int32_t height, int32_t index, int32_t frame) {
    // draw_frame relies on this: a border no wider than its two bevels gives face strips of zero
    // or negative width, which are skipped.
    if (width <= 0 || height <= 0) return;
    const plat::dc_handle dc = get_dc(frame);
    if (dc == 0) return;
    update_palette();
    plat::dc_fill_rect(dc, plat::rect{x, y, x + width, y + height}, index_of(index));
    release_dc(frame);
}

void window::draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t index, int32_t pen_width,
                       int32_t pen_style) {
    const plat::dc_handle dc = get_dc(0);
    if (dc == 0) return;
    update_palette();
    plat::dc_line(dc, x2, y2, x1, y1, index_of(index), pen_width, pen_style);
    release_dc(0);
}

void window::draw_frame(const vorlak::rect* area) {
    if (!(style_ & (WINDOW_FRAMED | WINDOW_BORDER_DRAG)) || frame_hwnd_ == 0) return;
    const plat::dc_handle dc = plat::get_dc(frame_hwnd_);
    if (dc == 0) return;
    update_palette();
    if (area != nullptr) {
        const plat::rect limit{area->left, area->top, area->right, area->bottom};
        // Nothing of the frame lies in an empty or outside paint area.
        if (plat::set_dc_clip(dc, &limit) != 0) return;
    }
    const plat::rect outer = plat::get_window_rect(frame_hwnd_);
    const int32_t w = outer.width(), h = outer.height();
    const int32_t b = frame_.frame_bevel_width;
    const int32_t bw = frame_.border_width;
    // Without a title bar the top strip is as thick as the other borders.
    const int32_t t = (style_ & WINDOW_FRAMED) ? frame_.title_height : bw;
    const int32_t light = frame_.frame_light_color, dark = frame_.frame_dark_color;

    // The outer bevel grows inward from the last pixel: a 200 by 100 frame starts with (0, 0, 199,
    // 99), then takes (1, 1, 198, 98).
    vorlak::rect ring{0, 0, w - 1, h - 1};
    for (int32_t i = 0; i < b; ++i) {
        draw_bevel_rect(ring, light, dark, 1);
        inflate_rect(ring, -1, -1);
    }
    // The inner bevel hugs the client area and grows outward, with light and dark swapped so that
    // the client looks sunken. With w 200, h 100, bw 4 and t 20 the first ring is (3, 19, 196,
    // 96), just outside columns 4 to 195 and rows 20 to 95.
    ring = {bw - 1, t - 1, w - bw, h - bw};
    for (int32_t i = 0; i < b; ++i) {
        draw_bevel_rect(ring, dark, light, 1);
        inflate_rect(ring, 1, 1);
    }
    const int32_t face = frame_.frame_face_color;
    // The face fills what lies between the two bevels. The side strips start at t - b, where the
    // title strip ends, and run down to the outer bevel; the bottom strip fills the gap between
    // them.
    fill_rect_color(b, b, w - 2 * b, t - 2 * b, face, 1);
    fill_rect_color(b, t - b, bw - 2 * b, h - t, face, 1);
    fill_rect_color(w - bw + b, t - b, bw - 2 * b, h - t, face, 1);
    fill_rect_color(bw - b, h - bw + b, w - 2 * bw + 2 * b, bw - 2 * b, face, 1);

    const font* f = frame_.title_font != nullptr ? frame_.title_font : default_font();
    if (title_ != nullptr && title_[0] != '\0' && f != nullptr && f->handle() != 0) {
        // The band keeps a long title off the bevels. It is cut to the paint area again because it
        // is set as the clip in its own right.
        plat::rect band{b, b, w - b, t - b};
        if (area != nullptr) band = plat::intersect(band, plat::rect{area->left, area->top, area->right, area->bottom});
        if (!band.empty() && plat::set_dc_clip(dc, &band) == 0) {
            const int32_t len = int32_t(std::strlen(title_));
            const int32_t text_w = f->text_width(title_);
            int32_t x = 0;
            // A centred title takes half of the spare width: w 200, b 2 and a 100-pixel text give
            // 48. A 201-pixel text gives -3, so it is cut at both ends.
            if (style_ & WINDOW_TITLE_LEFT)
                x = bw - b;
            else if (style_ & WINDOW_TITLE_RIGHT)
                x = (w - 2 * b) - text_w - bw + 1;
            else
                x = frame_floor_half((w - 2 * b) - text_w);
            const int32_t y = frame_floor_half((t - 2 * b) - f->size());
            // The shadow goes first so that the title lies over it.
            if (frame_.title_shadow_color != -1)
                plat::dc_text_out(dc, x + frame_.title_shadow_dx, y + frame_.title_shadow_dy, title_, len, f->handle(),
                                  index_of(frame_.title_shadow_color));
            plat::dc_text_out(dc, x, y, title_, len, f->handle(), index_of(frame_.title_color));
        }
    }
    // A clip outlasts the release of its device context (set_clip_rect depends on that), so it is
    // lifted here or later drawing in the frame would still be cut.
    plat::set_dc_clip(dc, nullptr);
    plat::release_dc(frame_hwnd_, dc);
}

// Old buttons go first, since the slots are filled anew. The row is built from right to left, and
// a button whose style bit is missing takes no room.
void window::create_title_buttons() {
    delete_title_buttons();
    const window_part_hooks& parts = window_parts();
    if (parts.create_title_button == nullptr || frame_hwnd_ == 0 || !(style_ & WINDOW_FRAMED)) return;
    const int32_t b = frame_.frame_bevel_width;
    const int32_t t = frame_.title_height;
    // The buttons are square and fit between the title bar's bevels: a title height of 20 with a
    // bevel of 1 gives 16.
    const int32_t size = t - 2 * b - 2;
    int32_t x = width() - t - frame_.border_width;
    const int32_t y = b;
    struct wanted {
        uint32_t bit;
        int32_t id;
        window** slot;
        int32_t gap;
    };
    const wanted buttons[3] = {{WINDOW_CLOSE_BOX, TITLE_BUTTON_CLOSE, &close_button_, 3},
                               {WINDOW_MAXIMIZE_BOX, TITLE_BUTTON_MAXIMIZE, &maximize_button_, 1},
                               {WINDOW_MINIMIZE_BOX, TITLE_BUTTON_MINIMIZE, &minimize_button_, 1}};
    for (const wanted& want : buttons) {
        if (!(style_ & want.bit)) continue;
        vorlak::rect area{};
        set_rect_xywh(area, x, y, size, size);
        *want.slot = parts.create_title_button(this, want.id, area);
        // A failed button ends the row; those already made stay.
        if (*want.slot == nullptr) return;
        // A close button 16 wide moves the next one 19 to the left.
        x -= (*want.slot)->width() + want.gap;
    }
}

// Moves the existing buttons in the order in which they were created, so the steps of 3 and 1 must
// match the gaps in create_title_buttons.
void window::layout_title_buttons() {
    const int32_t b = frame_.frame_bevel_width;
    int32_t x = width() - frame_.title_height - 2 * b - 2 - frame_.border_width;
    const int32_t y = b;
    if (close_button_ != nullptr) {
        close_button_->move(x, y);
        x -= close_button_->width() + 3;
    }
    if (maximize_button_ != nullptr) {
        maximize_button_->move(x, y);
        const auto show_restore = window_parts().show_restore_image;
        // The outermost window holds the zoomed state; the client window stands in when there is
        // no frame.
        if (show_restore != nullptr) show_restore(maximize_button_, plat::is_zoomed(frame_hwnd_ != 0 ? frame_hwnd_ : hwnd_));
        x -= maximize_button_->width() + 1;
    }
    if (minimize_button_ != nullptr) minimize_button_->move(x, y);
}

// Only the button's id arrives, so the window it belongs to must be the current one by now.
void title_button_clicked(int32_t id) {
    window* w = current_window();
    if (w == nullptr) return;
    switch (id) {
    case TITLE_BUTTON_MAXIMIZE:
        if (plat::is_zoomed(w->frame_hwnd() != 0 ? w->frame_hwnd() : w->hwnd()))
            w->restore();
        else
            w->maximize();
        break;
    case TITLE_BUTTON_MINIMIZE:
        w->minimize();
        break;
    case TITLE_BUTTON_CLOSE: {
        // on_close_box may destroy the window, so the handle is read beforehand for the test that
        // must pass before w is touched again.
        const plat::hwnd h = w->hwnd();
        w->on_close_box();
        if (detail::still_alive(w, h) && w->callbacks.close_box != nullptr) {
            // The callback takes no arguments and on_close_box may have changed the current
            // window, so it is set again.
            set_current_window(w);
            w->callbacks.close_box();
        }
        break;
    }
    default:
        break;
    }
}

result window::set_clip_rect(const vorlak::rect* r) {
    if (r == nullptr) return INVALID_PARAM;
    if (hwnd_ == 0 || !plat::is_window(hwnd_)) return SYSTEM;
    const plat::dc_handle dc = plat::get_dc(hwnd_);
    if (dc == 0) return SYSTEM;
    const plat::rect client{0, 0, client_width(), client_height()};
    const plat::rect wanted = plat::intersect(client, plat::rect{r->left, r->top, r->right, r->bottom});
    // A rectangle that misses the client area is refused; the clip in force and the kept
    // rectangle both stay as they were, so that they keep telling the same.
    if (wanted.empty()) {
        plat::release_dc(hwnd_, dc);
        return LIBERR_GENERAL;
    }
    // A clip over the whole client area is stored as no clip: on a 100 by 80 client, (-10, -10,
    // 200, 200) is cut to (0, 0, 100, 80) and lifts the limit.
    const bool whole = wanted == client;
    if (plat::set_dc_clip(dc, whole ? nullptr : &wanted) != 0) {
        plat::release_dc(hwnd_, dc);
        return LIBERR_GENERAL;
    }
    // The kept rectangle and flag change only once the system has taken the clip.
    clip_rect_ = {wanted.left, wanted.top, wanted.right, wanted.bottom};
    dc_clip_set_ = !whole;
    plat::release_dc(hwnd_, dc);
    return OK;
}

// A zero width or height makes an empty rectangle, which set_clip_rect refuses, leaving the old
// clip in force.
result window::set_clip_xywh(int32_t x, int32_t y, int32_t width, int32_t height) {
    const vorlak::rect r{x, y, x + width, y + height};
    return set_clip_rect(&r);
}

// Goes through set_clip_rect with the client size of this moment, so a client area of zero size is
// refused like any empty rectangle.
result window::reset_clip() {
    const vorlak::rect all{0, 0, client_width(), client_height()};
    return set_clip_rect(&all);
}

}  // namespace vorlak

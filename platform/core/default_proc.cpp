/** @file default_proc.cpp Default message processing: closing, caption drags and border
 *  sizing as a state machine fed by the queue, hit tests, cursors and size notices. */
#include <algorithm>

#include "input_state.h"
#include "plat/cursor.h"
#include "plat/dc.h"
#include "plat/input.h"
#include "plat/window.h"
#include "window_table.h"

namespace plat {
namespace {

// Gives messages their standard effect when a window has no handling of its own. A press on the
// caption or border records the hit code, pointer and window rectangle in the shared input state;
// while that record is active the queue directs pointer moves to the window, each one places it
// afresh, and the left button's release ends the drag. Alt+F4 travels through WM_SYSCOMMAND and
// WM_CLOSE to destroy_window.
int sizing_cursor(intptr_t hit) {
    switch (hit) {
    case HT_LEFT:
    case HT_RIGHT: return CURSOR_SIZE_WE;
    case HT_TOP:
    case HT_BOTTOM: return CURSOR_SIZE_NS;
    case HT_TOPLEFT:
    case HT_BOTTOMRIGHT: return CURSOR_SIZE_NWSE;
    case HT_TOPRIGHT:
    case HT_BOTTOMLEFT: return CURSOR_SIZE_NESW;
    default: return CURSOR_ARROW;
    }
}

// Relies on the border codes from HT_LEFT to HT_BOTTOMRIGHT being consecutive.
bool is_frame_hit(intptr_t hit) { return hit == HT_CAPTION || (hit >= HT_LEFT && hit <= HT_BOTTOMRIGHT); }

// One step of a drag: the rectangle the window takes for the pointer at `p`.
rect tracked_rect(const detail::tracking_state& t, point p) {
    // Measured from the press, not from the previous move, so moves merged in the queue lose
    // nothing.
    const int32_t dx = p.x - t.start.x;
    const int32_t dy = p.y - t.start.y;
    rect r = t.start_rect;
    if (t.hit == HT_CAPTION) return offset(r, dx, dy);
    // The dragged edge stops one pixel before the opposite one: left 100 pulled by 150 against
    // right 200 ends at 199.
    if (t.hit == HT_LEFT || t.hit == HT_TOPLEFT || t.hit == HT_BOTTOMLEFT) r.left = std::min(r.left + dx, r.right - 1);
    if (t.hit == HT_RIGHT || t.hit == HT_TOPRIGHT || t.hit == HT_BOTTOMRIGHT) r.right = std::max(r.right + dx, r.left + 1);
    if (t.hit == HT_TOP || t.hit == HT_TOPLEFT || t.hit == HT_TOPRIGHT) r.top = std::min(r.top + dy, r.bottom - 1);
    if (t.hit == HT_BOTTOM || t.hit == HT_BOTTOMLEFT || t.hit == HT_BOTTOMRIGHT) r.bottom = std::max(r.bottom + dy, r.top + 1);
    return r;
}

void track_to(hwnd h, point p) {
    const auto& t = detail::input().tracking;
    const rect r = tracked_rect(t, p);
    set_window_pos(h, HWND_TOP, r.left, r.top, r.width(), r.height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

intptr_t default_window_proc(hwnd h, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    auto* w = detail::find(h);
    if (!w) return 0;
    auto& st = detail::input();
    switch (msg) {
    case WM_CLOSE:
        destroy_window(h);
        return 0;
    case WM_SYSCOMMAND:
        if ((wparam & 0xFFF0) == SC_CLOSE) send_message(h, WM_CLOSE, 0, 0);
        return 0;
    case WM_SYSKEYDOWN:
        // Posted, so the closing starts after this key message has been handled.
        if (wparam == VK_F4 && (lparam & KEYDATA_ALT_DOWN)) post_message(get_top_level(h), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_NCHITTEST:
        return HT_CLIENT;
    case WM_PAINT: {
        // begin_paint empties the invalid region; without that peek_message would report WM_PAINT
        // again and again.
        const paint_info p = begin_paint(h);
        end_paint(h, p);
        return 0;
    }
    case WM_SETCURSOR: {
        const hwnd parent = get_parent(h);
        // The parent is asked first, and a non-zero answer keeps the cursor it chose.
        if (parent && send_message(parent, WM_SETCURSOR, wparam, lparam)) return 1;
        // The low word is read as signed, so 0xFFFF becomes -1.
        const intptr_t hit = int16_t(uint16_t(uint32_t(lparam) & 0xFFFF));
        set_cursor(load_system_cursor(sizing_cursor(hit)));
        return 0;
    }
    case WM_NCLBUTTONDOWN: {
        const intptr_t hit = intptr_t(wparam);
        if (!is_frame_hit(hit)) return 0;
        st.tracking = {true, h, hit, {param_x(lparam), param_y(lparam)}, w->r};
        return 0;
    }
    case WM_NCMOUSEMOVE:
        if (st.tracking.active && st.tracking.window == h) track_to(h, {param_x(lparam), param_y(lparam)});
        return 0;
    case WM_NCLBUTTONUP:
        if (st.tracking.active && st.tracking.window == h) {
            // The release may lie beyond the last move, so the window is placed once more before
            // the record is cleared.
            track_to(h, {param_x(lparam), param_y(lparam)});
            st.tracking = {};
        }
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const auto* wp = reinterpret_cast<const window_pos*>(lparam);
        if (!wp) return 0;
        if (!(wp->flags & SWP_NOMOVE)) send_message(h, WM_MOVE, 0, make_point_param(wp->x, wp->y));
        // The WM_MOVE handler may have destroyed the window, hence the second lookup.
        if (!(wp->flags & SWP_NOSIZE) && detail::find(h)) {
            const uintptr_t type = is_zoomed(h) ? SIZE_MAXIMIZED : SIZE_RESTORED;
            send_message(h, WM_SIZE, type, make_point_param(wp->width, wp->height));
        }
        return 0;
    }
    default:
        return 0;
    }
}

}  // namespace plat

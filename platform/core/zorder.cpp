/** @file zorder.cpp Geometry, z-order, showing, minimising and the repaint of what changed. */
#include <algorithm>

#include "plat/input.h"
#include "plat/screen.h"
#include "plat/window.h"
#include "screen_internal.h"
#include "window_table.h"

namespace plat {
using detail::find;

namespace detail {

// Works out where windows lie and what of them can be seen, and turns changes of place, order and
// visibility into repaint work. Visibility is computed on demand from the shared window records by
// summing rectangles up the parent chain and subtracting what covers them. Repainting relies on an
// expose_tracker built before the records change and committed after it. set_window_pos is the
// central path: it asks the window, applies the change, reports the outcome and passes activation
// on after a hide. show_window adds the minimised and maximised states on top of it.
rect screen_rect(hwnd h) {
    window_rec* w = find(h);
    if (!w) return {};
    rect r = w->r;
    // A child at 10,10 in a parent at 100,50 ends up at 110,60, and each further ancestor shifts
    // it again. A parent handle is taken to be live.
    while (w->parent) {
        w = find(w->parent);
        r = offset(r, w->r.left, w->r.top);
    }
    return r;
}

bool shown_on_screen(hwnd h) {
    window_rec* w = find(h);
    if (!w) return false;
    while (true) {
        if (!w->visible) return false;
        // Only the top-level record's state counts, so a minimised window takes its whole subtree
        // off the screen while the visible flags stay set.
        if (!w->parent) return w->state != show_state::minimized;
        w = find(w->parent);
    }
}

// Cuts away what covers the window, climbing level by level because whatever lies above an
// ancestor covers it too. A window at 0,0-100,100 under a sibling at 50,0-150,100 keeps
// 0,0-50,100.
region visible_region(hwnd h) {
    if (!shown_on_screen(h)) return {};
    region vis(screen_rect(h));
    hwnd cur = h;
    while (cur && !vis.empty()) {
        window_rec* w = find(cur);
        const std::vector<hwnd>& siblings = w->parent ? find(w->parent)->children : top_levels();
        for (hwnd s : siblings) {
            // Lists run top-most first, so the siblings from here on lie beneath and cover
            // nothing.
            if (s == cur) break;
            if (shown_on_screen(s)) vis.subtract(screen_rect(s));
        }
        if (w->parent) vis.intersect(screen_rect(w->parent));
        cur = w->parent;
    }
    for (hwnd c : find(h)->children)
        if (shown_on_screen(c)) vis.subtract(screen_rect(c));
    vis.intersect(rect{0, 0, screen_width(), screen_height()});
    return vis;
}

namespace {

region desktop_region() {
    region d(rect{0, 0, screen_width(), screen_height()});
    for (hwnd t : top_levels())
        if (shown_on_screen(t)) d.subtract(screen_rect(t));
    return d;
}

}  // namespace

expose_tracker::expose_tracker() {
    for (hwnd h : all_windows_in_order())
        if (shown_on_screen(h)) before_.push_back({h, screen_rect(h), visible_region(h)});
    desktop_before_ = desktop_region();
}

void expose_tracker::commit() {
    for (hwnd h : all_windows_in_order()) {
        window_rec* w = find(h);
        region after = visible_region(h);
        // A window that cannot be seen owes no repaint; when a later commit finds it showing
        // again, its whole visible part is added.
        if (after.empty()) {
            w->invalid.clear();
            continue;
        }
        const rect sr = screen_rect(h);
        auto it = std::find_if(before_.begin(), before_.end(), [h](const entry& e) { return e.window == h; });
        // An unmoved window needs only what it newly shows. One that moved, changed size or was
        // not shown before gets its whole visible part.
        if (it != before_.end() && it->screen == sr) after.subtract(it->visible);
        // Invalid regions are kept in client coordinates: for a window at 100,100, a strip
        // uncovered at screen 150,100-200,200 is stored as 50,0-100,100.
        after.offset(-sr.left, -sr.top);
        w->invalid.add(after);
    }
    region bare = desktop_region();
    bare.subtract(desktop_before_);
    if (!bare.empty()) {
        // Nothing lies beneath: the uncovered screen goes back to colour 0.
        uint8_t* px = screen_buffer();
        // One byte per pixel and no row padding: on a screen 640 wide, pixel 10,2 is byte 2 * 640
        // + 10 = 1290.
        const int pitch = screen_width();
        for (const rect& r : bare.rects())
            for (int y = r.top; y < r.bottom; ++y)
                std::fill(px + size_t(y) * size_t(pitch) + size_t(r.left), px + size_t(y) * size_t(pitch) + size_t(r.right), 0);
        mark_screen_dirty();
    }
}

namespace {

void place_in_order(std::vector<hwnd>& list, hwnd h, hwnd after) {
    list.erase(std::remove(list.begin(), list.end(), h), list.end());
    if (after == HWND_TOP) {
        list.insert(list.begin(), h);
    } else if (after == HWND_BOTTOM) {
        list.push_back(h);
    } else {
        // An `after` that is not in the list puts the window at the bottom.
        auto it = std::find(list.begin(), list.end(), after);
        list.insert(it == list.end() ? list.end() : it + 1, h);
    }
}

// Owned popups stay above their owners, in their own order.
void keep_owned_above(std::vector<hwnd>& list) {
    // Each move shifts the indices, so the scan starts over until a pass moves nothing. With A and
    // B owned by O, the list O, A, B becomes A, O, B and then A, B, O.
    for (bool moved = true; moved;) {
        moved = false;
        for (size_t i = 0; i < list.size() && !moved; ++i) {
            const hwnd owner = find(list[i])->owner;
            if (!owner) continue;
            auto o = std::find(list.begin(), list.end(), owner);
            if (o != list.end() && size_t(o - list.begin()) < i) {
                const hwnd p = list[i];
                list.erase(list.begin() + long(i));
                list.insert(std::find(list.begin(), list.end(), owner), p);
                moved = true;
            }
        }
    }
}

void activate(hwnd top) { set_active_window(top); }

// Hands activation to the top-most other window that is shown and enabled, or to none if there is
// no such window.
void activate_next_after_hide(hwnd hidden) {
    if (get_active_window() != hidden && !is_child_of(hidden, get_active_window())) return;
    for (hwnd t : top_levels())
        if (t != hidden && shown_on_screen(t) && is_enabled(t)) {
            activate(t);
            return;
        }
    activate(0);
}

}  // namespace

}  // namespace detail

rect get_window_rect(hwnd h) { return detail::screen_rect(h); }

rect get_client_rect(hwnd h) {
    auto* w = find(h);
    return w ? rect{0, 0, w->r.width(), w->r.height()} : rect{};
}

point client_to_screen(hwnd h, point p) {
    const rect r = detail::screen_rect(h);
    return {p.x + r.left, p.y + r.top};
}

point screen_to_client(hwnd h, point p) {
    const rect r = detail::screen_rect(h);
    return {p.x - r.left, p.y - r.top};
}

namespace {

// Children are tried top-most first, so the first hit is the one seen. A disabled child is passed
// over with its subtree, and the point falls to a sibling beneath or to h itself.
hwnd deepest_at(hwnd h, point p) {
    for (hwnd c : find(h)->children) {
        auto* w = find(c);
        if (w->enabled && detail::shown_on_screen(c) && detail::screen_rect(c).contains(p.x, p.y))
            return deepest_at(c, p);
    }
    return h;
}

}  // namespace

hwnd window_from_point(point p) {
    if (!rect{0, 0, screen_width(), screen_height()}.contains(p.x, p.y)) return 0;
    for (hwnd t : detail::top_levels())
        if (detail::shown_on_screen(t) && detail::screen_rect(t).contains(p.x, p.y)) return deepest_at(t, p);
    return 0;
}

bool set_window_pos(hwnd h, hwnd insert_after, int32_t x, int32_t y, int32_t width, int32_t height,
                    uint32_t flags) {
    auto* w = find(h);
    if (!w) return false;
    window_pos wp{h, insert_after, x, y, width, height, flags};
    // Fills in the current values, so the handler of WM_WINDOWPOSCHANGING sees real coordinates.
    if (flags & SWP_NOMOVE) {
        wp.x = w->r.left;
        wp.y = w->r.top;
    }
    if (flags & SWP_NOSIZE) {
        wp.width = w->r.width();
        wp.height = w->r.height();
    }
    send_message(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<intptr_t>(&wp));
    // The handler may have edited wp or destroyed the window, so the record is looked up again and
    // wp, not the arguments, counts from here on.
    w = find(h);
    if (!w) return false;
    const rect old = w->r;
    const bool was_visible = w->visible;
    {
        // Must exist before the first change below, or its snapshot would already hold the new
        // state and nothing would be repainted.
        detail::expose_tracker tracker;
        if (!(wp.flags & SWP_NOMOVE)) w->r = offset(w->r, wp.x - w->r.left, wp.y - w->r.top);
        if (!(wp.flags & SWP_NOSIZE)) {
            w->r.right = w->r.left + std::max(0, wp.width);
            w->r.bottom = w->r.top + std::max(0, wp.height);
        }
        if (!(wp.flags & SWP_NOZORDER)) {
            std::vector<hwnd>& list = w->parent ? find(w->parent)->children : detail::top_levels();
            detail::place_in_order(list, h, wp.insert_after);
            if (!w->parent) detail::keep_owned_above(list);
        }
        if (wp.flags & SWP_SHOWWINDOW) w->visible = true;
        if (wp.flags & SWP_HIDEWINDOW) w->visible = false;
        tracker.commit();
    }
    window_pos done = wp;
    done.x = w->r.left;
    done.y = w->r.top;
    done.width = w->r.width();
    done.height = w->r.height();
    done.flags = wp.flags & (SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_HIDEWINDOW);
    // Move and size flags come from the rectangles themselves: a move to the place the window
    // already has counts as none and, with nothing else changed and SWP_NOZORDER set, sends no
    // message.
    if (old.left == w->r.left && old.top == w->r.top) done.flags |= SWP_NOMOVE;
    if (old.width() == w->r.width() && old.height() == w->r.height()) done.flags |= SWP_NOSIZE;
    if (!(done.flags & SWP_NOMOVE) || !(done.flags & SWP_NOSIZE) || !(done.flags & SWP_NOZORDER) ||
        was_visible != w->visible)
        send_message(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<intptr_t>(&done));
    // The handler may have destroyed the window or shown it again, so it is looked up afresh
    // before activation moves on.
    if (was_visible && find(h) && !find(h)->visible) detail::activate_next_after_hide(h);
    return true;
}

bool move_window(hwnd h, int32_t x, int32_t y, int32_t width, int32_t height) {
    return set_window_pos(h, HWND_TOP, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool bring_to_top(hwnd h) { return set_window_pos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

bool show_window(hwnd h, int command) {
    auto* w = find(h);
    if (!w) return false;
    const bool was_visible = w->visible;
    const bool top = w->parent == 0;
    constexpr uint32_t KEEP = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    switch (command) {
    case SW_HIDE:
        if (was_visible) set_window_pos(h, 0, 0, 0, 0, 0, KEEP | SWP_HIDEWINDOW);
        return was_visible;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        if (top && w->state != detail::show_state::minimized) {
            {
                detail::expose_tracker tracker;
                // Minimising a maximised window keeps the rectangle saved earlier, so a later
                // restore goes back to the normal one.
                if (w->state == detail::show_state::normal) w->restore_rect = w->r;
                w->state = detail::show_state::minimized;
                w->visible = true;
                tracker.commit();
            }
            send_message(h, WM_SIZE, SIZE_MINIMIZED, 0);
            detail::activate_next_after_hide(h);
            return was_visible;
        }
        break;
    case SW_SHOWMAXIMIZED:
        if (top) {
            if (w->state == detail::show_state::normal) w->restore_rect = w->r;
            // set_window_pos reports an equal size as SWP_NOSIZE, so the change of state then gets
            // a WM_SIZE of its own below.
            const bool same_size = w->r.width() == screen_width() && w->r.height() == screen_height();
            w->state = detail::show_state::maximized;
            set_window_pos(h, 0, 0, 0, screen_width(), screen_height(), SWP_NOZORDER | SWP_SHOWWINDOW);
            if (find(h) && same_size)
                send_message(h, WM_SIZE, SIZE_MAXIMIZED, make_point_param(screen_width(), screen_height()));
            detail::activate(h);
            return was_visible;
        }
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        if (top && w->state != detail::show_state::normal) {
            const rect back = w->restore_rect;
            const bool same_size = w->r.width() == back.width() && w->r.height() == back.height();
            {
                // The snapshot in set_window_pos comes after this state change and would already
                // count the window as shown; if its rectangle stays the same, only this tracker
                // gets it repainted.
                detail::expose_tracker tracker;
                w->state = detail::show_state::normal;
                tracker.commit();
            }
            set_window_pos(h, 0, back.left, back.top, back.width(), back.height(), SWP_NOZORDER | SWP_SHOWWINDOW);
            if (find(h) && same_size) send_message(h, WM_SIZE, SIZE_RESTORED, make_point_param(back.width(), back.height()));
            detail::activate(h);
            return was_visible;
        }
        break;
    default:
        break;
    }
    if (!was_visible) set_window_pos(h, 0, 0, 0, 0, 0, KEEP | SWP_SHOWWINDOW);
    if (top && command != SW_SHOWNOACTIVATE && find(h)) detail::activate(h);
    return was_visible;
}

// Unlike shown_on_screen, this counts a minimised window as visible.
bool is_visible(hwnd h) {
    auto* w = find(h);
    while (w) {
        if (!w->visible) return false;
        if (!w->parent) return true;
        w = find(w->parent);
    }
    return false;
}

bool is_iconic(hwnd h) {
    auto* w = find(h);
    return w && w->state == detail::show_state::minimized;
}

bool is_zoomed(hwnd h) {
    auto* w = find(h);
    return w && w->state == detail::show_state::maximized;
}

bool enable_window(hwnd h, bool enable) {
    auto* w = find(h);
    if (!w) return false;
    const bool was_disabled = !w->enabled;
    w->enabled = enable;
    if (!enable && (get_capture() == h)) release_capture();
    return was_disabled;
}

bool is_enabled(hwnd h) {
    auto* w = find(h);
    return w && w->enabled;
}

}  // namespace plat

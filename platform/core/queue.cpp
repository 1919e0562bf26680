/** @file queue.cpp The message queue: posted messages, raw input turned into messages when
 *  reached, paint and timer messages; sending, peeking, translating and dispatching. */
#include <cstdlib>
#include <deque>
#include <mutex>

#include "backend_iface.h"
#include "input_state.h"
#include "plat/clock.h"
#include "plat/cursor.h"
#include "plat/input.h"
#include "plat/mouse_hook.h"
#include "plat/window.h"
#include "screen_internal.h"
#include "window_table.h"

namespace plat {
namespace detail {

// Supplies a message loop from four sources, in this order: posted messages, raw input, paint
// requests and due timers. Raw input stays undecided until peek_message reaches it, when resolve
// picks window and message from the drag, capture and hit test of that moment. A mouse message
// being removed then passes the hooks and take_mouse before it is returned. One mutex guards both
// queues and is not held while window procedures or hooks run.
bool take_due_timer(hwnd filter, message& out, bool remove);

namespace {

std::mutex g_mutex;
std::deque<message> g_posted;
std::deque<raw_input> g_input;

constexpr uint32_t DOUBLE_CLICK_MS = 500;
constexpr int DOUBLE_CLICK_DISTANCE = 4;

enum class resolved { message, drop };

// Alt has no flag here, so mouse messages show it only in their modifiers field.
uintptr_t mouse_keys(uint32_t m) {
    return ((m & MOD_LBUTTON) ? MK_LBUTTON : 0) | ((m & MOD_RBUTTON) ? MK_RBUTTON : 0) |
           ((m & MOD_MBUTTON) ? MK_MBUTTON : 0) | ((m & MOD_SHIFT) ? MK_SHIFT : 0) |
           ((m & MOD_CTRL) ? MK_CONTROL : 0);
}

// Message numbers of a button event: down, up, double click; client then non-client.
constexpr uint32_t CLIENT_BUTTON[3][3] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
                                          {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
                                          {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}};
// Has no row for the middle button, whose events on the frame resolve drops.
constexpr uint32_t FRAME_BUTTON[2][3] = {{WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_NCLBUTTONDBLCLK},
                                         {WM_NCRBUTTONDOWN, WM_NCRBUTTONUP, WM_NCRBUTTONDBLCLK}};

bool is_double_click(const raw_input& e, hwnd target) {
    const last_press& last = input().last;
    const window_rec* w = find(target);
    const window_class* k = w ? class_of(*w) : nullptr;
    if (!k || !(k->style & CS_DBLCLKS)) return false;
    // The time is subtracted unsigned, so it survives the wrap of the counter: presses at
    // 0xFFFFFFF0 and 0x10 are 32 ms apart. Both limits are inclusive, so 500 ms and 4 pixels still
    // make a double click.
    return last.valid && last.window == target && last.button == e.button &&
           e.time - last.time <= DOUBLE_CLICK_MS && std::abs(e.pt.x - last.pt.x) <= DOUBLE_CLICK_DISTANCE &&
           std::abs(e.pt.y - last.pt.y) <= DOUBLE_CLICK_DISTANCE;
}

// Falls back from the focus to the active window and then to the first top-level window on screen,
// so keys find a target even before a window has been activated.
hwnd keyboard_target() {
    if (hwnd f = get_focus()) return f;
    if (hwnd a = get_active_window()) return a;
    for (hwnd t : top_levels())
        if (shown_on_screen(t)) return t;
    return 0;
}

// Turns raw input into the message it is at this moment (capture, tracking and the window
// under the pointer decide); `hit` receives the hit-test code of mouse messages.
resolved resolve(const raw_input& e, message& m, intptr_t& hit) {
    m = message{};
    m.time = e.time;
    m.pt = e.pt;
    m.modifiers = e.modifiers;
    hit = HT_CLIENT;
    if (e.kind == raw_input::CLOSE) {
        const hwnd receiver = input().close_receiver;
        const hwnd t = receiver && find(receiver) ? receiver : keyboard_target();
        if (!t) return resolved::drop;
        m.window = get_top_level(t);
        m.id = WM_SYSCOMMAND;
        m.wparam = SC_CLOSE;
        return resolved::message;
    }
    if (e.kind == raw_input::KEY) {
        m.window = keyboard_target();
        if (!m.window) return resolved::drop;
        const bool alt = (e.modifiers & MOD_ALT) != 0;
        // F10 is a system key in any case; Alt makes one of other keys unless Ctrl is held too, so
        // Ctrl+Alt combinations arrive as plain keys.
        const bool sys = e.vk == VK_F10 || (alt && !(e.modifiers & MOD_CTRL));
        m.id = e.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
        m.wparam = e.vk;
        // A release also carries the was-down flag, since the key was held until then.
        m.lparam = intptr_t(e.repeat) | (alt ? KEYDATA_ALT_DOWN : 0) |
                   ((e.was_down || !e.down) ? KEYDATA_WAS_DOWN : 0) | (e.down ? 0 : KEYDATA_RELEASED);
        m.character = e.down ? e.character : -1;
        return resolved::message;
    }
    const auto& st = input();
    // -1 is a move, 0 a press and 1 a release; the last two are also columns of the button tables,
    // where column 2 is the double click.
    const int action = e.kind == raw_input::MOVE ? -1 : (e.down ? 0 : 1);
    // A drag comes before capture and takes moves and the left release, with positions on the
    // screen, as at the press. Other button events are dropped until it ends.
    if (st.tracking.active && find(st.tracking.window)) {
        m.window = st.tracking.window;
        m.wparam = uintptr_t(st.tracking.hit);
        m.lparam = make_point_param(e.pt.x, e.pt.y);
        hit = st.tracking.hit;
        if (action == -1) {
            m.id = WM_NCMOUSEMOVE;
        } else if (action == 1 && e.button == 0) {
            m.id = WM_NCLBUTTONUP;
        } else {
            return resolved::drop;
        }
        return resolved::message;
    }
    if (hwnd cap = get_capture()) {
        // Captured positions may lie outside the window: with its client origin at 100,100, a
        // pointer at 90,120 gives -10,20. No hit test is sent and the window need not be enabled.
        const point c = screen_to_client(cap, e.pt);
        m.window = cap;
        m.lparam = make_point_param(c.x, c.y);
        m.wparam = mouse_keys(e.modifiers);
        if (action == -1) {
            m.id = WM_MOUSEMOVE;
        } else {
            const bool dbl = action == 0 && is_double_click(e, cap);
            m.id = CLIENT_BUTTON[e.button][dbl ? 2 : action];
        }
        return resolved::message;
    }
    const hwnd target = window_from_point(e.pt);
    if (!target || !is_enabled(target)) return resolved::drop;
    // Runs the window's own procedure, which may destroy the window, so the next line looks it up
    // again. An event that is only peeked at is resolved, and hit-tested, again next time.
    hit = send_message(target, WM_NCHITTEST, 0, make_point_param(e.pt.x, e.pt.y));
    if (!find(target) || hit == HT_NOWHERE) return resolved::drop;
    m.window = target;
    const bool dbl = action == 0 && is_double_click(e, target);
    if (hit == HT_CLIENT) {
        const point c = screen_to_client(target, e.pt);
        m.lparam = make_point_param(c.x, c.y);
        m.wparam = mouse_keys(e.modifiers);
        m.id = action == -1 ? WM_MOUSEMOVE : CLIENT_BUTTON[e.button][dbl ? 2 : action];
        return resolved::message;
    }
    // Frame messages carry screen positions and the hit code, where client messages carry client
    // positions and key flags.
    m.lparam = make_point_param(e.pt.x, e.pt.y);
    m.wparam = uintptr_t(hit);
    if (action == -1) {
        m.id = WM_NCMOUSEMOVE;
    } else if (e.button < 2) {
        m.id = FRAME_BUTTON[e.button][dbl ? 2 : action];
    } else {
        return resolved::drop;
    }
    return resolved::message;
}

// What taking a mouse message from the queue does besides returning it.
void take_mouse(const raw_input& e, const message& m, intptr_t hit) {
    auto& st = input();
    const bool press = e.kind == raw_input::BUTTON && e.down;
    if (press) {
        const bool dbl = m.id == WM_LBUTTONDBLCLK || m.id == WM_RBUTTONDBLCLK || m.id == WM_MBUTTONDBLCLK ||
                         m.id == WM_NCLBUTTONDBLCLK || m.id == WM_NCRBUTTONDBLCLK;
        // A double click clears the record, so a third quick press starts over as a single click.
        if (dbl)
            st.last = {};
        else
            st.last = {true, m.window, e.button, e.time, e.pt};
        const hwnd top = get_top_level(m.window);
        // Activation is sent before the button message is returned, so the window learns of it
        // first.
        if (top && top != get_active_window()) set_active_window(top);
    }
    // Skipped during capture or a drag, which leaves the cursor as it is, and when activation has
    // destroyed the window. The hit code goes in the low word and the message number in the high
    // word.
    if (!get_capture() && !st.tracking.active && find(m.window))
        send_message(m.window, WM_SETCURSOR, m.window, intptr_t((uint32_t(hit) & 0xFFFF) | (m.id << 16)));
}

// Both limits 0 mean no filter; otherwise both ends are included.
bool in_range(uint32_t id, uint32_t first, uint32_t last) {
    return (first == 0 && last == 0) || (id >= first && id <= last);
}

}  // namespace


void queue_input(const raw_input& e) {
    std::lock_guard lock(g_mutex);
    if (!g_input.empty()) {
        // Just the newest entry can absorb an event, so moves, clicks and keys keep their order.
        raw_input& back = g_input.back();
        // The pointer's path between two polls is not kept, only where it went; repeats
        // of a held key that pile up are counted in one message.
        if (e.kind == raw_input::MOVE && back.kind == raw_input::MOVE && back.modifiers == e.modifiers) {
            back.pt = e.pt;
            back.time = e.time;
            return;
        }
        // The first press has was_down false and keeps its own entry; ten repeats after it become
        // one entry with repeat 10. At 0xFFFF a new entry begins, as the count has 16 bits.
        if (e.kind == raw_input::KEY && e.down && e.was_down && back.kind == raw_input::KEY && back.down &&
            back.was_down && back.vk == e.vk && back.repeat < 0xFFFF) {
            back.repeat++;
            return;
        }
    }
    g_input.push_back(e);
}

// Raw input needs no such cleaning, as it names no window until it is resolved.
void forget_window_in_queue(hwnd h) {
    std::lock_guard lock(g_mutex);
    std::erase_if(g_posted, [h](const message& m) { return m.window == h; });
}

}  // namespace detail

using detail::find;
using detail::input;

// Calls the procedure at once on the calling thread, past the queue, and falls back to default
// processing when the window has none. An unknown window gives 0.
intptr_t send_message(hwnd h, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    auto* w = find(h);
    if (!w) return 0;
    // Copied out first, since the procedure may destroy the window and its record while it runs.
    window_proc proc = w->proc;
    return proc ? proc(h, msg, wparam, lparam) : default_window_proc(h, msg, wparam, lparam);
}

intptr_t call_window_proc(window_proc proc, hwnd h, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    if (!find(h)) return 0;
    return proc ? proc(h, msg, wparam, lparam) : default_window_proc(h, msg, wparam, lparam);
}

// Does not check the window: peek_message discards messages whose window is gone by then, and
// keeps those posted to window 0.
bool post_message(hwnd h, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    message m;
    m.window = h;
    m.id = msg;
    m.wparam = wparam;
    m.lparam = lparam;
    m.time = now_ms();
    std::lock_guard lock(detail::g_mutex);
    detail::g_posted.push_back(m);
    return true;
}

bool peek_message(message& out, hwnd h, uint32_t first, uint32_t last, uint32_t flags) {
    const bool remove = (flags & PM_REMOVE) != 0;
    // Each peek gathers new input and shows finished drawing, even when a posted message is then
    // returned.
    detail::current_backend().poll_input();
    detail::present_if_dirty();
    {
        std::unique_lock lock(detail::g_mutex);
        for (auto it = detail::g_posted.begin(); it != detail::g_posted.end();) {
            // Cleared out even when the filter would not have matched.
            if (it->window && !find(it->window)) {
                it = detail::g_posted.erase(it);
                continue;
            }
            if ((h == 0 || it->window == h) && detail::in_range(it->id, first, last)) {
                out = *it;
                // A key-down posted by code carries the modifiers of the input being
                // handled (usually what made the code post it), as one from the keyboard
                // carries those held when it happened.
                if (out.id == WM_KEYDOWN || out.id == WM_SYSKEYDOWN) out.modifiers = input().message_modifiers;
                if (remove) detail::g_posted.erase(it);
                return true;
            }
            ++it;
        }
    }
    // The index steps over input the filter rejects and stays put after an erase, as the next
    // entry moves into its place. Each entry is copied out because resolve needs the lock free.
    for (size_t i = 0;;) {
        detail::raw_input e;
        {
            std::lock_guard lock(detail::g_mutex);
            if (i >= detail::g_input.size()) break;
            e = detail::g_input[i];
        }
        message m;
        intptr_t hit = 0;
        const auto r = detail::resolve(e, m, hit);
        auto erase_at = [&] {
            std::lock_guard lock(detail::g_mutex);
            // resolve may have run a procedure that emptied the queue, for example through
            // reset_input_state, so the size is checked again.
            if (i < detail::g_input.size()) detail::g_input.erase(detail::g_input.begin() + long(i));
        };
        // Input without a receiver is thrown away even when the caller only looks.
        if (r == detail::resolved::drop) {
            erase_at();
            continue;
        }
        if ((h != 0 && m.window != h) || !detail::in_range(m.id, first, last)) {
            ++i;
            continue;
        }
        // Without removal the hooks, activation and cursor message wait until the message is
        // really taken.
        if (!remove) {
            out = m;
            return true;
        }
        erase_at();
        // Set before the hooks run, so key_down_at_message already answers for this message there.
        input().message_modifiers = m.modifiers;
        if (e.kind == detail::raw_input::MOVE || e.kind == detail::raw_input::BUTTON) {
            // The event has left the queue by now, so a hook that returns true swallows it and the
            // search goes on with the next.
            if (input().hook && input().hook(m)) continue;
            if (run_mouse_hooks(m.id, m.window, m.pt, static_cast<int32_t>(hit))) continue;
            detail::take_mouse(e, m, hit);
        }
        out = m;
        return true;
    }
    // Paint messages are never stored: one is made up whenever a window on screen has an invalid
    // region, and it returns on each peek until that region is emptied, with or without PM_REMOVE.
    if (detail::in_range(WM_PAINT, first, last)) {
        for (hwnd w : detail::all_windows_in_order()) {
            if ((h == 0 || w == h) && detail::shown_on_screen(w) && !find(w)->invalid.empty()) {
                out = message{};
                out.window = w;
                out.id = WM_PAINT;
                out.time = now_ms();
                out.pt = input().cursor;
                return true;
            }
        }
    }
    // Timers come last, when nothing else matches the filter.
    if (detail::in_range(WM_TIMER, first, last) && detail::take_due_timer(h, out, remove)) return true;
    return false;
}

bool translate_message(const message& msg) {
    if (msg.id != WM_KEYDOWN && msg.id != WM_SYSKEYDOWN) return false;
    // Key-downs from the keyboard arrive with their character; a posted one has none
    // recorded and types what the key types with the modifiers it carries. A plain key-down
    // with Alt held is a key handed on from a system key: it types nothing.
    int32_t character = msg.character;
    if (character < 0 && msg.wparam <= 0xFF && (msg.id == WM_SYSKEYDOWN || !(msg.modifiers & MOD_ALT)))
        character = key_character(uint32_t(msg.wparam), msg.modifiers);
    if (character < 0) return false;
    message c = msg;
    c.id = msg.id == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    c.wparam = uintptr_t(character & 0xFF);
    c.character = -1;
    std::lock_guard lock(detail::g_mutex);
    // Goes behind the messages already posted, but peek_message serves those before raw input, so
    // an unfiltered loop gets the character ahead of the next keystroke.
    detail::g_posted.push_back(c);
    return true;
}

intptr_t dispatch_message(const message& msg) {
    return send_message(msg.window, msg.id, msg.wparam, msg.lparam);
}

// Works on posted messages alone; raw input stays. A null `wparam` matches any value, and the
// result is how many were removed.
int remove_messages(hwnd h, uint32_t first, uint32_t last, const uintptr_t* wparam) {
    std::lock_guard lock(detail::g_mutex);
    const size_t before = detail::g_posted.size();
    std::erase_if(detail::g_posted, [&](const message& m) {
        return (h == 0 || m.window == h) && detail::in_range(m.id, first, last) && (!wparam || m.wparam == *wparam);
    });
    return int(before - detail::g_posted.size());
}

// Returns the previous hook so the caller can restore it later.
mouse_hook set_mouse_hook(mouse_hook hook) {
    mouse_hook old = input().hook;
    input().hook = hook;
    return old;
}

// Forgets waiting input, held keys, capture, a running drag and the last press, without sending
// key-up messages. Focus, active window, pointer position, close receiver, hook and posted
// messages stay as they are.
void reset_input_state() {
    {
        std::lock_guard lock(detail::g_mutex);
        detail::g_input.clear();
    }
    auto& s = input();
    for (bool& k : s.keys) k = false;
    s.capture = 0;
    s.tracking = {};
    s.last = {};
    s.message_modifiers = 0;
}

// Merged moves and key repeats count as one, and posted messages are not included.
int queued_input() {
    std::lock_guard lock(detail::g_mutex);
    return static_cast<int>(detail::g_input.size());
}

}  // namespace plat

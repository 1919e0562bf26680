/** @file timer.cpp Library timers over platform periodic timers and window timers. */
#include "vorlak/core/timer.h"

#include <unordered_map>

#include "plat/messages.h"
#include "plat/timers.h"
#include "plat/window.h"

namespace vorlak {
namespace {

// Callbacks are driven by messages to one hidden window that all timer records share. For short
// intervals a platform timer calls tick, which posts a message; for longer ones the window's own
// timer supplies it. Both kinds reach timer_window_proc, which looks the record up in live()
// before it touches it and then runs the callbacks. The timer thread's part is confined to tick,
// which uses the atomics and the serial but neither the map nor the callbacks.
constexpr const char* TIMER_CLASS = "VorlakTimerClass";
constexpr uint32_t LIBRARY_PRIVATE_MESSAGE = plat::WM_USER + 1;

std::atomic<plat::hwnd> g_window{0};
int g_references = 0;
bool g_class_registered = false;
// One counter serves all records, so a new timer at the address of a destroyed one does not take
// over its serial.
uint32_t g_last_serial = 0;
// Live records and their current serials: a tick message is trusted only when its record
// is still here with the serial the message was posted with.
std::unordered_map<const timer*, uint32_t>& live() {
    static std::unordered_map<const timer*, uint32_t> m;
    return m;
}

// The pointer may belong to a destroyed timer, so it is looked up by address and read only once
// found. Window timer messages carry no serial; for them a live record with a running timer is
// enough.
bool trusted(const timer* t, intptr_t serial, bool window_timer) {
    const auto it = live().find(t);
    if (it == live().end() || t->timer_id == 0) return false;
    return window_timer || it->second == uint32_t(serial);
}

intptr_t timer_window_proc(plat::hwnd w, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    if (msg == plat::WM_TIMER || msg == LIBRARY_PRIVATE_MESSAGE) {
        auto* t = reinterpret_cast<timer*>(wparam);
        // tick posts its serial as lparam, and serials count up from 1, so a zero marks the
        // window's own timer.
        const bool window_timer = msg == plat::WM_TIMER && lparam == 0;
        if (trusted(t, lparam, window_timer)) {
            if (t->callback) t->callback(t->context);
            // A callback may have stopped or destroyed its own timer.
            if (live().count(t) && t->callback_with_arg) t->callback_with_arg(t->context, t->argument);
            // Cleared only after the callbacks, so ticks that come while one is running are
            // dropped instead of queued.
            if (live().count(t)) t->pending.store(0);
        }
        return 0;
    }
    return plat::default_window_proc(w, msg, wparam, lparam);
}

// Made when first needed and tried again when an earlier attempt failed.
plat::hwnd ensure_window() {
    plat::hwnd w = g_window.load();
    if (w && plat::is_window(w)) return w;
    if (!g_class_registered) g_class_registered = plat::register_class(TIMER_CLASS, timer_window_proc, 0) == 0;
    w = g_class_registered ? plat::create_window(TIMER_CLASS, "", plat::WS_POPUP, 0, 0, 0, 0, 0) : 0;
    g_window.store(w);
    return w;
}

void drop_window() {
    // The handle is cleared before the window is destroyed, so a tick that loads it afterwards
    // finds 0 and posts nothing.
    const plat::hwnd w = g_window.exchange(0);
    if (w) plat::destroy_window(w);
}

}  // namespace

plat::hwnd timer_window() {
    const plat::hwnd w = g_window.load();
    return plat::is_window(w) ? w : 0;
}

timer::timer() {
    live()[this] = 0;
    if (g_references++ == 0) ensure_window();
}

timer::~timer() {
    // Must come before the erase: stop writes this record's serial into live() and would put an
    // erased entry back.
    reset();
    live().erase(this);
    if (--g_references == 0) drop_window();
}

// With a 10 ms interval, say the tick at 10 posts and its message is handled at 25. The tick at 20
// sets skip, the one at 30 only clears it, and the one at 40 posts again.
void timer::tick(void* record) {
    auto* t = static_cast<timer*>(record);
    if (t->skip.load()) {
        if (!t->pending.load()) t->skip.store(0);
        return;
    }
    if (t->pending.load()) {
        t->skip.store(1);
        return;
    }
    const plat::hwnd w = g_window.load();
    if (!w) return;
    // Set before posting; otherwise the window could handle the message and clear the flag first,
    // and the late store would then block further ticks.
    t->pending.store(1);
    plat::post_message(w, plat::WM_TIMER, reinterpret_cast<uintptr_t>(t), intptr_t(t->serial_));
}

void timer::set(callback_fn cb, intptr_t ctx, uint32_t ms, uint32_t res) {
    reset();
    callback = cb;
    context = ctx;
    interval = ms;
    resolution = res;
}

void timer::set_with_arg(callback_with_arg_fn cb, intptr_t ctx, intptr_t arg, uint32_t ms, uint32_t res) {
    reset();
    callback_with_arg = cb;
    context = ctx;
    argument = arg;
    interval = ms;
    resolution = res;
}

result timer::start() {
    if (!callback && !callback_with_arg) return NOT_INITED;
    if (timer_id) stop();
    const plat::hwnd w = ensure_window();
    if (!w || interval == 0) return SYSTEM;
    // The serial and both flags are in place before the platform timer exists, since its first
    // tick may run on the other thread at once.
    serial_ = ++g_last_serial;
    live()[this] = serial_;
    pending.store(0);
    skip.store(0);
    if (interval < TIMER_WINDOW_THRESHOLD) {
        // The record is the tick's argument; kept alive until stop, which waits for a
        // running tick to finish.
        timer_id = plat::start_periodic_timer(interval, resolution, &timer::tick, this);
    } else {
        timer_id = plat::set_timer(w, reinterpret_cast<uintptr_t>(this), interval);
    }
    return timer_id ? OK : SYSTEM;
}

result timer::start_with(callback_fn cb, intptr_t ctx, uint32_t ms, uint32_t res) {
    set(cb, ctx, ms, res);
    return start();
}

result timer::start_with_arg(callback_with_arg_fn cb, intptr_t ctx, intptr_t arg, uint32_t ms, uint32_t res) {
    set_with_arg(cb, ctx, arg, ms, res);
    return start();
}

void timer::stop() {
    if (!timer_id) return;
    // The interval decides which platform call ends the timer, so it must still be the one start
    // used. That is why set changes it only after reset, and reset clears it only after stop.
    if (interval < TIMER_WINDOW_THRESHOLD)
        plat::stop_periodic_timer(uint32_t(timer_id));
    else if (plat::hwnd w = g_window.load())
        plat::kill_timer(w, reinterpret_cast<uintptr_t>(this));
    timer_id = 0;
    serial_ = ++g_last_serial;
    live()[this] = serial_;
    // Ticks already queued for this record go with it.
    if (plat::hwnd w = g_window.load()) {
        const uintptr_t me = reinterpret_cast<uintptr_t>(this);
        plat::remove_messages(w, plat::WM_TIMER, plat::WM_TIMER, &me);
        plat::remove_messages(w, LIBRARY_PRIVATE_MESSAGE, LIBRARY_PRIVATE_MESSAGE, &me);
    }
}

void timer::reset() {
    stop();
    callback = nullptr;
    callback_with_arg = nullptr;
    argument = 0;
    context = 0;
    interval = 0;
    resolution = TIMER_DEFAULT_RESOLUTION;
    pending.store(0);
    skip.store(0);
}

}  // namespace vorlak

/** @file pump.cpp Message pumps over the platform queue. */
#include "vorlak/core/pump.h"

#include "plat/messages.h"
#include "plat/window.h"
#include "vorlak/core/service_hooks.h"

namespace vorlak {
namespace {

// Polls the platform queue for one message at a time, filtered by number range and window, and
// dispatches what it finds. Apart from pump_mouse_click, which peeks for itself, the
// single-message pumps pick ranges and pass them to take_first, directly or through take; the
// looping forms hand such a pump to repeat, which stops at its first 0. The two globals here
// decide which notifications pass.
bool g_game_rules = false;
int (*g_suspended_query)() = nullptr;

// While playback is suspended, pump_message and pump_other_message leave this band out of their
// ranges, so its messages stay queued rather than being lost.
constexpr uint32_t HELD_FIRST = 2024, HELD_LAST = 2029;
constexpr uint32_t TAKEN_FIRST = 2030, TAKEN_LAST = 2032;

struct range {
    uint32_t first, last;
};

void services() {
    service_movies();
    network_pump();
}

bool suspended() { return !g_suspended_query || g_suspended_query() != 0; }

bool dropped_band(uint32_t id) { return id >= TAKEN_FIRST && id <= TAKEN_LAST; }

// Takes the first message of the first range that holds one; dispatches it unless
// `drop_band` is set and it lies in 2030-2032.
int take_first(plat::hwnd window, const range* ranges, int count, bool drop_band) {
    plat::message m;
    // Range order is priority: with {0, 255} before {265, 511}, a queued 300 waits until nothing
    // up to 255 is left, even if it was posted first.
    for (int i = 0; i < count; ++i) {
        if (!plat::peek_message(m, window, ranges[i].first, ranges[i].last, plat::PM_REMOVE)) continue;
        // The message is already off the queue and counts as taken, so a repeat loop carries on to
        // those behind it.
        if (drop_band && dropped_band(m.id)) return 1;
        plat::translate_message(m);
        plat::dispatch_message(m);
        return 1;
    }
    return 0;
}

int take(plat::hwnd window, uint32_t first, uint32_t last) {
    const range r{first, last};
    return take_first(window, &r, 1, false);
}

template <typename F>
int repeat(F one) {
    // A handler that keeps queueing matching messages keeps this loop running.
    int n = 0;
    while (one()) ++n;
    return n;
}

void remove_all(plat::hwnd window, uint32_t first, uint32_t last) {
    plat::message m;
    while (plat::peek_message(m, window, first, last, plat::PM_REMOVE)) {
    }
}

}  // namespace

void set_game_notification_rules(bool on) { g_game_rules = on; }
bool game_notification_rules() { return g_game_rules; }
void set_playback_suspended_query(int (*query)()) { g_suspended_query = query; }

int pump_message() {
    services();
    if (!g_game_rules) return take(0, 0, 0);
    if (suspended()) {
        // The gap does the holding: with 2025 and 2031 queued, 2031 is dispatched and 2025 stays.
        static constexpr range r[] = {{0, HELD_FIRST - 1}, {TAKEN_FIRST, 65535}};
        return take_first(0, r, 2, false);
    }
    static constexpr range any[] = {{0, 0}};
    return take_first(0, any, 1, true);
}

int pump_all_messages() { return repeat(pump_message); }

int pump_window_message(plat::hwnd client, plat::hwnd frame) {
    services();
    // Tested on every round because an earlier dispatch may have destroyed the window. A zero
    // handle would make take match messages of any window.
    if (!client || !plat::is_window(client)) return 0;
    if (take(client, 0, 0)) return 1;
    return frame && plat::is_window(frame) ? take(frame, 0, 0) : 0;
}

int pump_window_messages(plat::hwnd client, plat::hwnd frame) {
    const int n = repeat([&] { return pump_window_message(client, frame); });
    if (client && plat::get_capture() == client) plat::release_capture();
    return n;
}

int pump_other_message() {
    services();
    if (g_game_rules && suspended()) {
        static constexpr range r[] = {{0, 255}, {265, 511}, {522, HELD_FIRST - 1}, {TAKEN_FIRST, 65535}};
        return take_first(0, r, 4, false);
    }
    static constexpr range r[] = {{0, 255}, {265, 511}};
    if (take_first(0, r, 2, false)) return 1;
    static constexpr range last[] = {{522, 65535}};
    // With the rules on, this point is reached only while playback is not suspended, so 2030-2032
    // are dropped here; with them off they are dispatched.
    return take_first(0, last, 1, g_game_rules);
}

int pump_other_messages() { return repeat(pump_other_message); }

int pump_paint_message() {
    services();
    return take(0, plat::WM_PAINT, plat::WM_PAINT);
}
int pump_paint_messages() { return repeat(pump_paint_message); }

int pump_key_message() {
    services();
    return take(0, KEYBOARD_FIRST, KEYBOARD_LAST);
}
int pump_key_messages() { return repeat(pump_key_message); }

int pump_char_message() {
    services();
    return take(0, plat::WM_CHAR, plat::WM_CHAR);
}
int pump_char_messages() { return repeat(pump_char_message); }

int pump_mouse_message() {
    services();
    return take(0, MOUSE_FIRST, MOUSE_LAST);
}
int pump_mouse_messages() { return repeat(pump_mouse_message); }

int pump_mouse_click() {
    services();
    plat::message m;
    if (!plat::peek_message(m, 0, MOUSE_FIRST, MOUSE_LAST, plat::PM_REMOVE)) return 0;
    plat::translate_message(m);
    plat::dispatch_message(m);
    uint32_t release = 0;
    if (m.id == plat::WM_LBUTTONDOWN) release = plat::WM_LBUTTONUP;
    if (m.id == plat::WM_RBUTTONDOWN) release = plat::WM_RBUTTONUP;
    plat::message up;
    // The press has been dispatched by now and its handler may have destroyed the window, hence
    // the test. A release not yet queued is left for a later call; one found here adds nothing to
    // the count, so the pair returns 1.
    if (release && plat::is_window(m.window) && plat::peek_message(up, m.window, release, release, plat::PM_REMOVE)) {
        plat::translate_message(up);
        plat::dispatch_message(up);
    }
    return 1;
}
int pump_mouse_clicks() { return repeat(pump_mouse_click); }

int pump_notify_message() {
    if (!g_game_rules) return take(0, NOTIFY_FIRST, NOTIFY_LAST);
    // The band not asked for stays queued, and so does 2033-2044.
    return suspended() ? take(0, TAKEN_FIRST, TAKEN_LAST) : take(0, HELD_FIRST, HELD_LAST);
}
int pump_notify_messages() { return repeat(pump_notify_message); }

void discard_input() {
    remove_all(0, KEYBOARD_FIRST, KEYBOARD_LAST);
    plat::release_capture();
    remove_all(0, MOUSE_FIRST, MOUSE_LAST);
    plat::release_capture();
}

void discard_window_input(plat::hwnd client, plat::hwnd frame) {
    const plat::hwnd windows[2] = {client, frame};
    const range classes[2] = {{KEYBOARD_FIRST, KEYBOARD_LAST}, {MOUSE_FIRST, MOUSE_LAST}};
    for (const range& c : classes) {
        for (plat::hwnd w : windows)
            if (w && plat::is_window(w)) remove_all(w, c.first, c.last);
        if (client && plat::get_capture() == client) plat::release_capture();
    }
}

}  // namespace vorlak

/** @file window_table.h The window table shared by the window system's source files. */
#pragma once
#include <string>
#include <thread>
#include <vector>

#include "plat/messages.h"
#include "plat/types.h"
#include "region.h"

namespace plat::detail {

struct window_class {
    std::string name;
    window_proc proc = nullptr;
    uint32_t style = 0;
    int windows = 0;
    bool registered = false;
};

enum class show_state { normal, minimized, maximized };

struct window_rec {
    uint16_t generation = 0;
    bool alive = false;
    bool destroying = false;
    int cls = -1;
    std::string title;
    uint32_t style = 0;
    hwnd parent = 0;
    hwnd owner = 0;
    std::vector<hwnd> children;  // top-most first
    rect r{};                    // in the parent's client coordinates, or on the screen
    window_proc proc = nullptr;
    intptr_t user = 0;
    bool visible = false;
    bool enabled = true;
    show_state state = show_state::normal;
    rect restore_rect{};
    region invalid;  // client coordinates
    std::thread::id thread;
    // The window's own drawing context.
    bool has_clip = false;
    rect clip{};  // client coordinates
    bool painting = false;
    region paint_region;  // client coordinates
};

/// The record of a live window, null for 0, stale or destroyed handles.
window_rec* find(hwnd h);
/// Every live window in painting order: top-level windows top-most first, each window
/// before its children (children top-most first).
std::vector<hwnd> all_windows_in_order();
/// Top-level z-order, top-most first.
std::vector<hwnd>& top_levels();
window_class* class_of(const window_rec& w);

/// The window's rectangle on the screen.
rect screen_rect(hwnd h);
/// The window and all its ancestors shown, and its top-level window not minimised.
bool shown_on_screen(hwnd h);
/// What of the window can be seen, in screen coordinates (empty when not shown).
region visible_region(hwnd h);

/// Repaint bookkeeping around a change of the tree: take a snapshot before, then `commit`
/// invalidates what became visible (all of a window whose screen rectangle changed) and
/// clears what uncovered the bare screen.
class expose_tracker {
public:
    expose_tracker();
    void commit();

private:
    struct entry {
        hwnd window;
        rect screen;
        region visible;
    };
    std::vector<entry> before_;
    region desktop_before_;
};

/// Drops queued messages, timers, capture and focus of a window being destroyed.
/// Makes a top-level window the active one (WM_ACTIVATE to both; focus moves into it).
void set_active_window(hwnd top);

void forget_window_in_queue(hwnd h);
void forget_window_timers(hwnd h);
void forget_window_input_state(hwnd h);

}  // namespace plat::detail

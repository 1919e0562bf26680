/** @file window.h The window system: classes, window tree, z-order, geometry and state. */
#pragma once
#include <cstdint>
#include <vector>

#include "plat/messages.h"
#include "plat/types.h"

namespace plat {

/// Class style: button presses close together become double clicks.
constexpr uint32_t CS_DBLCLKS = 0x8;

/// Window styles.
constexpr uint32_t WS_CHILD = 0x40000000;    ///< lives in its parent's client area
constexpr uint32_t WS_POPUP = 0x80000000;    ///< top-level (owned when given a parent)
constexpr uint32_t WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_DISABLED = 0x08000000;

/// Registers a window class; 0 on success, 1 when the name is taken or bad. A class counts
/// the windows made of it and cannot be unregistered while any exists.
int register_class(const char* name, window_proc proc, uint32_t class_style);
/// 0 on success, 1 unknown class, 2 windows of the class still exist.
int unregister_class(const char* name);
/// Number of live windows of the class (-1 unknown class).
int class_window_count(const char* name);

/// Creates a window (hidden unless WS_VISIBLE). A child's x and y are in its parent's
/// client coordinates, a top-level window's on the screen; a popup given a parent is owned
/// by that parent's top-level window and stays above it. WM_CREATE is sent with `param` as
/// its second parameter; -1 from it refuses the creation. 0 when refused.
hwnd create_window(const char* class_name, const char* title, uint32_t style, int32_t x, int32_t y,
                   int32_t width, int32_t height, hwnd parent, intptr_t param = 0);
/// Destroys the window, its children and its owned popups (WM_DESTROY to each); the area it
/// covered is repainted beneath. False for a stale handle.
bool destroy_window(hwnd window);
bool is_window(hwnd window);

hwnd get_parent(hwnd window);  ///< 0 for top-level windows
hwnd get_owner(hwnd window);
/// The top-level window the window lives in (itself when top-level).
hwnd get_top_level(hwnd window);
bool is_child_of(hwnd ancestor, hwnd window);  ///< `window` lies below `ancestor`

/// Direct children top-most first; with `recursive` every descendant (parents before their
/// children).
std::vector<hwnd> child_windows(hwnd window, bool recursive = false);
/// The calling thread's top-level windows, top-most first.
std::vector<hwnd> thread_windows();

window_proc get_window_proc(hwnd window);
/// Subclassing: installs a new procedure and returns the old one to call through.
window_proc set_window_proc(hwnd window, window_proc proc);
intptr_t get_window_user_data(hwnd window);
intptr_t set_window_user_data(hwnd window, intptr_t data);  ///< returns the old value
uint32_t get_window_style(hwnd window);
const char* get_window_text(hwnd window);  ///< "" for none or a stale handle
void set_window_text(hwnd window, const char* text);

// Geometry. Client coordinates of a window start at its top-left corner (the layer draws
// no non-client area of its own).
rect get_window_rect(hwnd window);  ///< on the screen
rect get_client_rect(hwnd window);  ///< (0, 0, width, height)
point client_to_screen(hwnd window, point p);
point screen_to_client(hwnd window, point p);
/// The deepest visible, enabled window under a screen point (0 for none).
hwnd window_from_point(point screen);

/// WM_WINDOWPOSCHANGING second parameter; the receiver may change any field.
struct window_pos {
    hwnd window = 0;
    hwnd insert_after = 0;  ///< HWND_TOP, HWND_BOTTOM or a sibling to go below
    int32_t x = 0, y = 0, width = 0, height = 0;
    uint32_t flags = 0;
};
constexpr hwnd HWND_TOP = 0;
constexpr hwnd HWND_BOTTOM = 1;
constexpr uint32_t SWP_NOSIZE = 0x1;
constexpr uint32_t SWP_NOMOVE = 0x2;
constexpr uint32_t SWP_NOZORDER = 0x4;
constexpr uint32_t SWP_NOACTIVATE = 0x10;
constexpr uint32_t SWP_SHOWWINDOW = 0x40;
constexpr uint32_t SWP_HIDEWINDOW = 0x80;

/// Moves, sizes, reorders, shows or hides after WM_WINDOWPOSCHANGING; WM_WINDOWPOSCHANGED,
/// WM_MOVE and WM_SIZE follow what changed. False for a stale handle.
bool set_window_pos(hwnd window, hwnd insert_after, int32_t x, int32_t y, int32_t width, int32_t height,
                    uint32_t flags);
bool move_window(hwnd window, int32_t x, int32_t y, int32_t width, int32_t height);
/// Raises the window within its siblings (and its owned popups above it).
bool bring_to_top(hwnd window);

/// show_window commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;
/// Shows or hides; minimise, maximise (to the whole screen) and restore apply to
/// top-level windows. Returns whether the window was visible before.
bool show_window(hwnd window, int command);
bool is_visible(hwnd window);  ///< it and all its ancestors are shown
bool is_iconic(hwnd window);
bool is_zoomed(hwnd window);
bool enable_window(hwnd window, bool enable);  ///< returns whether it was disabled
bool is_enabled(hwnd window);

// Focus, activation and mouse capture.
hwnd set_focus(hwnd window);  ///< returns the previous focus; WM_KILLFOCUS/WM_SETFOCUS
hwnd get_focus();
hwnd get_active_window();
hwnd set_capture(hwnd window);  ///< returns the previous capture
bool release_capture();
hwnd get_capture();

// Painting: a window has a paint message pending while its invalid region is not empty.
/// Adds the rectangle (null: the whole window) in client coordinates to the invalid region.
bool invalidate_rect(hwnd window, const rect* area);
bool validate_rect(hwnd window, const rect* area);
/// The bounding box of the invalid region (empty when none).
rect get_update_rect(hwnd window);
/// Sends WM_PAINT now when the window has an invalid region.
void update_window(hwnd window);

}  // namespace plat

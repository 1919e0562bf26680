/** @file window_state.h The window module's shared state: class registration, current, key and modal windows, screen size, frame defaults. */
#pragma once
#include <cstdint>

#include "plat/types.h"
#include "vorlak/core/result.h"
#include "vorlak/window/window.h"

namespace vorlak {

/// Name of the one system window class of the library.
constexpr const char* WINDOW_CLASS_NAME = "VorlakClass";

/// Adds a reference to the library window class; the first one clears the modal stack,
/// registers the class and takes the screen size. 0, or 1 when the system refuses the class
/// (the reference counts all the same).
result register_window_class();
/// Drops a reference; the last one unregisters the class.
void unregister_window_class();
int32_t window_class_references();
/// The module instance the library's windows are made with (0 while the class is not registered).
uintptr_t library_instance();

/// The window procedures of the library class and of frame windows.
intptr_t window_proc(plat::hwnd w, uint32_t msg, uintptr_t wparam, intptr_t lparam);
intptr_t frame_window_proc(plat::hwnd w, uint32_t msg, uintptr_t wparam, intptr_t lparam);

/// The window object a library system window (client or frame) carries; null for none.
window* window_from_hwnd(plat::hwnd w);

/// The window whose event is being delivered.
window* current_window();
/// Makes `w` the current window; returns the one before.
window* set_current_window(window* w);
/// The window that receives keyboard input while none is modal.
void set_key_window(window* w);
window* key_window();
/// The top of the modal stack, null when it is empty.
window* modal_window();
int32_t modal_count();
/// Counts every modal loop begun, so a watcher can tell a new dialog from one it saw before
/// (a dialog closing back to the one under it begins nothing).
uint32_t modal_loops_begun();
/// Entry i of the modal stack from the bottom, null out of range.
window* modal_entry(int32_t i);
/// The system window all mouse input goes to while a control is held; 0 for none.
plat::hwnd mouse_redirect();
/// The last key-down code with its modifier bits.
int32_t last_key();

/// The screen size the window layer places windows by: after class registration the system's
/// width and its height minus one; a display mode switch replaces both.
int32_t screen_width();
int32_t screen_height();
void set_screen_size(int32_t width, int32_t height);

/// The library frame defaults: a program may change them before making its windows.
frame_settings& library_frame_defaults();
/// Library start-up: the default title font.
void set_default_title_font(font* f);

/// The character of a virtual key with its modifier bits (0 for none).
int32_t key_to_char(int32_t key);
bool is_left_button_down();
bool is_right_button_down();

/// Refreshes the kept rectangles of every library window of the thread and lays out their menu bars.
void relayout_thread_windows();

/// Clears every reference the module keeps to `w` (key window, current window, mouse redirect,
/// modal stack entries, parent links of other windows). Run by window::destroy.
void forget_window_references(window* w);

}  // namespace vorlak

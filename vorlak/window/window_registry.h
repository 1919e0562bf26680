/** @file window_registry.h Internal helpers the window core's files share: live objects, the modal stack's pushes and pops, lookups that survive destruction. */
#pragma once
#include <cstdint>
#include <vector>

#include "plat/types.h"

namespace vorlak {

class window;

namespace detail {

/// Every window object alive, in construction order.
std::vector<window*>& live_windows();

/// Pushes on the modal stack; false when it is full.
bool modal_push(window* w);
/// Pops when `w` is the top entry.
void modal_pop_if_top(window* w);
void set_mouse_redirect(plat::hwnd target);
void set_last_key(int32_t key);

/// True while `w` still is the object carried by system window `h` (a call that may have
/// destroyed or deleted it is followed by this check before `w` is touched again). A window
/// without system window (h == 0) counts as alive while the object is registered.
bool still_alive(const window* w, plat::hwnd h);

/// Whether `w` belongs to the modal window: it is the modal window, or its system window lies
/// below the modal window's client or frame window. True when nothing is modal.
bool passes_modal_filter(const window* w);

}  // namespace detail
}  // namespace vorlak

/** @file window_parts.h How the controls module plugs title buttons, own scroll bars and menu bars into the window core. */
#pragma once
#include <cstdint>

#include "vorlak/core/rect.h"
#include "vorlak/core/result.h"
#include "vorlak/window/window.h"

namespace vorlak {

/// The operations of the controls that the window core makes for a window. The controls module
/// installs them when it starts; while a member is null the window core makes no such control
/// (a window then carries no title buttons, own scroll bars or menu bar).
struct window_part_hooks {
    /// Thickness in pixels of the library's scroll bars.
    int32_t scroll_bar_size = 16;

    /// Makes the title button `id` (TITLE_BUTTON_*) inside the owner's frame window at `area`
    /// (frame coordinates), shown; null when it cannot be made.
    window* (*create_title_button)(window* owner, int32_t id, const rect& area) = nullptr;
    /// Shows the restore image (true) or the maximise image on the maximise button.
    void (*show_restore_image)(window* button, bool restore) = nullptr;

    /// Makes an own scroll bar inside the owner's frame window; null with *code set on failure.
    window* (*create_scroll_bar)(window* owner, bool vertical, int32_t x, int32_t y, int32_t length, int32_t id,
                                 result* code) = nullptr;
    void (*scroll_set_position)(window* bar, int32_t position) = nullptr;
    int32_t (*scroll_position)(const window* bar) = nullptr;
    void (*scroll_set_range)(window* bar, int32_t first, int32_t last) = nullptr;
    void (*scroll_set_step)(window* bar, int32_t step) = nullptr;
    void (*scroll_set_end_callback)(window* bar, scroll_callback fn) = nullptr;
    void (*scroll_set_change_callback)(window* bar, scroll_callback fn) = nullptr;

    /// Creates the menu bar for the window; its result code.
    result (*menu_bar_create)(menu_bar* menu, window* owner) = nullptr;
    void (*menu_bar_follow_parent)(menu_bar* menu) = nullptr;
    /// The menu bar's own window (redrawn when the owner is shown).
    window* (*menu_bar_window)(menu_bar* menu) = nullptr;
    /// Nominal size of the menu font (the menu bar is twice as high).
    int32_t (*menu_font_size)() = nullptr;
    /// Offered every key of the window before anything else; non-zero: the bar took it.
    int32_t (*menu_bar_char)(menu_bar* menu, int32_t character, int32_t key) = nullptr;
};

/// Installs the hooks (copied); null restores the empty set.
void set_window_part_hooks(const window_part_hooks* hooks);
const window_part_hooks& window_parts();

}  // namespace vorlak

/** @file dialog_owner.h The window that owns the library's dialogs. */
#pragma once

namespace vorlak {

class window;

/// The window that owns the library's dialogs; null for none. The library never sets it:
/// the game's start-up makes its main window the owner, the plug-in leaves it none.
window* dialog_owner_window();
void set_dialog_owner_window(window* owner);

}  // namespace vorlak

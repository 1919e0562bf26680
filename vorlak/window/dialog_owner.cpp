/** @file dialog_owner.cpp The owner window of the library's dialogs. */
#include "vorlak/window/dialog_owner.h"

namespace vorlak {

namespace {
window* g_dialog_owner = nullptr;
}  // namespace

window* dialog_owner_window() { return g_dialog_owner; }
void set_dialog_owner_window(window* owner) { g_dialog_owner = owner; }

}  // namespace vorlak

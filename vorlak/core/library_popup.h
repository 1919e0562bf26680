/** @file library_popup.h The seam through which the library's lower modules (network, set-up offer) show a dialog of a text file: the dialogs install it when the library starts. */
#pragma once
#include <cstdint>

namespace vorlak {

/// Shows the description `key` of the text file `file` modally and answers as the popups do
/// (-1 for Cancel or a description that cannot be read). `pressed_button`, when given,
/// receives the extra button (1 to 6) that closed it, 0 for OK and Cancel.
using library_popup_fn = int32_t (*)(const char* file, const char* key, uint32_t flags, int32_t* pressed_button);

/// Installed by the library's start (null: none).
void set_library_popup(library_popup_fn fn);
library_popup_fn library_popup();

/// Shows a popup through the seam. Without one installed nothing can be shown: the request is
/// logged and answered -1, as for a popup whose description cannot be read.
int32_t show_library_popup(const char* file, const char* key, uint32_t flags, int32_t* pressed_button);

}  // namespace vorlak

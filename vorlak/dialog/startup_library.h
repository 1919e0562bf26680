/** @file startup_library.h Starting and stopping the library as a whole. */
#pragma once
#include <cstdint>

#include "vorlak/core/result.h"
#include "vorlak/window/dialog_owner.h"

namespace vorlak {

class font;
class palette;
class window;

/**
 * Starts the library's modules in a fixed order: the window class, the screen palette (the
 * given palette reset, applied and kept as the library palette), the check box and choice
 * images, the arrow and title-button glyphs with the window core's title buttons and own
 * scroll bars (installed for every window made afterwards), the control and library fonts, the dialog defaults, the file window's label, the
 * connect icon, the frame's title font, the sine table, the cursors and the label table.
 * `palette_mode` non-zero takes the system's colours as they stand.
 *
 * 0 on success. Otherwise the code of the first step that failed (3 for a null palette or
 * font, before anything starts; 1 when the label table cannot be had); the steps that had
 * started are stopped again in reverse order, so that a later start begins clean.
 */
result vorlak_start(palette* colours, font* default_font, int32_t palette_mode);
/// check_library_version with this library's version, then vorlak_start.
result vorlak_start_checked(palette* colours, font* default_font, int32_t palette_mode);
/// Stops the modules. Counted modules (window class, fonts) stay up until every start has
/// been stopped.
void vorlak_stop();


/// The steps of vorlak_start, in order.
enum class startup_step : int32_t {
    window_class,
    screen_palette,
    checkbox_images,
    choice_images,
    window_parts,
    control_fonts,
    fonts,
    text_dialogs,
    file_window_texts,
    connect_icons,
    title_font,
    sine_table,
    cursors,
    label_table,
    count,
};
const char* startup_step_name(startup_step step);

/// For tests of the recovery: the step, when reached, fails with `code` instead of running.
/// A code of 0 removes the fault.
void inject_startup_fault(startup_step step, result code);

}  // namespace vorlak

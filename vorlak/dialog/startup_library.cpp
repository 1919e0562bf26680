/** @file startup_library.cpp Starts the library's modules in order, stops them, and undoes a start that failed part-way. */
#include "vorlak/dialog/startup_library.h"
#include "vorlak/dialog/dialog_styles.h"
#include "vorlak/dialog/popup.h"

#include "vorlak/core/labels.h"
#include "vorlak/core/library_popup.h"
#include "vorlak/core/sine.h"
#include "vorlak/core/startup_directx.h"
#include "vorlak/core/version.h"
#include "vorlak/dialog/window_part_install.h"
#include "vorlak/graphics/cursor.h"
#include "vorlak/graphics/display.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/window/control_defaults.h"
#include "vorlak/window/startup_dialogs.h"
#include "vorlak/window/startup_images.h"
#include "vorlak/window/window_state.h"

namespace vorlak {

namespace {

struct start_arguments {
    palette* colours = nullptr;
    font* default_font = nullptr;
    int32_t palette_mode = 0;
};

struct step_row {
    startup_step step;
    const char* name;
    result (*start)(const start_arguments& args);
    void (*stop)();
};

result start_screen_palette(const start_arguments& args) {
    create_gdi_palette(args.palette_mode != 0);
    args.colours->reset();
    const result applied = args.colours->apply();
    if (applied == OK) set_library_palette(args.colours);
    return applied;
}

void stop_screen_palette() {
    delete_gdi_palette();
    set_library_palette(nullptr);
}

result start_fonts_step(const start_arguments& args) {
    const result started = start_fonts(args.default_font);
    // A first start that fails to make the font has still counted itself.
    if (started != OK && default_font() == args.default_font) stop_fonts();
    return started;
}

result start_window_parts(const start_arguments&) {
    const result cut = load_control_glyphs();
    if (cut != OK) return cut;
    return install_window_parts();
}

void stop_window_parts() {
    uninstall_window_parts();
    free_control_glyphs();
}

result start_title_font(const start_arguments&) {
    set_default_title_font(default_font());
    return OK;
}

const step_row STEPS[] = {
    {startup_step::window_class, "window class", [](const start_arguments&) { return register_window_class(); },
     unregister_window_class},
    {startup_step::screen_palette, "screen palette", start_screen_palette, stop_screen_palette},
    {startup_step::checkbox_images, "check box images", [](const start_arguments&) { return load_checkbox_images(); },
     free_checkbox_images},
    {startup_step::choice_images, "choice images", [](const start_arguments&) { return load_choice_images(); },
     free_choice_images},
    {startup_step::window_parts, "window parts", start_window_parts, stop_window_parts},
    {startup_step::control_fonts, "control fonts",
     [](const start_arguments& a) { return set_control_fonts(a.default_font, nullptr, nullptr); }, forget_control_fonts},
    {startup_step::fonts, "fonts", start_fonts_step, stop_fonts},
    {startup_step::text_dialogs, "text dialogs", [](const start_arguments&) { return start_text_dialogs(); },
     stop_text_dialogs},
    {startup_step::file_window_texts, "file window texts",
     [](const start_arguments&) { return load_file_window_texts(); }, free_file_window_texts},
    {startup_step::connect_icons, "connect icons", [](const start_arguments&) { return load_connect_icons(); },
     free_connect_icons},
    {startup_step::title_font, "title font", start_title_font, [] { set_default_title_font(nullptr); }},
    {startup_step::sine_table, "sine table",
     [](const start_arguments&) {
         init_sine_table();
         return OK;
     },
     nullptr},
    {startup_step::cursors, "cursors", [](const start_arguments&) { return start_cursors(); }, stop_cursors},
    {startup_step::label_table, "label table",
     [](const start_arguments&) {
         return global_label_table().reserve(LABEL_TABLE_START_SIZE) == 0 ? OK : LIBERR_GENERAL;
     },
     [] { global_label_table().release(); }},
};
constexpr int32_t STEP_COUNT = static_cast<int32_t>(sizeof STEPS / sizeof STEPS[0]);
static_assert(STEP_COUNT == static_cast<int32_t>(startup_step::count), "one row per start-up step, in order");

struct injected_fault {
    startup_step step = startup_step::count;
    result code = OK;
};
injected_fault g_fault;

}  // namespace

result vorlak_start(palette* colours, font* default_font, int32_t palette_mode) {
    if (!colours || !default_font) return INVALID_PARAM;
    // The display reaches the window layer and the set-up offer through these; a program
    // that installed its own keeps them.
    display_services services = get_display_services();
    if (!services.set_screen_size) services.set_screen_size = set_screen_size;
    if (!services.offer_setup) services.offer_setup = offer_directx_setup;
    if (!services.popup_message) services.popup_message = popup_message_service;
    set_display_services(services);
    // The network and the set-up offer show their popups through the core's seam.
    if (!library_popup()) set_library_popup(library_popup_service);
    const start_arguments args{colours, default_font, palette_mode};
    for (int32_t i = 0; i < STEP_COUNT; ++i) {
        const step_row& row = STEPS[i];
        const result code =
            (g_fault.code != OK && g_fault.step == row.step) ? g_fault.code : row.start(args);
        if (code == OK) continue;
        // Stop what this start began, newest first: a host that loads the plug-in again
        // starts the library again and must find it as it was before.
        for (int32_t j = i - 1; j >= 0; --j)
            if (STEPS[j].stop) STEPS[j].stop();
        return code;
    }
    return OK;
}

result vorlak_start_checked(palette* colours, font* default_font, int32_t palette_mode) {
    const result checked = check_library_version(library_version);
    if (checked != OK) return checked;
    return vorlak_start(colours, default_font, palette_mode);
}

void vorlak_stop() {
    stop_screen_palette();
    global_display().close();
    free_checkbox_images();
    free_choice_images();
    stop_window_parts();
    stop_fonts();
    free_connect_icons();
    free_file_window_texts();
    stop_text_dialogs();
    // The program's fonts may be freed after the stop.
    forget_dialog_style_fonts();
    // Without started dialogs no popup can be shown: the lower modules take the absent path.
    if (library_popup() == library_popup_service) set_library_popup(nullptr);
    stop_cursors();
    unregister_window_class();
    global_label_table().release();
    // The program owns the default font and may free it after the stop: nothing of the
    // library may keep pointing at it.
    forget_control_fonts();
    set_default_title_font(nullptr);
}


const char* startup_step_name(startup_step step) {
    for (const step_row& row : STEPS)
        if (row.step == step) return row.name;
    return "";
}

void inject_startup_fault(startup_step step, result code) { g_fault = {step, code}; }

}  // namespace vorlak

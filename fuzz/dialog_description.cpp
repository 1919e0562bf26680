/** @file dialog_description.cpp Fuzz target: the dialog description parser on any file, with the section "D" read under several flag words, then each dialog laid out, shown and run. */
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "plat/screen.h"
#include "plat/window.h"
#include "vorlak/core/log_file.h"
#include "vorlak/core/pump.h"
#include "vorlak/dialog/dialog_item.h"
#include "vorlak/dialog/text_dialog.h"
#include "vorlak/dialog/window_part_install.h"
#include "vorlak/graphics/font.h"
#include "vorlak/window/control_defaults.h"
#include "vorlak/window/startup_dialogs.h"
#include "vorlak/window/window_state.h"
#include "work_folder.h"

using namespace vorlak;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

/// A headless window system with a font, the controls and the text dialogs started, once.
void prepare_windows() {
    static bool done = false;
    if (done) return;
    done = true;
    logging_off = true;
    static font default_font;
    check(default_font.create("Arial", 16, 0) == OK);
    check(start_fonts(&default_font) == OK);
    check(set_control_fonts(&default_font, nullptr, nullptr) == OK);
    check(install_window_parts() == OK);
    check(start_text_dialogs() == OK);
    set_screen_size(800, 600);
    // Dialogs are laid out for 800 x 600, but the headless screen that their windows draw into
    // is a quarter of it: every pump presents the whole screen, which at full size took most of
    // each input's time. Dialogs near the top left still reach it in full.
    plat::set_screen_size(320, 240);
}

/// The player's part while the dialog runs: the item takes a click, a movement key and
/// Space, then OK ends the dialog. Returns 0 so that the loop ends in any case.
int32_t play_once() {
    text_dialog* d = current_dialog();
    if (d == nullptr) return 0;
    if (listbox_item* l = d->list()) {
        l->on_left_down(3, 3);
        l->on_key_down(0x28);
    }
    if (choice_item* c = d->choice()) {
        c->on_left_down(3, 3);
        c->on_key_down(0x28);
    }
    if (checkbox_item* b = d->checkbox()) {
        b->on_left_down(3, 3);
        b->on_key_down(0x20);
    }
    d->on_command(-1);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_work_folder("marro-fuzz-dialog-");
    prepare_windows();
    FILE* f = std::fopen("FUZZ.TXT", "wb");
    if (!f) std::abort();
    std::fputs("@D\r\n", f);
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    for (const uint32_t flags : {0u, 0x44u, 0x2u, 0x1u | DIALOG_NO_SCALE}) {
        text_dialog d;
        // Read to an ending line, or to the end of the file (unfinished, what was read kept).
        const result r = d.parse("FUZZ.TXT", "D", 5, (flags & 4) ? "zero" : nullptr, flags);
        check(r == OK || r == LIBERR_GENERAL);
        check(d.fields().size() <= static_cast<size_t>(DIALOG_MAX_FIELDS));
        check(d.buttons().size() <= static_cast<size_t>(DIALOG_MAX_BUTTONS));
        for (const auto& line : d.body()) check(line.text.size() < DIALOG_LINE_SIZE);
        for (const auto& e : d.entries()) check(e.text.size() < DIALOG_LINE_SIZE);
        if (!d.fields().empty() && (flags & 4)) check(d.fields()[0].text == "zero");
        const auto paragraphs = d.paragraphs();
        check(paragraphs.size() <= d.body().size());
        check(d.asked_width() >= 0 && d.asked_height() >= 0);
        check(d.asked_columns() >= 0 && d.asked_columns() <= DIALOG_ASKED_COUNT_LIMIT);
        // What was read is laid out; a layout that succeeds stays within the window limits,
        // one that fails says why and shows nothing.
        const int32_t laid = d.execute(1, nullptr);
        if (laid != 0) {
            check(laid == INVALID_PARAM || laid == NOT_INITED);
            check(d.hwnd() == 0);
            continue;
        }
        check(d.dialog_width > 0 && d.dialog_width <= DIALOG_WINDOW_LIMIT);
        check(d.dialog_height > 0 && d.dialog_height <= DIALOG_WINDOW_LIMIT);
        // ... and run: the window stands where the bounded request puts it.
        d.run_with(play_once);
        if (d.hwnd() != 0) {
            const plat::rect placed = plat::get_window_rect(plat::get_top_level(d.hwnd()));
            check(placed.left == d.dialog_x && placed.top == d.dialog_y);
        }
        check(current_dialog() == nullptr);
        d.reset();
        pump_all_messages();
    }
    return 0;
}

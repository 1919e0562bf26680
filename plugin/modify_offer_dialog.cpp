/** @file modify_offer_dialog.cpp The modify-offer window: placement, buttons, the two value lines and their zones, the mouse hook. */
#include "plugin/modify_offer_dialog.h"

#include <string>

#include "plat/input.h"
#include "plat/window.h"
#include "plugin/plugin_state.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/text_draw.h"
#include "vorlak/window/window_state.h"

namespace {

// Runs a modal window over the host that edits an offer in place. run creates the window and its
// two buttons, takes the focus, installs the mouse hook and loops until on_command stores a result
// and ends the loop. Meanwhile draw records where the two values stand as zones, and on_click
// looks a click up in them, opens the matching choice and draws again. The hook procedure receives
// no dialog object, so the hook handle and the dialog's window are kept here, which allows one
// hook at a time.
vorlak::idle_function g_idle = nullptr;
plat::hwnd g_dialog_window = 0;
plat::hook_handle g_hook = 0;

}  // namespace

void set_modify_idle(vorlak::idle_function idle) { g_idle = idle; }
vorlak::idle_function modify_idle() { return g_idle; }

modify_offer_dialog::~modify_offer_dialog() { destroy(); }

int32_t modify_offer_dialog::run(plat::hwnd host, offer_record* offer) {
    // Every early return, and a loop that ends without a command, must read as a cancel.
    result_ = -2;
    if (offer == nullptr) return -2;
    const plat::rect r = plat::get_window_rect(host);
    const int32_t host_width = r.right - r.left, host_height = r.bottom - r.top;
    const int32_t w = host_width / 2, h = host_height / 2;
    // A window of its own over the host (not a child clipped to it), then centred on the screen.
    if (create((host_width - w) / 2, (host_height - h) / 2, w, h, nullptr, 0, nullptr) != vorlak::OK) return -2;
    center_on_screen();
    vorlak::font* f = vorlak::default_font();
    // The 30 pixels are two margins and a gap of 10 each: a surface 400 wide gives buttons of 185
    // at x 10 and 205, the second ending at 390.
    const int32_t button_width = (surface_width() - 30) / 2;
    if (ok_.create_text_button(f, modify_buttons[0], vorlak::COMMAND_OK, 10, -10, button_width, this, 0) != vorlak::OK ||
        cancel_.create_text_button(f, modify_buttons[1], vorlak::COMMAND_CANCEL, 20 + button_width, -10, button_width,
                                   this, 0) != vorlak::OK) {
        destroy();
        return -2;
    }
    // Set only once both buttons exist; until then draw stops after the border and on_click
    // ignores clicks.
    offer_ = offer;
    // The keyboard comes to the dialog (Enter and Esc end it) and goes back afterwards.
    const plat::hwnd had_focus = plat::get_focus();
    plat::set_focus(hwnd());
    install_mouse_hook(hwnd());
    run_modal(g_idle);
    remove_mouse_hook();
    // The window that had the focus may have been destroyed during the loop, so its handle is
    // checked again.
    if (had_focus != 0 && plat::is_window(had_focus)) plat::set_focus(had_focus);
    return result_;
}

// Also runs from the destructor and after a failed button creation. The hook goes first, while the
// dialog's window still exists; after a normal run it is already gone and the call does nothing.
void modify_offer_dialog::destroy() {
    remove_mouse_hook();
    ok_.destroy();
    cancel_.destroy();
    drawn_window::destroy();
    zones_.release();
    offer_ = nullptr;
}

void modify_offer_dialog::on_command(int32_t id) {
    // The command id is itself the result of run, so the ids given to the buttons decide what the
    // caller sees.
    result_ = id;
    end_modal();
}

void modify_offer_dialog::on_click(int32_t x, int32_t y) {
    if (offer_ == nullptr) return;
    int32_t id = -1;
    if (zones_.hit(x, y, &id) < 0) return;
    if (id == MODIFY_ZONE_SCENARIO) {
        change_scenario(*offer_);
    } else if (id == MODIFY_ZONE_DIFFICULTY) {
        change_difficulty(*offer_);
    } else {
        return;
    }
    // The choice has finished its own loop by now, so this draws the new value, or the old one
    // after a cancel.
    redraw();
    flush();
}

void modify_offer_dialog::draw() {
    // Set up again on every draw, because a value's left edge depends on the width of its prompt.
    zones_.init(3);
    if (!has_pixels()) return;
    vorlak::surface::reset_clip();
    const int32_t sw = surface_width(), sh = surface_height();
    clear(255);
    draw_bevel_ltrb(0, 0, sw - 1, sh - 1, 9, 4);
    draw_bevel_ltrb(1, 1, sw - 2, sh - 2, 9, 4);
    if (offer_ == nullptr) return;
    vorlak::set_markup(*this, true);
    vorlak::set_plain_style(*this, 1, -1, 1, 1);
    vorlak::set_brace_style(*this, 249, -1, 1, 1);
    // The text area lies 10 pixels inside the border; the buttons take its bottom.
    const int32_t buttons = ok_.hwnd() != 0 ? ok_.height() + 10 : 0;
    // With a surface of 400 by 300 and buttons 30 high, the area runs from y 10 to 250 and the
    // rows are 10 to 130 and 130 to 250.
    const vorlak::rect area{10, 10, sw - 10, sh - 10 - buttons};
    const int32_t half = (area.bottom - area.top) / 2;
    struct line {
        const char* prompt;
        std::string value;
        int32_t zone;
    };
    const line lines[2] = {
        {display_prompts[0], offer_->scenario_name, MODIFY_ZONE_SCENARIO},
        {display_prompts[1], difficulty_levels[offer_->difficulty % 5], MODIFY_ZONE_DIFFICULTY}};
    for (int32_t i = 0; i < 2; ++i) {
        vorlak::rect row{area.left, area.top + i * half, area.right, area.top + (i + 1) * half};
        const std::string prompt = std::string(lines[i].prompt) + "  ";
        vorlak::surface::set_clip(&row);
        const int32_t end = vorlak::draw_text_vcentered(*this, prompt.c_str(), &row, static_cast<int32_t>(prompt.size()));
        // The value starts where the prompt's text ended. Its zone reaches the right edge of the
        // row, so a click beside a short value counts too.
        vorlak::rect value_rect{end > row.left ? end : row.left, row.top, row.right, row.bottom};
        const std::string value = "{" + lines[i].value + "}";
        vorlak::draw_text_vcentered(*this, value.c_str(), &value_rect, static_cast<int32_t>(value.size()));
        zones_.add_rect(lines[i].zone, &value_rect);
    }
    vorlak::surface::reset_clip();
}

// ---- The mouse hook ----

bool install_mouse_hook(plat::hwnd dialog) {
    // A second install is refused and leaves the first hook and its window as they are.
    if (dialog == 0 || g_hook != 0) return false;
    g_dialog_window = dialog;
    g_hook = plat::set_windows_hook(plat::WH_MOUSE, mouse_hook_proc, plat::current_thread_id());
    return g_hook != 0;
}

void remove_mouse_hook() {
    if (g_hook != 0) plat::unhook_windows_hook(g_hook);
    g_hook = 0;
    g_dialog_window = 0;
}

bool mouse_hook_installed() { return g_hook != 0; }

// Returning 1 swallows the message, while passing it to the next hook lets it through. Windows are
// told apart by their window procedure rather than by handle, so choice dialogs opened after the
// hook was installed are let through as well.
intptr_t mouse_hook_proc(int32_t code, uint32_t message, const plat::mouse_hook_data* data) {
    if (code < 0) return plat::call_next_hook(g_hook, code, message, data);
    if (g_dialog_window == 0 || data == nullptr) return plat::call_next_hook(g_hook, code, message, data);
    const plat::window_proc proc = plat::get_window_proc(data->window);
    // The library's windows (the dialog, its buttons, the choice dialogs) take the mouse;
    // the host's own windows do not while the offer is edited.
    if (proc == vorlak::window_proc || proc == vorlak::frame_window_proc || proc == vorlak::drawn_window_proc)
        return plat::call_next_hook(g_hook, code, message, data);
    return 1;
}

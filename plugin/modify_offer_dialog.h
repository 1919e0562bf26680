/** @file modify_offer_dialog.h The modal window in which the offering player changes scenario and difficulty, and the mouse hook that keeps the host's windows still meanwhile. */
#pragma once
#include <cstdint>

#include "plat/mouse_hook.h"
#include "plat/types.h"
#include "plugin/offer_record.h"
#include "vorlak/window/control.h"
#include "vorlak/window/drawn_window.h"
#include "vorlak/window/zone_list.h"

/// Zones of the dialog: the scenario value and the difficulty value.
constexpr int32_t MODIFY_ZONE_SCENARIO = 0, MODIFY_ZONE_DIFFICULTY = 2;

/**
 * Half the host window's size, centred on the screen, showing the offer's two lines with
 * their values in braces; a click on a value opens its choice dialog, which changes the
 * offer at once. OK (or Enter) ends the run with -1, Cancel, Esc or a failure with -2.
 */
class modify_offer_dialog : public vorlak::drawn_window {
public:
    modify_offer_dialog() = default;
    ~modify_offer_dialog() override;

    int32_t run(plat::hwnd host, offer_record* offer);
    void destroy() override;

    vorlak::control& ok_button() { return ok_; }
    vorlak::control& cancel_button() { return cancel_; }
    const vorlak::zone_list& zones() const { return zones_; }
    int32_t result_code() const { return result_; }

    void on_click(int32_t x, int32_t y) override;
    void on_command(int32_t id) override;
    void draw() override;

private:
    int32_t result_ = -2;
    vorlak::button ok_, cancel_;
    vorlak::zone_list zones_;
    offer_record* offer_ = nullptr;
};

/// The idle function of the modify dialog's loops (its own and its choice dialogs'); null by
/// default. Tests of the parts answer through it.
void set_modify_idle(vorlak::idle_function idle);

/// The choices a value click opens; each changes `offer` directly and only when confirmed.
void change_scenario(offer_record& offer);
/// The random type chosen (a code typed for 4), or -1 when the choice was cancelled.
int32_t choose_random_battle(offer_record& offer);
void change_difficulty(offer_record& offer);
void change_password(offer_record& offer);

/// While the dialog's window exists: mouse messages for windows that are not the library's
/// own are swallowed. Installed for the calling thread; removing twice is harmless.
bool install_mouse_hook(plat::hwnd dialog);
void remove_mouse_hook();
bool mouse_hook_installed();
intptr_t mouse_hook_proc(int32_t code, uint32_t message, const plat::mouse_hook_data* data);

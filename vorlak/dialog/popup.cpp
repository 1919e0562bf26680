/** @file popup.cpp The popup family over the one library-wide popup dialog. */
#include "vorlak/dialog/popup.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "vorlak/core/log_file.h"
#include "vorlak/core/pump.h"
#include "vorlak/core/text_params.h"

namespace vorlak {

namespace {

// Shows message, edit and number popups, one at a time, on a single shared dialog. The overloads
// fill in defaults and end in popup_run() or, for the popup_ask functions, run_edit_prompt(); both
// refuse to nest, parse the popup, run it and copy its results into these variables. Position and
// check bits are therefore set before a call, and check bits and pressed button are read after it,
// when the dialog may already be gone. An answer of -1 can mean a refusal or a failure as well as
// Cancel.
int32_t g_preset_x = DIALOG_POSITION_KEEP;
int32_t g_preset_y = DIALOG_POSITION_KEEP;
// Works both ways: handed to the dialog before it runs, and overwritten by popup_run() with the
// state at its end.
uint32_t g_check_bits = 0;
int32_t g_pressed = 0;
// Filled only by a popup_run() with DIALOG_LAYOUT_ONLY; other popups leave the previous rectangle
// in place.
vorlak::rect g_rect;
bool g_running = false;
// Used when a call brings no idle function of its own.
idle_function g_idle = nullptr;

// All popups share one dialog, so a second popup while one runs would reset the running one.
bool refuse_nested(const char* key) {
    if (!g_running) return false;
    log("A popup was refused while another one runs:", key, 0, 0, 0);
    return true;
}

// Clears the flag on every way out, early failures included. It must be created after
// refuse_nested(): a refused call that held a guard would clear the flag of the popup still
// running.
struct running_guard {
    running_guard() { g_running = true; }
    ~running_guard() { g_running = false; }
};

}  // namespace

namespace {
// Made on first use and freed when a popup is done with it, so that no window object (and no
// window class reference) outlives the popups: the window system may be gone at exit.
std::unique_ptr<text_dialog>& popup_holder() {
    static std::unique_ptr<text_dialog> dialog;
    return dialog;
}
// References obtained from popup_dialog() are dead after this.
void release_popup() { popup_holder().reset(); }
}  // namespace

// The reference holds until the dialog is released; the next call after that makes a fresh dialog
// without the earlier settings. Fetch it again rather than keeping it.
text_dialog& popup_dialog() {
    if (!popup_holder()) popup_holder() = std::make_unique<text_dialog>();
    return *popup_holder();
}

// Valid for one popup: popup_run() goes back to DIALOG_POSITION_KEEP once it has passed the values
// on. If parsing fails first, they wait for the next one.
void popup_set_position(int32_t x, int32_t y) {
    g_preset_x = x;
    g_preset_y = y;
}
// Returned by reference so that callers can preset the bits before a popup and read them
// afterwards.
uint32_t& popup_check_bits() { return g_check_bits; }
int32_t popup_pressed_button() { return g_pressed; }
const vorlak::rect& popup_rect() { return g_rect; }
bool popup_running() { return g_running; }
void set_popup_idle(idle_function idle) { g_idle = idle; }

void popup_close() {
    // Ignored while a popup runs, because popup_run() is still using the dialog. This is what
    // frees a dialog left behind by DIALOG_NO_BUTTONS, DIALOG_KEEP_OPEN or DIALOG_LAYOUT_ONLY.
    if (!g_running) release_popup();
}

// Parses first and applies position, picture and check bits to the parsed dialog, then runs it.
// Returns the dialog's answer, or -1 when the popup is refused or cannot be prepared.
int32_t popup_run(const char* file, const char* key, int32_t default_value, const char* text, uint32_t flags,
                  sprite* picture, int32_t numerator, int32_t denominator, idle_function idle) {
    if (refuse_nested(key)) return -1;
    running_guard guard;
    text_dialog& d = popup_dialog();
    if (d.parse(file, key, default_value, text, flags) != OK) {
        release_popup();
        return -1;
    }
    d.set_position(g_preset_x, g_preset_y);
    // Reset here so that the position does not carry over to a later popup.
    g_preset_x = g_preset_y = DIALOG_POSITION_KEEP;
    if (picture) {
        // Equal numbers, such as the 1 and 1 given by the shorter overloads, mean no scaling and
        // leave the dialog's scale alone. The scale has to be set before the picture is handed
        // over.
        if (numerator != denominator) d.set_picture_scale(numerator, denominator);
        if (d.set_picture(picture) != OK) {
            release_popup();
            return -1;
        }
    }
    d.set_check_bits(g_check_bits);
    // The caller's idle function takes precedence over the library-wide one.
    const int32_t answer = d.run_with(idle ? idle : g_idle);
    if (flags & DIALOG_LAYOUT_ONLY) {
        // Turns position and size into edges: a dialog at 100, 50 that measures 320 by 200 gives
        // 100, 50, 420, 250. This path returns before the results are copied, so check bits and
        // pressed button keep their earlier values, and the dialog stays for popup_dialog() to
        // look at.
        g_rect = {d.dialog_x, d.dialog_y, d.dialog_x + d.dialog_width, d.dialog_y + d.dialog_height};
        return answer;
    }
    pump_all_messages();
    // Both results are copied out before the release below, which destroys the dialog they come
    // from.
    g_check_bits = d.check_bits();
    g_pressed = d.pressed_button();
    // With either flag the dialog outlives the call, so it can stay on view until popup_close() or
    // a later popup.
    if ((flags & (DIALOG_NO_BUTTONS | DIALOG_KEEP_OPEN)) == 0) release_popup();
    return answer;
}

// Every member comes down to popup_run; the forms differ only in the defaults they supply.
int32_t popup_show(const char* file, const char* key, sprite* picture, int32_t num, int32_t den, idle_function idle) {
    // The plain form: no flags, no text, and -1 for the default value.
    return popup_run(file, key, -1, nullptr, 0, picture, num, den, idle);
}
int32_t popup_show(const char* key, sprite* picture, int32_t num, int32_t den, idle_function idle) {
    // Overloads without a file pass null for it, here and in the families below.
    return popup_show(nullptr, key, picture, num, den, idle);
}
int32_t popup_show(const char* file, const char* key, sprite* picture, idle_function idle) {
    return popup_show(file, key, picture, 1, 1, idle);
}
int32_t popup_show(const char* key, sprite* picture, idle_function idle) { return popup_show(nullptr, key, picture, 1, 1, idle); }
int32_t popup_show(const char* file, const char* key, idle_function idle) { return popup_show(file, key, nullptr, 1, 1, idle); }
int32_t popup_show(const char* key, idle_function idle) { return popup_show(nullptr, key, nullptr, 1, 1, idle); }

// Like popup_show(), but with the caller's flags.
int32_t popup_message(const char* file, const char* key, uint32_t flags, sprite* picture, int32_t num, int32_t den,
                      idle_function idle) {
    return popup_run(file, key, -1, nullptr, flags, picture, num, den, idle);
}
int32_t popup_message(const char* key, uint32_t flags, sprite* picture, int32_t num, int32_t den, idle_function idle) {
    return popup_message(nullptr, key, flags, picture, num, den, idle);
}
int32_t popup_message(const char* file, const char* key, uint32_t flags, sprite* picture, idle_function idle) {
    return popup_message(file, key, flags, picture, 1, 1, idle);
}
int32_t popup_message(const char* key, uint32_t flags, sprite* picture, idle_function idle) {
    return popup_message(nullptr, key, flags, picture, 1, 1, idle);
}
int32_t popup_message(const char* file, const char* key, uint32_t flags, idle_function idle) {
    return popup_message(file, key, flags, nullptr, 1, 1, idle);
}
int32_t popup_message(const char* key, uint32_t flags, idle_function idle) {
    return popup_message(nullptr, key, flags, nullptr, 1, 1, idle);
}

// The numeric form hands over only the default value; the text is null.
int32_t popup_edit(const char* file, const char* key, int32_t default_value, uint32_t flags, sprite* picture,
                   int32_t num, int32_t den, idle_function idle) {
    return popup_run(file, key, default_value, nullptr, flags, picture, num, den, idle);
}
int32_t popup_edit(const char* key, int32_t default_value, uint32_t flags, sprite* picture, int32_t num, int32_t den,
                   idle_function idle) {
    return popup_edit(nullptr, key, default_value, flags, picture, num, den, idle);
}
int32_t popup_edit(const char* file, const char* key, const char* text, uint32_t flags, sprite* picture, int32_t num,
                   int32_t den, idle_function idle) {
    // Null is turned away before strlen(), which must not be given it.
    if (!text) return -1;
    // The text's length goes in as the default value: "Paris" gives 5.
    return popup_run(file, key, static_cast<int32_t>(std::strlen(text)), text, flags, picture, num, den, idle);
}
int32_t popup_edit(const char* file, const char* key, int32_t default_value, uint32_t flags, sprite* picture,
                   idle_function idle) {
    return popup_edit(file, key, default_value, flags, picture, 1, 1, idle);
}
int32_t popup_edit(const char* key, int32_t default_value, uint32_t flags, sprite* picture, idle_function idle) {
    return popup_edit(nullptr, key, default_value, flags, picture, 1, 1, idle);
}
int32_t popup_edit(const char* file, const char* key, const char* text, uint32_t flags, sprite* picture,
                   idle_function idle) {
    return popup_edit(file, key, text, flags, picture, 1, 1, idle);
}
int32_t popup_edit(const char* file, const char* key, int32_t default_value, uint32_t flags, idle_function idle) {
    return popup_edit(file, key, default_value, flags, nullptr, 1, 1, idle);
}
int32_t popup_edit(const char* key, int32_t default_value, uint32_t flags, idle_function idle) {
    return popup_edit(nullptr, key, default_value, flags, nullptr, 1, 1, idle);
}
int32_t popup_edit(const char* file, const char* key, const char* text, uint32_t flags, idle_function idle) {
    return popup_edit(file, key, text, flags, nullptr, 1, 1, idle);
}

// Takes the default value and the text separately, where popup_edit() derives the one from the
// other.
int32_t popup_with_text(const char* file, const char* key, int32_t default_value, const char* text, uint32_t flags,
                        sprite* picture, int32_t num, int32_t den, idle_function idle) {
    return popup_run(file, key, default_value, text, flags, picture, num, den, idle);
}
int32_t popup_with_text(const char* key, int32_t default_value, const char* text, uint32_t flags, sprite* picture,
                        int32_t num, int32_t den, idle_function idle) {
    return popup_with_text(nullptr, key, default_value, text, flags, picture, num, den, idle);
}
int32_t popup_with_text(const char* file, const char* key, int32_t default_value, const char* text, uint32_t flags,
                        sprite* picture, idle_function idle) {
    return popup_with_text(file, key, default_value, text, flags, picture, 1, 1, idle);
}
int32_t popup_with_text(const char* key, int32_t default_value, const char* text, uint32_t flags, sprite* picture,
                        idle_function idle) {
    return popup_with_text(nullptr, key, default_value, text, flags, picture, 1, 1, idle);
}
int32_t popup_with_text(const char* file, const char* key, int32_t default_value, const char* text, uint32_t flags,
                        idle_function idle) {
    return popup_with_text(file, key, default_value, text, flags, nullptr, 1, 1, idle);
}
int32_t popup_with_text(const char* key, int32_t default_value, const char* text, uint32_t flags, idle_function idle) {
    return popup_with_text(nullptr, key, default_value, text, flags, nullptr, 1, 1, idle);
}

namespace {
/// `ran` (when given) tells whether the prompt was shown: -1 is also Cancel's answer.
int32_t run_edit_prompt(const char* file, const char* key, int32_t max_length, const char* text, idle_function idle,
                        bool* ran = nullptr) {
    // Set first, so that each early return below reports a prompt that was not shown.
    if (ran) *ran = false;
    if (refuse_nested(key)) return -1;
    running_guard guard;
    text_dialog& d = popup_dialog();
    // A popup that parses but has no entry field is treated as a failure too, since there would be
    // nowhere to type.
    if (d.parse(file, key, max_length, text, 0x44) != OK || d.fields().empty()) {
        release_popup();
        return -1;
    }
    if (ran) *ran = true;
    d.set_check_bits(g_check_bits);
    const int32_t answer = d.run_with(idle ? idle : g_idle);
    // Read before the release. Unlike popup_run(), this function frees the dialog after every run,
    // as its flags are fixed.
    g_pressed = d.pressed_button();
    release_popup();
    return answer;
}
}  // namespace

int32_t popup_ask_text(const char* file, const char* key, int32_t max_length, const char* text, idle_function idle) {
    return run_edit_prompt(file, key, max_length, text, idle);
}
int32_t popup_ask_text(const char* key, int32_t max_length, const char* text, idle_function idle) {
    return run_edit_prompt(nullptr, key, max_length, text, idle);
}
int32_t popup_ask_text(const char* file, const char* key, int32_t max_length, idle_function idle) {
    return run_edit_prompt(file, key, max_length, nullptr, idle);
}
int32_t popup_ask_text(const char* key, int32_t max_length, idle_function idle) {
    return run_edit_prompt(nullptr, key, max_length, nullptr, idle);
}
int32_t popup_ask_text(const char* file, const char* key, const char* text, idle_function idle) {
    if (!text) return -1;
    // The starting text's length is used as the maximum, so "Smith" allows 5 characters; use a
    // form with max_length to leave room for more.
    return run_edit_prompt(file, key, static_cast<int32_t>(std::strlen(text)), text, idle);
}
int32_t popup_ask_text(const char* key, const char* text, idle_function idle) {
    return popup_ask_text(nullptr, key, text, idle);
}

namespace {
int32_t decimal_value(const char* text) {
    // A typed number too long for 32 bits stays at the nearest end of the range instead of
    // wrapping round to some other number.
    const long long read = std::strtoll(text != nullptr ? text : "", nullptr, 10);
    // "9999999999" gives 2147483647, "12abc" gives 12, and an empty or null text gives 0.
    return static_cast<int32_t>(std::clamp<long long>(read, INT32_MIN, INT32_MAX));
}
}  // namespace

// Shows the number as editable text and stores what was typed as number parameter 0. The return
// value is the dialog's answer, not the number.
int32_t popup_ask_number(const char* file, const char* key, int32_t number, idle_function idle) {
    const std::string shown = std::to_string(number);
    bool ran = false;
    const int32_t answer = run_edit_prompt(file, key, 10, shown.c_str(), idle, &ran);
    // A prompt that never showed leaves the caller's number where it was.
    if (ran) set_number_param(0, decimal_value(global_text_params().text_params[0]));
    return answer;
}
int32_t popup_ask_number(const char* key, int32_t number, idle_function idle) {
    return popup_ask_number(nullptr, key, number, idle);
}
// Starts the prompt at 0, which is shown as "0".
int32_t popup_ask_number(const char* file, const char* key, idle_function idle) {
    return popup_ask_number(file, key, 0, idle);
}
int32_t popup_ask_number(const char* key, idle_function idle) { return popup_ask_number(nullptr, key, 0, idle); }

int32_t popup_message_service(const char* file, const char* key, uint32_t flags) {
    return popup_message(file, key, flags, nullptr);
}

int32_t library_popup_service(const char* file, const char* key, uint32_t flags, int32_t* pressed_button) {
    const int32_t answer = popup_message(file, key, flags, nullptr);
    // A refused or failed popup does not update g_pressed, so on -1 the caller gets 0 instead of a
    // button left over from an earlier popup. The pointer may be null when the button is of no
    // interest.
    if (pressed_button) *pressed_button = answer == -1 ? 0 : g_pressed;
    return answer;
}

}  // namespace vorlak

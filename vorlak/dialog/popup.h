/** @file popup.h One-line prompts: a description shown through the one library-wide popup dialog, its answer returned. */
#pragma once
#include <cstdint>

#include "vorlak/core/rect.h"
#include "vorlak/dialog/text_dialog.h"

namespace vorlak {

class sprite;

/// The dialog every popup fills, runs and resets.
text_dialog& popup_dialog();
/// Position of the next popup only (DIALOG_POSITION_KEEP = the description's own).
void popup_set_position(int32_t x, int32_t y);
/// Check box state word carried from popup to popup.
uint32_t& popup_check_bits();
/// Extra button (1 to 6) that ended the last popup; 0 for OK and Cancel.
int32_t popup_pressed_button();
/// Laid-out rectangle of the last layout-only popup.
const vorlak::rect& popup_rect();
/// Resets the popup dialog, closing one left on the screen.
void popup_close();
/// True while a popup runs: a second one started meanwhile is refused with -1.
bool popup_running();
/// Idle callback used when a popup is given none (headless programs answer through it).
void set_popup_idle(idle_function idle);

/**
 * Reads the description `key` of `file` (null: the default text file) into the popup dialog,
 * places it, adds the picture, runs it and resets it (unless 0x100, 0x200 or layout only).
 * The chosen value, the state word of a check box, -1 for Cancel, for a description that
 * cannot be read, for a refused picture and for a popup started while another one runs.
 */
int32_t popup_run(const char* file, const char* key, int32_t default_value, const char* text, uint32_t flags,
                  sprite* picture, int32_t numerator, int32_t denominator, idle_function idle);

// Every member without a picture has a form with a picture (shown at the top left, scale
// 1/1) and one with a picture and its scale, inserted before the idle callback.
int32_t popup_show(const char* file, const char* key, idle_function idle);
int32_t popup_show(const char* key, idle_function idle);
int32_t popup_show(const char* file, const char* key, sprite* picture, idle_function idle);
int32_t popup_show(const char* key, sprite* picture, idle_function idle);
int32_t popup_show(const char* file, const char* key, sprite* picture, int32_t num, int32_t den, idle_function idle);
int32_t popup_show(const char* key, sprite* picture, int32_t num, int32_t den, idle_function idle);

int32_t popup_message(const char* file, const char* key, uint32_t flags, idle_function idle);
int32_t popup_message(const char* key, uint32_t flags, idle_function idle);
int32_t popup_message(const char* file, const char* key, uint32_t flags, sprite* picture, idle_function idle);
int32_t popup_message(const char* key, uint32_t flags, sprite* picture, idle_function idle);
int32_t popup_message(const char* file, const char* key, uint32_t flags, sprite* picture, int32_t num, int32_t den,
                      idle_function idle);
int32_t popup_message(const char* key, uint32_t flags, sprite* picture, int32_t num, int32_t den, idle_function idle);

int32_t popup_edit(const char* file, const char* key, int32_t default_value, uint32_t flags, idle_function idle);
int32_t popup_edit(const char* key, int32_t default_value, uint32_t flags, idle_function idle);
/// Default value = the text's length; a null text gives -1 at once.
int32_t popup_edit(const char* file, const char* key, const char* text, uint32_t flags, idle_function idle);
int32_t popup_edit(const char* file, const char* key, int32_t default_value, uint32_t flags, sprite* picture,
                   idle_function idle);
int32_t popup_edit(const char* key, int32_t default_value, uint32_t flags, sprite* picture, idle_function idle);
int32_t popup_edit(const char* file, const char* key, const char* text, uint32_t flags, sprite* picture,
                   idle_function idle);
int32_t popup_edit(const char* file, const char* key, int32_t default_value, uint32_t flags, sprite* picture,
                   int32_t num, int32_t den, idle_function idle);
int32_t popup_edit(const char* key, int32_t default_value, uint32_t flags, sprite* picture, int32_t num, int32_t den,
                   idle_function idle);
int32_t popup_edit(const char* file, const char* key, const char* text, uint32_t flags, sprite* picture, int32_t num,
                   int32_t den, idle_function idle);

int32_t popup_with_text(const char* file, const char* key, int32_t default_value, const char* text, uint32_t flags,
                        idle_function idle);
int32_t popup_with_text(const char* key, int32_t default_value, const char* text, uint32_t flags, idle_function idle);
int32_t popup_with_text(const char* file, const char* key, int32_t default_value, const char* text, uint32_t flags,
                        sprite* picture, idle_function idle);
int32_t popup_with_text(const char* key, int32_t default_value, const char* text, uint32_t flags, sprite* picture,
                        idle_function idle);
int32_t popup_with_text(const char* file, const char* key, int32_t default_value, const char* text, uint32_t flags,
                        sprite* picture, int32_t num, int32_t den, idle_function idle);
int32_t popup_with_text(const char* key, int32_t default_value, const char* text, uint32_t flags, sprite* picture,
                        int32_t num, int32_t den, idle_function idle);

/// An edit prompt with Cancel (flags 0x44); -1 when it cannot be read or has no fields. The
/// texts are in text slots 0 to 5 afterwards.
int32_t popup_ask_text(const char* file, const char* key, int32_t max_length, const char* text, idle_function idle);
int32_t popup_ask_text(const char* key, int32_t max_length, const char* text, idle_function idle);
/// No initial text.
int32_t popup_ask_text(const char* file, const char* key, int32_t max_length, idle_function idle);
int32_t popup_ask_text(const char* key, int32_t max_length, idle_function idle);
/// Maximum length = the text's length; a null text gives -1.
int32_t popup_ask_text(const char* file, const char* key, const char* text, idle_function idle);
int32_t popup_ask_text(const char* key, const char* text, idle_function idle);
/// A number prompt: the number fills field 0; afterwards number slot 0 = the value typed
/// (kept within 32 bits). A prompt that cannot be read returns -1 and leaves slot 0 alone.
int32_t popup_ask_number(const char* file, const char* key, int32_t number, idle_function idle);
int32_t popup_ask_number(const char* key, int32_t number, idle_function idle);
/// Number 0.
int32_t popup_ask_number(const char* file, const char* key, idle_function idle);
int32_t popup_ask_number(const char* key, idle_function idle);

/// The display services' popup: popup_message with the given flags.
int32_t popup_message_service(const char* file, const char* key, uint32_t flags);
/// The library popup seam's popup (see vorlak/core/library_popup.h): popup_message, and the
/// extra button that closed it.
int32_t library_popup_service(const char* file, const char* key, uint32_t flags, int32_t* pressed_button);

}  // namespace vorlak

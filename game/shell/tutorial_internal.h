/** @file tutorial_internal.h The running tutorial's state shared by the engine's files. */
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "game/shell/tutorial.h"

class tutorial_popup;

struct tutorial_runtime {
    std::unique_ptr<tutorial_trigger_table> table;
    std::unique_ptr<tutorial_popup> popup;
    std::string name;
    int32_t saved_prefs = 0;
    int32_t tick_counter = 0;
    int32_t section_start = 0;
    int32_t pointer_x = -1, pointer_y = -1;
    int32_t last_side = -1, last_slot = -1, last_place = -1;
    int32_t pressed = -1;
    int32_t popup_x = 8192, popup_y = 8192;  ///< remembered position; 8192 keeps the description's own
    int32_t popup_icon = -1;
    int32_t no_ok = 0;
    int32_t return_x = -1, return_y = -1;
    /// The player went back to the battle after the lesson's end: its next tick says so.
    bool ended_note = false;
    /// The lesson has ended and the battle goes on without it: no closing words come again.
    bool lesson_over = false;
};
tutorial_runtime& tutorial_rt();

bool tutorial_running();
/// Shows the popup of `section` at the end of a section: 0 shown, 1 not running, 16 no name.
/// The section is the script's own, or one of the text file `file` when one is given.
int32_t tutorial_show_popup(const char* section, const char* file = nullptr);
/// Frees the popup window (stop).
void tutorial_free_popup();
/// Lets an open modeless popup take its messages.
void tutorial_update_popup();
/// Hides the popup while it is on the screen (another screen goes over the battle); 1 when
/// it was shown.
int32_t tutorial_hide_window();
/// Shows the popup hidden by tutorial_hide_window again.
void tutorial_show_window();

/** @file tips.h The help tips: the command bar's right-click help and the context tips that explain a situation the first time it arises at the easiest difficulty. */
#pragma once
#include <cstdint>

constexpr int CONTEXT_TIPS = 17;
/// Bit of interface_prefs: "No more tips", as the player last left it in a help box.
constexpr int32_t PREF_NO_TIPS = 0x200;

/// When each context tip may show and how often it was shown.
struct tip_schedule_fields {
    int32_t next_time[CONTEXT_TIPS];
    int32_t shown[CONTEXT_TIPS];
    int32_t next_any;  ///< earliest game_clock of the next tip
};
extern tip_schedule_fields tip_schedule;

/// Shows a text-described dialog from a text file's section; -1 when the section (or the
/// dialog piece) is missing, else the check box state (1 checked). The box opens showing
/// PREF_NO_TIPS as it stands. `picture` is a command-bar symbol or -1. Null: the dialog piece
/// is absent and every tip counts as missing.
extern int32_t (*tip_dialog_hook)(const char* file, const char* section, int32_t picture);

/// Clears the schedule; tip 9 counts as shown for good.
void reset_tips();
/// The tip due for a unit with these event bits at game time `now`, -1 none; a tip found is
/// booked as shown (the schedule advances whether or not its dialog exists).
int32_t take_due_tip(uint32_t events, uint32_t situation, int32_t now, int32_t scenario);
/// The right-click help of command-bar symbol or strip area `n`.
void show_help_tip(int32_t n, int32_t x, int32_t y);
/// Shows the tip recorded by show_context_tip during the simulation step, if any; the loop
/// calls it after the step so no dialog runs inside the simulation. Once the player has
/// chosen to leave the battle (quit_flag) or it has ended, the tip is dropped unseen.
void show_pending_context_tip();
/// Whether a context tip waits to be shown (tests).
int32_t pending_context_tip();
/// Records the due tip for (side, slot) (the simulation's call).
void offer_context_tip(int side, int slot, uint32_t events);

/** @file battle_dialogs.h The battle screen's text dialogs and pages: tips and right-click help, the help pages of the INFO menu and the credits. */
#pragma once
#include <cstdint>

/// A tip's text dialog (section `section` of text file `file`) with command-bar symbol
/// `picture` (-1 none) in side 1's look; -1 when the section is missing, else 1 when the
/// player ticked "no more tips", 0 otherwise.
int32_t run_tip_dialog(const char* file, const char* section, int32_t picture);
/// A help text page ("iface.hlp" reads the language's "iface" text) on its backdrop, until a
/// click or key; nothing when the text is missing.
void show_text_page(const char* name);
/// The credits pictures in turn and the version, until a click or key.
void show_credits(int32_t side);
/// Installs the pages and credits as the battle's hooks; dialogs' modal loops keep the
/// harness running.
void install_battle_dialogs();

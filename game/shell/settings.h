/** @file settings.h The configuration file of the game: its keys, the interface preferences word and the checks on what it holds. */
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/model/campaign_state.h"

/// The configuration file in the current directory and the game's own section of it.
constexpr const char* SETTINGS_FILE = ".\\Marrowdale.INI";
constexpr const char* SETTINGS_SECTION = "Tolvane's Marrowdale";

extern int32_t master_volume;  ///< 0 silent .. 4, 2 normal
extern int32_t text_on_top;    ///< non-zero: every unit's label is drawn
extern int32_t windowed_mode;  ///< non-zero: run in a window

/// Marker bit of the preferences word: set at a first run, so a stored word is never 0.
constexpr uint32_t PREFS_SET_MARKER = 0x80000000u;

/// Takes a preferences word into interface_prefs and its fields (variant_option, difficulty,
/// opponent_style, player_side), each within its range: a variant above 2 reads 2, an
/// option pair holding both choices reads neither. A word of 0 is a first run: the word
/// becomes the marker alone, the side is drawn at random and first_run is set.
void unpack_interface_prefs(uint32_t word);
/// The word as stored: bits 0-15 and the marker as they stand, the fields put in again.
uint32_t pack_interface_prefs();

/// Reads "Interface Pref.", "Master Volume" (clamped to 0-4) and "TextOnTop". A settings file
/// that is there but cannot be read as settings, or whose "Interface Pref." is no number, is
/// no first run: the preferences take their usual values and the player is told (see
/// tell_settings_trouble).
void load_interface_prefs();
/// Whether the preferences of a first run could be written when the battle or the
/// preferences screen writes them, found out by a trial write of those keys that changes
/// nothing (the word stays 0 until then, so that a first run ended before it began comes back
/// at the next start). False when
/// the settings file or its folder takes no write: every start would be a first run again;
/// the refusal is kept for tell_settings_trouble.
bool first_run_can_be_kept();
/// Writes "Interface Pref." and "Master Volume"; nothing while scenario_flags is non-zero
/// (a tutorial leaves the player's preferences alone). When the first is written and the
/// second refused, the player is told which was kept and which not.
void save_interface_prefs();

/// Writes one key of the game's section as every file the player keeps is written (a synced
/// temporary renamed over it, a link kept, a read-only file left alone). When it cannot be
/// written the player's file stays as it was, the reason goes to the log and is kept for
/// last_settings_refusal(); false then.
bool write_setting(const char* key, const char* value);
/// Writes a key that is only ever read as a number, as write_setting does; a comment after
/// the old number on its line stays.
bool write_setting_int(const char* key, int32_t value);
/// Why the last settings write was refused, in words ("" after a good one).
const std::string& last_settings_refusal();

/// Tells the player, in a message over the current screen, what became of the settings file
/// since the last call: a file read at start-up that could not be read as settings (its
/// preferences then start from their usual values, not as a first run), or a refused write
/// (the choices then last only until the game ends), or one taken in part (the message names
/// the key written and the key refused). Each notice is told once in a run.
/// False when there was nothing to tell.
bool tell_settings_trouble();
/// A new run of the program: every notice may be told again.
void forget_settings_notices();

/// An integer of the game's section, or `default_value`.
int32_t read_setting_int(const char* key, int32_t default_value);

/// The path a file window returns, cut at its first "." (of the file's name): the value kept
/// as "Latest Save".
std::string latest_save_value(const std::string& path);

/// "Latest Save" (default "*.SAV") cut at the first "." of its last path component (a folder
/// name with a dot is kept whole). The value is a path and is read whole up to the longest
/// path the system opens; a longer one names no file and reads as the default.
std::string read_latest_save();

/// A next-scenario number as the scripts and scenario files give it: -1 (none) unless it
/// lies in -1..95.
int32_t checked_next_scenario(int32_t value);

/// The two digits of a campaign script ("c07.dlg", "u12.hlg") or scenario file name
/// ("marro07.scn") as a number; -1 for any other form (case is ignored, nothing may follow).
int32_t name_number(const char* name);

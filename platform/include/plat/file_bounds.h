/** @file file_bounds.h The largest file of each kind the programs read: every bound in one place. */
#pragma once
#include <cstddef>

namespace plat {

// Every file the programs read is sized before a byte of it is read (read_whole_file, or a
// text-mode open_file) and refused unread (EFBIG) when it is larger than any file of its kind
// can be. Each bound leaves room many times over for the largest real file of its kind.

/// Text files read through a text-mode stream: the language texts, dialog descriptions, the
/// plug-in's state (the largest of ours are a few hundred kilobytes).
constexpr size_t TEXT_FILE_MAX_BYTES = size_t{16} << 20;

/// The settings (INI) file: a few hundred bytes. Neither read nor written past this bound.
constexpr size_t PROFILE_MAX_BYTES = size_t{1} << 20;

/// The game's data texts read whole: scenarios, orders of battle, the height and place files
/// of the map (a full scenario of 200 unit lines of 255 characters is well under this).
constexpr size_t DATA_TEXT_MAX_BYTES = size_t{1} << 20;

/// The terrain planes file "gmapc.pcx": exactly one 32-bit word per map cell (67 x 98).
constexpr size_t TERRAIN_PLANES_BYTES = size_t{67} * 98 * 4;

/// A saved game: every table of a full battle and its whole history fit in a fraction of it.
constexpr size_t SAVE_FILE_MAX_BYTES = size_t{4} << 20;

/// A sound file (WAV) loaded whole by the sound engine: the longest music of ours lasts a few
/// minutes; this holds over six minutes of 16-bit stereo at 44.1 kHz.
constexpr size_t SOUND_FILE_MAX_BYTES = size_t{64} << 20;

// Read otherwise: the hall of fame reads one byte past its fixed size and no more; pictures
// and sprite files are mapped, never copied, and read only where their headers say; films are
// streamed chunk by chunk with every length checked.

}  // namespace plat

/** @file films_sound.h The films' sound: drums and bugle or fife tunes as 8-bit 11,025 Hz PCM. */
#pragma once
#include <cstdint>
#include <vector>

namespace datagen {

constexpr int FILM_SOUND_RATE = 11025;

enum class film_tune { fanfare, march, evening, lament };

/// `seconds` of the tune, unsigned 8-bit samples (128 is silence).
std::vector<uint8_t> film_music(film_tune tune, double seconds);

}  // namespace datagen

/** @file sounds_voice.h Spoken lines through espeak-ng; without it a plain tone stands in (and the generator says so). */
#pragma once
#include <string>

#include "sounds_synth.h"

namespace datagen {

struct voice_style {
    const char* voice = "en-us+m3";
    int pitch = 40;   ///< espeak pitch 0-99
    int speed = 165;  ///< words a minute
};

/// True when espeak-ng runs here (checked once).
bool voice_available();
/// The line spoken, at SOUND_RATE; a 0.4 s tone without espeak-ng.
wave speak(const std::string& text, const voice_style& style);
/// Several men shouting the line at once, a little apart.
wave crowd(const std::string& text, int voices, int base_pitch, uint64_t seed);

}  // namespace datagen

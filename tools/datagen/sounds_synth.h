/** @file sounds_synth.h Small sound synthesis for the battle's effects: noise bursts, booms, bugle notes, drums, and mixing. */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "rng.h"

namespace datagen {

constexpr int SOUND_RATE = 22050;

/// A mono buffer of samples in -1..1.
using wave = std::vector<float>;

wave silence(double seconds);
/// Adds `src` into `dst` at `at_seconds`, scaled by `gain`; grows `dst` as needed.
void mix_into(wave& dst, const wave& src, double at_seconds, double gain = 1.0);
/// Scales so the loudest sample reaches `peak`.
void normalise(wave& w, double peak = 0.9);
/// A one-pole low-pass at `cutoff` Hz.
void low_pass(wave& w, double cutoff);

/// A musket or pistol shot: a sharp crack and a short rolling tail.
wave shot(uint64_t seed, double crack, double tail_seconds);
/// A cannon or a bursting shell: a deep thump with a long rumble.
wave boom(uint64_t seed, double seconds, double depth_hz);
/// A ball whining past, falling from `f0` to `f1`.
wave whine(double f0, double f1, double seconds);
/// One bugle note (a brass tone with a quick attack) of `seconds`.
wave bugle_note(double hz, double seconds);
/// A bugle call: pairs of (harmonic 1-6 of the bugle, beats); `beat` seconds a beat.
wave bugle_call(const std::vector<std::pair<int, double>>& notes, double beat);
/// A fife tune over a drum: notes as (semitones above A4, beats), 0-length rests as -99.
wave fife_tune(const std::vector<std::pair<int, double>>& notes, double beat);
/// One drum stroke; `flam` adds a grace stroke before it.
wave drum_stroke(uint64_t seed, bool flam);
/// A snare drum pattern: 'x' a stroke, 'f' a flam, 'r' a roll, '.' a rest, one step of `step` seconds each.
wave drum_pattern(const std::string& pattern, double step, uint64_t seed);
/// Filtered noise shaped by a slow random swell: crowds, wind, wheels.
wave rumble(uint64_t seed, double seconds, double cutoff, double swell_hz);
/// A horse's whinny: a wavering high tone falling away.
wave whinny(uint64_t seed);
/// Hoof beats of one horse: `gait` beats a second.
wave hooves(uint64_t seed, double seconds, double beats_per_second, int beats_per_stride);

/// 16-bit samples of a wave (clipped).
std::vector<int16_t> to_pcm(const wave& w);

}  // namespace datagen

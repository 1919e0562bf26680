/** @file films_sound.cpp Synthesised film music: tone notes with an envelope over a drum pattern. */
#include "films_sound.h"

#include <algorithm>
#include <cmath>

#include "rng.h"

namespace datagen {

namespace {

struct note {
    double start, length, frequency;  ///< seconds, seconds, Hz (0: rest)
};

/// A tune's notes: semitone steps above its key, each a beat or part of one.
std::vector<note> tune_notes(film_tune tune) {
    struct line {
        double key, beat;
        std::vector<std::pair<int, double>> steps;  ///< semitones, beats
    };
    line l;
    switch (tune) {
        case film_tune::fanfare: l = {392, 0.22, {{0, 1}, {5, 1}, {9, 1}, {12, 3}, {9, 1}, {12, 4}}}; break;
        case film_tune::march: l = {523, 0.25, {{0, 1}, {0, 1}, {4, 1}, {7, 1}, {9, 2}, {7, 2}, {4, 1}, {5, 1}, {4, 1}, {2, 1}, {0, 4}}}; break;
        case film_tune::evening: l = {294, 0.45, {{0, 2}, {4, 1}, {7, 3}, {4, 2}, {0, 4}}}; break;
        case film_tune::lament: l = {262, 0.5, {{7, 2}, {3, 2}, {2, 2}, {0, 4}}}; break;
    }
    std::vector<note> out;
    double t = 0.3;
    for (auto [semitones, beats] : l.steps) {
        out.push_back({t, beats * l.beat * 0.9, l.key * std::pow(2.0, semitones / 12.0)});
        t += beats * l.beat;
    }
    return out;
}

}  // namespace

std::vector<uint8_t> film_music(film_tune tune, double seconds) {
    const size_t n = static_cast<size_t>(seconds * FILM_SOUND_RATE);
    std::vector<double> mix(n, 0.0);
    // The tune: a brassy tone (fundamental and two overtones) with attack and decay.
    for (const note& k : tune_notes(tune)) {
        const size_t from = static_cast<size_t>(k.start * FILM_SOUND_RATE);
        const size_t len = static_cast<size_t>(k.length * FILM_SOUND_RATE);
        for (size_t i = 0; i < len && from + i < n; ++i) {
            const double t = static_cast<double>(i) / FILM_SOUND_RATE;
            const double env = std::min(1.0, t * 40) * std::exp(-t * 1.5);
            const double w = 2 * M_PI * k.frequency * t;
            mix[from + i] += 0.35 * env * (std::sin(w) + 0.4 * std::sin(2 * w) + 0.2 * std::sin(3 * w));
        }
    }
    // The drum: a snare roll at the start, then a beat (none in the evening).
    if (tune != film_tune::evening) {
        rng r(0xD7A5ull + static_cast<uint64_t>(tune));
        const double beat = tune == film_tune::lament ? 1.0 : 0.5;
        for (double at = 0; at < seconds; at += (at < 0.3 ? 0.05 : beat)) {
            const size_t from = static_cast<size_t>(at * FILM_SOUND_RATE);
            for (size_t i = 0; i < 900 && from + i < n; ++i) {
                const double env = std::exp(-static_cast<double>(i) / 180.0);
                mix[from + i] += 0.25 * env * (r.unit() * 2 - 1);
            }
        }
    }
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; ++i) {
        const double fade = std::min(1.0, (static_cast<double>(n - i) / FILM_SOUND_RATE) * 4);  // no click at the end
        out[i] = static_cast<uint8_t>(std::clamp(128.0 + 100.0 * mix[i] * fade, 0.0, 255.0));
    }
    return out;
}

}  // namespace datagen

/** @file sounds_synth.cpp The synthesis behind the battle's sounds. */
#include "sounds_synth.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {

// Sounds are built as float buffers at SOUND_RATE by summing sines and smoothed noise, sample by
// sample, under time envelopes. Longer pieces such as calls, tunes, drum patterns and hoof beats
// make short waves and lay them on a timeline with mix_into, which lengthens the buffer as needed.
// Sums may pass 1 on the way, so most finished sounds end in normalise, and to_pcm comes last to
// turn the floats into 16-bit samples. The noisy sounds draw from a local generator built from
// their seed, so calls share no random state.
constexpr double TAU = 6.283185307179586;

// Negative times count as 0 and fractions are cut off: 0.25 s is 5512.5 samples and gives 5512.
size_t samples_of(double seconds) { return static_cast<size_t>(std::max(0.0, seconds) * SOUND_RATE); }

double noise(rng& r) { return r.unit() * 2.0 - 1.0; }

}  // namespace

wave silence(double seconds) { return wave(samples_of(seconds), 0.0f); }

// Samples are summed without clipping, so overlaps may exceed 1 until a later normalise or to_pcm.
// Mixing in silence is a way to lengthen dst without changing what it holds.
void mix_into(wave& dst, const wave& src, double at_seconds, double gain) {
    const size_t at = samples_of(at_seconds);
    if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[at + i] += static_cast<float>(src[i] * gain);
}

void normalise(wave& w, double peak) {
    float top = 0;
    for (float v : w) top = std::max(top, std::fabs(v));
    // An empty or silent wave is left as it is, because the gain below would divide by zero.
    if (top <= 0) return;
    // Quiet waves are raised as well as loud ones lowered: a top of 0.5 with a peak of 0.9 gives a
    // gain of 1.8.
    const float k = static_cast<float>(peak / top);
    for (float& v : w) v *= k;
}

void low_pass(wave& w, double cutoff) {
    // Share of the distance to the input covered at each sample. A cutoff of 900 gives about 0.23,
    // and a cutoff of 0 gives 0, which silences the wave.
    const double a = 1.0 - std::exp(-TAU * cutoff / SOUND_RATE);
    double y = 0;
    for (float& v : w) {
        y += a * (v - y);
        v = static_cast<float>(y);
    }
}

wave shot(uint64_t seed, double crack, double tail_seconds) {
    rng r(seed);
    wave w(samples_of(0.02 + tail_seconds));
    double lp = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / SOUND_RATE;
        // A 2 ms rise avoids a click at the start. Until 30 ms the decay rate is 60 / crack, so a
        // larger crack dies away more slowly; after that the rate is 9 / tail_seconds, which
        // brings the level down to about e^-9 by the end of the buffer. Both parameters must be
        // above zero.
        const double env = t < 0.002 ? t / 0.002 : std::exp(-(t - 0.002) * (t < 0.03 ? 60.0 / crack : 9.0 / tail_seconds));
        // Moving only 35% of the way to each new noise value takes the hiss off the top.
        lp += 0.35 * (noise(r) - lp);
        const double body = std::sin(TAU * 90 * t) * std::exp(-t * 25);
        w[i] = static_cast<float>(env * (lp * 0.9 + body * 0.5));
    }
    normalise(w, 0.95);
    return w;
}

wave boom(uint64_t seed, double seconds, double depth_hz) {
    rng r(seed);
    wave w(samples_of(seconds));
    double lp = 0, lp2 = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / SOUND_RATE;
        lp += 0.08 * (noise(r) - lp);
        // The smaller step makes this a deeper noise than lp, but also a weaker one, hence its
        // larger gain in the sum below.
        lp2 += 0.02 * (noise(r) - lp2);
        // The shrinking factor inside the sine lowers the pitch steadily from depth_hz to 0.4 of
        // it at the end, so 50 Hz sinks to 20 Hz.
        const double thump = std::sin(TAU * depth_hz * t * (1.0 - 0.3 * t / seconds)) * std::exp(-t * 5);
        // Dividing by seconds scales the decay to the length: the envelope is near e^-3, about
        // 0.05, at the end of a boom of whatever duration.
        const double env = (t < 0.004 ? t / 0.004 : 1.0) * std::exp(-t * 3.0 / seconds);
        w[i] = static_cast<float>(env * (thump * 0.9 + lp * 1.6 + lp2 * 3.0 * std::exp(-t * 1.5)));
    }
    normalise(w, 0.95);
    return w;
}

wave whine(double f0, double f1, double seconds) {
    wave w(samples_of(seconds));
    double phase = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        // A fraction of the whole length here, not seconds, so the sweep and the envelope fit the
        // duration asked for.
        const double t = static_cast<double>(i) / w.size();
        const double f = f0 + (f1 - f0) * t;
        // Adding up the phase step by step keeps the sine continuous while its frequency changes.
        phase += TAU * f / SOUND_RATE;
        // The half sine is zero at both ends, so the wave needs no separate fades. It is returned
        // without normalising and stays below 0.9.
        const double env = std::sin(M_PI * t) * (1.0 - 0.5 * t);
        w[i] = static_cast<float>(env * (std::sin(phase) * 0.7 + std::sin(2 * phase) * 0.2));
    }
    return w;
}

wave bugle_note(double hz, double seconds) {
    wave w(samples_of(seconds));
    double phase = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / SOUND_RATE;
        // The wobble is 0.4% of the pitch and takes a third of a second to reach full depth, so
        // short notes stay nearly steady.
        const double vibrato = 1.0 + 0.004 * std::sin(TAU * 5.5 * t) * std::min(1.0, t * 3);
        phase += TAU * hz * vibrato / SOUND_RATE;
        const double attack = std::min(1.0, t / 0.025);
        // Fades over the last 40 ms before `seconds`.
        const double release = std::min(1.0, (seconds - t) / 0.04);
        // Brass: strong odd and even harmonics, brighter as the note swells.
        const double bright = 0.5 + 0.5 * attack;
        double v = 0;
        // The weights fall 1, 0.62, 0.38 and so on, adding up to about 2.48. Times 0.35 that is at
        // most 0.87, so a note stays below 1 without normalising.
        for (int h = 1; h <= 6; ++h) v += std::sin(h * phase) * std::pow(0.62, h - 1) * (h > 2 ? bright : 1.0);
        w[i] = static_cast<float>(0.35 * v * attack * std::max(0.0, release));
    }
    return w;
}

wave bugle_call(const std::vector<std::pair<int, double>>& notes, double beat) {
    // The bugle's open notes on G: G3, D4, G4, B4, D5, F5 (harmonics 2-7 of a low G).
    static const double open_notes[7] = {0, 196.0, 293.7, 392.0, 493.9, 587.3, 698.5};
    wave w;
    double at = 0.05;
    for (const auto& [h, beats] : notes) {
        const double len = beats * beat;
        // A harmonic of 0 or less is a rest, and one above 6 plays as 6. Sounding only 92% of the
        // length leaves a gap that separates repeated notes.
        if (h > 0) mix_into(w, bugle_note(open_notes[std::clamp(h, 1, 6)], len * 0.92), at);
        at += len;
    }
    // Extends the buffer to 0.2 s past the last beat, which also keeps a closing rest that no note
    // would have covered.
    mix_into(w, silence(0.2), at);
    normalise(w, 0.85);
    return w;
}

wave drum_stroke(uint64_t seed, bool flam) {
    rng r(seed);
    wave w(samples_of(0.25));
    double lp = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / SOUND_RATE;
        lp += 0.5 * (noise(r) - lp);
        const double shell = std::sin(TAU * 185 * t) * std::exp(-t * 30);
        w[i] = static_cast<float>((lp * 0.7 * std::exp(-t * 22) + shell * 0.6));
    }
    // The quieter copy starts at 0 and the full stroke follows 30 ms later, so a flam is heard
    // slightly after its slot and lasts 0.28 s instead of 0.25 s.
    if (flam) {
        wave grace = w;
        for (float& v : grace) v *= 0.45f;
        wave out = grace;
        mix_into(out, w, 0.03);
        return out;
    }
    return w;
}

wave drum_pattern(const std::string& pattern, double step, uint64_t seed) {
    // The extra 0.3 s leaves room for the last stroke to ring out.
    wave w = silence(pattern.size() * step + 0.3);
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Adding the position to the seed varies the noise from stroke to stroke. Characters other
        // than x, f and r leave their step silent.
        if (c == 'x' || c == 'f') mix_into(w, drum_stroke(seed + i, c == 'f'), i * step, 0.8);
        // A roll is six softer strokes spread over one step. Spacing the seeds by 7 keeps those of
        // neighbouring rolls apart, as k stops at 5.
        if (c == 'r')
            for (int k = 0; k < 6; ++k) mix_into(w, drum_stroke(seed + i * 7 + k, false), i * step + k * step / 6, 0.45);
    }
    return w;
}

wave fife_tune(const std::vector<std::pair<int, double>>& notes, double beat) {
    wave w;
    double at = 0.05;
    for (const auto& [semi, beats] : notes) {
        const double len = beats * beat;
        // Values of -99 or lower sound nothing, but their beats still move the time on.
        if (semi > -99) {
            // Semitone 0 sounds at 880 Hz, 12 at 1760 Hz.
            const double hz = 880.0 * std::pow(2.0, semi / 12.0);
            wave n(samples_of(len * 0.9));
            double phase = 0;
            for (size_t i = 0; i < n.size(); ++i) {
                const double t = static_cast<double>(i) / SOUND_RATE;
                phase += TAU * hz * (1.0 + 0.003 * std::sin(TAU * 6 * t)) / SOUND_RATE;
                const double env = std::min(1.0, t / 0.02) * std::min(1.0, (len * 0.9 - t) / 0.03);
                n[i] = static_cast<float>(0.3 * env * (std::sin(phase) + 0.15 * std::sin(2 * phase) + 0.08 * std::sin(3 * phase)));
            }
            mix_into(w, n, at);
        }
        at += len;
    }
    // The drum keeps the beat under the tune.
    std::string pattern;
    // One step is half a beat, with a flam on every fourth. For four beats of 0.5 s, at is 2.05
    // and the pattern becomes fxxxfxxxf.
    for (double t = 0; t < at; t += beat / 2) pattern += (pattern.size() % 4 == 0) ? 'f' : 'x';
    mix_into(w, drum_pattern(pattern, beat / 2, 900), 0.05, 0.5);
    normalise(w, 0.85);
    return w;
}

wave rumble(uint64_t seed, double seconds, double cutoff, double swell_hz) {
    rng r(seed);
    wave w(samples_of(seconds));
    const double a = 1.0 - std::exp(-TAU * cutoff / SOUND_RATE);
    double lp = 0, lp2 = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / SOUND_RATE;
        lp += a * (noise(r) - lp);
        // Running the same filter a second time cuts the high noise more steeply than one pass.
        lp2 += a * (lp - lp2);
        // The level moves between 0.4 and 1.0. The seed shifts the starting point, so different
        // rumbles need not swell together.
        const double swell = 0.7 + 0.3 * std::sin(TAU * swell_hz * t + seed);
        // Fade both ends so that the buffer loops without a click.
        const double edge = std::min(1.0, std::min(t, seconds - t) / 0.05);
        w[i] = static_cast<float>(lp2 * swell * edge);
    }
    normalise(w, 0.6);
    return w;
}

wave whinny(uint64_t seed) {
    rng r(seed);
    const double seconds = 1.3;
    wave w(samples_of(seconds));
    double phase = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / SOUND_RATE;
        // The pitch drops from 900 to 450 Hz over the length, wavering by 90 Hz eleven times a
        // second.
        const double f = 900 - 450 * t / seconds + 90 * std::sin(TAU * 11 * t);
        phase += TAU * f / SOUND_RATE;
        const double env = std::min(1.0, t / 0.05) * std::exp(-t * 1.6);
        // The factor 2.01, slightly off a true octave, makes the two tones drift against each
        // other and roughens the voice.
        w[i] = static_cast<float>(env * (std::sin(phase) * 0.6 + std::sin(2.01 * phase) * 0.3 + noise(r) * 0.05));
    }
    normalise(w, 0.8);
    return w;
}

wave hooves(uint64_t seed, double seconds, double beats_per_second, int beats_per_stride) {
    wave w = silence(seconds);
    rng r(seed);
    int k = 0;
    // Stopping 0.1 s early leaves room for the 0.08 s thud and up to about 0.01 s of jitter.
    // beats_per_second must be positive, or t never reaches the end.
    for (double t = 0.02; t < seconds - 0.1; t += 1.0 / beats_per_second, ++k) {
        // With 3 beats a stride, k = 3, 7, 11 are skipped: three beats, then a pause of one. Zero
        // or less turns the pauses off.
        const bool gap = beats_per_stride > 0 && k % (beats_per_stride + 1) == beats_per_stride;
        if (gap) continue;
        wave thud(samples_of(0.08));
        double lp = 0;
        for (size_t i = 0; i < thud.size(); ++i) {
            const double tt = static_cast<double>(i) / SOUND_RATE;
            lp += 0.2 * (noise(r) - lp);
            thud[i] = static_cast<float>((lp + 0.5 * std::sin(TAU * 120 * tt)) * std::exp(-tt * 45));
        }
        mix_into(w, thud, t + r.unit() * 0.01, 0.7);
    }
    w.resize(samples_of(seconds));
    normalise(w, 0.7);
    return w;
}

std::vector<int16_t> to_pcm(const wave& w) {
    std::vector<int16_t> out(w.size());
    // Clamping comes before the cast because a float outside the 16-bit range has no defined
    // conversion. Full scale is 32000, so 0.5 becomes 16000.
    for (size_t i = 0; i < w.size(); ++i) out[i] = static_cast<int16_t>(std::clamp(w[i], -1.0f, 1.0f) * 32000.0f);
    return out;
}

}  // namespace datagen

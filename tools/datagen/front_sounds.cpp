/** @file front_sounds.cpp The briefings' sounds: narrations spoken from the scripts with a cue point after every line, answers, fly-over words, ambient loops. */
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "front_art.h"
#include "sounds_synth.h"
#include "sounds_voice.h"
#include "tools/wav/wav_writer.h"

namespace datagen {

namespace {

// Cue points are sample positions in the wave; the empty default suits sounds that need none. The
// ambient loops come through here too, so their .amb files are made by the same WAV writer.
bool write_sound(const std::string& path, const wave& w, const std::vector<uint32_t>& cues = {}) {
    wav_tools::wav_format spec;
    spec.rate = SOUND_RATE;
    spec.cues = cues;
    if (!wav_tools::write_wav(path.c_str(), spec, to_pcm(w))) {
        std::fprintf(stderr, "datagen: could not write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Side 0 serves the scripts whose names begin with u, side 1 those beginning with c. Narrations,
// answers and single words all take their style from here, so a change alters every spoken file of
// that side.
voice_style narrator(int side) {
    voice_style s;
    s.voice = side == 0 ? "en-us+m3" : "en+m1";
    s.pitch = side == 0 ? 38 : 30;
    s.speed = 150;
    return s;
}

/// What a script says: the lines spoken before its question, and the answers' lines.
struct script_speech {
    std::vector<std::string> lines;
    std::string yes, no;
};

// Collects spoken lines up to the first line that begins with a question mark, but picks up the
// answers before or after it. If an answer occurs twice the later one wins, and a file that cannot
// be opened gives an empty result.
script_speech read_speech(const std::string& path) {
    script_speech s;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    bool asked = false;
    while (std::getline(in, line)) {
        // Binary mode leaves the carriage return of a CR LF ending in place. Unless it is removed,
        // a blank line would not count as empty below.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // Answers are tested before the skip below because they begin with an asterisk and may
        // follow the question. The line "*y Advance" stores "Advance".
        if (line.rfind("*y ", 0) == 0) s.yes = line.substr(3);
        else if (line.rfind("*n ", 0) == 0) s.no = line.substr(3);
        const char c = line[0];
        if (c == '?') asked = true;
        if (asked || c == '*' || c == ' ' || c == '@' || c == '>' || c == '<' || c == '!' || c == '?') continue;
        // A leading full stop is only a mark: ".Hold fast" is spoken as "Hold fast", while an
        // unmarked line is kept whole.
        s.lines.push_back(c == '.' ? line.substr(1) : line);
    }
    return s;
}

/// The narration: the lines one after another with a breath between, a cue point where each
/// line has been said.
wave narrate(const std::vector<std::string>& lines, int side, std::vector<uint32_t>& cues) {
    wave all;
    for (const std::string& text : lines) {
        wave w = speak(text, narrator(side));
        normalise(w, 0.85);
        // Each line starts at the present end of the narration, converted from samples to seconds
        // for mix_into; the first starts at 0.
        const double at = static_cast<double>(all.size()) / SOUND_RATE;
        mix_into(all, w, at, 1.0);
        all.resize(all.size() + SOUND_RATE * 2 / 5, 0.0f);
        // The cue lies 0.2 s before the end, in the middle of the 0.4 s of silence just added, so
        // it is clear of both this line and the next.
        cues.push_back(static_cast<uint32_t>(all.size() - SOUND_RATE / 5));
    }
    return all;
}

/// A quiet loop: wind and birds, a distant fight, or crickets at night.
wave ambience(int kind, uint64_t seed) {
    const double seconds = 8.0;
    wave w = rumble(seed, seconds, kind == 1 ? 300.0 : 900.0, 0.3);
    for (float& v : w) v *= 0.25f;
    rng r(seed + 1);
    for (int k = 0; k < (kind == 1 ? 18 : 10); ++k) {
        // The 0.6 s held back leaves a chirp or a group of crickets, which lasts about 0.2 s, room
        // to finish before the loop ends.
        const double at = r.unit() * (seconds - 0.6);
        if (kind == 0) {  // a bird's chirp
            wave chirp = whine(2800 + r.unit() * 900, 2200 + r.unit() * 500, 0.12);
            mix_into(w, chirp, at, 0.2);
        } else if (kind == 1) {  // far guns and muskets
            // Every third event from k = 0 is a boom, giving 6 booms and 12 shots among the 18.
            // Adding k gives each event its own seed.
            mix_into(w, k % 3 ? shot(seed + k, 0.4, 0.6) : boom(seed + k, 1.2, 40), at, 0.25);
        } else {  // crickets
            wave cricket = whine(4200, 4100, 0.05);
            for (int j = 0; j < 3; ++j) mix_into(w, cricket, at + j * 0.08, 0.12);
        }
    }
    low_pass(w, 5000);
    // Ends faded so that the loop repeats smoothly.
    const size_t fade = SOUND_RATE / 10;
    // One pass fades both ends over 0.1 s. The first and last samples are multiplied by 0, so the
    // loop joins at silence.
    for (size_t i = 0; i < fade && i < w.size(); ++i) {
        const float k = static_cast<float>(i) / fade;
        w[i] *= k;
        w[w.size() - 1 - i] *= k;
    }
    return w;
}

// The first entry forms the file name after the side's letter, the second is the text spoken.
const char* const WORDS[14][2] = {{"hold", "Hold this ground at all costs."},
                                  {"objectives", "These are your objectives."},
                                  {"best", "Your finest brigade."},
                                  {"reserve", "Held in reserve."},
                                  {"green", "Green troops."},
                                  {"trained", "Trained men."},
                                  {"veteran", "Veterans."},
                                  {"elite", "Elite troops."},
                                  {"napoleon", "Napoleon guns."},
                                  {"rifles", "Rifled guns."},
                                  {"enroute", "More infantry is on the way."},
                                  {"enroute2", "More guns are on the way."},
                                  {"enroute3", "Infantry and guns are on the way."},
                                  {"strength", "Your strength at the start."}};

}  // namespace

// Stops at the first sound that cannot be written and returns false, leaving the files already
// made in place.
bool write_briefing_sounds(const std::string& scripts, const std::string& dir) {
    const std::string out = dir + "/sounds/";
    std::filesystem::create_directories(out);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(scripts, ec)) {
        const std::string name = entry.path().filename().string();
        // "u07.dlg" or "c07.dlg".
        if (name.size() != 7 || (name[0] != 'u' && name[0] != 'c') || name.substr(3) != ".dlg") continue;
        const int side = name[0] == 'c' ? 1 : 0;
        const script_speech speech = read_speech(entry.path().string());
        std::vector<uint32_t> cues;
        const wave w = narrate(speech.lines, side, cues);
        const std::string base = out + name.substr(0, 3);
        if (!write_sound(base + ".wav", w, cues)) return false;
        std::vector<uint32_t> none;
        // Answers get a file only when the script has them, so u07.dlg can yield u07.wav, u07y.wav
        // and u07n.wav. Their cue points are collected only because narrate needs a vector, and
        // are not written.
        if (!speech.yes.empty() && !write_sound(base + "y.wav", narrate({speech.yes}, side, none))) return false;
        none.clear();
        if (!speech.no.empty() && !write_sound(base + "n.wav", narrate({speech.no}, side, none))) return false;
    }
    for (int side = 0; side < 2; ++side)
        for (const auto& word : WORDS) {
            wave w = speak(word[1], narrator(side));
            normalise(w, 0.85);
            if (!write_sound(out + (side ? "c" : "u") + word[0] + ".WAV", w)) return false;
        }
    // The position in this table is the kind given to ambience, so the order must stay birds,
    // battle, night.
    static const char* const loops[3] = {"vo1.amb", "vo3 battle.amb", "vo2 night.amb"};
    for (int k = 0; k < 3; ++k)
        if (!write_sound(out + loops[k], ambience(k, 4000 + static_cast<uint64_t>(k)))) return false;
    return true;
}

}  // namespace datagen

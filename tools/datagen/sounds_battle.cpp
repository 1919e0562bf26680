/** @file sounds_battle.cpp Each battle sound by id: shots, cannon, bugle calls of our own, drums, cheers, spoken orders and remarks, ambient loops and anthems. */
#include "sounds_battle.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "game/model/sound_names.h"
#include "sounds_synth.h"
#include "sounds_voice.h"
#include "tools/wav/wav_writer.h"

namespace datagen {

namespace {

using call = std::vector<std::pair<int, double>>;

// A sine of 0.06 s under an exponential decay. At the end the factor is exp(-3.6), about 0.03, so
// the tone dies away by itself and needs no fade.
wave click(double hz) {
    wave w(static_cast<size_t>(0.06 * SOUND_RATE));
    for (size_t i = 0; i < w.size(); ++i) w[i] = static_cast<float>(std::sin(6.2831853 * hz * i / SOUND_RATE) * std::exp(-static_cast<double>(i) * 60.0 / SOUND_RATE) * 0.7);
    return w;
}

// Each shot has its own seed and a slightly different second value, 0.8 to 1.2, so the volley does
// not sound like one shot repeated. The start times are strewn over `spread` seconds. Many
// overlapping shots add up, hence the levelling at the end.
wave volley(uint64_t seed, int shots, double spread) {
    rng r(seed);
    wave w;
    for (int i = 0; i < shots; ++i) mix_into(w, shot(seed + static_cast<uint64_t>(i), 0.8 + r.unit() * 0.4, 0.5), r.unit() * spread, 0.5);
    normalise(w, 0.9);
    return w;
}

// Orders share one fixed voice, unlike the remarks, so they sound like the same officer
// throughout.
wave order(const std::string& text) {
    voice_style s;
    s.voice = "en-us+m3";
    s.pitch = 35;
    s.speed = 150;
    wave w = speak(text, s);
    normalise(w, 0.9);
    return w;
}

// Voice and pitch are both taken from the seed, which effect() sets to the sound's id, so a remark
// keeps its speaker from run to run. Id 40 would give 40 % 3 = 1, "en+m4", and pitch 30 + 15 = 45;
// the pitch lies between 30 and 54.
wave remark(const std::string& text, uint64_t seed) {
    voice_style s;
    const char* kinds[3] = {"en-us+m1", "en+m4", "en-us+m7"};
    s.voice = kinds[seed % 3];
    s.pitch = 30 + static_cast<int>(seed % 25);
    s.speed = 175;
    wave w = speak(text, s);
    normalise(w, 0.85);
    return w;
}

/// A loop of `seconds`, its ends faded so that it repeats smoothly.
wave loop_of(wave w, double seconds) {
    // Sets the exact length: a longer wave is cut and a shorter one filled up with silence. This
    // has to come before the fade, which must act on the final ends.
    w.resize(static_cast<size_t>(seconds * SOUND_RATE), 0.0f);
    const size_t fade = SOUND_RATE / 20;
    // The fade lasts a twentieth of a second at each end. Its first factor is 0, so the first and
    // the last sample are both silent and the seam does not click.
    for (size_t i = 0; i < fade && i < w.size(); ++i) {
        const float k = static_cast<float>(i) / fade;
        w[i] *= k;
        w[w.size() - 1 - i] *= k;
    }
    return w;
}

wave distant_fight(uint64_t seed, double seconds, int shots) {
    rng r(seed);
    wave w = silence(seconds);
    // Shots start no later than 0.8 s before the end, which leaves the last one room to sound.
    // Their strength varies between 0.2 and 0.5.
    for (int i = 0; i < shots; ++i) mix_into(w, shot(seed + static_cast<uint64_t>(i) * 3, 1.5, 0.7), r.unit() * (seconds - 0.8), 0.2 + 0.3 * r.unit());
    // Only an odd seed adds the cannon. Of the seeds used below, 104 and 112 are even and 115 is
    // odd, so only AMBIENT_RCHARGE has it.
    if (seed % 2) mix_into(w, boom(seed, 2.0, 40), seconds * 0.4, 0.5);
    // Taking out the high notes makes the fight sound far off. It also lowers the level, so the
    // levelling must follow it.
    low_pass(w, 2500);
    normalise(w, 0.7);
    return w;
}

wave digging(uint64_t seed, double seconds) {
    rng r(seed);
    wave w = silence(seconds);
    // One stroke every 0.7 to 1.2 s: a scrape of 0.35 s with a knock 0.3 s after its start. The
    // last stroke begins more than 0.5 s before the end, so it is finished before a loop of the
    // same length closes.
    for (double t = 0.2; t < seconds - 0.5; t += 0.7 + r.unit() * 0.5) {
        // The time of the stroke goes into the seed, so the scrapes differ from one another and
        // yet come out the same on every run.
        wave scrape = rumble(seed + static_cast<uint64_t>(t * 100), 0.35, 2500, 3);
        mix_into(w, scrape, t, 0.8);
        mix_into(w, click(160 + 40 * r.unit()), t + 0.3, 0.5);
    }
    // A faint rumble under the whole length fills the gaps between the strokes.
    mix_into(w, rumble(seed, seconds, 300, 0.5), 0, 0.2);
    normalise(w, 0.6);
    return w;
}

// Our own tunes for the road marches and the anthems: semitones above A4, beats.
const std::vector<std::pair<int, double>> TUNES[6] = {
    {{-9, 1}, {-5, 1}, {-2, 1}, {0, 1}, {3, 2}, {0, 1}, {-2, 1}, {-5, 2}, {-2, 1}, {0, 1}, {-2, 1}, {-5, 1}, {-9, 3}, {-99, 1}},
    {{0, .5}, {2, .5}, {3, 1}, {7, 1}, {5, .5}, {3, .5}, {2, 1}, {0, 1}, {-2, 1}, {3, 1}, {2, 2}, {-99, 1}},
    {{-5, 1}, {-5, .5}, {-3, .5}, {-2, 1}, {2, 1}, {0, .5}, {-2, .5}, {-3, 1}, {-5, 2}, {-99, 1}},
    {{3, .5}, {5, .5}, {7, 1}, {7, .5}, {5, .5}, {3, 1}, {0, 1}, {2, .5}, {3, .5}, {5, 2}, {-99, 1}},
    // Anthem of side 0: broad and stately.
    {{-9, 2}, {-5, 1}, {-2, 1}, {3, 3}, {0, 1}, {-2, 2}, {-5, 2}, {-9, 2}, {-7, 1}, {-5, 1}, {-2, 3}, {-99, 1},
     {3, 2}, {2, 1}, {0, 1}, {-2, 2}, {0, 1}, {3, 1}, {7, 3}, {5, 1}, {3, 2}, {0, 2}, {-2, 2}, {-9, 4}},
    // Anthem of side 1: quick and dancing.
    {{0, .5}, {3, .5}, {7, 1}, {7, .5}, {8, .5}, {7, 1}, {3, 1}, {5, .5}, {3, .5}, {2, 1}, {0, 2}, {-99, .5},
     {-2, .5}, {0, .5}, {3, 1}, {3, .5}, {5, .5}, {7, 1}, {10, 1}, {8, .5}, {7, .5}, {5, 1}, {3, 2},
     {7, .5}, {7, .5}, {8, 1}, {7, .5}, {5, .5}, {3, 1}, {2, .5}, {0, .5}, {-2, 1}, {0, 3}},
};

// Shots, calls and other made sounds are built in the switch; spoken ones fall through to the two
// tables. An id found in neither still gets a short click, so a sound with a file name never goes
// without a wave.
wave effect(int id) {
    switch (id) {
    case SOUND_PISTOL1: return shot(1, 1.0, 0.35);
    case SOUND_PISTOL2: return shot(2, 0.8, 0.45);
    case SOUND_CANNON: return boom(3, 2.2, 48);
    case SOUND_BCHARGE: return bugle_call({{2, .5}, {3, .5}, {4, .5}, {5, 1}, {2, .5}, {3, .5}, {4, .5}, {5, 1}, {3, .5}, {4, .5}, {5, .5}, {6, 2}}, 0.2);
    case SOUND_BADVANCE: return bugle_call({{3, 1}, {4, 1}, {5, 2}, {4, 1}, {3, 1}, {5, 2}}, 0.28);
    case SOUND_BBAYONET: return bugle_call({{5, .5}, {5, .5}, {3, 1}, {5, .5}, {5, .5}, {3, 1}, {4, 2}}, 0.25);
    case SOUND_BRETREAT: return bugle_call({{5, 2}, {4, 1}, {3, 1}, {2, 2}, {3, 1}, {2, 3}}, 0.3);
    case SOUND_BRECALL: return bugle_call({{3, 1}, {5, 1}, {4, 1}, {3, 1}, {2, 2}, {3, 2}}, 0.26);
    case SOUND_BSKIRM: return bugle_call({{4, .5}, {4, .5}, {5, .5}, {4, .5}, {3, 1}, {4, .5}, {4, .5}, {3, 2}}, 0.24);
    case SOUND_BDOUBLEQ: return bugle_call({{3, .5}, {4, .5}, {3, .5}, {4, .5}, {5, .5}, {4, .5}, {5, 1}}, 0.2);
    case SOUND_FIRE1: return volley(10, 12, 0.6);
    case SOUND_SHELLHIT: return boom(12, 1.8, 60);
    case SOUND_RICOCH_1: return whine(1400, 500, 0.6);
    case SOUND_REPORT: {
        // Three drum strokes of 0.18 s take 0.54 s, and the bugle note comes in at 0.55, right
        // behind them.
        wave w = drum_pattern("rrx", 0.18, 14);
        mix_into(w, bugle_note(392, 0.5), 0.55, 0.8);
        normalise(w);
        return w;
    }
    case SOUND_HURRAH: return crowd("Hurrah! Hurrah!", 6, 40, 15);
    case SOUND_YEEHAW: return crowd("Yee haw! Yee yee!", 6, 75, 16);
    case SOUND_MENU2: return click(1200);
    case SOUND_MENU: return click(800);
    case SOUND_WHINNY: return whinny(79);
    case SOUND_CHARGE1: return bugle_call({{3, .5}, {4, .5}, {5, .5}, {6, 1.5}, {5, .5}, {6, 2}}, 0.18);
    default: break;
    }
    // Both tables are static, so they are built once although effect() runs for each id.
    static const std::map<int, const char*> orders = {
        {SOUND_CADVANCE, "Forward, march!"}, {SOUND_CBAYONET, "Fix bayonets!"}, {SOUND_CCHARGE, "Charge!"},
        {SOUND_CCOLUMN, "Form column!"}, {SOUND_CFALLBCK, "Fall back!"}, {SOUND_CLINE, "Form line!"},
        {SOUND_CLWHEEL, "Left wheel!"}, {SOUND_CRWHEEL, "Right wheel!"}, {SOUND_CRETREAT, "Retreat!"},
        {SOUND_CLIMBER, "Limber up!"}, {SOUND_CUNLIMBR, "Unlimber the guns!"}, {SOUND_CSKIRM, "Skirmishers, forward!"},
        {SOUND_CHALT, "Halt!"}, {SOUND_YESSIR, "Yes, sir!"}, {SOUND_NOSIR, "No, sir!"}, {SOUND_ABOUT_FACE, "About, face!"},
        {SOUND_BRIGADE_HALT, "Brigade, halt!"}, {SOUND_LINE_OF_SIGHT, "What can they see from there?"},
        {SOUND_BATTLE_LINE2, "Form line of battle!"}, {SOUND_CDOUBLE, "Double quick, march!"},
        {SOUND_MANEUVER_COLUMN, "Column of companies!"}, {SOUND_ROAD_COLUMN, "Road column, march!"},
        {SOUND_DOUBLE_QUICK, "Double quick!"}, {SOUND_MOUNT, "Mount up!"}, {SOUND_DISMOUNT, "Dismount!"},
        {SOUND_ARTILLERY_FALL_BACK, "Guns, fall back!"}, {SOUND_COBLIQUE, "Right oblique, march!"},
        {SOUND_BRIGADE_RWHEEL, "Brigade, right wheel!"}, {SOUND_BRIGADE_LWHEEL, "Brigade, left wheel!"},
        {SOUND_5MINUTES, "Five minutes!"}, {SOUND_10MINUTES, "Ten minutes!"}, {SOUND_15MINUTES, "Fifteen minutes!"},
        {SOUND_HALF_HOUR, "Half an hour!"}, {SOUND_REINFORCEMENTS, "Reinforcements!"},
    };
    static const std::map<int, const char*> remarks = {
        {SOUND_WE_GOT_EM_RUNNIN, "We got 'em runnin'!"}, {SOUND_WE_CANT_HOLD_EM, "We can't hold 'em!"},
        {SOUND_THEYRE_COMIN_IN_FROM_THE_RIGHT, "They're comin' in from the right!"},
        {SOUND_THEYRE_COMIN_IN_FROM_THE_LEFT, "They're comin' in from the left!"}, {SOUND_HERE_THEY_COME, "Here they come!"},
        {SOUND_WERE_BEIN_FLANKED, "We're bein' flanked!"}, {SOUND_WERE_BREAKIN, "We're breakin'!"},
        {SOUND_WE_GOT_EM_NOW, "We got 'em now!"}, {SOUND_STEADY, "Steady, boys, steady!"},
        {SOUND_KEEP_UP_YOUR_FIRE2, "Keep up your fire!"}, {SOUND_LETS_CLOSE_IT_UP, "Let's close it up!"},
        {SOUND_WEVE_TAKEN_THEIR_GUNS, "We've taken their guns!"}, {SOUND_THEYVE_CAPTURED_OUR_GUNS, "They've captured our guns!"},
        {SOUND_GOOD_WORK, "Good work!"}, {SOUND_WELL_GET_IT_BACK, "We'll get it back!"}, {SOUND_WE_GOT_SUPPORT, "We got support!"},
        {SOUND_WERE_ON_OUR_OWN, "We're on our own!"}, {SOUND_TAKE_COVER_MEN, "Take cover, men!"},
        {SOUND_THEYRE_TAKING_COVER, "They're taking cover!"}, {SOUND_AIM_LOW, "Aim low, boys!"},
        {SOUND_WATCH_YOUR_AIM, "Watch your aim!"}, {SOUND_STAY_LOW, "Stay low!"}, {SOUND_COME_OUT_AND_FIGHT, "Come out and fight!"},
        {SOUND_HOLD_YOUR_FIRE, "Hold your fire!"}, {SOUND_GOT_EM_FLANKED, "We got 'em flanked!"},
    };
    // Orders are looked up before remarks; an id entered in both tables would be spoken as an
    // order.
    if (auto o = orders.find(id); o != orders.end()) return order(o->second);
    if (auto r = remarks.find(id); r != remarks.end()) return remark(r->second, static_cast<uint64_t>(id));
    return click(600);
}

// Each loop is mixed first and passed through loop_of last, so the fade covers all its layers
// together. The length given there is the length that is heard, whatever the parts measure.
wave ambient(int id) {
    switch (id) {
    case AMBIENT_CANTER: return loop_of(hooves(100, 4.0, 7.0, 3), 4.0);
    case AMBIENT_UCHARGE: {
        wave w = crowd("Hurrah! Hurrah! Hurrah!", 8, 40, 101);
        // Twelve strokes of 0.4 s make 4.8 s, just inside the loop of 5 s.
        mix_into(w, drum_pattern("rrrrrrrrrrrr", 0.4, 101), 0, 0.4);
        return loop_of(w, 5.0);
    }
    case AMBIENT_CAISSON: {
        wave w = rumble(102, 5.0, 180, 0.7);
        mix_into(w, hooves(102, 5.0, 5.0, 0), 0, 0.5);
        return loop_of(w, 5.0);
    }
    case AMBIENT_ROUTED: {
        wave w = crowd("Run! Run for it!", 6, 55, 104);
        mix_into(w, distant_fight(104, 5.0, 6), 0, 0.5);
        return loop_of(w, 5.0);
    }
    case AMBIENT_MARCH: {
        // The 32 steps of 0.16 s are exactly the 5.12 s of the loop, so the beat runs on over the
        // seam. A change to the pattern or the step needs a new loop length. The hooves are made
        // slightly longer and cut.
        wave w = drum_pattern("f.x.x.x.f.x.x.x.f.x.x.x.f.x.x.x.", 0.16, 105);
        mix_into(w, hooves(105, 5.2, 4.0, 0), 0, 0.3);
        return loop_of(w, 5.12);
    }
    // The loop lengths of the four marches are whole numbers of beats: 6.4 s is 20 beats of 0.32
    // s, and the others are 14, 11 and 10 beats of 0.3 s. The tunes themselves are shorter, 18
    // beats for the first, and loop_of fills the rest with silence.
    case AMBIENT_ROAD_MARCH: return loop_of(fife_tune(TUNES[0], 0.32), 6.4);
    case AMBIENT_ROAD_MARCH2: return loop_of(fife_tune(TUNES[1], 0.3), 4.2);
    case AMBIENT_ROAD_MARCH3: return loop_of(fife_tune(TUNES[2], 0.3), 3.3);
    case AMBIENT_ROAD_MARCH4: return loop_of(fife_tune(TUNES[3], 0.3), 3.0);
    case AMBIENT_STAND_STILL: {
        wave w = rumble(111, 6.0, 400, 0.3);
        // A single short burst at 2.1 s breaks the quiet rumble, so it returns once in every round
        // of the loop.
        mix_into(w, rumble(112, 0.3, 1500, 2), 2.1, 0.6);
        return loop_of(w, 6.0);
    }
    case AMBIENT_FIGHTING: return loop_of(distant_fight(112, 6.0, 30), 6.0);
    // Here too the steps fill the loop exactly: 24 times 0.13 s is 3.12 s.
    case AMBIENT_DOUBLE_QUICK: return loop_of(drum_pattern("fxxxfxxxfxxxfxxxfxxxfxxx", 0.13, 113), 3.12);
    case AMBIENT_ROUTED_RUNNING: {
        wave w = rumble(114, 5.0, 700, 1.2);
        mix_into(w, hooves(114, 5.0, 9.0, 0), 0, 0.5);
        return loop_of(w, 5.0);
    }
    case AMBIENT_RCHARGE: {
        wave w = crowd("Yee yee yee haw!", 8, 80, 115);
        mix_into(w, distant_fight(115, 5.0, 10), 0, 0.4);
        return loop_of(w, 5.0);
    }
    // Digging is the sound for AMBIENT ids without a case of their own.
    default: return loop_of(digging(116, 6.0), 6.0);
    }
}

// Only the rate is set; the other fields of the format keep their defaults. False when the file
// cannot be opened or the write fails.
bool write_wave(const std::string& path, const wave& w) {
    wav_tools::wav_format spec;
    spec.rate = SOUND_RATE;
    const std::vector<uint8_t> bytes = wav_tools::make_wav(spec, to_pcm(w));
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

// Stops at the first file that fails and leaves those already written in place.
bool write_battle_sounds(const std::string& game_dir) {
    const std::string dir = game_dir + "/sounds";
    std::error_code ec;
    // The error code keeps this call from throwing. If the folder could not be made, the first
    // write_wave fails to open its file and reports it.
    std::filesystem::create_directories(dir, ec);
    for (int id = 0; id < SOUND_EFFECT_COUNT; ++id)
        if (SOUND_EFFECT_FILES[id] && !write_wave(dir + "/" + SOUND_EFFECT_FILES[id] + ".wav", effect(id))) return false;
    // The loops are written by the same write_wave, so an .amb file holds ordinary WAV data under
    // another ending.
    for (int id = 0; id < AMBIENT_LOOP_COUNT; ++id)
        if (AMBIENT_LOOP_FILES[id] && !write_wave(dir + "/" + AMBIENT_LOOP_FILES[id] + ".amb", ambient(id))) return false;
    // This loop has a name of its own outside the table, so it is written separately. Seed 117
    // instead of 116 gives it other strokes than the digging loop in ambient().
    if (!write_wave(dir + "/" + AMBIENT_ENTRENCH_EASY + ".amb", loop_of(digging(117, 6.0), 6.0))) return false;
    // The anthems skip loop_of: they are neither cut to a length nor faded at the ends.
    if (!write_wave(dir + "/u_anthem2.wav", fife_tune(TUNES[4], 0.42))) return false;
    if (!write_wave(dir + "/c_anthem.wav", fife_tune(TUNES[5], 0.3))) return false;
    return true;
}

}  // namespace datagen

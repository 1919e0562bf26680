/** @file harness.cpp Checkpoints, the scripted input and the exit dump of the whole-program harness. */
#include "game/battle/harness.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_services.h"
#include "game/battle/harness_soak.h"
#include "game/model/sound_names.h"
#include "game/battle/sound_port.h"
#include "game/model/battle_tables.h"
#include "plat/clock.h"
#include "plat/input.h"
#include "plat/msgbox.h"
#include "plat/screen.h"
#include "vorlak/sound/engine_binding.h"
#include "vorlak/window/window_state.h"

namespace {

struct harness_state {
    bool on = false;
    std::vector<std::string> lines;
    size_t next = 0;
    std::string dump_path;
    std::vector<std::pair<std::string, int32_t>> passed;    // name, count, in first-pass order
    std::vector<std::pair<std::string, int32_t>> consumed;  // waits satisfied per name
    std::vector<std::pair<std::string, std::string>> notes;
    bool pausing = false;
    uint32_t pause_until = 0;
    /// The battle's passes when the pause began, and when the input before it was all taken.
    int64_t pause_ticks = 0;
    int64_t settle_from = -1;
    bool in_service = false;
    uint64_t heard_until = 0;
    bool awaiting = false;
    int32_t await_from = 0;
    /// The battle loop's passes when the current step began to wait (once seen), and how many
    /// more it may wait through (0: no bound).
    int64_t step_from = 0;
    bool step_clock_seen = false;
    int64_t step_ticks = 0;
    /// Passes of the program's loops the current step may wait through with no tick of battle
    /// run (0: no bound), the battle's passes when the last tick was seen, and the passes since.
    int32_t idle_bound = 0;
    int64_t idle_mark = 0;
    int32_t idle_passes = 0;
    /// The step that waited while a popup held the battle, and through how many of its passes.
    size_t held_step = SIZE_MAX;
    int32_t held_passes = 0;
    /// The standing answers: the key pressed at each new passage of a checkpoint, one key for
    /// each checkpoint; and the passages of answered checkpoints not yet answered, in the order
    /// they came, so that boxes are answered in the order they showed.
    std::vector<std::pair<std::string, uint32_t>> answers;
    std::vector<std::string> unanswered;
    /// The frame a film showed at its last pass, and the passes since it changed.
    int32_t film_frame = -2;
    int32_t film_stall = 0;
    int32_t films_ended = 0;
    bool failed = false;  ///< a step could not be run or waited too long
    std::vector<plat::rgb> battle_palette;  ///< the screen's palette when the last battle began
};

harness_state& state() {
    static harness_state s;
    return s;
}

int32_t& count_in(std::vector<std::pair<std::string, int32_t>>& list, const std::string& name) {
    for (auto& e : list)
        if (e.first == name) return e.second;
    list.emplace_back(name, 0);
    return list.back().second;
}

uint32_t key_by_name(const std::string& name) {
    struct named {
        const char* name;
        uint32_t vk;
    };
    static const named keys[] = {
        {"ESC", plat::VK_ESCAPE}, {"RETURN", plat::VK_RETURN}, {"SPACE", plat::VK_SPACE},
        {"UP", plat::VK_UP},      {"DOWN", plat::VK_DOWN},     {"PGUP", plat::VK_PRIOR},
        {"LEFT", plat::VK_LEFT},  {"RIGHT", plat::VK_RIGHT},
        {"PGDN", plat::VK_NEXT},  {"HOME", plat::VK_HOME},     {"END", plat::VK_END},
        {"PLUS", plat::VK_OEM_PLUS}, {"MINUS", plat::VK_OEM_MINUS}, {"TAB", plat::VK_TAB},
        {"SHIFT", plat::VK_SHIFT}, {"CTRL", plat::VK_CONTROL}, {"ALT", plat::VK_MENU},
    };
    for (const named& k : keys)
        if (name == k.name) return k.vk;
    if (name.size() == 7 && name.compare(0, 6, "NUMPAD") == 0 && std::isdigit(static_cast<unsigned char>(name[6])))
        return plat::VK_NUMPAD0 + static_cast<uint32_t>(name[6] - '0');
    if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1]))) {
        const int n = std::atoi(name.c_str() + 1);
        if (n >= 1 && n <= 12) return plat::VK_F1 + static_cast<uint32_t>(n - 1);
    }
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(name[0])));
    return 0;
}

/// A unit of the player's side (slot -1: the selected one) as a dump line: slot, kind, place,
/// formation, destination, flags and its place on the screen.
std::string describe_unit(int32_t slot) {
    if (slot < 0) slot = selected_unit;
    if (player_side < 0 || player_side >= SIDE_COUNT || slot < 0 || slot >= UNITS_PER_SIDE) return "none";
    const unit_record& u = unit_table[player_side][slot];
    // Where it stands on the 800 x 600 screen, so that a script can aim at it.
    int32_t sx = -1, sy = -1;
    if (map_to_screen(u.x, u.y, sx, sy)) {
        sx = sx * 5 / 4;
        sy = sy * 5 / 4;
    }
    // A commander's word at the place of "killed" is his formation anchor, not a count.
    const int32_t killed = u.kind == UNIT_COMMANDER ? 0 : u.casualties_inflicted;
    char line[300];
    std::snprintf(line, sizeof line,
                  "slot=%d kind=%d id=%x at=%d,%d formation=%d dest=%d,%d flags=%08x men=%d killed=%d screen=%d,%d "
                  "view=%d,%d pointer=%d,%d",
                  slot, u.kind, static_cast<unsigned>(u.id), u.x, u.y, u.formation, u.dest_x, u.dest_y, u.flags, u.men,
                  killed, sx, sy, view_request.x, view_request.y, plat::cursor_pos().x, plat::cursor_pos().y);
    return line;
}

void fail_script(const std::string& why) {
    std::fprintf(stderr, "harness: %s\n", why.c_str());
    harness_note("script_error", why);
    state().next = state().lines.size();
    state().failed = true;
    // A run that cannot go on ends now with its dump (a flow under test with the reason on
    // stderr), rather than idling until a time limit outside stops it.
    if (state().step_ticks > 0 || state().idle_bound > 0) {
        harness_finish(SCRIPT_FAILED_EXIT);
        std::fflush(nullptr);
        std::_Exit(SCRIPT_FAILED_EXIT);
    }
}

/// Past the bound of ticks the battle loop ran while the current step waited, the script
/// fails, naming the step. The loop's own count is the work: the game's clock is set, not run,
/// when a battle begins or is loaded, and stands while it is paused. Where no battle runs (a
/// report, a menu, a box waiting for its answer) the passes of the program's loops are the
/// work: past their bound with no tick between them, the step fails too.
bool waited_too_long() {
    harness_state& s = state();
    if (s.step_ticks == 0 && s.idle_bound == 0) return false;
    if (!s.step_clock_seen) {
        s.step_from = ticks_run;
        s.step_clock_seen = true;
        s.idle_mark = ticks_run;
        s.idle_passes = 0;
    }
    const int64_t waited = ticks_run - s.step_from;
    if (s.step_ticks > 0 && waited > s.step_ticks) {
        fail_script("\"" + s.lines[s.next] + "\" still waited for after " + std::to_string(waited) +
                    " ticks of battle");
        return true;
    }
    if (ticks_run != s.idle_mark) {
        s.idle_mark = ticks_run;
        s.idle_passes = 0;
        return false;
    }
    if (s.idle_bound == 0 || ++s.idle_passes <= s.idle_bound) return false;
    fail_script("\"" + s.lines[s.next] + "\" still waited for after " + std::to_string(s.idle_passes) +
                " passes of the program's loops with no tick of battle");
    return true;
}

// One step of the script; false when it must wait for the program.
bool run_step() {
    harness_state& s = state();
    std::istringstream in(s.lines[s.next]);
    std::string word;
    in >> word;
    if (word.empty() || word[0] == '#') {
        ++s.next;
        return true;
    }
    if (word == "wait") {
        std::string name;
        in >> name;
        int32_t& used = count_in(s.consumed, name);
        if (count_in(s.passed, name) <= used) {
            waited_too_long();
            return false;
        }
        ++used;
        ++s.next;
        return true;
    }
    if (word == "await") {
        // The next passage from now on, not one that went by unwaited for earlier.
        std::string name;
        in >> name;
        if (!s.awaiting) {
            s.awaiting = true;
            s.await_from = count_in(s.passed, name);
            return false;
        }
        if (count_in(s.passed, name) <= s.await_from) {
            waited_too_long();
            return false;
        }
        s.awaiting = false;
        count_in(s.consumed, name) = count_in(s.passed, name);
        ++s.next;
        return true;
    }
    if (word == "clock_at") {
        // A player watching the battle's clock on the screen until it shows a time.
        int32_t tick = 0;
        in >> tick;
        if (game_clock < tick) {
            waited_too_long();
            return false;
        }
        ++s.next;
        return true;
    }
    if (word == "clock_past") {
        // A battle that has not begun runs no ticks, so no count of its work can bound this
        // wait: the guard is a wall-clock one, long enough that only a battle that never
        // begins reaches it on however busy a machine.
        std::string name;
        uint32_t guard_ms = 0;
        in >> name >> guard_ms;
        int32_t from = INT32_MAX;
        for (const auto& [n, v] : s.notes)
            if (n == name) from = static_cast<int32_t>(std::strtol(v.c_str(), nullptr, 10));
        if (from == INT32_MAX) {
            fail_script("\"" + s.lines[s.next] + "\" names no clock noted before it");
            return false;
        }
        if (!s.pausing) {
            s.pausing = true;
            s.pause_until = plat::now_ms() + guard_ms;
        }
        if (game_clock <= from) {
            if (static_cast<int32_t>(plat::now_ms() - s.pause_until) >= 0)
                fail_script("\"" + s.lines[s.next] + "\": the clock still stood at " +
                            std::to_string(game_clock));
            return false;
        }
        s.pausing = false;
        ++s.next;
        return true;
    }
    if (word == "soak") {
        // Replaced by its random steps, which then run like any others.
        int32_t steps = 0;
        uint32_t seed = 0;
        in >> steps >> seed;
        const std::vector<std::string> more = soak_steps(steps, seed);
        s.lines.erase(s.lines.begin() + static_cast<std::ptrdiff_t>(s.next));
        s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(s.next), more.begin(), more.end());
        return true;
    }
    if (word == "pause") {
        // A player's pause: the time, and then until the program has taken what was typed or
        // clicked before it (a busy machine may take longer than the time to get there), and,
        // where the battle ran meanwhile, two more of its passes to act on it. A program that
        // never takes the input is let go after the time once more, as before.
        uint32_t ms = 0;
        in >> ms;
        const uint32_t now = plat::now_ms();
        if (!s.pausing) {
            s.pausing = true;
            s.pause_until = now + ms;
            s.pause_ticks = ticks_run;
            s.settle_from = -1;
            return false;
        }
        if (static_cast<int32_t>(now - s.pause_until) < 0) return false;
        if (static_cast<int32_t>(now - s.pause_until) < static_cast<int32_t>(std::max<uint32_t>(ms, 1000))) {
            if (plat::queued_input() > 0) return false;
            if (ticks_run != s.pause_ticks) {
                if (s.settle_from < 0) s.settle_from = ticks_run;
                if (ticks_run - s.settle_from < 2) return false;
            }
        }
        s.pausing = false;
        ++s.next;
        return true;
    }
    ++s.next;
    if (std::getenv("MARRO_TRACE")) std::fprintf(stderr, "harness: %s\n", s.lines[s.next - 1].c_str());
    if (word == "key") {
        std::string name;
        while (in >> name) {
            // "SHIFT+S" holds Shift around the key: capitals and the shifted characters.
            const bool shifted = name.size() > 6 && name.compare(0, 6, "SHIFT+") == 0;
            const uint32_t vk = key_by_name(shifted ? name.substr(6) : name);
            if (vk == 0) {
                fail_script("unknown key " + name);
                return false;
            }
            if (shifted) plat::inject_key(plat::VK_SHIFT, true);
            plat::inject_key(vk, true);
            plat::inject_key(vk, false);
            if (shifted) plat::inject_key(plat::VK_SHIFT, false);
        }
    } else if (word == "hold" || word == "let") {
        // Keys held down across the next steps (Ctrl+Shift for a click), and let go again.
        std::string name;
        while (in >> name) {
            const uint32_t vk = key_by_name(name);
            if (vk == 0) {
                fail_script("unknown key " + name);
                return false;
            }
            plat::inject_key(vk, word == "hold");
        }
    } else if (word == "click" || word == "move") {
        int32_t x = 0, y = 0;
        std::string which;
        in >> x >> y >> which;
        plat::inject_mouse_move(x, y);
        if (word == "click") {
            const int button = which == "right" ? 1 : 0;
            plat::inject_mouse_button(button, true);
            plat::inject_mouse_button(button, false);
        }
    } else if (word == "press" || word == "release") {
        int32_t x = 0, y = 0;
        std::string which;
        in >> x >> y >> which;
        plat::inject_mouse_move(x, y);
        plat::inject_mouse_button(which == "right" ? 1 : 0, word == "press");
    } else if (word == "note") {
        std::string name;
        int32_t slot = -1;
        in >> name >> slot;
        harness_note(name.c_str(), describe_unit(slot));
    } else if (word == "place") {
        // Who holds a place (0, 1, 255 nobody) as the battle has it, to set beside what a
        // text says of it.
        std::string name;
        int32_t index = -1;
        in >> name >> index;
        if (index < 0 || index >= PLACE_COUNT) {
            fail_script("no place " + std::to_string(index));
            return false;
        }
        const place_record& p = place_table[index];
        char line[96];
        std::snprintf(line, sizeof line, "index=%d owner=%d value=%d name=%.23s", index, p.owner, p.value, p.name);
        harness_note(name.c_str(), line);
    } else if (word == "shot") {
        std::string file;
        in >> file;
        // Written aside and renamed, so that a script watching for the picture never reads
        // it half written.
        const std::string part = file + ".part";
        if (plat::save_screen_bmp(part.c_str()) != 0 || std::rename(part.c_str(), file.c_str()) != 0) {
            std::remove(part.c_str());
            harness_note("shot_failed", file);
        }
    } else if (word == "palette") {
        // The screen's palette against the one the battle began with.
        std::string name;
        in >> name;
        std::vector<plat::rgb> now(256);
        plat::get_screen_palette(0, 256, now.data());
        harness_note(name.c_str(), std::to_string(palette_entries_changed(s.battle_palette, now)));
    } else if (word == "clock") {
        std::string name;
        in >> name;
        harness_note(name.c_str(), std::to_string(game_clock));
        // Also at once on stderr: a script watching a running process reads its clock there.
        std::fprintf(stderr, "harness: clock %s %d\n", name.c_str(), game_clock);
    } else if (word == "hear") {
        // The frames of sound the engine sent to the device since the last "hear" (or the start).
        std::string name;
        in >> name;
        const uint64_t now = vorlak::sound_audible_frames();
        harness_note(name.c_str(), std::to_string(now - s.heard_until));
        s.heard_until = now;
    } else if (word == "answer") {
        // A player who answers every box of a kind as it comes, however often the program
        // shows it; the passages answered are consumed, as a wait would consume them.
        std::string name, key;
        in >> name >> key;
        if (name == "off") {
            s.answers.clear();
            s.unanswered.clear();
        } else {
            const uint32_t vk = key_by_name(key);
            if (name.empty() || vk == 0) {
                fail_script("answer needs a checkpoint and a key: " + s.lines[s.next - 1]);
                return false;
            }
            // Two keys for one box: which one the script meant is not for the harness to guess.
            for (const auto& a : s.answers)
                if (a.first == name) {
                    fail_script("\"" + s.lines[s.next - 1] + "\": " + name + " is answered already");
                    return false;
                }
            s.answers.emplace_back(name, vk);
            count_in(s.consumed, name) = count_in(s.passed, name);  // from now on only
        }
    } else if (word == "close") {
        plat::inject_close_request();
    } else {
        fail_script("unknown step " + word);
    }
    // Input goes in one step at a time, so that the program takes it where it polls.
    return false;
}

}  // namespace

void checkpoint(const char* name) {
    harness_state& s = state();
    if (!s.on) return;
    ++count_in(s.passed, name);
    for (const auto& a : s.answers)
        if (a.first == name) s.unanswered.emplace_back(name);
    if (std::strcmp(name, "battle_started") == 0) {
        s.battle_palette.assign(256, plat::rgb{0, 0, 0});
        plat::get_screen_palette(0, 256, s.battle_palette.data());
    }
}

int32_t checkpoint_count(const char* name) {
    for (const auto& e : state().passed)
        if (e.first == name) return e.second;
    return 0;
}

void harness_start_with_text(const std::string& script, int64_t step_ticks) {
    harness_state& s = state();
    s = harness_state{};
    s.on = true;
    std::istringstream in(script);
    std::string line;
    while (std::getline(in, line)) s.lines.push_back(line);
    // A flow under test is bounded like a whole-program run, and where no battle runs by the
    // passes of its loops: a step that waits for what never comes fails it at once.
    s.step_ticks = step_ticks;
    s.idle_bound = SCRIPT_IDLE_PASSES;
}

namespace {

// The battle's effects as the engine took them: each play is noted when the engine answers
// that the effect now plays, so the dump lists what was heard, not what was asked for.
const battle_sound_port* inner_sound_port = nullptr;
battle_sound_port listening_port;
std::vector<std::pair<std::string, int32_t>> effects_heard;  // name, plays, in first-heard order

void play_and_listen(int id, int volume, int pan, int pitch, int delay) {
    if (!inner_sound_port || !inner_sound_port->play_effect) return;
    inner_sound_port->play_effect(id, volume, pan, pitch, delay);
    if (id < 0 || id >= SOUND_EFFECT_COUNT || !SOUND_EFFECT_FILES[id]) return;
    if (!inner_sound_port->effect_playing || !inner_sound_port->effect_playing(id)) return;
    ++count_in(effects_heard, SOUND_EFFECT_FILES[id]);
    // "name*plays" for each effect, comma-separated (the names hold blanks).
    std::string line;
    for (const auto& e : effects_heard) line += (line.empty() ? "" : ",") + e.first + "*" + std::to_string(e.second);
    harness_note("effects", line);
}

void listen_to_the_battle_sounds() {
    const battle_sound_port* inner = battle_sound();
    if (!inner || inner == &listening_port) return;
    inner_sound_port = inner;
    listening_port = *inner;
    listening_port.play_effect = &play_and_listen;
    set_battle_sound_port(&listening_port);
}

}  // namespace

bool harness_start() {
    const char* script = std::getenv("MARRO_SCRIPT");
    const char* dump = std::getenv("MARRO_DUMP");
    if ((!script || !*script) && (!dump || !*dump)) return false;
    std::string text;
    if (script && *script) {
        std::ifstream in(script);
        if (!in) {
            std::fprintf(stderr, "harness: cannot read %s\n", script);
            return false;
        }
        std::stringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    harness_start_with_text(text);
    if (dump && *dump) state().dump_path = dump;
    // The whole program waits on other processes and real sockets, whose answers come in time,
    // not in passes of its loops: only ticks of battle bound its steps.
    state().idle_bound = 0;
    // A step that waits for the program (a checkpoint, the battle's clock) is bounded by the
    // battle's work, not by time: so many ticks of battle, however busy the machine.
    state().step_ticks = SCRIPT_STEP_TICKS;
    if (const char* ticks = std::getenv("MARRO_SCRIPT_TICKS"); ticks && *ticks) {
        char* end = nullptr;
        const long long n = std::strtoll(ticks, &end, 10);
        if (end && *end == 0 && n >= 0) state().step_ticks = n;
    }
    listen_to_the_battle_sounds();
    return true;
}

void harness_service() {
    harness_state& s = state();
    if (!s.on || s.in_service) return;
    s.in_service = true;
    size_t step = s.next;
    for (;;) {
        if (s.next != step) {
            step = s.next;
            s.step_clock_seen = false;
        }
        if (s.next >= s.lines.size() || !run_step()) break;
    }
    if (s.next != step) s.step_clock_seen = false;
    // After the steps, so that a script that ends the answers and then waits for the next such
    // box gets that box itself; a passage a wait took is answered no more.
    for (const std::string& name : s.unanswered) {
        int32_t& used = count_in(s.consumed, name);
        if (used >= count_in(s.passed, name)) continue;
        for (const auto& a : s.answers)
            if (a.first == name) {
                plat::inject_key(a.second, true);
                plat::inject_key(a.second, false);
                ++used;
            }
    }
    s.unanswered.clear();
    s.in_service = false;
}

void harness_film_pass(int32_t shown_frame, int32_t shown_count, int32_t frame_count, bool ended) {
    harness_service();
    harness_state& s = state();
    if (!s.on) return;
    if (ended) {
        const std::string name = "film_frames_" + std::to_string(++s.films_ended);
        harness_note(name.c_str(), std::to_string(shown_count) + " " + std::to_string(shown_frame) + " " +
                                       std::to_string(frame_count));
        s.film_frame = -2;
        s.film_stall = 0;
        return;
    }
    if (shown_frame != s.film_frame) {
        s.film_frame = shown_frame;
        s.film_stall = 0;
        return;
    }
    if (s.failed || s.next >= s.lines.size() || s.step_ticks == 0) return;
    if (++s.film_stall > SCRIPT_FILM_STALL_PASSES)
        fail_script("\"" + s.lines[s.next] + "\" still waited for while a film stood at frame " +
                    std::to_string(shown_frame) + " of " + std::to_string(frame_count) + " through " +
                    std::to_string(s.film_stall - 1) + " passes of its loop");
}

int32_t harness_dialog_idle() {
    static uint32_t seen = 0;
    const uint32_t begun = vorlak::modal_loops_begun();
    if (begun != seen) {
        seen = begun;
        checkpoint("dialog_shown");
    }
    harness_service();
    plat::sleep_ms(1);
    return 1;
}

int32_t harness_held_idle() {
    harness_service();
    harness_state& s = state();
    const bool waiting = s.on && !s.failed && s.step_ticks > 0 && s.next < s.lines.size() &&
                         [&] {
                             std::istringstream in(s.lines[s.next]);
                             std::string word;
                             in >> word;
                             return word == "wait" || word == "await" || word == "clock_at";
                         }();
    if (!waiting) {
        s.held_step = SIZE_MAX;
    } else {
        if (s.held_step != s.next) {
            s.held_step = s.next;
            s.held_passes = 0;
        }
        if (++s.held_passes > SCRIPT_HELD_PASSES)
            fail_script("\"" + s.lines[s.next] +
                        "\" still waited for while a popup held the battle: only input could answer it");
    }
    plat::sleep_ms(1);
    return 1;
}

bool harness_script_done() { return state().next >= state().lines.size(); }

void harness_note(const char* name, const std::string& value) {
    harness_state& s = state();
    if (!s.on) return;
    for (auto& n : s.notes)
        if (n.first == name) {
            n.second = value;
            return;
        }
    s.notes.emplace_back(name, value);
}

bool harness_finish(int exit_code) {
    harness_state& s = state();
    if (!s.on || s.dump_path.empty()) return true;
    errno = 0;
    std::FILE* out = std::fopen(s.dump_path.c_str(), "w");
    int error = errno;
    if (out) {
        for (const auto& p : s.passed) std::fprintf(out, "checkpoint %s %d\n", p.first.c_str(), p.second);
        for (const auto& n : s.notes) std::fprintf(out, "%s %s\n", n.first.c_str(), n.second.c_str());
        // The last box of the system the program showed, as the headless back end took it.
        std::string box = plat::last_message_box_text();
        for (char& c : box)
            if (c == '\n') c = '|';
        if (!box.empty()) std::fprintf(out, "message_box %s\n", box.c_str());
        std::fprintf(out, "script %s\n", harness_script_done() && !s.failed ? "done" : "unfinished");
        std::fprintf(out, "exit %d\n", exit_code);
        const bool write_failed = std::ferror(out) != 0;
        error = errno;
        if (std::fclose(out) == 0 && !write_failed) return true;
        if (!write_failed) error = errno;
    }
    std::fprintf(stderr, "harness: the dump %s cannot be written: %s\n", s.dump_path.c_str(),
                 std::strerror(error != 0 ? error : EIO));
    return false;
}

void harness_stop() { state() = harness_state{}; }

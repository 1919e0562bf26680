/** @file dialogue_player.cpp run_dialogue_script: reads a briefing script line by line, with its narration, ambient sound, question and next names. */
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_services.h"
#include "game/model/battle_tables.h"
#include "game/shell/dialogue_run.h"
#include "game/shell/front_end.h"
#include "game/shell/page_draw.h"
#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "game/shell/screen_text.h"
#include "game/shell/settings.h"
#include "game/shell/shell_services.h"
#include "plat/clock.h"
#include "vorlak/core/data_file.h"
#include "vorlak/core/pump.h"
#include "vorlak/core/random.h"
#include "vorlak/graphics/blit_scale.h"
#include "vorlak/sound/sound.h"

namespace {

/// Scripts are short; a longer file is not a script.
constexpr std::streamsize MAX_SCRIPT_BYTES = 256 * 1024;

/// The narration through the sound engine; silent (cues -1, never playing) without it.
class engine_narration : public narration {
public:
    // The located path serves only as a test that the file exists; the sound is loaded by its
    // original name, and a load result of 0 counts as success.
    bool open(const char* path) override { return vorlak::locate_data_file(path) && sound_.load(path) == 0; }
    void start() override { sound_.play(); }
    bool playing() override { return sound_.is_playing() != 0; }
    // Two readers depend on this count: wait_for_cue compares it with a script's number, and
    // animate_dialogue swaps the speaking portrait of side 0 while it is odd.
    int64_t cues_passed() override { return static_cast<int64_t>(sound_.op41()); }
    // Unloading as well as stopping leaves the object ready for another open, which answer_voice
    // relies on to play the answer's recording.
    void stop() override {
        sound_.stop();
        sound_.unload();
    }

private:
    vorlak::effect_sound sound_;
};

narration* (*g_factory)() = nullptr;

std::unique_ptr<narration> make_narration() {
    // The unique_ptr takes ownership, so a factory must hand over a separately allocated object on
    // each call. It may return null; users of run.voice test for that.
    if (g_factory) return std::unique_ptr<narration>(g_factory());
    return std::make_unique<engine_narration>();
}

/// Ambient loop of a scenario for a side: 0 "vo1", 1 "vo3 battle", 2 "vo2 night".
int32_t ambient_choice(int32_t number, int32_t side) {
    // The row is the scenario number and the column the side. Scenario 7 has {0, 2}: side 0 hears
    // entry 0 of AMBIENT_NAMES and side 1 hears entry 2.
    static const int8_t table[23][2] = {{1, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 1}, {2, 2}, {0, 2},
                                        {0, 2}, {1, 2}, {1, 1}, {1, 1}, {0, 2}, {1, 2}, {0, 2}, {1, 1},
                                        {0, 2}, {1, 1}, {0, 2}, {1, 2}, {0, 0}, {0, 0}, {0, 0}};
    if (number >= 23) return vorlak::random_range(0, 3);
    if (number < 0) return 0;
    return table[number][side == 1 ? 1 : 0];
}

// The order must match the values in the table of ambient_choice, which are used directly as
// indexes here.
const char* const AMBIENT_NAMES[3] = {"sounds\\vo1.amb", "sounds\\vo3 battle.amb", "sounds\\vo2 night.amb"};

// One loop lives for the whole program, made on first use, so start_scene and finish act on the
// same sound without keeping it in the run.
vorlak::ambient_sound& ambient() {
    static vorlak::ambient_sound loop;
    return loop;
}

/// "sounds\u00.wav" with side and digits, and an optional answer letter before ".wav".
std::string narration_name(int32_t side, int32_t number, char answer) {
    char name[40];
    // An answer of 0 names the opening narration. Side 1, number 7 and answer 'n' give
    // "sounds\c07n.wav"; without the answer it is "sounds\c07.wav".
    if (answer)
        std::snprintf(name, sizeof name, "sounds\\%c%02d%c.wav", side == 1 ? 'c' : 'u', number % 100, answer);
    else
        std::snprintf(name, sizeof name, "sounds\\%c%02d.wav", side == 1 ? 'c' : 'u', number % 100);
    return name;
}

/// Waits n hundredths, interruptible; an interruption silences the run.
void wait_line(dialogue_run& run, int32_t n) {
    if (n <= 0) return;
    if (wait_hundredths(n, 1)) {
        run.silent = true;
        run.delay = 0;
    }
}

void start_scene(dialogue_run& run) {
    // Both flags are cleared before any early return, so a scene that is skipped or fails is not
    // tried again on the next text line. Hand targets already set stay in the run until a later
    // animate_dialogue carries them out.
    run.scene_pending = false;
    run.animate_pending = false;
    // The preference bit skips the picture and removes the delays but does not make the run
    // silent.
    if (run.silent || (interface_prefs & (1 << 8))) {
        run.delay = 0;
        return;
    }
    // This must be read before draw_dialogue_scene, which sets scene_loaded even when a picture
    // fails to load.
    const bool first = !run.scene_loaded;
    if (!draw_dialogue_scene(run)) {
        run.silent = true;
        run.delay = 0;
        return;
    }
    // A later X command only brings the scene back; the ambient loop and the narration are started
    // once per run.
    if (!first) return;
    checkpoint("briefing_scene");
    vorlak::ambient_sound& loop = ambient();
    if (loop.load(AMBIENT_NAMES[ambient_choice(run.number, run.side)]) == 0) {
        loop.set_volume(60);
        loop.play();
    }
    run.voice = make_narration();
    run.voice_open = run.voice && run.voice->open(narration_name(run.side, run.number, 0).c_str());
    if (run.voice_open) {
        // The narration starts 1.2 seconds after the scene appears. A key during that wait
        // silences the run, hence the second test before start.
        wait_line(run, 120);
        if (!run.silent) run.voice->start();
    } else {
        // Without a narration there is nothing to keep pace with: a delay of 0 drops the line
        // waits, makes animate_dialogue jump to its last step and lets ask answer by itself.
        run.delay = 0;
    }
}

/// "@? d": until the narration passed cue d, stopped, or the player pressed something.
void wait_for_cue(dialogue_run& run, int32_t d) {
    if (run.silent || !run.voice_open || !run.voice) return;
    for (;;) {
        const int64_t cues = run.voice->cues_passed();
        // The playing test ends the wait when a script asks for a cue that the recording never
        // reaches. A negative count means there are no cues to wait for.
        if (cues < 0 || cues >= d || !run.voice->playing()) return;
        if (wait_hundredths(15, 1)) {
            run.silent = true;
            run.delay = 0;
            return;
        }
    }
}

void run_command(dialogue_run& run, const script_line& line) {
    // Set before the command is sorted out, so marker commands, which return early, also lead to
    // an animation at the next text line.
    run.animate_pending = true;
    if (apply_marker_command(line)) return;
    switch (line.command) {
    case 'L':
    case 'R': {
        dialogue_hand& h = run.hands[line.command == 'L' ? 0 : 1];
        // Only the target is stored. The hand keeps its old position until animate_dialogue has
        // shown the movement, then takes the target over and resets target_x to -1.
        h.target_x = line.numbers[0];
        h.target_y = line.numbers[1];
        break;
    }
    case 'M':
        show_dialogue_map(run, line.numbers[0], line.numbers[1]);
        break;
    case 'S':
        // The number 3 picks the third portrait; otherwise the first two take turns, and after the
        // third the turn goes to the first.
        run.speaker = line.count > 0 && line.numbers[0] == 3 ? 2 : (run.speaker == 0 ? 1 : 0);
        break;
    case 'X':
        run.scene_pending = true;
        break;
    case '?':
        wait_for_cue(run, line.numbers[0]);
        break;
    default:
        break;
    }
}

/// Where the question stands: a note of the scene's cream across the middle of the scene or
/// the map, so that it reads on any picture, holding the question's own words above the prompt.
struct question_panel {
    std::vector<std::string> lines;
    int32_t top = 0, bottom = 0, line_height = 0;
};

constexpr int32_t QUESTION_FONT = 4;
constexpr int32_t QUESTION_LEFT = 80, QUESTION_RIGHT = 720;
constexpr int32_t QUESTION_PAPER = 246, QUESTION_INK = 0;

question_panel lay_out_question(const char* question) {
    question_panel p;
    // The wrap width is 720 - 80 - 40 = 600 pixels, which leaves 20 pixels of paper on each side
    // of the centred lines.
    p.lines = page_wrap_lines(QUESTION_FONT, question, QUESTION_RIGHT - QUESTION_LEFT - 40);
    p.line_height = pixel_line_height(main_window, QUESTION_FONT) + 2;
    // The question's lines, a half line apart from the prompt under them.
    const int32_t height = static_cast<int32_t>(p.lines.size()) * p.line_height + p.line_height * 3 / 2 + 24;
    // Centred on row 300 of the 600. With a line_height of 20 and two lines, the height is 40 + 30
    // + 24 = 94, so top is 253 and bottom 347.
    p.top = 300 - height / 2;
    p.bottom = p.top + height;
    return p;
}

/// The panel with the question and the prompt in `prompt_colour` (it blinks).
void draw_question(const question_panel& p, const char* prompt, int32_t prompt_colour) {
    // The whole panel is filled with ink first; the paper laid over it, two pixels smaller on each
    // side, leaves the ink as a border.
    main_window.fill_rect_xywh(QUESTION_LEFT, p.top, QUESTION_RIGHT - QUESTION_LEFT, p.bottom - p.top, QUESTION_INK);
    main_window.fill_rect_xywh(QUESTION_LEFT + 2, p.top + 2, QUESTION_RIGHT - QUESTION_LEFT - 4, p.bottom - p.top - 4,
                               QUESTION_PAPER);
    int32_t y = p.top + 12;
    for (const std::string& l : p.lines) {
        draw_pixel_text(main_window, QUESTION_FONT, l.c_str(), 400, y, QUESTION_INK, false, true);
        y += p.line_height;
    }
    if (!p.lines.empty()) y += p.line_height / 2;
    draw_pixel_text(main_window, QUESTION_FONT, prompt, 400, y, prompt_colour, false, true);
}

/// The player's answer to a question, or the one drawn for nobody.
char ask(dialogue_run& run, const script_line& line) {
    const bool campaign = (battle_mode_flags & 0x10) != 0;
    // A player is asked only in a campaign and only while the briefing runs at its normal pace; a
    // silenced or undelayed run must not stop for a key.
    if (line.ask_nobody || !campaign || run.silent || run.delay == 0) return automatic_answer();
    std::string prompt;
    // The prompt is copied out of text_buffer at once, because the question's text is read through
    // the same buffer below.
    if (load_text("menu", "WHATSAYYOUGENERAL", 0) == 0) prompt = text_buffer;
    // A copy of the screen as it stood: it is put back before each blink and again once a key is
    // taken, so the panel leaves no trace.
    vorlak::surface under;
    under.create(800, 600);
    main_window.copy_to(&under, 0, 0, 0, 0, 800, 600);
    // Keys pressed before the question appeared must not answer it.
    flush_input();
    checkpoint("briefing_question");
    // The script speaks one language: the question's words in the player's stand in "brief"
    // under the script's name ("U01"), the script's own where that has none.
    char entry[8];
    std::snprintf(entry, sizeof entry, "%c%02d", run.side == 1 ? 'C' : 'U', run.number % 100);
    std::string question = line.rest;
    if (load_text("brief", entry, 0) == 0 && text_buffer[0]) question = text_buffer;
    const question_panel panel = lay_out_question(question.c_str());
    int32_t phase = 0;
    for (;;) {
        under.copy_to(&main_window, 0, 0, 0, 0, 800, 600);
        // Each pass lasts about 20 x 10 ms, so the prompt changes colour roughly five times a
        // second, starting with 249.
        draw_question(panel, prompt.c_str(), (phase++ & 1) ? 0 : 249);
        present_screen();
        for (int i = 0; i < 20; ++i) {
            vorlak::pump_key_message();
            vorlak::pump_other_messages();
            harness_service();
            const int32_t c = take_char();
            // Any visible ASCII character is an answer, while space and control keys are ignored.
            // The callers treat 'n' and 'N' as no and everything else as yes.
            if (c > ' ' && c < 127) {
                under.copy_to(&main_window, 0, 0, 0, 0, 800, 600);
                present_screen();
                return static_cast<char>(c);
            }
            if (quit_flag) return 'y';
            plat::sleep_ms(10);
        }
    }
}

void answer_voice(dialogue_run& run, char answer) {
    // The answer's recording replaces a narration that is still playing; once that has run out, no
    // answer is spoken.
    if (network_mode != 0 || run.silent || !run.voice_open || !run.voice || !run.voice->playing()) return;
    run.voice->stop();
    const char letter = answer == 'n' || answer == 'N' ? 'n' : 'y';
    run.voice_open = run.voice->open(narration_name(run.side, run.number, letter).c_str());
    if (run.voice_open) run.voice->start();
}

void finish(dialogue_run& run) {
    // An uninterrupted briefing lets the narration finish before the sounds are closed; a key cuts
    // this last wait short.
    if (!run.silent && run.voice_open && run.voice) {
        while (run.voice->playing())
            if (wait_hundredths(15, 1)) break;
    }
    if (run.voice) run.voice->stop();
    if (battle_loop_calls.fade_menu_music) battle_loop_calls.fade_menu_music(0);
    ambient().fade_out(300);
    ambient().unload();
    if (!run.silent) wait_hundredths(15, 0);
}

bool read_script(const char* name, std::vector<std::string>& lines) {
    const char* path = vorlak::locate_data_file(name);
    if (!path) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string all;
    // One byte more than the limit is requested, so that a file of exactly 262144 bytes passes and
    // a longer one is recognised without reading it all.
    all.resize(static_cast<size_t>(MAX_SCRIPT_BYTES) + 1);
    in.read(all.data(), MAX_SCRIPT_BYTES + 1);
    const std::streamsize got = in.gcount();
    if (got > MAX_SCRIPT_BYTES) return false;
    all.resize(static_cast<size_t>(got));
    split_script_lines(all, lines);
    return true;
}

}  // namespace

// The factory is consulted when a run opens its first scene, so set it before run_dialogue_script;
// null brings back the sound engine.
void set_narration_factory(narration* (*factory)()) { g_factory = factory; }

bool interrupt_if_input(dialogue_run& run) {
    pump_mouse_input();
    harness_service();
    vorlak::pump_key_message();
    if (key_state.last_key == 0 && key_state.last_char == 0 && input_record.button == 0) return false;
    // The press is used up here, so it cannot also act on whatever reads input next.
    flush_input();
    run.silent = true;
    run.delay = 0;
    return true;
}

// Returns 1 when there is no name or no readable script, before any campaign state is touched, and
// 0 once the script has been played, silently or not.
int32_t run_dialogue_script(const char* name) {
    if (!name || !name[0]) return 1;
    char file[64];
    std::snprintf(file, sizeof file, "%s", name);
    std::vector<std::string> lines;
    if (!read_script(file, lines)) {
        // A help script that is not there plays the dialogue script of the same name.
        if (std::strlen(file) > 4 && file[4] == 'h') {
            // The fifth character tells the two kinds of script apart; the length test above makes
            // sure it exists.
            file[4] = 'd';
            lines.clear();
            if (!read_script(file, lines)) return 1;
        } else {
            return 1;
        }
    }
    checkpoint("briefing");
    dialogue_run run;
    run.side = player_side == 1 ? 1 : 0;
    run.number = name_number(file) >= 0 ? name_number(file) : 0;
    scenario_number = run.number;
    // Network games still go through each line, so the next scenarios and the next script name are
    // set, but nothing is drawn, spoken or asked.
    run.silent = network_mode != 0;
    if (!run.silent) {
        load_dialogue_art(run);
        flush_input();
    }
    map_shown = 0;
    if (battle_loop_calls.fade_menu_music) battle_loop_calls.fade_menu_music(1000);
    vorlak::set_blit_scale(1, 1);
    run.delay = run.silent ? 0 : 5;
    // Markers are global, unlike the hands, which start afresh with each dialogue_run, so those of
    // an earlier script must be removed.
    clear_dialogue_markers();

    std::string last;
    bool ended = false;
    for (size_t i = 0; i < lines.size() && !ended; ++i) {
        const std::string& text = lines[i];
        // Stored before the line is parsed, so after the loop it holds the end line, or the last
        // line reached if the script has none.
        last = text;
        if (!run.silent) interrupt_if_input(run);
        const script_line line = parse_script_line(text.c_str());
        switch (line.kind) {
        case script_line_kind::comment:
        case script_line_kind::invalid:
        case script_line_kind::branch_end:
            break;
        case script_line_kind::command:
            run_command(run, line);
            break;
        case script_line_kind::next_numbers:
            // A single battle's briefing sets them too: its report's "Continue" goes on from
            // there as a campaign (after_battle keeps any other single battle at the menu).
            campaign_next_scenario[0] = checked_next_scenario(line.numbers[0]);
            campaign_next_scenario[1] = checked_next_scenario(line.numbers[1]);
            campaign_next_scenario[2] = checked_next_scenario(line.numbers[2]);
            break;
        case script_line_kind::question: {
            const char answer = ask(run, line);
            harness_note("briefing_answer", std::string(1, answer));
            answer_voice(run, answer);
            // On a no, the lines up to "<" are skipped. With the question at index 10 and "<" at
            // 14, the search stops at 13, the extra step gives 14 and the for loop goes on at 15.
            // On a yes the branch is played and its "<" ignored.
            if (answer == 'n' || answer == 'N') {
                while (i + 1 < lines.size() && parse_script_line(lines[i + 1].c_str()).kind != script_line_kind::branch_end) ++i;
                ++i;  // the "<" line itself
            }
            break;
        }
        case script_line_kind::end:
            ended = true;
            break;
        case script_line_kind::text:
        case script_line_kind::pause_text:
            // A waiting scene takes precedence over an animation. The flag starts out true, so the
            // first text line opens the scene.
            if (run.scene_pending) {
                start_scene(run);
            } else if (run.animate_pending) {
                run.animate_pending = false;
                // Silent runs still move markers and hands to their targets, undrawn.
                animate_dialogue(run);
            }
            // The delay is read only now because the scene or the animation may just have been
            // interrupted, which sets it to 0.
            wait_line(run, run.delay == 0 ? 0 : (line.kind == script_line_kind::pause_text ? 6 : run.delay));
            break;
        }
    }
    finish(run);
    next_name_from_end_line(last.c_str(), run.number, campaign_script_name, sizeof campaign_script_name);
    harness_note("next_script", campaign_script_name);
    return 0;
}

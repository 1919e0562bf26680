/** @file tutorial_engine.cpp Starting and stopping a tutorial, its tick, and running a section's commands. */
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/model/battle_tables.h"
#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "game/shell/shell_services.h"
#include "game/shell/tutorial.h"
#include "game/shell/tutorial_internal.h"
#include "game/shell/tutorial_placement.h"
#include "game/shell/tutorial_popup.h"
#include "vorlak/core/text_file.h"

namespace {

tutorial_runtime g_rt;
/// The script of the lesson last started, kept past its end for the player who goes back to
/// the battle after it.
std::string g_last_script;

const char* skip_blanks(const char* s) {
    while (*s == ' ' || *s == '\t') ++s;
    return s;
}

/// The keyword at the start of a line (case-insensitive); the arguments after it.
bool keyword(const char* line, const char* word, const char*& rest) {
    const size_t n = std::strlen(word);
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(line[i])) != word[i]) return false;
    rest = skip_blanks(line + n);
    return true;
}

bool two_numbers(const char* text, int32_t& a, int32_t& b) {
    char* end = nullptr;
    const long x = std::strtol(text, &end, 10);
    if (end == text) return false;
    const char* p = skip_blanks(end);
    if (*p != ',') return false;
    const char* second = skip_blanks(p + 1);
    const long y = std::strtol(second, &end, 10);
    if (end == second || *skip_blanks(end) != '\0') return false;
    a = static_cast<int32_t>(x < -100000 ? -100000 : x > 100000 ? 100000 : x);
    b = static_cast<int32_t>(y < -100000 ? -100000 : y > 100000 ? 100000 : y);
    return true;
}

int32_t clamp_to(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

void redraw_view(int32_t x, int32_t y) {
    if (battle_loop_calls.draw_terrain_view) battle_loop_calls.draw_terrain_view(x, y);
    if (battle_loop_calls.draw_battle_overlay) battle_loop_calls.draw_battle_overlay();
}

void centre_view(int32_t x, int32_t y) {
    view_request = {x, y};
    view_centre = {x, y};
    redraw_view(x, y);
}

/// What a section line did: go on, or end the section with a result and no popup.
enum class step { next, end_ok, end_fail, stop_reading };

step pointer_command(const char* args) {
    tutorial_runtime& rt = g_rt;
    const char* target = args;
    const char* rest = nullptr;
    const bool no_recentre = keyword(args, "NR", rest);
    if (no_recentre) target = rest;
    int32_t x = 0, y = 0;
    int32_t side = -1, slot = -1;
    if (keyword(target, "LASTUNIT", rest)) {
        if (!valid_unit_ref(rt.last_side, rt.last_slot)) return step::end_fail;
        side = rt.last_side;
        slot = rt.last_slot;
        x = unit_table[side][slot].x;
        y = unit_table[side][slot].y;
    } else if (keyword(target, "LASTVP", rest)) {
        if (rt.last_place < 0 || rt.last_place >= PLACE_COUNT) return step::end_fail;
        x = place_table[rt.last_place].x;
        y = place_table[rt.last_place].y;
    } else if (tutorial_unit_reference(target, side, slot)) {
        x = unit_table[side][slot].x;
        y = unit_table[side][slot].y;
    } else {
        // A screen point: it only sets where the zoom box opens, kept on the screen. What
        // the text speaks of is then what an earlier line pointed at, or else what the view
        // is centred on (a RELOCMAP's cell).
        int32_t px = 0, py = 0;
        if (!two_numbers(target, px, py)) return step::end_fail;
        rt.pointer_x = clamp_to(px, 0, 799);
        rt.pointer_y = clamp_to(py, 0, 599);
        if (tutorial_focus().empty()) focus_on_point(view_centre.x, view_centre.y);
        return step::next;
    }
    if (no_recentre)
        redraw_view(x, y);
    else
        centre_view(x, y);
    // What the text will speak of, where the view now shows it: the unit with the units
    // that share its id (a brigade, both batteries), or the place.
    if (slot >= 0)
        focus_on_units(side, slot);
    else
        focus_on_point(x, y);
    rt.pointer_x = 400;
    rt.pointer_y = 300;
    return step::next;
}

step run_line(const char* line) {
    tutorial_runtime& rt = g_rt;
    const char* a = nullptr;
    if (keyword(line, "POINTER", a)) return pointer_command(a);
    if (keyword(line, "ZOOM", a)) {
        zoom_level = clamp_to(std::atoi(a), 1, 12);
        redraw_view(view_centre.x, view_centre.y);
        return step::next;
    }
    if (keyword(line, "RELOCMAP", a)) {
        const char* r = nullptr;
        if (keyword(a, "RETURN", r)) {
            if (rt.return_x >= 0) centre_view(rt.return_x, rt.return_y);
            return step::next;
        }
        int32_t cx = 0, cy = 0;
        if (!two_numbers(a, cx, cy)) return step::end_fail;
        rt.return_x = view_centre.x;
        rt.return_y = view_centre.y;
        centre_view(clamp_to(cx, 0, 66) * 512 + 256, clamp_to(cy, 0, 97) * 512 + 256);
        return step::next;
    }
    if (keyword(line, "POPUP", a)) return step::next;  // taken by the caller
    if (keyword(line, "UNPAUSE", a)) {
        paused = 0;
        return step::next;
    }
    if (keyword(line, "CLEAREVENTS", a)) {
        *rt.table = tutorial_trigger_table{};
        contested_place = -1;
        return step::next;
    }
    if (keyword(line, "ENDSCENARIO", a)) {
        battle_end_code = 1;
        return step::next;
    }
    if (keyword(line, "EVENT", a)) {
        tutorial_arm_event(a);  // a malformed line arms nothing
        return step::next;
    }
    if (keyword(line, "UNSHOWALL", a)) {
        tutorial_show_all = 0;
        return step::next;
    }
    if (keyword(line, "SHOWALL", a)) {
        tutorial_show_all = 1;
        return step::next;
    }
    if (keyword(line, "UNFREEZE", a)) {
        int32_t side = -1, slot = -1;
        if (!tutorial_unit_reference(a, side, slot)) return step::end_fail;
        unit_table[side][slot].flags &= ~(0x40000000u | 0x20000u);
        return step::next;
    }
    if (keyword(line, "SELECTUNIT", a)) {
        int32_t side = -1, slot = -1;
        if (!tutorial_unit_reference(a, side, slot)) return step::end_fail;
        selected_unit = slot;
        return step::next;
    }
    if (keyword(line, "SELECTLASTUNIT", a)) {
        if (rt.last_side != player_side || !valid_unit_ref(rt.last_side, rt.last_slot)) return step::end_ok;
        selected_unit = rt.last_slot;
        return step::next;
    }
    if (keyword(line, "POPSPRITE", a)) {
        rt.popup_icon = tutorial_icon_by_name(a);
        return step::next;
    }
    return step::stop_reading;
}

}  // namespace

tutorial_runtime& tutorial_rt() { return g_rt; }
bool tutorial_running() { return (scenario_flags & 1) != 0 && g_rt.table != nullptr; }

tutorial_state_view tutorial_state() {
    return {g_rt.table.get(), g_rt.tick_counter, g_rt.section_start, g_rt.pointer_x,  g_rt.pointer_y,
            g_rt.last_side,   g_rt.last_slot,    g_rt.last_place,    g_rt.pressed,    g_rt.no_ok,
            g_rt.popup_icon};
}

int32_t tutorial_saved_prefs() { return g_rt.saved_prefs; }

int tutorial_start(const char* name) {
    if (!(scenario_flags & 1)) return 1;
    if (!name || !*name) return 16;
    const int32_t keep = interface_prefs;
    tutorial_stop();
    interface_prefs = keep;
    g_rt = tutorial_runtime{};
    g_rt.saved_prefs = keep;
    g_rt.table.reset(new (std::nothrow) tutorial_trigger_table());
    g_rt.popup.reset(new (std::nothrow) tutorial_popup());
    if (!g_rt.table || !g_rt.popup) {
        g_rt.table.reset();
        g_rt.popup.reset();
        return 4;
    }
    g_rt.name = name;
    g_last_script = name;
    tutorial_show_all = 0;
    contested_place = -1;
    interface_prefs |= 0x10;
    checkpoint("tutorial_started");
    return 0;
}

void tutorial_stop() {
    if (!g_rt.table && !g_rt.popup) return;
    tutorial_free_popup();
    g_rt.table.reset();
    g_rt.popup.reset();
    g_rt.name.clear();
    tutorial_show_all = 0;
    interface_prefs = g_rt.saved_prefs;
    checkpoint("tutorial_stopped");
}

void tutorial_tick() {
    if (!tutorial_running()) return;
    if (quit_flag || battle_end_code) {
        tutorial_stop();
        return;
    }
    if (g_rt.ended_note) {
        // Back in the battle after the lesson's end: the tutor says so once, over the field,
        // and the battle goes on with no lesson behind it.
        g_rt.ended_note = false;
        // The report's page is still on the screen: the battle comes back under the tutor.
        redraw_view(view_centre.x, view_centre.y);
        present_screen();
        g_rt.pointer_x = 400;
        g_rt.pointer_y = 300;
        g_rt.no_ok = 1;  // answered with its button, the battle held meanwhile
        checkpoint("tutorial_lesson_over");
        tutorial_show_popup("LESSONOVER", "menu");
        return;
    }
    if (g_rt.tick_counter++ == 1) {
        tutorial_run_section("START");
        return;
    }
    for (int32_t i = 0; g_rt.table && i < g_rt.table->count; ++i) {
        if (g_rt.table->records[i].kind == TRIGGER_FREE) break;
        if (tutorial_test_trigger(i)) break;
    }
}

void tutorial_back_to_battle() {
    if (!(scenario_flags & 1) || g_last_script.empty()) return;
    const std::string script = g_last_script;
    if (tutorial_start(script.c_str()) != 0) return;
    // The lesson's own start is long past: its sections do not run again.
    g_rt.tick_counter = 2;
    g_rt.ended_note = true;
    g_rt.lesson_over = true;
}

void tutorial_time_up() {
    if (!tutorial_running() || quit_flag || g_rt.lesson_over) return;
    tutorial_run_section("TIMEUP");
}

int32_t tutorial_run_section(const char* label) {
    if (!(scenario_flags & 1)) return 0;
    if (!g_rt.table) return 1;
    if (!label || !*label) return 16;
    g_rt.popup_icon = -1;
    g_rt.no_ok = 0;
    g_rt.pointer_x = g_rt.pointer_y = -1;
    tutorial_focus() = {};
    // The whole section is read first: the library has one text reader, and the commands
    // draw (which may read texts of their own).
    if (vorlak::open_text_section(g_rt.name.c_str(), label) != 0) {
        vorlak::close_text_file();
        return 1;
    }
    std::vector<std::string> lines;
    while (char* line = vorlak::next_text_line()) {
        if (line[0] == '@') break;
        lines.emplace_back(line);
    }
    vorlak::close_text_file();
    std::string popup;
    char section[TUTORIAL_LABEL_LENGTH + 1];
    std::snprintf(section, sizeof section, "%s", label);
    harness_note("tutorial_section", section);
    checkpoint(("tutorial_" + std::string(section)).c_str());
    for (const std::string& text : lines) {
        const char* line = skip_blanks(text.c_str());
        if (*line == '\0' || *line == ';') continue;
        const char* a = nullptr;
        if (keyword(line, "POPUP", a)) {
            popup = a;
            continue;
        }
        const step s = run_line(line);
        if (s == step::end_fail) return 1;
        if (s == step::end_ok) return 0;
        if (s == step::stop_reading) break;
    }
    g_rt.section_start = elapsed_minutes;
    if (!popup.empty()) return tutorial_show_popup(popup.c_str());
    return 0;
}

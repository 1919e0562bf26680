/** @file briefing.cpp The overview map, panning, the battle palette and the objectives fly-over with its spoken words. */
#include "game/shell/briefing.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_services.h"
#include "game/battle/palette_tint.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/model/command_chain.h"
#include "game/model/geometry.h"
#include "game/shell/dialogue_script.h"
#include "game/shell/front_end.h"
#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "game/shell/screen_text.h"
#include "game/shell/settings.h"
#include "game/shell/shell_services.h"
#include "vorlak/core/pump.h"
#include "vorlak/core/text_params.h"
#include "vorlak/graphics/blit_scale.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/sound/sound.h"

namespace {

void draw_view(int32_t x, int32_t y) {
    if (battle_loop_calls.draw_terrain_view) battle_loop_calls.draw_terrain_view(x, y);
    if (battle_loop_calls.draw_battle_overlay) battle_loop_calls.draw_battle_overlay();
}

bool input_waiting() {
    pump_mouse_input();
    harness_service();
    vorlak::pump_key_message();
    return key_state.last_key != 0 || key_state.last_char != 0 || input_record.button != 0;
}

// The spoken words of the fly-over, per side "sounds\u" + word + ".WAV".
enum word : int32_t { HOLD, OBJECTIVES, BEST, RESERVE, GREEN, TRAINED, VETERAN, ELITE, NAPOLEON, RIFLES, ENROUTE, ENROUTE2, ENROUTE3, STRENGTH, WORD_COUNT };
const char* const WORDS[WORD_COUNT] = {"hold",    "objectives", "best",     "reserve",  "green",    "trained",  "veteran",
                                       "elite",   "napoleon",   "rifles",   "enroute",  "enroute2", "enroute3", "strength"};

struct word_sounds {
    vorlak::effect_sound sounds[WORD_COUNT];
    void load(int32_t side) {
        for (int i = 0; i < WORD_COUNT; ++i) {
            const std::string name = std::string("sounds\\") + (side == 1 ? "c" : "u") + WORDS[i] + ".WAV";
            sounds[i].load(name.c_str());
        }
    }
    void say(int32_t w) {
        if (w >= 0 && w < WORD_COUNT) sounds[w].play();
    }
    ~word_sounds() {
        for (vorlak::effect_sound& s : sounds) {
            s.stop();
            s.unload();
        }
    }
};

/// Men times quality of a formation head's brigade; reserves count nothing.
int32_t brigade_weight(int32_t side, int32_t head) {
    int32_t total = 0;
    for (int32_t s = 0; s < UNITS_PER_SIDE; ++s) {
        const unit_record& u = unit_table[side][s];
        if (u.id < 0 || u.kind == UNIT_NONE || u.kind == UNIT_COMMANDER) continue;
        if (find_commander(side, s) != head) continue;
        total += u.men * u.quality;
    }
    return (unit_table[side][head].flags & 0x2) ? 0 : total;
}

bool formation_head(const unit_record& u) {
    // Ids hold corps, division and brigade as hex digits: a brigade's head has a brigade digit.
    return u.id >= 0 && u.kind == UNIT_COMMANDER && (u.id & 0xF) != 0 && !(u.flags & 0x2);
}

void label_units(int32_t side, int32_t stop) {
    for (int32_t s = 0; s < UNITS_PER_SIDE; ++s) {
        const unit_record& u = unit_table[side][s];
        if (u.id < 0 || u.kind == UNIT_NONE || u.x < 0) continue;
        int32_t sx = 0, sy = 0;
        if (!map_to_screen(u.x, u.y, sx, sy)) continue;
        const bool own = stop >= 0 && stop < UNITS_PER_SIDE && (s == stop || find_commander(side, s) == stop);
        const int32_t colour = own ? 255 : side == 1 ? 251 : 254;
        std::string name = u.name;
        if (language_id == 0 && u.kind == UNIT_ARTILLERY) name += "'s";
        draw_pixel_text(main_window, 2, name.c_str(), scale_from_640(sx), scale_from_640(sy) - 24, colour, true, true);
    }
}

/// One stop: pan there, label, say the words, wait. False when the player ended the fly-over.
bool stop_at(int32_t side, int32_t stop, word_sounds& words, int32_t best_head) {
    int32_t x = 0, y = 0, zoom = 5;
    std::string title;
    int32_t pause = 200;
    if (stop == -1) {
        int32_t best = -1, ties = 0;
        for (int32_t p = 0; p < PLACE_COUNT; ++p) {
            const place_record& pl = place_table[p];
            if (pl.x < 0 || pl.value <= 0) continue;
            if (best < 0 || pl.value > place_table[best].value) {
                best = p;
                ties = 1;
            } else if (pl.value == place_table[best].value) {
                best = p;  // the last one of that value in table order
                ++ties;
            }
        }
        if (best < 0) return true;
        x = place_table[best].x;
        y = place_table[best].y;
        zoom = 6;
        zoom_level = zoom;
        if (pan_map_to(x, y)) return false;
        for (int32_t p = 0; p < PLACE_COUNT; ++p) {
            const place_record& pl = place_table[p];
            int32_t sx = 0, sy = 0;
            if (pl.x < 0 || pl.value <= 0 || !map_to_screen(pl.x, pl.y, sx, sy)) continue;
            const int32_t px = scale_from_640(sx), py = scale_from_640(sy);
            main_window.fill_rect_xywh(px - 3, py - 3, 7, 7, 255);
            main_window.fill_rect_xywh(px - 2, py - 2, 5, 5, 251);
            draw_pixel_text(main_window, 2, pl.name, px, py - 24, 255, true, true);
            char value[16];
            std::snprintf(value, sizeof value, "%d", pl.value);
            draw_pixel_text(main_window, 2, value, px, py + 6, 255, true, true);
        }
        if (load_text("menu", "VICTORYLOCATIONS", 0) == 0) draw_pixel_text(main_window, 4, text_buffer, 400, 20, 255, true, true);
        vorlak::set_text_param(0, place_table[best].name);
        if (load_text("menu", "KEYVP", 0) == 0) draw_pixel_text(main_window, 3, text_buffer, 400, 60, 255, true, true);
        words.say(ties == 1 ? HOLD : OBJECTIVES);
        pause = ties == 1 ? 180 : 240;
    } else if (stop == 200) {
        centre_on_own_army(0, 0);
        zoom_level = 7;
        draw_view(view_request.x >= 0 ? view_request.x : view_centre.x, view_request.x >= 0 ? view_request.y : view_centre.y);
        int32_t men = 0, guns = 0;
        for (int32_t s = 0; s < UNITS_PER_SIDE; ++s) {
            const unit_record& u = unit_table[side][s];
            if (u.id < 0 || u.kind == UNIT_NONE || u.kind == UNIT_COMMANDER) continue;
            if (u.kind == UNIT_ARTILLERY) guns += figure_count(u.men);
            else men += u.men;
        }
        char line[160];
        std::snprintf(line, sizeof line, "%d / %d", men, guns);
        if (load_text("menu", "INITIALSTRENGTH", 0) == 0) draw_pixel_text(main_window, 4, text_buffer, 400, 40, 255, true, true);
        draw_pixel_text(main_window, 4, line, 400, 80, 255, true, true);
        const int32_t foot = pending_arrivals[side][0], cannon = pending_arrivals[side][1];
        if (foot > 0 || cannon > 0) {
            words.say(foot > 0 && cannon > 0 ? ENROUTE3 : cannon > 0 ? ENROUTE2 : ENROUTE);
            pause = 240;
        }
        play_sound(side == 1 ? SOUND_YEEHAW : SOUND_HURRAH, 100, 0, 0, 0);
    } else {
        const unit_record& head = unit_table[side][stop];
        zoom_level = 5;
        if (pan_map_to(head.x, head.y)) return false;
        label_units(side, stop);
        int32_t quality = 0, count = 0;
        for (int32_t s = 0; s < UNITS_PER_SIDE; ++s) {
            const unit_record& u = unit_table[side][s];
            if (u.id < 0 || u.kind == UNIT_NONE || u.kind == UNIT_COMMANDER || find_commander(side, s) != stop) continue;
            quality += u.quality;
            ++count;
        }
        draw_pixel_text(main_window, 4, head.name, 400, 30, 255, true, true);
        if (stop == best_head) words.say(BEST);
        const int32_t mean = count > 0 ? (quality + count / 2) / count : 3;
        if (mean >= 2 && mean <= 5) words.say(GREEN + mean - 2);
    }
    present_screen();
    checkpoint("briefing_stop");
    if (wait_hundredths(pause, 1)) return false;
    return true;
}

/// The first places of the table are the valley's named hills, ridges and the town.
constexpr int32_t OVERVIEW_NAMED_PLACES = 26;

}  // namespace

vorlak::surface& overview_surface() {
    static vorlak::surface s;
    if (!s.has_pixels()) s.create(800, 600);
    return s;
}

void show_overview_map() {
    main_window.load_picture(player_side == 1 ? "senmpc.pcx" : "senmpu.pcx", &main_palette, 10, 236);
    main_palette.apply();
    for (int32_t p = 0; p < PLACE_COUNT; ++p) {
        const place_record& pl = place_table[p];
        int32_t sx = 0, sy = 0;
        if (pl.x < 0 || !pl.name[0] || !world_to_overview_xy(pl.x, pl.y, sx, sy)) continue;
        // Our valley has many small places: the map names the major ones and the valued ones.
        if (p >= OVERVIEW_NAMED_PLACES && pl.value <= 0) continue;
        draw_pixel_text(main_window, 1, pl.name, sx, sy - 5, 0, false, true);
    }
    vorlak::set_blit_scale(1, 1);
    main_window.copy_to(&overview_surface(), 0, 0, 0, 0, 800, 600);
    present_screen();
}

int32_t pan_steps(int32_t dx, int32_t dy) {
    const int32_t steps = approx_distance(dx, dy) * 2 / 640;
    return steps < 1 ? 1 : steps > 20 ? 20 : steps;
}

int32_t pan_map_to(int32_t x, int32_t y) {
    const map_point from = view_centre;
    const int32_t dx = x - from.x, dy = y - from.y;
    const int32_t steps = pan_steps(dx, dy);
    for (int32_t i = 1; i <= steps; ++i) {
        if (input_waiting()) {
            draw_view(x, y);
            present_screen();
            flush_input();
            return 1;
        }
        draw_view(from.x + static_cast<int32_t>(static_cast<int64_t>(dx) * i / steps),
                  from.y + static_cast<int32_t>(static_cast<int64_t>(dy) * i / steps));
        present_screen();
        if (wait_hundredths(2, 1)) return 1;
    }
    return 0;
}

void battle_tint_for_minute(int32_t minute, int32_t& red, int32_t& green, int32_t& blue) {
    red = green = blue = 100;
    if (minute < 600) {
        blue = 75;
    } else if (minute > 1080) {
        red = 80;
        green = 80;
    }
}

void restore_battle_palette() {
    vorlak::surface scratch;
    scratch.load_picture("stuff.pcx", &main_palette, 10, 236);
    int32_t r = 100, g = 100, b = 100;
    battle_tint_for_minute(scenario_start_minute, r, g, b);
    if (r != 100 || g != 100 || b != 100) tint_palette(main_palette, r, g, b, 100, 100, 100);
    main_window.set_colors(&main_palette);
    main_palette.apply();
}

std::vector<int32_t> briefing_stops(int32_t side) {
    std::vector<int32_t> stops{-1};
    if (side < 0 || side > 1) side = 0;
    int32_t strongest = -1, strongest_weight = -1;
    std::vector<int32_t> heads;
    for (int32_t s = 0; s < UNITS_PER_SIDE; ++s) {
        const unit_record& u = unit_table[side][s];
        if (u.kind == UNIT_ARTILLERY && u.id >= 0 && difficulty < 1) heads.push_back(s);
        if (!formation_head(u)) continue;
        const int32_t w = brigade_weight(side, s);
        if (w > strongest_weight) {
            strongest_weight = w;
            strongest = s;
        }
        heads.push_back(s);
    }
    for (int32_t s : heads) {
        if (difficulty >= 2 && s != strongest) continue;
        stops.push_back(s);
    }
    stops.push_back(200);
    return stops;
}

void play_objectives_briefing(int32_t side) {
    checkpoint("objectives_briefing");
    if (side < 0 || side > 1) side = 0;
    if ((interface_prefs & (1 << 8)) || (scenario_flags & 1)) {
        main_window.clear(0);
        fade_to_black();
        restore_battle_palette();
        centre_on_own_army(0, 0);
        draw_view(view_request.x >= 0 ? view_request.x : view_centre.x, view_request.x >= 0 ? view_request.y : view_centre.y);
        present_screen();
        map_shown = 0;
        return;
    }
    word_sounds words;
    words.load(side);
    centre_on_own_army(0, 0);
    const map_point army = view_request.x >= 0 ? view_request : view_centre;
    bool skipped = false;
    if (map_shown) {
        int32_t ox = 0, oy = 0;
        world_to_overview_xy(army.x, army.y, ox, oy);
        const int32_t left = ox - 200 < 50 ? 50 : ox - 200 > 350 ? 350 : ox - 200;
        const int32_t top = oy - 150 < 0 ? 0 : oy - 150 > 300 ? 300 : oy - 150;
        for (int32_t step = 0; step < 10 && !skipped; ++step) {
            const int32_t w = 440 + (800 - 440) * (step + 1) / 10, h = 330 + (600 - 330) * (step + 1) / 10;
            overview_surface().stretch_to(&main_window, left, top, 400, 300, (800 - w) / 2, (600 - h) / 2, w, h);
            present_screen();
            skipped = wait_hundredths(10, 1) != 0;
        }
        if (!skipped) skipped = wait_hundredths(60, 1) != 0;
    }
    map_shown = 0;
    fade_to_black();
    restore_battle_palette();
    zoom_level = 7;
    view_centre = army;
    draw_view(army.x, army.y);
    present_screen();
    if (!skipped) {
        const std::vector<int32_t> stops = briefing_stops(side);
        int32_t best = -1;
        if (difficulty >= 2 && stops.size() > 2) best = stops[1];
        for (int32_t stop : stops)
            if (!stop_at(side, stop, words, best)) break;
    }
    zoom_level = 7;
    view_request = army;
    flush_input();
}

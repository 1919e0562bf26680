/** @file objectives_flyover.cpp The objectives fly-over: the view pans over the objectives and the side's formations with spoken words, figures and labels. */
#include "game/shell/objectives_flyover.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_services.h"
#include "game/battle/command_bar.h"
#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "game/battle/unit_overlay.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/model/command_chain.h"
#include "game/model/text_lookup.h"
#include "game/shell/briefing.h"
#include "game/shell/dialogue_script.h"
#include "game/shell/front_end.h"
#include "game/shell/screen_text.h"
#include "game/shell/settings.h"
#include "game/shell/shell_services.h"
#include "game/shell/label_spread.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/text_params.h"
#include "vorlak/sound/sound.h"

const char* const FLYOVER_WORDS[FLYOVER_WORD_COUNT] = {"hold",    "objectives", "best",     "reserve",  "green",
                                                       "trained", "veteran",    "elite",    "napoleon", "rifles",
                                                       "enroute", "enroute2",   "enroute3", "strength"};

namespace {

constexpr uint32_t HELD_BACK = 0x2;
constexpr uint32_t HELD_IN_RESERVE = 0x40000000;
constexpr uint32_t SMOOTHBORE_GUNS = 0x20000000;  // a battery's short-range guns
/// Lines a unit's name may move up or down from its unit to stand clear.
constexpr int32_t FLYOVER_NAME_STEPS = 6;
constexpr int32_t LABEL_SMOOTHBORE = 116, LABEL_RIFLED = 117, LABEL_QUALITY_BASE = 116, LABEL_MEN = 122;

bool used(const unit_record& u) { return u.id >= 0 && u.kind != UNIT_NONE; }

bool formation_head(const unit_record& u) {
    // Ids hold corps, division and brigade as hex digits: a brigade's head has a brigade digit.
    return used(u) && u.kind == UNIT_COMMANDER && (u.id & 0xF) != 0 && !(u.flags & HELD_BACK);
}

/// The units a brigade's figures count: those its head commands, commanders aside.
bool in_brigade(int32_t side, int32_t slot, int32_t head) {
    const unit_record& u = unit_table[side][slot];
    return used(u) && u.kind != UNIT_COMMANDER && u.kind != UNIT_ARTILLERY && find_commander(side, slot) == head;
}

int32_t guns_of(const unit_record& u) { return u.men > 0 ? (u.men + 10) / 20 : 0; }

/// True while the scenario line that brought the unit's formation on has not reached its
/// minute: a reserve line stands on the field from the opening but arrives later.
bool line_still_to_come(int32_t side, int32_t slot) {
    const unit_record& u = unit_table[side][slot];
    const int32_t head = u.kind == UNIT_COMMANDER || u.kind == UNIT_ARTILLERY ? slot : find_commander(side, slot);
    if (head < 0 || head >= UNITS_PER_SIDE) return false;
    const int32_t line = unit_table[side][head].scenario_index();
    if (line >= SCENARIO_ENTRY_COUNT || scenario_unit_list[line].slot != head) return false;
    return scenario_unit_list[line].arrival_minute > game_clock / TICKS_PER_MINUTE;
}

bool held_in_reserve(int32_t side, int32_t slot) {
    const unit_record& u = unit_table[side][slot];
    if (u.flags & HELD_IN_RESERVE) return true;
    const int32_t head = u.kind == UNIT_ARTILLERY ? -1 : find_commander(side, slot);
    return head >= 0 && (unit_table[side][head].flags & HELD_IN_RESERVE) != 0;
}

// ---- The stops -----------------------------------------------------------------------------

struct word_sounds {
    vorlak::effect_sound sounds[FLYOVER_WORD_COUNT];
    void load(int32_t side) {
        for (int i = 0; i < FLYOVER_WORD_COUNT; ++i) {
            const std::string name = std::string("sounds\\") + (side == 1 ? "c" : "u") + FLYOVER_WORDS[i] + ".WAV";
            sounds[i].load(name.c_str());
        }
    }
    void say(int32_t w) {
        if (w >= 0 && w < FLYOVER_WORD_COUNT) sounds[w].play();
    }
    ~word_sounds() {
        for (vorlak::effect_sound& s : sounds) {
            s.stop();
            s.unload();
        }
    }
};

/// The dark plate behind the stop's title lines, a little wider than the wider line.
label_box title_plate_box(const char* first, int32_t first_font, const char* second, int32_t second_font, int32_t top,
                          int32_t bottom) {
    const int32_t w1 = pixel_text_width(main_window, first_font, first);
    const int32_t w2 = second && second[0] ? pixel_text_width(main_window, second_font, second) : 0;
    return {400, top, (w1 > w2 ? w1 : w2) + 24, bottom - top};
}

/// A dark plate behind the stop's title lines, so that they read over the view's own labels.
void title_plate(const char* first, int32_t first_font, const char* second, int32_t second_font, int32_t top, int32_t bottom) {
    const label_box b = title_plate_box(first, first_font, second, second_font, top, bottom);
    main_window.fill_rect_xywh(b.x - b.width / 2, b.y, b.width, b.height, 0);
}

map_point army_point() { return view_request.x >= 0 ? view_request : view_centre; }

/// Pans to the most valuable place and marks every valued one. False when the player ended
/// the fly-over; `pause` gets the stop's wait.
bool objectives_stop(word_sounds& words, int32_t& pause) {
    int32_t ties = 0;
    const int32_t best = key_objective(ties);
    if (best < 0) return true;
    zoom_level = 6;
    if (pan_map_to(place_table[best].x, place_table[best].y)) return false;
    // The stop writes each place's name and value itself, clear of the dots: the view's own
    // place labels would write them a second time under the dots.
    const int32_t label_mode = place_label_mode;
    place_label_mode = 0;
    draw_briefing_view(place_table[best].x, place_table[best].y);
    place_label_mode = label_mode;
    const objectives_page page = objectives_page_now(best);
    for (const objective_mark& m : page.marks) {
        main_window.fill_rect_xywh(m.dot.x - 3, m.dot.y, 7, 7, 255);
        main_window.fill_rect_xywh(m.dot.x - 2, m.dot.y + 1, 5, 5, 251);
        draw_pixel_text(main_window, 2, place_table[m.place].name, m.name.x, m.name.y, 255, true, true);
        draw_pixel_text(main_window, 2, m.value_text.c_str(), m.value.x, m.value.y, 255, true, true);
    }
    title_plate(page.title.c_str(), 4, page.key.c_str(), 3, 14, 86);
    draw_pixel_text(main_window, 4, page.title.c_str(), 400, 20, 255, true, true);
    draw_pixel_text(main_window, 3, page.key.c_str(), 400, 60, 255, true, true);
    words.say(ties == 1 ? WORD_HOLD : WORD_OBJECTIVES);
    pause = ties == 1 ? 180 : 240;
    return true;
}

void summary_stop(int32_t side, word_sounds& words, int32_t& pause) {
    centre_on_own_army(0, 0);
    zoom_level = 7;
    const map_point army = army_point();
    draw_briefing_view(army.x, army.y);
    int32_t men = 0, guns = 0;
    for (int32_t s = 0; s < UNITS_PER_SIDE; ++s) {
        const unit_record& u = unit_table[side][s];
        if (!used(u) || u.kind == UNIT_COMMANDER) continue;
        if (u.kind == UNIT_ARTILLERY) guns += guns_of(u);
        else men += u.men;
    }
    char figures[64], due[160];
    std::snprintf(figures, sizeof figures, "%d / %d", men, guns);
    std::string title;
    if (load_text("menu", "INITIALSTRENGTH", 0) == 0) title = text_buffer;
    reinforcements_text(side, due, sizeof due);
    title_plate(title.c_str(), 4, due, 3, 34, due[0] ? 146 : 116);
    draw_pixel_text(main_window, 4, title.c_str(), 400, 40, 255, true, true);
    draw_pixel_text(main_window, 4, figures, 400, 80, 255, true, true);
    if (due[0]) draw_pixel_text(main_window, 3, due, 400, 120, 255, true, true);
    const int32_t foot = pending_arrivals[side][0], cannon = pending_arrivals[side][1];
    if (foot > 0 || cannon > 0) {
        words.say(foot > 0 && cannon > 0 ? WORD_ENROUTE3 : cannon > 0 ? WORD_ENROUTE2 : WORD_ENROUTE);
        pause = 240;
    }
    play_sound(side == 1 ? SOUND_YEEHAW : SOUND_HURRAH, 100, 0, 0, 0);
}

bool formation_stop(int32_t side, int32_t stop, int32_t strongest, word_sounds& words) {
    const unit_record& head = unit_table[side][stop];
    zoom_level = 5;
    if (pan_map_to(head.x, head.y)) return false;
    draw_formation_page(formation_page_now(side, stop, strongest));
    for (int32_t w : formation_words(describe_formation(side, stop, strongest))) words.say(w);
    return true;
}

/// One stop: pan there, label, say the words, wait. False when the player ended the fly-over.
bool stop_at(int32_t side, int32_t stop, int32_t strongest, word_sounds& words) {
    int32_t pause = 200;
    if (stop == -1) {
        if (!objectives_stop(words, pause)) return false;
    } else if (stop == 200) {
        summary_stop(side, words, pause);
    } else if (!formation_stop(side, stop, strongest, words)) {
        return false;
    }
    present_screen();
    checkpoint("briefing_stop");
    return wait_hundredths(pause, 1) == 0;
}

}  // namespace

int32_t key_objective(int32_t& ties) {
    int32_t best = -1;
    ties = 0;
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
    return best;
}

objectives_page objectives_page_now(int32_t best) {
    objectives_page page;
    if (load_text("menu", "VICTORYLOCATIONS", 0) == 0) page.title = text_buffer;
    if (best >= 0 && best < PLACE_COUNT) vorlak::set_text_param(0, place_table[best].name);
    if (load_text("menu", "KEYVP", 0) == 0) page.key = text_buffer;
    page.plate = title_plate_box(page.title.c_str(), 4, page.key.c_str(), 3, 14, 86);
    page.marks = objective_marks({page.plate});
    return page;
}

void draw_formation_page(const formation_page& page) {
    for (const flyover_name& n : page.names)
        draw_pixel_text(main_window, 2, n.text.c_str(), n.box.x, n.box.y, n.colour, true, true);
    title_plate(page.title.c_str(), 4, page.line.c_str(), 3, 24, 96);
    draw_pixel_text(main_window, 4, page.title.c_str(), 400, 30, 255, true, true);
    draw_pixel_text(main_window, 3, page.line.c_str(), 400, 70, 255, true, true);
}

std::string flyover_unit_name(int32_t side, int32_t slot) {
    if (side < 0 || side >= SIDE_COUNT || slot < 0 || slot >= UNITS_PER_SIDE) return {};
    // The name the order of battle, the couriers and the title plate give the unit: a battery
    // read one way over the view and another on its plate would be two batteries to a player.
    const unit_record& u = unit_table[side][slot];
    return std::string(u.name, strnlen(u.name, sizeof u.name));
}

formation_page formation_page_now(int32_t side, int32_t stop, int32_t strongest) {
    formation_page page;
    if (side < 0 || side >= SIDE_COUNT || stop < 0 || stop >= UNITS_PER_SIDE) return page;
    const unit_record& head = unit_table[side][stop];
    page.title.assign(head.name, strnlen(head.name, sizeof head.name));
    vorlak::set_text_param(0, page.title.c_str());
    char line[160];
    formation_text(describe_formation(side, stop, strongest), line, sizeof line);
    page.line = line;
    page.plate = title_plate_box(page.title.c_str(), 4, line, 3, 24, 96);
    // What stands over the view already: the plate, the labels the view wrote, the buttons.
    std::vector<label_box> clear{page.plate};
    std::vector<bool> named_by_view(UNITS_PER_SIDE, false);
    for (const view_label& l : view_labels_drawn()) {
        const vorlak::rect& r = l.box;
        clear.push_back({(r.left + r.right) / 2, r.top, r.right - r.left, r.bottom - r.top});
        if (l.side == side && l.slot >= 0 && l.slot < UNITS_PER_SIDE) named_by_view[l.slot] = true;
    }
    for (const vorlak::rect& r : command_bar_button_boxes())
        clear.push_back({(r.left + r.right) / 2, r.top, r.right - r.left, r.bottom - r.top});
    // A brigade stands close together at the start: its names are spread apart so that none
    // is written over another, and each stays inside the view.
    std::vector<label_box> boxes;
    const int32_t height = pixel_line_height(main_window, 2) + 1;  // the shadow's row counts
    for (int32_t s = 0; s < UNITS_PER_SIDE; ++s) {
        const unit_record& u = unit_table[side][s];
        // A unit the view names already (the chosen one) is not named a second time.
        if (!used(u) || u.x < 0 || named_by_view[s]) continue;
        int32_t sx = 0, sy = 0;
        if (!map_to_screen(u.x, u.y, sx, sy)) continue;
        const int32_t px = scale_from_640(sx), py = scale_from_640(sy);
        // A unit under the bar below the view is out of sight: no name stands for it.
        if (py - 24 >= FLYOVER_VIEW_BOTTOM) continue;
        flyover_name n{s, flyover_unit_name(side, s), flyover_label_colour(side, s, stop), {}};
        // The shadow's column and a pixel of air either side: two names never touch.
        const int32_t width = pixel_text_width(main_window, 2, n.text.c_str()) + 3;
        const int32_t x = std::clamp(px, width / 2, 800 - width + width / 2);
        n.box = {x, std::clamp(py - 24, 0, FLYOVER_VIEW_BOTTOM - height), width, height};
        boxes.push_back(n.box);
        page.names.push_back(n);
    }
    spread_labels(boxes, clear, FLYOVER_NAME_STEPS, {0, 800, 0, FLYOVER_VIEW_BOTTOM});
    for (size_t k = 0; k < boxes.size(); ++k) page.names[k].box = boxes[k];
    return page;
}

std::vector<objective_mark> objective_marks(const std::vector<label_box>& keep_clear) {
    std::vector<int32_t> order;
    for (int32_t p = 0; p < PLACE_COUNT; ++p) {
        const place_record& pl = place_table[p];
        int32_t sx = 0, sy = 0;
        if (pl.x < 0 || pl.value <= 0 || !map_to_screen(pl.x, pl.y, sx, sy)) continue;
        order.push_back(p);
    }
    // The most valuable places keep their spots; a text that would meet one stands off it.
    std::stable_sort(order.begin(), order.end(),
                     [](int32_t a, int32_t b) { return place_table[a].value > place_table[b].value; });
    std::vector<objective_mark> marks;
    std::vector<label_box> texts, clear = keep_clear;
    const int32_t height = pixel_line_height(main_window, 2) + 1;  // the shadow's row counts
    for (int32_t p : order) {
        const place_record& pl = place_table[p];
        int32_t sx = 0, sy = 0;
        map_to_screen(pl.x, pl.y, sx, sy);
        const int32_t px = scale_from_640(sx), py = scale_from_640(sy);
        objective_mark m{p, {px, py - 3, 7, 7}, {}, {}, {}};
        char value[48];
        std::snprintf(value, sizeof value, "(%d %s)", pl.value, vorlak::label_text(LABEL_VICTORY_POINTS));
        m.value_text = value;
        texts.push_back({px, py - 24, pixel_text_width(main_window, 2, pl.name) + 1, height});
        texts.push_back({px, py + 6, pixel_text_width(main_window, 2, value) + 1, height});
        clear.push_back(m.dot);
        marks.push_back(m);
    }
    spread_labels(texts, clear);
    for (size_t k = 0; k < marks.size(); ++k) {
        marks[k].name = texts[2 * k];
        marks[k].value = texts[2 * k + 1];
    }
    return marks;
}

int32_t strongest_brigade(int32_t side) {
    if (side < 0 || side >= SIDE_COUNT) return -1;
    int32_t strongest = -1, strongest_weight = -1;
    for (int32_t head = 0; head < UNITS_PER_SIDE; ++head) {
        const unit_record& h = unit_table[side][head];
        if (!formation_head(h) || (h.flags & HELD_IN_RESERVE)) continue;
        int32_t weight = 0;
        for (int32_t s = head + 1; s < UNITS_PER_SIDE; ++s)
            if (in_brigade(side, s, head)) weight += unit_table[side][s].men * unit_table[side][s].quality;
        if (weight > strongest_weight) {
            strongest_weight = weight;
            strongest = head;
        }
    }
    return strongest;
}

formation_brief describe_formation(int32_t side, int32_t head, int32_t strongest) {
    formation_brief b;
    if (side < 0 || side >= SIDE_COUNT || head < 0 || head >= UNITS_PER_SIDE) return b;
    const unit_record& h = unit_table[side][head];
    b.reserve = (h.flags & HELD_IN_RESERVE) != 0;
    if (h.kind == UNIT_ARTILLERY) {
        b.battery = true;
        b.smoothbore = (h.flags & SMOOTHBORE_GUNS) != 0;
        b.men = h.men;
        b.guns = guns_of(h);
        b.quality = h.quality >= 2 && h.quality <= 5 ? h.quality : 0;
        return b;
    }
    b.best = head == strongest;
    int32_t quality = 0, count = 0;
    for (int32_t s = head + 1; s < UNITS_PER_SIDE; ++s) {
        if (!in_brigade(side, s, head)) continue;
        b.men += unit_table[side][s].men;
        quality += unit_table[side][s].quality;
        ++count;
    }
    if (count > 0) {
        const int32_t mean = (quality + count / 2) / count;
        b.quality = mean < 2 ? 2 : mean > 5 ? 5 : mean;
    }
    return b;
}

std::vector<int32_t> formation_words(const formation_brief& brief) {
    std::vector<int32_t> words;
    if (brief.best) words.push_back(WORD_BEST);
    if (brief.reserve) words.push_back(WORD_RESERVE);
    // A battery is told by its guns; the quality word belongs to a brigade's regiments.
    if (brief.battery)
        words.push_back(brief.smoothbore ? WORD_NAPOLEON : WORD_RIFLES);
    else if (brief.quality >= 2)
        words.push_back(WORD_GREEN + brief.quality - 2);
    return words;
}

void formation_text(const formation_brief& brief, char* out, int32_t out_size) {
    if (out == nullptr || out_size <= 0) return;
    const size_t size = static_cast<size_t>(out_size);
    if (brief.battery)
        std::snprintf(out, size, "%d %s", brief.guns, vorlak::label_text(brief.smoothbore ? LABEL_SMOOTHBORE : LABEL_RIFLED));
    else
        std::snprintf(out, size, "%d %s", brief.men, vorlak::label_text(LABEL_MEN));
    if (brief.quality >= 2) {
        const std::string line = std::string(out) + ", " + vorlak::label_text(LABEL_QUALITY_BASE + brief.quality);
        std::snprintf(out, size, "%s", line.c_str());
    }
}

int32_t flyover_label_colour(int32_t side, int32_t slot, int32_t stop) {
    if (side < 0 || side >= SIDE_COUNT || slot < 0 || slot >= UNITS_PER_SIDE) return 255;
    const bool own = stop >= 0 && stop < UNITS_PER_SIDE && (slot == stop || find_commander(side, slot) == stop);
    if (own) return 255;
    if (line_still_to_come(side, slot)) return 7;
    if (held_in_reserve(side, slot)) return 255;
    return side == 1 ? 251 : 254;
}

void reinforcements_text(int32_t side, char* out, int32_t out_size) {
    if (out == nullptr || out_size <= 0) return;
    out[0] = '\0';
    if (side < 0 || side >= SIDE_COUNT) return;
    const int32_t brigades = pending_arrivals[side][0], batteries = pending_arrivals[side][1];
    if (brigades <= 0 && batteries <= 0) return;
    char a[16], b[16];
    std::snprintf(a, sizeof a, "%d", brigades);
    std::snprintf(b, sizeof b, "%d", batteries);
    // Each noun agrees with its number: the entry's lines are brigade, brigades, battery,
    // batteries; French takes the singular for none as well.
    std::string nouns[4];
    text_buffer[0] = '\0';
    if (load_text("menu", "REINFORCEMENTNOUNS", 0) == 0) {
        const char* at = text_buffer;
        for (std::string& noun : nouns) {
            const char* end = std::strchr(at, '\n');
            noun.assign(at, end ? static_cast<size_t>(end - at) : std::strlen(at));
            if (!noun.empty() && noun.back() == '\r') noun.pop_back();
            if (!end) break;
            at = end + 1;
        }
    }
    auto one = [](int32_t n) { return n == 1 || (language_id == 1 && n == 0); };
    vorlak::set_text_param(0, a);
    vorlak::set_text_param(1, b);
    vorlak::set_text_param(2, nouns[one(brigades) ? 0 : 1].c_str());
    vorlak::set_text_param(3, nouns[one(batteries) ? 2 : 3].c_str());
    if (load_text("menu", "REINFORCEMENTS", 0) == 0) std::snprintf(out, static_cast<size_t>(out_size), "%s", text_buffer);
}

std::vector<int32_t> briefing_stops(int32_t side) {
    std::vector<int32_t> stops{-1};
    if (side < 0 || side > 1) side = 0;
    const int32_t strongest = strongest_brigade(side);
    for (int32_t s = 0; s < UNITS_PER_SIDE; ++s) {
        const unit_record& u = unit_table[side][s];
        // Batteries are noted, but make their stop only for a beginner.
        if (u.kind == UNIT_ARTILLERY && u.id >= 0 && difficulty < 1) stops.push_back(s);
        if (!formation_head(u)) continue;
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
        const map_point army = army_point();
        draw_briefing_view(army.x, army.y);
        present_screen();
        map_shown = 0;
        return;
    }
    word_sounds words;
    words.load(side);
    centre_on_own_army(0, 0);
    const map_point army = army_point();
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
    draw_briefing_view(army.x, army.y);
    present_screen();
    if (!skipped) {
        const int32_t strongest = strongest_brigade(side);
        for (int32_t stop : briefing_stops(side))
            if (!stop_at(side, stop, strongest, words)) break;
    }
    zoom_level = 7;
    view_request = army;
    flush_input();
}

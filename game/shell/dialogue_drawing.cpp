/** @file dialogue_drawing.cpp The pictures of a briefing: the scene with its portraits, the overview map, and the animation of markers and pointing hands. */
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/battle/battle_services.h"
#include "game/battle/view_state.h"
#include "game/model/scenario_text.h"
#include "game/shell/briefing.h"
#include "game/shell/dialogue_run.h"
#include "game/shell/front_end.h"
#include "game/shell/name_beside.h"
#include "game/battle/game_fonts.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "game/shell/screen_text.h"
#include "game/shell/shell_services.h"
#include "plat/clock.h"
#include "vorlak/core/pump.h"
#include "vorlak/graphics/blit_scale.h"
#include "vorlak/core/language.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/text_draw.h"

namespace {

/// Colour 10 (the first colour of every picture) is the transparent colour of our art.
constexpr int32_t CUT_KEY = 10;
/// The scene's title plate: its middle row, and the font its words are written in
/// ("Times New Roman Bold" 22).
constexpr int32_t SCENE_PLATE_MIDDLE = 458;
constexpr int32_t SCENE_TITLE_FONT = 17;

struct hand_art {
    const char* pictures[2];
    int32_t offset_x, offset_y;
};
// [side][left, right]: the picture of the resting and of the moving hand, and the pixel of
// the picture that touches the point.
const hand_art HANDS[2][2] = {
    {{{"dialogs\\uhanl2.pcx", "dialogs\\uhanl.pcx"}, 776, 100}, {{"dialogs\\uhanr2.pcx", "dialogs\\uhanr.pcx"}, 24, 228}},
    {{{"dialogs\\chanl2.pcx", "dialogs\\chanl.pcx"}, 746, 114}, {{"dialogs\\chanr.pcx", "dialogs\\chanr2.pcx"}, 86, 245}},
};

/// "dialogs\usce00.pcx" and friends with the side letter and the script's digits put in.
void side_name(char* out, size_t size, const char* pattern, int32_t side, int32_t number) {
    std::snprintf(out, size, "%s", pattern);
    char* base = std::strrchr(out, '\\');
    base = base ? base + 1 : out;
    if (base[0] == 'u' && side == 1) base[0] = 'c';
    if (char* digits = std::strstr(base, "00")) {
        digits[0] = static_cast<char>('0' + (number / 10) % 10);
        digits[1] = static_cast<char>('0' + number % 10);
    }
}

/// The point on the overview picture of a map point given from a cell's corner (cell * 512):
/// hands and markers glide between cells in map units, not from cell to cell.
void glide_point(int32_t mx, int32_t my, int32_t& sx, int32_t& sy) { world_to_overview_xy(mx + 256, my + 256, sx, sy); }

void draw_hand(dialogue_run& run, int32_t which, int32_t px, int32_t py, int32_t frame, int32_t hop) {
    vorlak::sprite& s = run.hand_frames[which][frame].has_pixels() ? run.hand_frames[which][frame] : run.hand_frames[which][0];
    if (!s.has_pixels()) return;
    const hand_art& art = HANDS[run.side][which];
    if (run.marker_table) s.blit_shadow_only(&main_window, px - art.offset_x, py - art.offset_y, run.marker_table);
    s.blit(&main_window, CUT_KEY, px - art.offset_x, py - art.offset_y - 2 * hop - 4);
}


/// Where marker `m` standing at map point (mx, my) asks to be drawn: its icon's own pixels
/// with the shadow beside them, and its name centred above, whole on the map.
marker_look asked_look(const dialogue_run& run, int32_t index, int32_t mx, int32_t my) {
    const dialogue_marker& m = dialogue_markers[index];
    marker_look look{index, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}};
    glide_point(mx, my, look.px, look.py);
    const label_box& ink = run.marker_ink[m.icon + DIALOGUE_ICON_COUNT * run.side];
    if (ink.width > 0) {
        const int32_t left = look.px - 20 + ink.x - ink.width / 2, width = ink.width + 3;
        look.icon = {left + width / 2, look.py - 20 + ink.y, width, ink.height + 3};
    }
    if (m.name[0] != '.') {
        // The rows the name and its shadow take, and the wipe under them.
        const int32_t width = pixel_text_width(main_window, 2, m.name) + 6;
        look.name = {overview_name_left(look.px, width) + width / 2, look.py - 20 - 10 - 16 - 1, width,
                     pixel_line_height(main_window, 2) + 2};
    }
    return look;
}

void draw_marker(dialogue_run& run, const marker_look& look) {
    const dialogue_marker& m = dialogue_markers[look.marker];
    vorlak::sprite& icon = run.marker_icons[m.icon + DIALOGUE_ICON_COUNT * run.side];
    if (icon.has_pixels()) {
        if (run.marker_table) icon.blit_shadow_only(&main_window, look.px - 17, look.py - 17, run.marker_table);
        icon.blit(&main_window, CUT_KEY, look.px - 20, look.py - 20);
    }
    if (look.name.width > 0) {
        const int32_t colour = m.icon < 8 || m.icon == 16 ? 254 : 255;
        const int32_t left = look.name.x - look.name.width / 2;
        // On the map a marker's name is read, not the map under it: the map's own ground is
        // put back under the name's rows first.
        if (map_shown)
            overview_bare_surface().copy_to(&main_window, left, look.name.y, left, look.name.y, look.name.width,
                                            look.name.height);
        draw_pixel_text(main_window, 2, m.name, look.name.x, look.name.y + 1, colour, true, true);
    }
}

bool same_box(const label_box& a, const label_box& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

void add_mark(std::vector<label_box>& marks, const label_box& b) {
    if (b.width <= 0) return;
    for (const label_box& m : marks)
        if (same_box(m, b)) return;
    marks.push_back(b);
}

}  // namespace

std::vector<marker_look> dialogue_marker_looks(const dialogue_run& run, int32_t t, int32_t steps,
                                               const std::vector<label_box>& written) {
    std::vector<marker_look> looks;
    for (int32_t i = 0; i < dialogue_markers_used; ++i) {
        const dialogue_marker& mk = dialogue_markers[i];
        if (mk.x < 0 || mk.icon < 0 || mk.icon >= DIALOGUE_ICON_COUNT) continue;
        int32_t x = mk.x * 512, y = mk.y * 512;
        if (mk.target_x >= 0) {
            x = marker_glide(mk.x, mk.target_x, t, steps);
            y = marker_glide(mk.y, mk.target_y, t, steps);
        }
        looks.push_back(asked_look(run, i, x, y));
    }
    // The names move, the markers do not: each name stands beside its own marker, clear of
    // every marker of this step, of the map's names and of the names set before it where
    // such a place is near.
    std::vector<label_box> around = written;
    std::vector<name_wish> wishes;
    std::vector<size_t> named;
    for (size_t k = 0; k < looks.size(); ++k) {
        if (looks[k].icon.width > 0) around.push_back(looks[k].icon);
        if (looks[k].name.width > 0) {
            const label_box point{looks[k].px, looks[k].py, 0, 0};
            wishes.push_back({looks[k].icon.width > 0 ? looks[k].icon : point, looks[k].name});
            named.push_back(k);
        }
    }
    const std::vector<label_box> names = place_names_beside(wishes, around, overview_name_room(), marker_name_reach());
    for (size_t k = 0; k < named.size(); ++k) looks[named[k]].name = names[k];
    return looks;
}

int32_t marker_name_reach() { return pixel_line_height(main_window, 2) + 2; }

std::vector<std::string> dialogue_marker_names() {
    std::vector<std::string> names;
    for (int32_t i = 0; i < dialogue_markers_used; ++i)
        if (dialogue_markers[i].x >= 0 && dialogue_markers[i].name[0] != '.') names.push_back(dialogue_markers[i].name);
    return names;
}

std::vector<label_box> dialogue_marker_marks(const dialogue_run& run) {
    // Every place a marker and its name take on the way: the map's names stay put while the
    // markers glide, so they keep clear of the whole march.
    const int32_t steps = marker_steps();
    std::vector<label_box> marks;
    for (int32_t t = 0; t <= steps; ++t)
        for (const marker_look& look : dialogue_marker_looks(run, t, steps)) {
            add_mark(marks, look.icon);
            add_mark(marks, look.name);
        }
    return marks;
}

const uint8_t* overview_dark_table(int32_t side) { return darkening_table(side == 1 ? 1 : 0); }

void load_dialogue_art(dialogue_run& run) {
    vorlak::surface sheet;
    for (int which = 0; which < 2; ++which)
        for (int frame = 0; frame < 2; ++frame)
            if (sheet.load_picture(HANDS[run.side][which].pictures[frame], nullptr, 10, 236) == vorlak::OK)
                run.hand_frames[which][frame].cut(&sheet, CUT_KEY, 0, 0, 800, 300, nullptr);
    // The marker icons: 20 per side in rows of ten, 40 x 40 each.
    if (sheet.load_picture("dialogs\\markers.pcx", nullptr, 10, 236) == vorlak::OK)
        for (int i = 0; i < 2 * DIALOGUE_ICON_COUNT; ++i)
            if (run.marker_icons[i].cut(&sheet, CUT_KEY, (i % 10) * 40, (i / 10) * 40, 40, 40, nullptr) == vorlak::OK)
                run.marker_ink[i] = sprite_ink_box(run.marker_icons[i], 0, 0);
}

std::string scenario_title_in_language(int32_t number, int32_t language) {
    char name[32];
    std::snprintf(name, sizeof name, "marro%02d.scn", ((number % 100) + 100) % 100);
    std::string content;
    if (load_text_data_file(name, content) != vorlak::OK) return {};
    data_text_reader reader(name, content);
    std::string line, titles[3];
    int32_t count = 0;
    while (count < 3 && reader.next_line(line)) {
        if (line.empty() || is_comment_line(line) || line[0] == ' ' || line[0] == '\t') continue;
        if (line[0] == '-') break;
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
        titles[count++] = line;
    }
    if (count == 0) return {};
    return language >= 0 && language < count ? titles[language] : titles[0];
}

namespace {

/// The painting's plate holds no words: the battle's name is written on it in the player's
/// language.
void draw_scene_title(int32_t number) {
    const std::string title = scenario_title_in_language(number, vorlak::language());
    if (title.empty()) return;
    const borrowed_font font(main_window, SCENE_TITLE_FONT);
    if (!font.ok()) return;
    vorlak::set_plain_style(main_window, 255, 1, 1, 1);
    const int32_t y = SCENE_PLATE_MIDDLE - vorlak::line_height(main_window) / 2;
    vorlak::draw_text_centered_on(main_window, title.c_str(), 400, y, static_cast<int32_t>(title.size()));
}

}  // namespace

bool draw_dialogue_scene(dialogue_run& run) {
    map_shown = 0;
    char name[64];
    if (!run.scene_loaded) {
        run.scene_loaded = true;
        if (main_window.load_picture(run.side == 1 ? "dialogs\\cscenbk.pcx" : "dialogs\\uscenbk.pcx", &main_palette, 10, 236) !=
            vorlak::OK)
            return false;
        main_palette.apply();
        vorlak::surface picture;
        side_name(name, sizeof name, "dialogs\\usce00.pcx", run.side, run.number);
        if (picture.load_picture(name, nullptr, 10, 236) != vorlak::OK) return false;
        run.scene_sprite.cut(&picture, CUT_KEY, 0, 0, 800, 600, nullptr);
        side_name(name, sizeof name, "dialogs\\usgn00.pcx", run.side, run.number);
        if (picture.load_picture(name, nullptr, 10, 236) == vorlak::OK) {
            static const int32_t cut_x[3] = {0, 620, 180};
            for (int i = 0; i < 3; ++i) run.portraits[i].cut(&picture, 265, cut_x[i], 400, 180, 180, nullptr);
        }
        run.scene_sprite.blit(&main_window, CUT_KEY, 0, 0);
        draw_scene_title(run.number);
        if (!run.backdrop.has_pixels()) run.backdrop.create(800, 600);
        main_window.copy_to(&run.backdrop, 0, 0, 0, 0, 800, 600);
    } else if (run.backdrop.has_pixels()) {
        run.backdrop.copy_to(&main_window, 0, 0, 0, 0, 800, 600);
    }
    present_screen();
    return true;
}

void show_dialogue_map(dialogue_run& run, int32_t x, int32_t y) {
    view_centre = {x * 512 + 256, y * 512 + 256};
    if (run.silent || (interface_prefs & (1 << 8))) return;
    main_window.clear(0);
    fade_to_black();
    show_overview_map();
    run.marker_table = overview_dark_table(run.side);
    if (!run.backdrop.has_pixels()) run.backdrop.create(800, 600);
    main_window.copy_to(&run.backdrop, 0, 0, 0, 0, 800, 600);
    map_shown = 1;
}

void dialogue_hand_point(const dialogue_hand& h, int32_t t, int32_t steps, int32_t& px, int32_t& py) {
    int32_t mx = h.x * 512, my = h.y * 512;
    if (h.target_x != -1) {
        const int32_t tt = t < steps ? t : steps;
        mx = hand_ease(h.x * 512, h.target_x * 512, tt, steps);
        my = hand_ease(h.y * 512, h.target_y * 512, tt, steps);
    }
    glide_point(mx, my, px, py);
}

void animate_dialogue(dialogue_run& run) {
    const int32_t S = marker_steps();
    const int32_t H = hand_steps();
    bool markers_move = false, hands_move = false;
    for (int32_t i = 0; i < dialogue_markers_used; ++i)
        if (dialogue_markers[i].x >= 0 && dialogue_markers[i].target_x >= 0) markers_move = true;
    for (const dialogue_hand& h : run.hands)
        if (h.target_x != -1) hands_move = true;
    const int32_t last = markers_move || hands_move ? S : 0;
    const int32_t first = run.delay == 0 ? last : 0;
    const int32_t m = hands_move ? 2 : 1;
    const uint32_t step_ms = run.delay == 0 ? 0u : static_cast<uint32_t>(1200 / (2 * S) * 3 * m);
    const std::vector<label_box> marks = map_shown ? dialogue_marker_marks(run) : std::vector<label_box>{};
    const std::vector<std::string> marked = map_shown ? dialogue_marker_names() : std::vector<std::string>{};
    std::vector<label_box> written;
    for (int32_t t = first; t <= last; ++t) {
        const uint32_t start = plat::now_ms();
        const bool draw = !run.silent && run.backdrop.has_pixels();
        if (draw) {
            if (map_shown) {
                // The map's names stand clear of the markers: they are written afresh around them.
                overview_bare_surface().copy_to(&main_window, 0, 0, 0, 0, 800, 600);
                written = draw_overview_names(marks, marked);
            } else {
                run.backdrop.copy_to(&main_window, 0, 0, 0, 0, 800, 600);
            }
            int32_t speaker = run.speaker;
            if (run.side == 0 && run.voice_open && run.voice) {
                const int64_t cues = run.voice->cues_passed();
                if (cues > 0 && (cues & 1) && speaker < 2) speaker ^= 1;
            }
            vorlak::sprite& face = run.portraits[speaker < 0 || speaker > 2 ? 0 : speaker];
            if (face.has_pixels()) face.blit(&main_window, 0, speaker == 1 ? 600 : 10, 24);
        }
        if (draw && map_shown)
            for (const marker_look& look : dialogue_marker_looks(run, t, S, written)) draw_marker(run, look);
        for (int32_t i = 0; i < dialogue_markers_used; ++i) {
            dialogue_marker& mk = dialogue_markers[i];
            if (mk.x < 0) continue;
            if (t == last && mk.target_x >= 0) {
                mk.x = mk.target_x;
                mk.y = mk.target_y;
                mk.target_x = -1;
            }
        }
        for (int32_t which = 0; which < 2; ++which) {
            dialogue_hand& h = run.hands[which];
            int32_t x = 0, y = 0, hop = 0, frame = 0;
            dialogue_hand_point(h, t, H, x, y);
            if (h.target_x != -1) {
                const int32_t tt = t < H ? t : H;
                hop = hand_hop(tt, H);
                const int32_t dx = h.target_x - h.x, dy = h.target_y - h.y;
                const int32_t length = dx * dx + dy * dy;
                frame = tt >= 2 && tt < H - 2 && length >= 40 * 40 ? 1 : 0;
            }
            if (draw && map_shown) draw_hand(run, which, x, y, frame, hop);
            if (t == last && h.target_x != -1) {
                h.x = h.target_x;
                h.y = h.target_y;
                h.target_x = -1;
            }
        }
        if (draw) present_screen();
        while (step_ms != 0 && plat::now_ms() - start < step_ms) {
            vorlak::pump_other_messages();
            if (interrupt_if_input(run)) break;
            plat::sleep_ms(2);
        }
    }
}

/** @file picker_screen.cpp The picker's list screen: its picture, rows, input hooks and the loop that runs the preview. */
#include "game/shell/data_notices.h"
#include "game/shell/picker_screen.h"

#include "game/battle/art_layout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/battle/battle_services.h"
#include "game/model/battle_tables.h"
#include "game/model/scenario.h"
#include "game/battle/harness.h"
#include "game/shell/label_spread.h"
#include "game/shell/name_beside.h"
#include "game/shell/shell_services.h"
#include "plat/clock.h"
#include "plat/input.h"
#include "plat/screen.h"
#include "vorlak/core/text_params.h"
#include "vorlak/core/pump.h"
#include "vorlak/core/random.h"
#include "vorlak/dialog/popup.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/text_draw.h"
#include "vorlak/window/drawn_window.h"

namespace {

picker_screen* g_active = nullptr;

constexpr int32_t LIST_X = 39;
constexpr int32_t LIST_WIDTH = 312;
constexpr int32_t PREVIEW_LEFT = 350;
constexpr int32_t MAP_SHIFT = 180;     // the overview map's place positions, moved onto the list picture
constexpr int32_t ICON_SHIFT_X = 117;  // an icon's corner from its place's overview position
constexpr int32_t ICON_SHIFT_Y = -63;
constexpr int32_t SOUND_CLICK = 78;
constexpr int32_t PLACE_LETTERS = 26;
constexpr int32_t PLACE_DRAWS = 64;    // random places tried before the preview shows none
constexpr int32_t MAP_MARGIN = 4;      // a place name keeps this far from the map's edges
constexpr int32_t TEXT_BRIGHT = 255;
constexpr int32_t TEXT_BRIEFING = 251;
constexpr int32_t TEXT_INK = 0;

/// A position of the 320 x 240 design layout on the 800 x 600 screen.
int32_t design(int32_t v) { return v * 5 / 2; }

/// Where a place's name stands: centred on its point, with its top there, moved sideways or
/// up only as far as it takes to stand whole on the map beside the list (a place near the
/// map's edge keeps its name on the map instead of half off it).
vorlak::rect place_name_box(const char* name, vorlak::font* f, int32_t x, int32_t y) {
    const int32_t w = f->text_width(name), h = f->size() + 2;
    const int32_t left = std::clamp(x - w / 2, PREVIEW_LEFT + MAP_MARGIN, 800 - MAP_MARGIN - w);
    const int32_t top = std::clamp(y, MAP_MARGIN, 600 - MAP_MARGIN - h);
    return {left, top, left + w, top + h};
}

void draw_place_name(vorlak::surface& s, vorlak::font* f, const char* name, const vorlak::rect& box) {
    vorlak::set_plain_style(s, TEXT_BRIGHT, TEXT_INK, 1, 1);
    vorlak::draw_text_with_font(s, f, name, box.left, box.top, static_cast<int32_t>(std::strlen(name)));
}

bool boxes_meet(const vorlak::rect& a, const vorlak::rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

/// A section of the "menu" text file in text_buffer; empty when it is missing.
std::string menu_text(const char* key) {
    if (load_text("menu", key, 0) != 0) return {};
    return text_buffer;
}

/// The text broken at its blanks into lines no wider than `width` in the font; a single word
/// wider than that stands alone on its line. An empty text gives no line.
std::vector<std::string> wrapped_lines(vorlak::font* f, const std::string& text, int32_t width) {
    std::vector<std::string> out;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        const size_t blank = text.find(' ', at);
        const std::string word = text.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
        at = blank == std::string::npos ? text.size() : blank + 1;
        if (word.empty()) continue;
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && f->text_width(longer.c_str()) > width) {
            out.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.empty()) out.push_back(line);
    return out;
}

/// The text over as few lines no wider than `width` as it takes, each about as wide as the
/// others (a last line of one word under a full one reads as a slip): the narrowest width
/// that still needs no more lines.
std::vector<std::string> balanced_lines(vorlak::font* f, const std::string& text, int32_t width) {
    std::vector<std::string> best = wrapped_lines(f, text, width);
    if (best.size() < 2) return best;
    int32_t low = 0, high = width;
    while (high - low > 1) {
        const int32_t mid = (low + high) / 2;
        std::vector<std::string> tried = wrapped_lines(f, text, mid);
        if (tried.size() <= best.size()) {
            high = mid;
            best = std::move(tried);
        } else {
            low = mid;
        }
    }
    return best;
}

/// Line n of a section (0 first), empty when there is none.
std::string menu_line(const char* key, int32_t n) {
    const std::string all = menu_text(key);
    size_t start = 0;
    for (int32_t i = 0; i < n; ++i) {
        start = all.find('\n', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    std::string line = all.substr(start, all.find('\n', start) - start);
    while (!line.empty() && line[0] == ' ') line.erase(0, 1);
    return line;
}

void centred_text(vorlak::surface& s, vorlak::font* f, const std::string& text, int32_t centre_x, int32_t y,
                  int32_t colour) {
    if (f == nullptr || text.empty()) return;
    vorlak::set_plain_style(s, colour, -1, 1, 1);
    vorlak::draw_text_centered_on_with_font(s, f, text.c_str(), centre_x, y, static_cast<int32_t>(text.size()));
}

void boxed_text(vorlak::surface& s, vorlak::font* f, const std::string& text, const vorlak::rect& box, int32_t colour,
                int32_t shadow) {
    if (f == nullptr || text.empty()) return;
    vorlak::set_plain_style(s, colour, shadow, 1, 1);
    vorlak::draw_text_centered_with_font(s, f, text.c_str(), &box, static_cast<int32_t>(text.size()));
}

bool inside_button(int32_t b, int32_t x, int32_t y) {
    return x >= PICKER_BUTTON_X[b] && x < PICKER_BUTTON_X[b] + PICKER_BUTTON_WIDTH && y >= PICKER_BUTTON_Y &&
           y < PICKER_BUTTON_Y + PICKER_BUTTON_HEIGHT;
}

std::string scenario_file(int32_t scenario, bool tutorial) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%02d.scn", tutorial ? "tutor" : "marro", static_cast<int>(scenario));
    return name;
}

}  // namespace

std::vector<picker_place_name> picker_place_names(vorlak::font* f, const std::vector<label_box>& keep_clear) {
    std::vector<picker_place_name> names;
    if (f == nullptr) return names;
    // Each name hangs from its place's point; where the arrow, the preview's plate or a name
    // written before it covers that spot, it stands beside the point, a line off it at most.
    std::vector<name_wish> wishes;
    for (int32_t i = 0; i < PLACE_LETTERS; ++i) {
        const place_record& p = place_table[i];
        if (p.x < 0 || p.name[0] == '\0') continue;
        int32_t sx = 0, sy = 0;
        world_to_overview_xy(p.x, p.y, sx, sy);
        const vorlak::rect b = place_name_box(p.name, f, sx + MAP_SHIFT, sy);
        // The shadow's pixels right and below count, and a pixel of air either side: two names
        // never touch.
        wishes.push_back({{sx + MAP_SHIFT, sy, 0, 0}, {(b.left + b.right) / 2, b.top, b.right - b.left + 4, b.bottom - b.top + 1}});
        names.push_back({i, b});
    }
    const label_room room{PREVIEW_LEFT + MAP_MARGIN - 2, 800 - MAP_MARGIN + 2, MAP_MARGIN, 600 - MAP_MARGIN};
    const std::vector<label_box> boxes = place_names_beside(wishes, keep_clear, room, picker_name_reach(f));
    for (size_t k = 0; k < names.size(); ++k) {
        const int32_t w = names[k].box.right - names[k].box.left, h = names[k].box.bottom - names[k].box.top;
        const int32_t left = boxes[k].x - boxes[k].width / 2 + 2;
        names[k].box = {left, boxes[k].y, left + w, boxes[k].y + h};
    }
    return names;
}

int32_t picker_name_reach(vorlak::font* f) { return f != nullptr ? f->size() + 2 : 0; }

int32_t picker_list::on_key_down(int32_t key) {
    const int32_t plain = key & 0xFFFF;
    const bool modified = (key & (vorlak::KEY_CTRL | vorlak::KEY_ALT)) != 0;
    if (!modified && (plain == PICKER_KEY_ENTER || plain == PICKER_KEY_ESCAPE || plain == PICKER_KEY_OPTIONS)) {
        if (picker_screen* p = picker_screen::active()) p->end_with(plain);
        return 1;
    }
    return listbox_item::on_key_down(key);
}

picker_screen* picker_screen::active() { return g_active; }

picker_screen::picker_screen(const picker_setup& setup, bool tutorial) : setup_(setup), tutorial_(tutorial) {
    if (setup_.font == nullptr) setup_.font = vorlak::default_font();
    if (setup_.small_font == nullptr) setup_.small_font = setup_.font;
    icons_loaded_ = load_icons();
    fade_to_black();
    outer_ = g_active;
    g_active = this;
}

picker_screen::~picker_screen() {
    list_.reset();
    for (vorlak::sprite& s : icons_) s.release();
    icon_sheet_.release();
    back_.release();
    g_active = outer_;
}

bool picker_screen::load_icons() {
    if (icon_sheet_.create(800, 600) != vorlak::OK) return false;
    if (icon_sheet_.load_picture("listicon.pcx", setup_.palette, 10, 236) != vorlak::OK) return false;
    for (int32_t n = 0; n < PICKER_ORDERED_POSITIONS; ++n) {
        const int32_t x = PICKER_ICON_LEFT + (n % 6) * PICKER_ICON_WIDTH;
        const int32_t y = PICKER_ICON_TOP + (n / 6) * PICKER_ICON_HEIGHT;
        if (icons_[n].cut(&icon_sheet_, PICKER_ICON_KEY, x, y, PICKER_ICON_WIDTH, PICKER_ICON_HEIGHT, nullptr) !=
            vorlak::OK)
            icons_[n].release();  // an empty icon shows nothing
        else
            icon_ink_[n] = sprite_ink_box(icons_[n], 0, 0);
    }
    return true;
}

void picker_screen::build_shade_table() {
    // Half as bright, matched among the picture's colours, so the box reads as a shadow.
    const vorlak::rgb_quad* c = back_.colour_table();
    for (int32_t i = 0; i < 256; ++i) {
        const int32_t r = c[i].red / 2, g = c[i].green / 2, b = c[i].blue / 2;
        int32_t best = 0, best_d = 1 << 30;
        for (int32_t j = 0; j < 256; ++j) {
            const int32_t dr = c[j].red - r, dg = c[j].green - g, db = c[j].blue - b;
            const int32_t d = dr * dr + dg * dg + db * db;
            if (d < best_d) best = j, best_d = d;
        }
        shade_[i] = static_cast<uint8_t>(best);
    }
}

void picker_screen::prepare_background() {
    if (!back_.has_pixels()) back_.create(800, 600);
    if (back_.load_picture("listmap.pcx", setup_.palette, 10, 236) != vorlak::OK) back_.clear(TEXT_INK);
    if (setup_.palette != nullptr) setup_.palette->apply();
    build_shade_table();
    if (!plain_.has_pixels()) plain_.create(800, 600);
    back_.copy_to(&plain_, 0, 0, 0, 0, 800, 600);
    draw_place_names();
    draw_heading_and_buttons();
}

void picker_screen::draw_place_names() {
    vorlak::font* f = setup_.small_font;
    if (f == nullptr) return;
    // Every principal place by its name, by its point of the map.
    names_ = picker_place_names(f);
    for (const picker_place_name& n : names_) draw_place_name(back_, f, place_table[n.place].name, n.box);
}

label_box picker_screen::arrow_box(int32_t icon, int32_t other, int32_t place) const {
    if (icon < 0 || icon >= PICKER_ORDERED_POSITIONS || place < 0 || place >= PLACE_COUNT) return {0, 0, 0, 0};
    const place_record& p = place_table[place];
    if (p.x < 0) return {0, 0, 0, 0};
    int32_t sx = 0, sy = 0;
    world_to_overview_xy(p.x, p.y, sx, sy);
    // A blinking arrow alternates with its other picture: the names keep clear of both, so
    // that they stand still while it blinks.
    int32_t left = 1 << 20, top = 1 << 20, right = -(1 << 20), bottom = -(1 << 20);
    for (const int32_t i : {icon, other}) {
        if (i < 0 || i >= PICKER_ORDERED_POSITIONS) continue;
        const label_box& ink = icon_ink_[i];
        if (ink.width <= 0) continue;
        left = std::min(left, ink.x - ink.width / 2);
        right = std::max(right, ink.x - ink.width / 2 + ink.width);
        top = std::min(top, ink.y);
        bottom = std::max(bottom, ink.y + ink.height);
    }
    if (right <= left) return {0, 0, 0, 0};
    const int32_t width = right - left;
    return {sx + ICON_SHIFT_X + left + width / 2, sy + ICON_SHIFT_Y + top, width, bottom - top};
}

void picker_screen::show_names(const label_box& arrow, const vorlak::rect& plate) {
    vorlak::font* f = setup_.small_font;
    arrow_ = arrow;
    preview_box_ = plate;
    names_.clear();
    if (f == nullptr) return;
    const label_box plate_box{(plate.left + plate.right) / 2, plate.top, plate.right - plate.left, plate.bottom - plate.top};
    names_ = picker_place_names(f, {arrow, plate_box});
    // A name the plate still meets names a place under it: it is left out whole rather than
    // written into the plate's words.
    for (const picker_place_name& n : names_)
        if (!meets_plate(n.box)) draw_place_name(*setup_.screen, f, place_table[n.place].name, n.box);
}

bool picker_screen::meets_plate(const vorlak::rect& name) const {
    return boxes_meet({name.left - 2, name.top - 2, name.right + 2, name.bottom + 2}, preview_box_);
}

void picker_screen::draw_heading_and_buttons() {
    vorlak::font* f = setup_.font;
    boxed_text(back_, f, menu_line(tutorial_ ? "PICKTUTORIAL" : "PICKSCENARIO", 0), {19, 13, 351, 33}, TEXT_INK, -1);
    const bool network = network_mode != 0;
    for (int32_t b = 0; b < 2; ++b) {
        const vorlak::rect box{35 + 205 * b, 519, 130 + 205 * b, 562};
        boxed_text(back_, f, menu_line("PICKBUTTONS", b == 1 && network ? 2 : b), box, TEXT_BRIGHT, TEXT_INK);
    }
}

void picker_screen::fill_rows() {
    list_.items().clear();
    if (network_mode != 0) list_.add_item(menu_line("PICKSAVEDGAME", 0).c_str(), PICKER_SAVED_GAME_ROW);
    if (!tutorial_) list_.add_item(menu_line("RANDOMSCEN1", 0).c_str(), PICKER_RANDOM_ROW);
    for (int32_t p = 0; p < PICKER_POSITIONS; ++p) {
        const int32_t n = scenario_at_list_position(p, tutorial_);
        if (read_scenario(scenario_file(n, tutorial_).c_str(), 1) == 0) continue;
        list_.add_item(scenario_title, p);
    }
    header_of_ = -100;
}

int32_t picker_screen::run_list() {
    vorlak::drawn_window* screen = setup_.screen;
    if (screen == nullptr || screen->hwnd() == 0) return PICKER_KEY_ESCAPE;  // nowhere to show a list
    prepare_background();
    back_.copy_to(screen, 0, 0, 0, 0, 800, 600);
    fill_rows();
    const int32_t line = setup_.font != nullptr ? setup_.font->line_step() : 16;
    list_.x = LIST_X;
    list_.y = line + 17;
    list_.set_width(LIST_WIDTH);
    list_.set_height(470 - line);
    list_.set_fonts(setup_.font, nullptr, nullptr);
    list_.set_plain_style(TEXT_INK, -1, 1, 1);
    list_.set_background(215);
    list_.frame_width = 0;
    // The Union ramp's middle blue: as dark as the bar was when the ramp had eight shades, so
    // that the bright row on it reads as it did.
    list_.bar_colour = art::BLUE.first + 2;
    list_.selected_text_colour = TEXT_BRIGHT;
    list_.on_change = on_selection;
    list_.on_activate = on_activate;
    list_.selection = list_.index_of_value(picker_selection);
    if (list_.selection >= list_.item_count()) list_.selection = 0;
    list_.create_in_place(screen, vorlak::WINDOW_CHILD | vorlak::WINDOW_TRANSPARENT);
    list_.select_index(list_.selection);
    picker_selection = list_.selected_value();
    screen->set_focus_child(&list_);
    list_.redraw();
    saved_callbacks_ = screen->callbacks;
    screen->callbacks.character = on_screen_char;
    screen->callbacks.left_down = on_screen_click;
    end_key_ = 0;
    tick_ = 0;
    random_place_ = random_icon_ = -1;
    flush_input();
    preview_tick();
    checkpoint("scenario_picker");
    uint32_t last = plat::now_ms();
    while (end_key_ == 0) {
        vorlak::pump_all_messages();
        if (end_key_ != 0) break;
        if (setup_.idle != nullptr && setup_.idle() == 0) {
            end_key_ = PICKER_KEY_ESCAPE;
            break;
        }
        const uint32_t now = plat::now_ms();
        if (now - last >= PICKER_TICK_MS) {
            last = now;
            preview_tick();
        } else {
            plat::sleep_ms(5);
        }
    }
    screen->callbacks = saved_callbacks_;
    list_.reset();
    flush_input();
    return end_key_;
}

void picker_screen::show_failure() {
    // The reason the readers gave (file and line, or the random battle's) is shown with it.
    tell_battle_refused(nullptr, setup_.idle);
}

void picker_screen::draw_icon(int32_t icon, int32_t place) {
    shown_icon_ = -1;
    shown_place_ = -1;
    if (icon < 0 || icon >= PICKER_ORDERED_POSITIONS || place < 0 || place >= PLACE_COUNT) return;
    const place_record& p = place_table[place];
    if (p.x < 0) return;
    int32_t sx = 0, sy = 0;
    world_to_overview_xy(p.x, p.y, sx, sy);
    shown_icon_ = icon;
    shown_place_ = place;
    if (icons_[icon].width() <= 0) return;
    const int32_t ix = sx + ICON_SHIFT_X, iy = sy + ICON_SHIFT_Y;
    icons_[icon].draw(setup_.screen, ix, iy);
    // The arrow must not hide the names it points among: those it meets are written again on
    // top of it (the preview box keeps its own texts clear).
    vorlak::font* f = setup_.small_font;
    if (f == nullptr) return;
    const label_box& ink = icon_ink_[icon];
    const vorlak::rect arrow{ix + ink.x - ink.width / 2, iy + ink.y, ix + ink.x - ink.width / 2 + ink.width, iy + ink.y + ink.height};
    for (const picker_place_name& n : names_)
        if (boxes_meet(n.box, arrow) && !meets_plate(n.box))
            draw_place_name(*setup_.screen, f, place_table[n.place].name, n.box);
}

picker_screen::preview_plate picker_screen::plate_for(bool random_row) const {
    std::string lines[4];
    if (random_row) {
        lines[0] = menu_line("RANDOMSCEN1", 0);
        text_buffer[0] = '\0';
        format_date(0, 9, 1858);
        lines[1] = text_buffer;
        lines[2] = menu_line("RANDOMSCEN2", 0);
        lines[3] = menu_line("RANDOMSCEN3", 0);
    } else {
        lines[0] = scenario_title;
        lines[1] = clock_time_text(scenario_start_minute * TICKS_PER_MINUTE);
        format_date(scenario_start_day, scenario_start_month, scenario_start_year);
        lines[1] += ", ";
        lines[1] += text_buffer;
        lines[2] = scenario_briefing[0];
        lines[3] = scenario_briefing[1];
    }
    vorlak::font* fonts[4] = {setup_.font, setup_.font, setup_.small_font, setup_.small_font};
    const int32_t cx = design(232);
    // A line wider than the box can hold about its centre goes on over as many lines as it
    // takes (a long title or briefing line of another language would run off the screen and
    // lose its end); the box grows down to hold them. The title and the date stand a step of
    // 8 design units apart, the briefing's lines 6.
    const int32_t room = 2 * (798 - cx) - 16;
    preview_plate plate;
    std::vector<preview_line>& shown = plate.lines;
    int32_t line_y = design(4);
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t step = k < 2 ? design(8) : design(6);
        if (fonts[k] == nullptr) {
            line_y += step;
            continue;
        }
        for (const std::string& piece : balanced_lines(fonts[k], lines[k], room)) {
            shown.push_back({piece, fonts[k], line_y, k < 2 ? TEXT_BRIGHT : TEXT_BRIEFING});
            line_y += step;
        }
        if (lines[k].empty()) line_y += step;
    }
    const int32_t bottom = line_y + 10;
    // The shaded box grows beyond its usual size when a line is wider, so no text stands on
    // the bare map.
    int32_t left = 400, right = 760;
    for (const preview_line& l : shown) {
        const int32_t half = l.font->text_width(l.text.c_str()) / 2 + 8;
        left = std::max(PREVIEW_LEFT + 2, std::min(left, cx - half));
        right = std::min(798, std::max(right, cx + half));
    }
    plate.box = {left, 4, right, bottom};
    return plate;
}

void picker_screen::draw_plate(const preview_plate& plate) {
    vorlak::surface& s = *setup_.screen;
    s.reset_clip();
    s.remap_ltrb(plate.box.left, plate.box.top, plate.box.right, plate.box.bottom, shade_);
    const int32_t cx = design(232);
    for (const preview_line& l : plate.lines) centred_text(s, l.font, l.text, cx, l.y, l.colour);
}

void picker_screen::preview_tick() {
    vorlak::drawn_window* screen = setup_.screen;
    if (screen == nullptr || !plain_.has_pixels()) return;
    // The map without its names: they are written afresh around this tick's arrow and plate.
    plain_.copy_to(screen, PREVIEW_LEFT, 0, PREVIEW_LEFT, 0, 800 - PREVIEW_LEFT, 600);
    shown_icon_ = shown_place_ = -1;
    const int32_t t = tick_++;
    if (picker_selection >= 0) {
        if (header_of_ != picker_selection) {
            const int32_t n = scenario_at_list_position(picker_selection, tutorial_);
            header_ok_ = read_scenario(scenario_file(n, tutorial_).c_str(), 1) != 0;
            header_of_ = picker_selection;
        }
        if (header_ok_) {
            const preview_plate plate = plate_for(false);
            const int32_t arrow = scenario_icon_place >= 0 ? scenario_icon : -1;
            show_names(arrow_box(arrow, arrow >= 8 && arrow <= 15 ? arrow ^ 4 : arrow, scenario_icon_place), plate.box);
            draw_plate(plate);
            if (scenario_icon_place >= 0 && t % 4 != 3) {
                int32_t icon = scenario_icon;
                if (icon >= 8 && icon <= 15 && (t & 1)) icon ^= 4;
                draw_icon(icon, scenario_icon_place);
            }
        } else {
            show_names({0, 0, 0, 0}, {});
        }
    } else if (picker_selection == PICKER_RANDOM_ROW) {
        const preview_plate plate = plate_for(true);
        if (t % 4 == 0) {
            // Any place but one whose emblem would stand on the plate's words, where it could
            // be read neither.
            random_icon_ = vorlak::random_range(0, 16);
            random_place_ = -1;
            for (int32_t k = 0; k < PLACE_DRAWS && random_place_ < 0; ++k) {
                const int32_t p = vorlak::random_range(0, PLACE_LETTERS);
                if (place_table[p].x < 0) continue;
                const label_box a = arrow_box(random_icon_, random_icon_ ^ 4, p);
                const vorlak::rect r{a.x - a.width / 2, a.y, a.x - a.width / 2 + a.width, a.y + a.height};
                if (a.width <= 0 || !boxes_meet(r, plate.box)) random_place_ = p;
            }
        }
        show_names(arrow_box(random_icon_, random_icon_ ^ 4, random_place_), plate.box);
        draw_plate(plate);
        if (t % 4 != 0 && random_place_ >= 0) {
            draw_icon((t & 1) ? random_icon_ ^ 4 : random_icon_, random_place_);
        }
    } else {
        show_names({0, 0, 0, 0}, {});
    }
    screen->flush();
    plat::present();
}

void picker_screen::on_selection(int32_t value) {
    picker_screen* p = g_active;
    if (p == nullptr) return;
    if (value == PICKER_RANDOM_ROW && picker_selection != PICKER_RANDOM_ROW) p->tick_ = 0;
    picker_selection = value;
}

void picker_screen::on_activate(int32_t value) {
    on_selection(value);
    if (g_active != nullptr) g_active->end_with(PICKER_KEY_ENTER);
}

int32_t picker_screen::on_screen_char(int32_t character, int32_t key) {
    picker_screen* p = g_active;
    if (p == nullptr) return 0;
    const int32_t c = character != 0 ? character : (key & 0xFFFF);
    if (c == PICKER_KEY_ENTER || c == PICKER_KEY_ESCAPE) {
        p->end_with(c);
        return 1;
    }
    if (c == 'o' || c == 'O') {
        p->end_with(PICKER_KEY_OPTIONS);
        return 1;
    }
    return 0;
}

void picker_screen::on_screen_click(int32_t x, int32_t y) {
    picker_screen* p = g_active;
    if (p == nullptr) return;
    play_sound(SOUND_CLICK, 50, 0, 0, 0);
    if (inside_button(0, x, y)) p->end_with(PICKER_KEY_ENTER);
    if (inside_button(1, x, y)) p->end_with(network_mode != 0 ? PICKER_KEY_ESCAPE : PICKER_KEY_OPTIONS);
}

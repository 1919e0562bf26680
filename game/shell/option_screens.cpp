/** @file option_screens.cpp The battle options screen (variant, difficulty, two option pairs) and the interface preferences. */
#include <cstdio>
#include <string>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/model/service_recorder.h"
#include "game/model/battle_tables.h"
#include "game/shell/briefing.h"
#include "game/shell/front_end.h"
#include "game/shell/front_screens.h"
#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "game/shell/screen_text.h"
#include "game/shell/settings.h"
#include "game/shell/shell_services.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/text_file.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/surface.h"

namespace {

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

/// Bits of a pair for a column: left 1, middle 0, right 2 (shifted).
int32_t pair_bits(int32_t column, int32_t shift) { return (column == 0 ? 1 : column == 2 ? 2 : 0) << shift; }

/// Sets a pair of the battle options from a click's x.
void set_pair(int32_t x, int32_t shift) {
    const int32_t column = x < 85 ? 0 : x > 155 ? 2 : 1;
    opponent_style = (opponent_style & ~(3 << shift)) | pair_bits(column, shift);
}

vorlak::surface& lit_art() {
    static vorlak::surface s;
    return s;
}

void options_art_names(std::string& lit, std::string& dark) {
    // The art is that of the side the player fights.
    const std::string prefix = player_side == 1 ? "u" : "c";
    lit = prefix + "optlt";
    dark = prefix + "optdk";
}

void redraw_options() {
    vorlak::surface& lit = lit_art();
    const int32_t a = option_pair_column(opponent_style, 0), b = option_pair_column(opponent_style, 2);
    lit.copy_to(&main_window, 495 - 175 * variant_option, 85, 495 - 175 * variant_option, 85, 175, 90);
    const int32_t d = clamp(difficulty, 0, 3);
    lit.copy_to(&main_window, 150 + 125 * d, 232, 150 + 125 * d, 232, 125, 95);
    lit.copy_to(&main_window, 110 + 125 * a, 371, 110 + 125 * a, 371, 125, 96);
    lit.copy_to(&main_window, 110 + 125 * b, 477, 110 + 125 * b, 477, 125, 96);
    char general[16];
    std::snprintf(general, sizeof general, "uoptge0%d.pcx", 1 + a + 3 * b);
    if (player_side == 0) general[0] = 'c';
    vorlak::surface picture;
    if (picture.load_picture(general, nullptr, 10, 236) == vorlak::OK) picture.copy_to(&main_window, 500, 370, 500, 370, 183, 199);
    draw_pixel_text(main_window, 3, vorlak::label_text(224), scale_from_320(300), scale_from_320(230) - 4, 255, true, true);
    const vorlak::rect frame{scale_from_320(284), scale_from_320(228), scale_from_320(316), scale_from_320(238)};
    main_window.draw_flat_frame(&frame, 7);
    present_screen();
}

void leave_options() {
    main_window.clear(0);
    fade_to_black();
    restore_battle_palette();
    flush_input();
    save_interface_prefs();  // a tutorial keeps the player's preferences: the save checks it
}

/// The preferences' texts come from sections "PREFTITLE", "PREFON" and "PREFOFF" of the
/// "menu" file, 12 lines each: labels 5-29 already hold the clock and date words.
struct preference_texts {
    std::string title, on[12], off[12];
    void load() {
        if (load_text("menu", "PREFTITLE", 0) == 0) title = text_buffer;
        read_lines("PREFON", on);
        read_lines("PREFOFF", off);
    }
    static void read_lines(const char* section, std::string* lines) {
        if (load_text("menu", section, 0) != 0) return;
        const std::string all = text_buffer;
        size_t at = 0;
        for (int i = 0; i < 12 && at <= all.size(); ++i) {
            size_t end = all.find('\n', at);
            if (end == std::string::npos) end = all.size();
            lines[i] = all.substr(at, end - at);
            at = end + 1;
        }
    }
};

constexpr int32_t PREF_ACTIVE = 248;  // the word that holds for the row
constexpr int32_t PREF_OTHER = 251;
constexpr int32_t PREF_RULE = 0;

void draw_preferences(const preference_texts& t) {
    main_window.load_picture(player_side == 1 ? "ORDERCSA.PCX" : "ORDERUSA.PCX", &main_palette, 10, 236);
    main_palette.apply();
    draw_pixel_text(main_window, 4, t.title.c_str(), scale_from_320(160), scale_from_320(12) - 6, 255, true, true);
    int32_t y = 36;
    for (int i = 0; i < 12; ++i, y += 10) {
        main_window.draw_hline(scale_from_320(32), scale_from_320(288), scale_from_320(y - 2), PREF_RULE);
        const bool on = (interface_prefs & (1 << i)) != 0;
        draw_pixel_text(main_window, 3, t.off[i].c_str(), scale_from_320(48), scale_from_320(y), on ? PREF_OTHER : PREF_ACTIVE, true, false);
        draw_pixel_text(main_window, 3, t.on[i].c_str(), scale_from_320(176), scale_from_320(y), on ? PREF_ACTIVE : PREF_OTHER, true, false);
    }
    const int32_t last = y - 10;
    // The volume row stands between two rules of its own.
    main_window.draw_hline(scale_from_320(32), scale_from_320(288), scale_from_320(last + 8), PREF_RULE);
    main_window.draw_hline(scale_from_320(32), scale_from_320(288), scale_from_320(last + 18), PREF_RULE);
    // The label reader trims its lines: the blank between "Volume:" and its level is ours.
    std::string volume = std::string("(-) ") + vorlak::label_text(262);
    if (!volume.empty() && volume.back() != ' ') volume += ' ';
    volume += std::string(vorlak::label_text(263 + clamp(master_volume, 0, 4))) + " (+)";
    draw_pixel_text(main_window, 3, volume.c_str(), scale_from_320(160), scale_from_320(last + 10), 251, true, true);
    draw_pixel_text(main_window, 3, vorlak::label_text(language_id == 2 ? 23 : 224), scale_from_320(160), scale_from_320(230) - 4, 0,
                    false, true);
    present_screen();
}

}  // namespace

int32_t option_pair_column(int32_t options, int32_t shift) {
    const int32_t bits = (options >> shift) & 3;
    return bits == 1 ? 0 : bits == 2 ? 2 : 1;
}

namespace {

/// The page is up inside a network battle's loop rather than in a loop of its own.
bool options_page_up() { return overlay_screen == 4; }

/// A network battle goes on while the page is up: the loop keeps it, and its clicks come
/// through the battle's input.
bool in_network_battle() { return network_mode != 0 && (battle_mode_flags & BATTLE_RUNNING) != 0; }

}  // namespace

int32_t options_screen_click(int32_t x, int32_t y) {
    if (y < 30) return 0;
    if (y < 85) {
        variant_option = clamp(3 - x / 65, 0, 2);
    } else if (y < 145) {
        if (network_mode != 0)
            play_sound(SOUND_NOSIR, 100, 0, 0, 0);  // the host chose the difficulty
        else
            difficulty = clamp(x / 50 - 1, 0, 3);
    } else if (y < 185) {
        set_pair(x, 0);
    } else if (y < 220) {
        set_pair(x, 2);
    } else {
        if (options_page_up()) {
            // The page inside the battle loop leaves here: the loop draws the field again.
            main_window.clear(0);
            restore_battle_palette();
            save_interface_prefs();
            overlay_screen = 0;
        }
        return 1;
    }
    if (main_window.has_pixels()) {
        std::string lit, dark;
        options_art_names(lit, dark);
        main_window.load_picture(dark.c_str(), nullptr, 10, 236);
        redraw_options();
    }
    return 0;
}

void draw_options_screen() {
    std::string lit, dark;
    options_art_names(lit, dark);
    main_window.clear(0);
    present_screen();
    if (!lit_art().has_pixels()) lit_art().create(800, 600);
    lit_art().load_picture(lit.c_str(), nullptr, 10, 236);
    main_window.load_picture(dark.c_str(), &main_palette, 10, 236);
    main_palette.apply();
    redraw_options();
}

int run_options_screen() {
    if (const service_recorder* r = current_service_recorder()) return r->options_choice;
    if (!main_window.has_pixels()) return 1;
    draw_options_screen();
    flush_input();
    checkpoint("options_screen");
    if (in_network_battle()) {
        // The battle does not stop for the page: the loop keeps it up and hands it the clicks.
        overlay_screen = 4;
        return 0;
    }
    for (;;) {
        const screen_event e = wait_screen_event(0);
        if (e.kind == 3 && e.character == 27) {
            leave_options();
            return 1;
        }
        if (e.kind != 1) break;
        if (options_screen_click(e.design_x, e.design_y)) break;
    }
    leave_options();
    return 0;
}

int32_t preferences_click(int32_t x, int32_t y) {
    if (y < 36) return 1;
    const int32_t row = (y - 36) / 10;
    if (row < 12) {
        if (x >= 160)
            interface_prefs |= 1 << row;
        else
            interface_prefs &= ~(1 << row);
        return 0;
    }
    if (row == 12) {
        master_volume = x <= 160 ? (master_volume + 4) % 5 : (master_volume + 1) % 5;
        return 0;
    }
    return 1;
}

void preferences_screen() {
    if (!main_window.has_pixels()) return;
    preference_texts texts;
    texts.load();
    draw_preferences(texts);
    flush_input();
    checkpoint("preferences_screen");
    for (;;) {
        const screen_event e = wait_screen_event(0);
        if (e.kind != 1 || preferences_click(e.design_x, e.design_y)) break;
        draw_preferences(texts);
        checkpoint("preferences_drawn");
    }
}

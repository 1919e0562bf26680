/** @file hall_of_fame.cpp The hall of fame screen: the seven best campaigns with their flags, ribbons and ratings, a new score placed and named, and the reset button. */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_services.h"
#include "game/model/battle_tables.h"
#include "game/model/text_lookup.h"
#include "game/shell/front_end.h"
#include "game/shell/front_screens.h"
#include "game/shell/file_reasons.h"
#include "game/shell/hall_of_fame_file.h"
#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "game/shell/save_game.h"
#include "game/shell/screen_text.h"
#include "game/shell/settings.h"
#include "plat/files.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/text_params.h"
#include "vorlak/dialog/popup.h"
#include "vorlak/graphics/blit_scale.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"

namespace {

// Shows the seven-entry table read from its file and, when handed a score, places it, asks for a
// name and writes the table back. hall_of_fame drives it all: it loads the background, whose
// palette the flag bases and ribbons are matched against, then draws from the last entry to the
// best through draw_entry and draw_name_and_score. The background must load before any flag base,
// and the blit scale is set anew for each entry. Changes stay in the local table until the closing
// event, after which a single write covers both a new place and a reset.
const int32_t ENTRY_X[HALL_ENTRIES] = {275, 166, 410, 30, 546, 166, 410};
// Indexed together with ENTRY_X: entry 0 stands in the middle at (275, 212), 1 and 2 along the
// top, 3 and 4 at the sides, 5 and 6 along the bottom.
const int32_t ENTRY_Y[HALL_ENTRIES] = {212, 30, 30, 222, 222, 414, 414};

/// Our flag bases keep their background in their first colour (screen colour 10).
constexpr uint8_t BASE_KEY = 10;

/// A side's flag base and its colours matched to the screen's.
struct flag_base {
    vorlak::sprite flag;
    uint8_t match[256];
    bool ok = false;
    void load(const char* name) {
        vorlak::surface s;
        vorlak::palette own;
        ok = s.load_picture(name, &own, 10, 236) == vorlak::OK && flag.cut(&s, BASE_KEY, 0, 0, s.width(), s.height(), nullptr) == vorlak::OK;
        // main_palette must already hold the background's colours; the table is built once here
        // and would not follow a later palette change.
        if (ok) own.build_match_table(&main_palette, match, 0, 256);
    }
};

/// The rating marks: [Union row, Confederate row][level 1..3].
struct rating_marks {
    vorlak::sprite marks[2][3];
    void load() {
        vorlak::surface s;
        if (s.load_picture("flags\\rating.pcx", nullptr, 10, 236) != vorlak::OK) return;
        // Level picks the column and side the row: level index 2 of side 1 is cut at (120, 60).
        // Results are not checked here because draw_entry tests has_pixels before drawing a mark.
        for (int side = 0; side < 2; ++side)
            for (int level = 0; level < 3; ++level) marks[side][level].cut(&s, 10, level * 60, side * 60, 60, 60, nullptr);
    }
};

void draw_entry(const hall_of_fame_entry& e, int32_t k, flag_base* bases, rating_marks& ratings) {
    const int32_t x = ENTRY_X[k] - (k > 0 ? 1 : 0), y = ENTRY_Y[k];
    flag_base& base = bases[e.side == 1 ? 1 : 0];
    if (base.ok) base.flag.blit_remapped(&main_window, BASE_KEY, x, y, base.match);
    for (int i = 0; i < HALL_AWARDS; ++i) {
        const hall_award& a = e.awards[i];
        // A level of 0 has to stop the loop just as the 255 mark does, since the column index of
        // the rating mark would otherwise become -1.
        if (a.scenario == 255 || a.level == 0) break;
        vorlak::surface picture;
        vorlak::palette own;
        const std::string name = ribbon_picture(a.scenario, e.side, a.level);
        if (picture.load_picture(name.c_str(), &own, 10, 236) == vorlak::OK) {
            vorlak::sprite ribbon;
            uint8_t match[256];
            own.build_match_table(&main_palette, match, 0, 256);
            // The picture's top left pixel serves as the key colour for both the cut and the blit.
            if (ribbon.cut(&picture, picture.get_pixel(0, 0), 0, 0, picture.width(), picture.height(), nullptr) == vorlak::OK)
                ribbon.blit_remapped(&main_window, static_cast<uint8_t>(picture.get_pixel(0, 0)), x, y + 16 * i, match);
        }
        // The level as seen from the Union's side picks the row.
        const int32_t m = e.side == 1 ? -a.level : a.level;
        // A Confederate award of level 2 gives m = -2, so row 1, column 1. Levels were clamped to
        // -3..3 when decoded, which keeps the column within 0..2.
        vorlak::sprite& mark = ratings.marks[m > 0 ? 0 : 1][(m > 0 ? m : -m) - 1];
        if (mark.has_pixels()) mark.blit(&main_window, 10, x + (k == 0 ? 170 : 156), y + 16 * i);
    }
}

void draw_name_and_score(const hall_of_fame_entry& e, int32_t k) {
    char line[48];
    std::snprintf(line, sizeof line, "%s: %d", e.name, e.score);
    const int32_t x = ENTRY_X[k], y = ENTRY_Y[k];
    // Two fifths takes the 800-wide layout to the 320-wide one that scale_from_320 expects: entry
    // 0 gives 110 + 53 = 163 across and 84 + 68 = 152 down.
    const int32_t dx = k == 0 ? x * 2 / 5 + 53 : x * 2 / 5 + 45, dy = k == 0 ? y * 2 / 5 + 68 : y * 2 / 5 + 59;
    draw_pixel_text(main_window, 3, line, scale_from_320(dx), scale_from_320(dy), 255, true, true);
}

/// The default name offered for a new entry: the side's commanding general.
const char* commanding_general(int32_t side) { return side == 1 ? "Tobias Harrow" : "Aldous Reyne"; }

}  // namespace

// Both limits are inclusive, so the button covers x 18..48 and y 191..205.
bool hall_reset_click(int32_t design_x, int32_t design_y) {
    const int32_t dx = design_x - 33, dy = design_y - 198;
    return (dx < 0 ? -dx : dx) <= 15 && (dy < 0 ? -dy : dy) <= 7;
}

/// A table that could not be written loses the player's new place (or keeps the places the
/// player meant to clear): the player is told which, and why.
static void tell_hall_not_saved(int error, bool cleared) {
    // The error arrives as a value because the calls made here may change errno themselves.
    vorlak::set_text_param(0, plat::resolve_path(HALL_FILE).c_str());
    vorlak::set_text_param(1, player_file_reason(error).c_str());
    show_menu_message(cleared ? "HALLNOTCLEARED" : "HALLNOTSAVED",
                      cleared ? "hall_of_fame_not_cleared" : "hall_of_fame_not_saved");
}

void hall_of_fame(int32_t score) {
    hall_of_fame_table table;
    read_hall_table(HALL_FILE, table);
    // A score of -1 only shows the table. One equal to the last entry's still goes on, matching
    // the >= test in place_hall_entry, and an empty last entry holds -1, so a score of 0 gets in.
    if (score != -1 && score < table.entries[HALL_ENTRIES - 1].score) return;
    int32_t placed = -1;
    if (score != -1) {
        hall_award awards[HALL_AWARDS];
        awards_from_bytes(saved_session.award_list, awards);
        placed = place_hall_entry(table, score, player_side, awards);
    }
    if (main_window.load_picture("flags\\hall.pcx", &main_palette, 10, 236) != vorlak::OK) {
        play_sound(SOUND_NOSIR, 100, 0, 0, 0);
        return;
    }
    checkpoint("hall_of_fame");
    main_palette.apply();
    // If the title strip for these languages cannot be loaded or cut, the background's own title
    // simply stays.
    if (language_id == 1 || language_id == 2) {
        vorlak::surface title;
        if (title.load_picture(language_id == 1 ? "flags\\hallf.pcx" : "flags\\hallg.pcx", nullptr, 10, 236) == vorlak::OK) {
            vorlak::sprite overlay;
            if (overlay.cut(&title, title.get_pixel(0, 0), 0, 0, 800, 150, nullptr) == vorlak::OK)
                overlay.blit(&main_window, static_cast<uint8_t>(title.get_pixel(0, 0)), 0, 0);
        }
    }
    play_sound(SOUND_MENU2, 20, 0, 0, 0);
    present_screen();
    flag_base bases[2];
    bases[0].load("flags\\ubase.pcx");
    bases[1].load("flags\\cbase.pcx");
    rating_marks ratings;
    ratings.load();
    draw_pixel_text(main_window, 3, vorlak::label_text(26), scale_from_320(31), scale_from_320(196), 255, true, true);
    draw_pixel_text(main_window, 3, vorlak::label_text(224), scale_from_320(287), scale_from_320(196), 255, true, true);
    // Rises by 11 for each entry, empty ones included, so entry 6 sounds at 34 and entry 0 at 34 +
    // 6 * 11 = 100.
    int32_t volume = 34;
    for (int32_t k = HALL_ENTRIES - 1; k >= 0; --k) {
        vorlak::set_blit_scale(k == 0 ? 5 : 9, k == 0 ? 16 : 32);
        hall_of_fame_entry& entry = table.entries[k];
        if (entry.score != -1) {
            hall_of_fame_entry& e = entry;
            draw_entry(e, k, bases, ratings);
            // Back to full scale before the dialog and the text are drawn.
            vorlak::set_blit_scale(1, 1);
            if (k == placed) {
                // Puts the new entry's flag and ribbons on the screen before the dialog asks for
                // its name.
                present_screen();
                vorlak::set_text_param(0, commanding_general(e.side));
                // The harness may type the name: its script runs from the dialog's loop too.
                const vorlak::idle_function serve = [] {
                    harness_service();
                    return int32_t{1};
                };
                // A negative result keeps the general's name. An accepted name arrives in text
                // parameter 0, and %.15s leaves room for the NUL in the 16-byte field.
                if (vorlak::popup_ask_text("menu", "YOURNAME", 15, commanding_general(e.side), serve) >= 0)
                    std::snprintf(e.name, sizeof e.name, "%.15s", vorlak::global_text_params().text_params[0]);
                else
                    std::snprintf(e.name, sizeof e.name, "%s", commanding_general(e.side));
            }
            draw_name_and_score(e, k);
            present_screen();
            play_sound(SOUND_MENU2, volume, 0, 0, 0);
        }
        volume += 11;
    }
    // An empty entry skips the reset inside the loop, so the reduced scale may still be set here.
    vorlak::set_blit_scale(1, 1);
    // Placing fills the table from the top, so an empty first entry stands for an empty table.
    if (table.entries[0].score == -1 && load_text("menu", "NOBATTLES", 0) == 0) {
        draw_pixel_text(main_window, 3, text_buffer, scale_from_320(160), scale_from_320(116), 7, true, true);
        present_screen();
    }
    if (battle_loop_calls.fade_menu_music) battle_loop_calls.fade_menu_music(1000);
    flush_input();
    checkpoint("hall_of_fame_shown");
    const screen_event e = wait_screen_event(0);
    const bool reset = e.kind == 1 && hall_reset_click(e.design_x, e.design_y);
    // This also clears a score placed on the same visit; the write then stores seven empty
    // records.
    if (reset) empty_hall_table(table);
    // Written while the table is still on the screen, so that a refusal is told over it.
    if ((placed >= 0 || reset) && write_hall_table(HALL_FILE, table) != 0) tell_hall_not_saved(errno, reset);
    main_window.clear(0);
    present_screen();
}

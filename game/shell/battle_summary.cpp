/** @file battle_summary.cpp The campaign summary: each battle of the award list with its score, the campaign's end verdict, the rating, and the closing film. */
#include <string>

#include "game/battle/battle_services.h"
#include "game/battle/battle_verdict.h"
#include "game/model/battle_tables.h"
#include "game/shell/after_action.h"
#include "game/shell/front_end.h"
#include "game/battle/harness.h"
#include "game/battle/main_window.h"
#include "game/shell/hall_of_fame_file.h"
#include "game/shell/page_contrast.h"
#include "game/shell/page_draw.h"
#include "game/shell/report_rules.h"
#include "game/shell/screen_hooks.h"
#include "game/shell/settings.h"
#include "game/shell/shell_services.h"
#include "vorlak/core/labels.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"

int32_t campaign_score = 0;
int32_t summary_rating = 0;

namespace {

int32_t design(int32_t a) { return (a * 800 + 160) / 320; }

std::string label(int32_t n) { return vorlak::label_text(n) ? vorlak::label_text(n) : ""; }

/// The verdict of a level from the player's view, as the report words it (Union view).
int32_t verdict_label(int32_t player_level) {
    const int32_t union_level = player_side == 1 ? -player_level : player_level;
    if (union_level > 0) return 216 - (union_level > 3 ? 3 : union_level);
    return 219 + (union_level < -3 ? -3 : union_level);
}

/// A battle's ribbon from the flags art (the hall of fame's), shrunk to a sixth, its
/// colours matched to the page's palette.
void ribbon(int32_t x, int32_t y, int32_t scenario, int32_t level) {
    vorlak::surface picture;
    vorlak::palette own;
    if (picture.load_picture(ribbon_picture(scenario, player_side, level).c_str(), &own, 10, 236) != vorlak::OK) return;
    uint8_t match[256];
    own.build_match_table(&main_palette, match, 0, 256);
    vorlak::sprite s;
    // The ribbons have no transparent part: a key outside their colours keeps every pixel.
    if (s.cut(&picture, 0, 0, 0, picture.width(), picture.height(), nullptr) == vorlak::OK)
        s.blit_remapped_scaled(&main_window, 0, x, y, 1, 6, match);
}

/// White ink with a black shadow: the lines stand on the veiled flag.
int32_t lit_text(int32_t font, const char* text, int32_t x, int32_t y) {
    page_text(font, text, x + 1, y + 1, 0);
    return page_text(font, text, x, y, 255);
}

/// The page: the side's flag art on a dark cloth.
void draw_backdrop(const char* art) {
    if (page_background(art, 0) && network_mode == 0) {
        // The flag bases keep their background in the key colour (10) for the hall of
        // fame's sprites; on the page it becomes a dark brown cloth.
        main_window.replace_colour(10, page_nearest_colour(44, 30, 20));
    }
}

}  // namespace

bool draw_battle_summary_page() {
    static const char* const titles[3] = {"Battle Summary", "R\xE9sum\xE9 de la bataille", "Status der Schlacht"};
    const char* art = network_mode != 0 ? "multi.pcx" : player_side == 1 ? "flags\\cbase.pcx" : "flags\\ubase.pcx";
    draw_backdrop(art);
    // The words stand on veiled panels over the flag: the title, the battles with the
    // campaign's verdict, and the rating.
    const char* title = titles[language_id >= 0 && language_id <= 2 ? language_id : 0];
    const int32_t title_half = page_text_width(12, title) / 2 + 16;
    page_panel(design(160) - title_half, design(4) - 4, design(160) + title_half, design(4) + 36);
    int32_t entries = 0;
    for (int32_t i = 0; i < AWARD_ENTRIES; ++i) entries += read_award_entry(i).scenario != 255;
    end_code_info end{};
    const bool ended = campaign_end_code(scenario_number, player_side, end);
    // No battle listed and no verdict: no empty band across the flag.
    if (entries > 0 || ended)
        page_panel(design(14), design(30) - 10, 800 - design(14), design(30) + 20 * entries + (ended ? 40 : 0) + 8);
    page_panel(design(60), design(224) - 8, 800 - design(60), design(224) + 30);
    page_text_centred(12, title, design(160) + 1, design(4) + 1, 0);
    page_text_centred(12, title, design(160), design(4), 255);
    int64_t total = 0;
    int32_t rating = 0;
    int32_t y = design(30);
    for (int32_t i = 0; i < AWARD_ENTRIES; ++i) {
        const award_entry e = read_award_entry(i);
        if (e.scenario == 255) continue;
        total += e.score;
        if (e.scenario < 23) rating += e.level;
        ribbon(design(20), y + 4, e.scenario, e.level);
        lit_text(9, label(verdict_label(e.level)).c_str(), design(20) + 96, y);
        const std::string score = std::to_string(e.score);
        lit_text(9, score.c_str(), design(280) - page_text_width(9, score.c_str()), y);
        y += 20;
    }
    if (ended) {
        y += 10;
        std::string verdict;
        for (int32_t l : end.labels) {
            if (!verdict.empty()) verdict += " ";
            verdict += label(l);
        }
        const int64_t bonus = static_cast<int64_t>(end.points) * (lowest_difficulty + 1);
        total += bonus;
        lit_text(8, verdict.c_str(), design(40), y);
        const std::string plus = "+" + std::to_string(bonus);
        lit_text(8, plus.c_str(), design(264), y);
    }
    campaign_score = clamp_to_int32(total);
    summary_rating = rating;
    const std::string line = std::string(menu_text("YOURRATING")) + ": " + std::to_string(campaign_score);
    page_text_centred(13, line.c_str(), 401, design(224) + 1, 0);
    page_text_centred(13, line.c_str(), 400, design(224), 255);
    return ended;
}

void show_battle_summary() {
    const bool ended = draw_battle_summary_page();
    end_code_info end{};
    campaign_end_code(scenario_number, player_side, end);
    page_present();
    harness_note("campaign_score", std::to_string(campaign_score));
    checkpoint("battle_summary");
    page_wait(nullptr, nullptr);
    main_window.clear(0);
    page_present();
    fade_to_black();
    if (shell_hook_table.restore_battle_palette)
        shell_hook_table.restore_battle_palette();
    else
        main_palette.apply();
    if (ended && shell_hook_table.show_video_screen) shell_hook_table.show_video_screen(end.film);
}

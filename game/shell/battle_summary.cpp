/** @file battle_summary.cpp The campaign summary: each battle of the award list with its score, the campaign's end verdict, the rating, and the closing film. */
#include <string>

#include "game/battle/battle_services.h"
#include "game/battle/battle_verdict.h"
#include "game/model/battle_tables.h"
#include "game/shell/after_action.h"
#include "game/shell/front_end.h"
#include "game/battle/harness.h"
#include "game/battle/main_window.h"
#include "game/shell/page_draw.h"
#include "game/shell/report_rules.h"
#include "game/shell/screen_hooks.h"
#include "game/shell/settings.h"
#include "game/shell/shell_services.h"
#include "vorlak/core/labels.h"
#include "vorlak/graphics/palette.h"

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

void ribbon(int32_t x, int32_t y, int32_t level) {
    // Gold for a victory, grey for a defeat; its stripes count the level.
    const int32_t colour = level > 0 ? 218 : 248;
    main_window.fill_rect_xywh(x, y, 36, 14, colour);
    const int32_t stripes = level < 0 ? -level : level;
    for (int32_t i = 0; i < stripes; ++i) main_window.fill_rect_xywh(x + 6 + 10 * i, y, 4, 14, player_side == 1 ? 1 : 4);
    vorlak::rect frame{x, y, x + 36, y + 14};
    main_window.draw_flat_frame(&frame, 0);
}

/// Black text with a light shadow: the lines run over the flag's dark canton and stripes.
int32_t lit_text(int32_t font, const char* text, int32_t x, int32_t y) {
    page_text(font, text, x + 1, y + 1, 255);
    return page_text(font, text, x, y, 0);
}

}  // namespace

void show_battle_summary() {
    static const char* const titles[3] = {"Battle Summary", "R\xE9sum\xE9 de la bataille", "Status der Schlacht"};
    const char* art = network_mode != 0 ? "multi.pcx" : player_side == 1 ? "flags\\cbase.pcx" : "flags\\ubase.pcx";
    // The flag bases keep their background in the key colour (10) for the hall of fame's
    // sprites; as a page the background becomes the page colour.
    if (page_background(art, 248) && network_mode == 0) main_window.replace_colour(10, 248);
    page_text_centred(12, titles[language_id >= 0 && language_id <= 2 ? language_id : 0], design(160), design(4), 0);
    int64_t total = 0;
    int32_t rating = 0;
    int32_t y = design(30);
    for (int32_t i = 0; i < AWARD_ENTRIES; ++i) {
        const award_entry e = read_award_entry(i);
        if (e.scenario == 255) continue;
        total += e.score;
        if (e.scenario < 23) rating += e.level;
        ribbon(design(20), y, e.level);
        lit_text(9, label(verdict_label(e.level)).c_str(), design(40), y);
        const std::string score = std::to_string(e.score);
        lit_text(9, score.c_str(), design(280) - page_text_width(9, score.c_str()), y);
        y += 20;
    }
    end_code_info end{};
    const bool ended = campaign_end_code(scenario_number, player_side, end);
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
    page_text_centred(13, line.c_str(), 400, design(224), 0);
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

/** @file battle_dialogs.cpp The battle screen's text dialogs and pages: tips and right-click help over the library's popup dialog, the help pages of the INFO menu and the credits. */
#include "game/shell/battle_dialogs.h"

#include <cstring>
#include <memory>
#include <string>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_menus.h"
#include "game/battle/battle_services.h"
#include "game/battle/command_bar_art.h"
#include "game/battle/tips.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/model/campaign_state.h"
#include "game/shell/front_end.h"
#include "game/battle/game_fonts.h"
#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "plat/clock.h"
#include "vorlak/core/text_file.h"
#include "vorlak/dialog/popup.h"
#include "vorlak/sound/file_sound.h"
#include "vorlak/sound/sound_result.h"

namespace {

/// Picks the version text's place on the credits picture (800 x 600).
constexpr int32_t VERSION_X = 400, VERSION_Y = 570;

}  // namespace

// The stored preference goes into the popup's shared check bits before the dialog runs, and the
// answer is read back from those bits afterwards. This function doesn't write interface_prefs, so
// keeping a changed tick is up to the caller.
int32_t run_tip_dialog(const char* file, const char* section, int32_t picture) {
    vorlak::sprite* art = nullptr;
    // The range test must come first because picture indexes the symbol table. With -1, a number
    // past the table or a symbol without pixels, art stays null.
    if (picture >= 0 && picture < UNIT_SYMBOLS && command_bar_art.symbols[1][picture][0].has_pixels())
        art = &command_bar_art.symbols[1][picture][0];
    // A tip's box shows "No more tips" as the player left it, whatever another box left.
    vorlak::popup_check_bits() = (interface_prefs & PREF_NO_TIPS) ? 1 : 0;
    harness_note("tip", std::string(file) + " " + section);
    checkpoint("tip_shown");
    const int32_t answer = vorlak::popup_run(file, section, -1, nullptr, 0, art, 1, 1, nullptr);
    // Reset before the failure return, so the key is -1 whatever the dialog answered.
    terrain_cache_key.x = -1;
    if (answer < 0) return -1;
    return (vorlak::popup_check_bits() & 1) ? 1 : 0;
}

void show_text_page(const char* name) {
    if (!name) return;
    std::string base = name;
    // Cuts at the first dot, so "a.b.hlp" would open "a".
    if (const size_t dot = base.find('.'); dot != std::string::npos) base.resize(dot);
    vorlak::text_file& f = vorlak::global_text_file();
    // Returns before anything is drawn, so a missing text leaves the screen as it was.
    if (f.open(base.c_str(), nullptr) != 0) return;
    // Without the backdrop the window is cleared, so the text doesn't land on the previous
    // picture.
    if (main_window.load_picture("multi.pcx", nullptr, 10, 236) != vorlak::OK) main_window.clear(0);
    const int32_t colour = player_side == 0 ? 252 : 16;
    int32_t y = 12;
    bool first = true;
    while (char* line = f.next_line()) {
        if (line[0] == '\0') continue;
        // Lines starting with '*' are never drawn. A leading space drops a line only if it is the
        // first non-empty one; a '*' line counts as that first line too.
        const bool skipped = line[0] == '*' || (first && line[0] == ' ');
        first = false;
        if (skipped) continue;
        std::string text = line;
        if (text[0] == '.') text[0] = ' ';
        // Rows start at 12 and step by 7, so the last one drawn is the 33rd, at 236. Later lines
        // are still read but not shown, and empty lines take no row.
        if (y < 240) draw_design_text(main_window, 9, text.c_str(), 64, y, colour, true, false);
        y += 7;
    }
    f.close();
    present_screen();
    checkpoint("text_page");
    wait_for_click_or_key(0);
    terrain_cache_key.x = -1;
}

void show_credits(int32_t side) {
    // The side's anthem plays under the pictures when the sound engine can play it.
    auto music = std::make_unique<vorlak::file_sound>();
    // Playing is tried only after a successful load. If either fails, music becomes null and the
    // credits run silently.
    if (music->load(side == 1 ? "sounds\\c_anthem.wav" : "sounds\\u_anthem2.wav") != vorlak::SNDERR_OK ||
        music->play() != vorlak::SNDERR_OK)
        music.reset();
    static const char* const pictures[2] = {"credits3.pcx", "credits1.pcx"};
    for (const char* picture : pictures) {
        // A picture that can't be loaded is skipped together with its wait.
        if (main_window.load_picture(picture, &main_palette, 10, 236) != vorlak::OK) continue;
        main_palette.apply();
        present_screen();
        wait_for_click_or_key(3000);
    }
    if (main_window.load_picture("credits2.pcx", &main_palette, 10, 236) == vorlak::OK) {
        main_palette.apply();
    } else {
        // Without the closing picture the credits still name the game and its side.
        main_window.clear(0);
        draw_design_text(main_window, 3, MAIN_WINDOW_TITLE, 160, 100, 255, true, true);
        draw_design_text(main_window, 9, side == 1 ? "For the Southern army" : "For the Northern army", 160, 120,
                         251, true, true);
    }
    // Scales the 800 x 600 position to the 320 x 240 design grid: 400 * 2 / 5 = 160 and 570 * 2 /
    // 5 = 228.
    draw_design_text(main_window, 9, "v 1.02c", VERSION_X * 2 / 5, VERSION_Y * 2 / 5, 255, true, true);
    present_screen();
    checkpoint("credits");
    wait_for_click_or_key(0);
    main_window.clear(0);
    present_screen();
    // The fade is only started here; the sleep below gives it time to be heard before the sound is
    // stopped and unloaded.
    if (music) music->fade_out(750);
    plat::sleep_ms(600);
    terrain_cache_key.x = -1;
    if (music) {
        music->stop();
        music->unload();
    }
}

void install_battle_dialogs() {
    // Only empty hooks are filled, so one installed earlier stays. The popup idle function is set
    // every time.
    if (!tip_dialog_hook) tip_dialog_hook = run_tip_dialog;
    if (!battle_menu_calls.show_text_page) battle_menu_calls.show_text_page = show_text_page;
    if (!battle_menu_calls.show_credits) battle_menu_calls.show_credits = show_credits;
    vorlak::set_popup_idle(harness_dialog_idle);
}

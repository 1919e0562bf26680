/** @file video_screen.cpp The film screen: a title card around a film, or the logo on black. */
#include <strings.h>

#include <cstdio>
#include <string>

#include "game/battle/battle_services.h"
#include "game/shell/film_window.h"
#include "game/shell/front_end.h"
#include "game/battle/game_fonts.h"
#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "game/shell/screen_hooks.h"
#include "game/shell/shell_services.h"
#include "plat/clock.h"
#include "plat/input.h"
#include "vorlak/core/data_file.h"
#include "vorlak/core/pump.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/picture.h"

namespace {

// Plays one film by name, between a card shown while it loads and, except for the logo, a fade to
// black. The caller must leave the film's title in text_buffer, because the card draws it from
// there before the loading line replaces it. Waiting for both mouse buttons to be up before and
// after the film keeps one long click from acting on two screens, and messages are pumped
// meanwhile so that the release can arrive.
void wait_for_buttons_up() {
    while (plat::async_key_down(plat::VK_LBUTTON) || plat::async_key_down(plat::VK_RBUTTON)) {
        vorlak::pump_mouse_messages();
        vorlak::pump_other_messages();
        harness_service();
        plat::sleep_ms(5);
    }
}

}  // namespace

void show_video_screen(const char* name) {
    // Cleared before the file is looked for, so a missing film also leaves it 0.
    film_completed = 0;
    const std::string path = std::string("video\\") + name + ".avi";
    if (!vorlak::locate_data_file(path.c_str())) return;
    harness_note("film", name);
    checkpoint("film");
    wait_hundredths(60, 0);
    flush_input();
    wait_for_buttons_up();
    const bool logo = ::strcasecmp(name, "logo") == 0;
    if (logo) {
        main_window.clear(0);
    } else {
        main_window.clear(0);
        main_window.load_picture("movie.pcx", &main_palette, 10, 236);
        main_palette.apply();
        // The two frames share top and bottom and differ by one pixel at the sides, so only the
        // upright edges are thickened, at 78 and 79 and at 721 and 722.
        const vorlak::rect outer{78, 59, 722, 541};
        main_window.draw_flat_frame(&outer, 0);
        const vorlak::rect inner{79, 59, 721, 541};
        main_window.draw_flat_frame(&inner, 0);
        draw_design_text(main_window, 3, text_buffer, 160, 10, 255, true, true);
        // The loading line goes through text_buffer: keep the caller's title drawn first.
        if (load_text("menu", "LOADINGVIDEO", 0) == 0) draw_design_text(main_window, 3, text_buffer, 160, 112, 255, true, true);
    }
    present_screen();
    const bool on_load = vorlak::present_on_load();
    // With this off, loading the backdrop below does not itself put it on the screen in place of
    // the card. The former setting is restored after the film.
    vorlak::set_present_on_load(false);
    // The film plays over the plain backdrop: the title and the loading line were for the wait.
    main_window.load_picture(logo ? "blank1.pcx" : "movie.pcx", nullptr, 10, 236);
    play_video(path.c_str(), 320);
    vorlak::set_present_on_load(on_load);
    if (!logo) {
        main_window.clear(0);
        // The cleared picture is shown before main_palette returns, so the film's last image is
        // not seen in the wrong colours.
        present_screen();
        main_palette.apply();
        fade_to_black();
        // The hook is optional and may be null.
        if (shell_hook_table.restore_battle_palette) shell_hook_table.restore_battle_palette();
        flush_input();
    }
    wait_for_buttons_up();
}

/** @file side_screens.cpp The side choice with its quotes, and the two screens of the opposing generals that set the difficulty. */
#include <cstring>
#include <string>
#include <vector>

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
#include "plat/clock.h"
#include "plat/input.h"
#include "vorlak/core/pump.h"
#include "vorlak/core/random.h"
#include "vorlak/graphics/blit_scale.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/picture.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"

namespace {

// One key value serves the cutting of an overlay and each later blit of it, so the two change
// together.
constexpr int32_t KEY = 10;

// Cuts a full-screen 800 x 600 overlay out of a picture file; no palette is passed, so
// main_palette keeps the background's colours. The surface is gone on return and the sprite alone
// goes on. Callers drop the result and ask the highlight sprites has_pixels() before drawing them.
bool cut_overlay(vorlak::sprite& s, const char* name) {
    vorlak::surface picture;
    return picture.load_picture(name, nullptr, 10, 236) == vorlak::OK && s.cut(&picture, KEY, 0, 0, 800, 600, nullptr) == vorlak::OK;
}

int32_t base_key(int32_t key) { return key & 0xFFFF; }
// Compares the whole key value, while base_key drops the bits above 16; the loops below use it for
// the arrows and base_key for the keypad digits (0x62, 0x64, 0x66, 0x68 are keypad 2, 4, 6, 8).
bool is_key(int32_t key, uint32_t vk) { return key == static_cast<int32_t>(vk); }

/// Words of `text` in lines no wider than `width` in font n.
std::vector<std::string> wrap(const std::string& text, int32_t font, int32_t width) {
    // Greedy filling: a word joins the line while the joined text still fits. A single word wider
    // than `width` gets a line of its own, uncut. Runs of spaces count as one break, and empty
    // text gives no lines.
    std::vector<std::string> lines;
    std::string line, word;
    auto flush_word = [&] {
        if (word.empty()) return;
        const std::string tried = line.empty() ? word : line + " " + word;
        if (!line.empty() && pixel_text_width(main_window, font, tried.c_str()) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = tried;
        }
        word.clear();
    };
    for (char c : text) {
        if (c == ' ') flush_word();
        else word += c;
    }
    // The last word has no space after it to flush it, and the last line has no following word to
    // push it out.
    flush_word();
    if (!line.empty()) lines.push_back(line);
    return lines;
}

/// The side's quote, fitted in the largest font that holds it, its attribution under it.
void show_quote(int32_t side) {
    main_window.load_picture(side == 1 ? "sidec.pcx" : "sideu.pcx", &main_palette, 10, 236);
    main_palette.apply();
    const char* file = side == 1 ? "CONFED" : "UNION";
    if (load_text(file, "QUOTES", 0) != 0) return;
    // Text "QUOTES" holds the number of quotes and "Q<n>" one of them. The count has to be read
    // out first, because the next load_text refills text_buffer. Text that is no number counts as
    // 0 and leaves the picture without a quote.
    const int32_t count = std::atoi(text_buffer);
    if (count <= 0) return;
    const std::string key = "Q" + std::to_string(vorlak::random_range(0, count));
    if (load_text(file, key.c_str(), 0) != 0) return;
    std::string quote = text_buffer, attribution;
    // The first line break parts the quote from its attribution, which is copied out before the
    // quote is cut short.
    if (const size_t nl = quote.find('\n'); nl != std::string::npos) {
        attribution = quote.substr(nl + 1);
        quote.resize(nl);
    }
    // Tried in this order until the wrapped quote is at most 420 pixels high: at a line height of
    // 30, 14 lines pass and 15 do not. A font that is not there has height 0 and is skipped. Font
    // 8 stands last because it is taken whatever the height.
    static const int32_t fonts[] = {14, 15, 16, 17, 13, 18, 8};
    for (int32_t font : fonts) {
        const std::vector<std::string> lines = wrap(quote, font, 680);
        const int32_t h = pixel_line_height(main_window, font);
        if (h <= 0) continue;
        if (static_cast<int32_t>(lines.size()) * h > 420 && font != 8) continue;
        // Centres the block on y = 280: 10 lines of 30 pixels start at 300 - 150 - 20 = 130 and
        // end at 430, where y then stands for the attribution.
        int32_t y = 300 - static_cast<int32_t>(lines.size()) * h / 2 - 20;
        for (const std::string& l : lines) {
            draw_pixel_text(main_window, font, l.c_str(), 400, y, 255, true, true);
            y += h;
        }
        const int32_t small = font == 14 || font == 15 ? 17 : 18;
        const int32_t w = pixel_text_width(main_window, small, attribution.c_str());
        draw_pixel_text(main_window, small, ("- " + attribution).c_str(), 740 - w, y + 16, 255, true, false);
        break;
    }
}

}  // namespace

// Scales the pixel to a 320-wide screen and splits it near the middle: 402 gives 160 and side 1
// (Confederate), 403 gives 161 and side 0.
int32_t side_under_pointer(int32_t pixel_x) { return pixel_x * 4 / 10 < 161 ? 1 : 0; }

// Takes 320 x 240 coordinates, not pixels. Left of x = 200 the generals stand in columns that are
// not in order of difficulty, hence the tables; right of it they are rows from 0 down to 3. At x =
// 120 side 0 gives column 2, difficulty 3, and side 1 gives (120 - 14) / 48 = 2, difficulty 0.
int32_t general_under_pointer(int32_t side, int32_t x, int32_t y) {
    auto clamp3 = [](int32_t v) { return v < 0 ? 0 : v > 3 ? 3 : v; };
    if (side == 0) {
        static const int32_t columns[4] = {0, 2, 3, 1};
        return x < 200 ? columns[clamp3(x / 50)] : clamp3(y / 55);
    }
    static const int32_t columns[4] = {3, 1, 0, 2};
    return x < 200 ? columns[clamp3((x - 14) / 48)] : clamp3(y / 50);
}

void choose_side_screen() {
    if (const service_recorder* r = current_service_recorder()) {
        player_side = r->side_choice;
        return;
    }
    if (!main_window.has_pixels()) {
        player_side = -1;
        return;
    }
    play_sound(SOUND_MENU2, 80, 0, 0, 0);
    vorlak::set_blit_scale(1, 1);
    vorlak::set_present_on_load(false);
    main_window.clear(0);
    fade_to_black();
    main_window.load_picture("sideflg.pcx", &main_palette, 10, 236);
    main_palette.apply();
    vorlak::sprite titles, lit[2];
    cut_overlay(titles, "side01");
    titles.blit(&main_window, KEY, 0, 0);
    present_screen();
    flush_input();
    cut_overlay(lit[0], "sidesu.pcx");
    cut_overlay(lit[1], "sidesc.pcx");
    // A copy without highlight or titles: each redraw starts from it, which wipes the previous
    // highlight.
    vorlak::surface background;
    background.load_picture("sideflg.pcx", nullptr, 10, 236);
    checkpoint("side_choice");
    player_side = -1;
    // No half equals -1, so the first pass takes the side the pointer is on and draws it.
    int32_t choice = -1, last_half = -1;
    bool confirmed = false, cancelled = false;
    while (!confirmed && !quit_flag) {
        vorlak::pump_other_messages();
        pump_mouse_input();
        vorlak::pump_key_message();
        harness_service();
        int32_t wanted = choice;
        const int32_t half = side_under_pointer(plat::cursor_pos().x);
        // The pointer counts only when it crosses to the other half; otherwise a resting mouse
        // would undo a choice made by key on the next pass.
        if (half != last_half) wanted = half;
        last_half = half;
        if (input_record.button != 0) {
            input_record.button = 0;
            confirmed = true;
        }
        const int32_t key = take_key();
        if (is_key(key, plat::VK_LEFT) || base_key(key) == 0x64) wanted = 1;
        if (is_key(key, plat::VK_RIGHT) || base_key(key) == 0x66) wanted = 0;
        if (key != 0) vorlak::pump_key_message();
        const int32_t c = take_char();
        if (c == 13 || c == ' ') confirmed = true;
        // Escape sets both flags: confirmed ends the loop, cancelled then turns the answer into
        // -1.
        if (c == 27) cancelled = confirmed = true;
        if (c == '1' || c == 'c' || c == 'C') wanted = 1, confirmed = true;
        if (c == '2' || c == 'u' || c == 'U') wanted = 0, confirmed = true;
        if (wanted != choice && wanted >= 0) {
            choice = wanted;
            background.copy_to(&main_window, 0, 0, 0, 0, 800, 600);
            if (lit[choice].has_pixels()) lit[choice].blit(&main_window, KEY, 0, 0);
            titles.blit(&main_window, KEY, 0, 0);
            present_screen();
        }
        plat::sleep_ms(5);
    }
    if (cancelled || quit_flag || choice < 0) {
        player_side = -1;
        return;
    }
    player_side = choice;
    play_sound(SOUND_MENU, 50, 0, 0, 0);
    background.copy_to(&main_window, 0, 0, 0, 0, 800, 600);
    // With bit 0x10 set, the case in which choose_opponent_and_options goes on to the generals,
    // the screen is blanked instead of showing a quote.
    if (!(battle_mode_flags & 0x10))
        show_quote(player_side);
    else
        main_window.clear(0);
    present_screen();
    flush_input();
    wait_buttons_released();
    if (text_on_top) {
        const uint32_t start = plat::now_ms();
        const screen_event e = wait_screen_event(5000);
        if (e.kind == 1) play_sound(SOUND_MENU, 50, 0, 0, 0);
        // Only an event within the five seconds blanks the screen; when the time runs out the
        // picture is left standing.
        if (e.kind != 0 && plat::now_ms() - start < 5000) {
            main_window.clear(0);
            fade_to_black();
        }
    }
}

namespace {

/// The generals of `side` (0 Union, 1 Confederate): 1 when the player backed out.
int choose_general(int32_t side) {
    fade_to_black();
    vorlak::set_blit_scale(1, 1);
    // The side's letter starts each picture name, as in "cdifeas.pcx" for the easiest Confederate
    // general.
    const char s = side == 1 ? 'c' : 'u';
    const std::string prefix(1, s);
    main_window.load_picture((prefix + "difall.pcx").c_str(), &main_palette, 10, 236);
    main_palette.apply();
    vorlak::sprite titles, lit[4];
    cut_overlay(titles, (prefix + "difsel").c_str());
    titles.blit(&main_window, KEY, 0, 0);
    present_screen();
    // In order of difficulty, 0 to 3: the index is the value stored in `difficulty` and the one
    // general_under_pointer returns.
    static const char* const tags[4] = {"eas", "abl", "bol", "bri"};
    for (int d = 0; d < 4; ++d) cut_overlay(lit[d], (prefix + "dif" + tags[d] + ".pcx").c_str());
    vorlak::surface background;
    background.load_picture((prefix + "difbw.pcx").c_str(), nullptr, 10, 236);
    wait_hundredths(15, 0);
    // Puts the pointer on the top row of the right-hand list, which is difficulty 0 for either
    // side, so the first pass highlights that general.
    plat::set_cursor_pos(scale_from_320(275), scale_from_320(40));
    flush_input();
    checkpoint("general_choice");
    // The loop works on the global itself; -1 means nothing is highlighted yet and forces the
    // first drawing.
    difficulty = -1;
    int32_t last_under = -1;
    bool cancelled = false, confirmed = false;
    while (!confirmed && !quit_flag) {
        vorlak::pump_other_messages();
        pump_mouse_input();
        vorlak::pump_key_message();
        harness_service();
        int32_t wanted = difficulty;
        const plat::point p = plat::cursor_pos();
        const int32_t under = general_under_pointer(side, p.x * 4 / 10, p.y * 4 / 10);
        if (under != last_under) wanted = under;
        last_under = under;
        if (input_record.button != 0) {
            input_record.button = 0;
            confirmed = true;
        }
        const int32_t key = take_key();
        const int32_t b = base_key(key);
        // Steps start from `wanted`, which may already hold a general the pointer reached in this
        // pass, and stop at 0 and 3 without wrapping round.
        if (is_key(key, plat::VK_LEFT) || is_key(key, plat::VK_UP) || b == 0x64 || b == 0x68) wanted = wanted > 0 ? wanted - 1 : 0;
        if (is_key(key, plat::VK_RIGHT) || is_key(key, plat::VK_DOWN) || b == 0x62 || b == 0x66) wanted = wanted < 3 ? wanted + 1 : 3;
        if (key != 0) vorlak::pump_key_message();
        const int32_t c = take_char();
        if (c >= '1' && c <= '4') wanted = c - '1', confirmed = true;
        if (c == 13 || c == ' ') confirmed = true;
        if (c == 27) cancelled = confirmed = true;
        if (wanted != difficulty && wanted >= 0) {
            difficulty = wanted;
            background.copy_to(&main_window, 0, 0, 0, 0, 800, 600);
            play_sound(SOUND_MENU2, 127, 0, difficulty * 120, 0);
            if (lit[difficulty].has_pixels()) lit[difficulty].blit(&main_window, KEY, 0, 0);
            titles.blit(&main_window, KEY, 0, 0);
            present_screen();
        }
        plat::sleep_ms(5);
    }
    // A quit before the first pass leaves -1, which pack_interface_prefs would mask to 3; 2 takes
    // its place. After Escape the general highlighted last stays in `difficulty`.
    if (difficulty < 0) difficulty = 2;
    play_sound(SOUND_MENU, 50, 0, 0, 0);
    main_window.clear(0);
    fade_to_black();
    // Loading the generals' picture put its colours into main_palette.
    restore_battle_palette();
    return cancelled || quit_flag ? 1 : 0;
}

}  // namespace

int choose_union_general() { return choose_general(0); }
int choose_confederate_general() { return choose_general(1); }

int choose_opponent_and_options() {
    play_sound(SOUND_MENU2, 127, 0, 0, 0);
    // Tested before the recorder, so a scripted answer counts only with bit 0x10 set.
    if (!(battle_mode_flags & 0x10)) return 0;
    if (const service_recorder* r = current_service_recorder()) return r->opponent_choice;
    if (!main_window.has_pixels()) return 1;
    // The player picks his opponent, so the Confederate side (1) is shown the Union generals and
    // the other way round.
    const int cancelled = player_side == 1 ? choose_union_general() : choose_confederate_general();
    if (cancelled) return 1;
    return run_options_screen();
}

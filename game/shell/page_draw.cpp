/** @file page_draw.cpp Text, buttons, backgrounds and input waits of the full-screen pages. */
#include "game/shell/page_draw.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_services.h"
#include "game/model/battle_globals.h"
#include "game/model/battle_tables.h"
#include "game/shell/front_end.h"
#include "game/battle/game_fonts.h"
#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "game/shell/page_contrast.h"
#include "plat/clock.h"
#include "vorlak/core/pump.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/text_draw.h"

namespace {

/// Font n for the call, in `colour`; the screen's own style comes back afterwards.
struct page_font : borrowed_font {
    page_font(int32_t font_number, int32_t colour) : borrowed_font(main_window, font_number) {
        if (ok()) vorlak::set_plain_style(main_window, colour, -1, 1, 1);
    }
};

}  // namespace

const char* menu_text(const char* key) {
    static std::string text;
    const std::string saved = text_buffer;
    if (load_text("menu", key, 0) == 0 && text_buffer[0] != '\0')
        text = text_buffer;
    else
        text = key;
    std::snprintf(text_buffer, sizeof text_buffer, "%s", saved.c_str());
    return text.c_str();
}

int32_t page_text(int32_t font, const char* text, int32_t x, int32_t y, int32_t colour) {
    const page_font f(font, colour);
    if (!text || !f.ok()) return x;
    return vorlak::draw_text(main_window, text, x, y, 1 << 20);
}

void page_text_centred(int32_t font, const char* text, int32_t centre_x, int32_t y, int32_t colour) {
    const page_font f(font, colour);
    if (!text || !f.ok()) return;
    vorlak::draw_text_centered_on(main_window, text, centre_x, y, 1 << 20);
}

int32_t page_text_width(int32_t font, const char* text) {
    const page_font f(font, 0);
    if (!text || !f.ok()) return 0;
    return vorlak::text_width(main_window, text);
}

std::vector<std::string> page_wrap_lines(int32_t font, const char* text, int32_t width) {
    std::vector<std::string> lines;
    const page_font f(font, 0);
    if (!text || !f.ok()) return lines;
    // Greedy breaks at blanks and line breaks; a word wider than the line stands alone.
    std::string line, word;
    for (const char* p = text;; ++p) {
        const char c = *p;
        if (c == ' ' || c == '\n' || c == '\0') {
            if (!word.empty()) {
                const std::string joined = line.empty() ? word : line + " " + word;
                if (!line.empty() && vorlak::text_width(main_window, joined.c_str()) > width) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = joined;
                }
                word.clear();
            }
            if (c == '\n' && !line.empty()) {
                lines.push_back(line);
                line.clear();
            }
            if (c == '\0') break;
        } else {
            word += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

int32_t page_text_wrapped(int32_t font, const char* text, int32_t centre_x, int32_t y, int32_t width,
                          int32_t line_height, int32_t colour) {
    const std::vector<std::string> lines = page_wrap_lines(font, text, width);
    const page_font f(font, colour);
    if (!f.ok()) return 0;
    for (size_t i = 0; i < lines.size(); ++i)
        vorlak::draw_text_centered_on(main_window, lines[i].c_str(), centre_x, y + static_cast<int32_t>(i) * line_height,
                                      1 << 20);
    return static_cast<int32_t>(lines.size());
}

int32_t page_background(const char* name, int32_t fallback_colour) {
    if (main_window.load_picture(name, &main_palette, 10, 236) == vorlak::OK) {
        main_palette.apply();
        return 1;
    }
    main_window.clear(fallback_colour);
    return 0;
}

void page_button(int32_t x, int32_t y, const char* key, int32_t colour) {
    main_window.fill_rect_xywh(x, y, 112, 48, 247);
    main_window.draw_bevel_ltrb(x, y, x + 111, y + 47, 255, 0);
    main_window.draw_bevel_ltrb(x + 1, y + 1, x + 110, y + 46, 248, 7);
    const char* label = menu_text(key);
    // The label keeps its colour where that reads on the plate; on a page whose palette
    // makes it pale, it turns black.
    const int32_t face = page_colour_brightness(247), ink = page_colour_brightness(colour);
    if ((ink > face ? ink - face : face - ink) < 300) colour = face > 400 ? 0 : 255;
    if (page_text_width(3, label) >= 95)
        page_text_wrapped(3, label, x + 56, y + 9, 96, 14, colour);
    else
        page_text_centred(3, label, x + 56, y + 16, colour);
}

void page_present() { present_screen(); }

int32_t page_poll(int32_t* key, int32_t* character) {
    vorlak::pump_other_messages();
    vorlak::pump_key_message();
    pump_mouse_input();
    const int32_t k = take_key();
    const int32_t c = take_char();
    if (key) *key = k;
    if (character) *character = c;
    if (input_record.button != 0) {
        const int32_t which = input_record.button == 2 ? PAGE_RIGHT_CLICK : PAGE_CLICK;
        input_record.button = 0;
        return which;
    }
    // Releases of keys that screens do not take still count: only presses reach here.
    return (k != 0 || c != 0) ? PAGE_KEY : PAGE_NONE;
}

void page_keep_network() {
    // The other players' messages keep coming while a page waits after a network battle:
    // a new host may bring this machine through the end again, and a machine that stops
    // answering is dropped.
    // Only after the end: in the battle its own loop runs the pass.
    if (network_mode != 0 && battle_ended != 0 && battle_loop_calls.network_pass) battle_loop_calls.network_pass();
}

void page_pause(int32_t hundredths) {
    const uint32_t start = plat::now_ms();
    const uint32_t span = static_cast<uint32_t>(hundredths > 0 ? hundredths : 0) * 10u;
    // Compared as elapsed time, so the wait is right across a wrap of the clock.
    for (;;) {
        const uint32_t passed = plat::now_ms() - start;
        if (passed >= span) return;
        page_keep_network();
        vorlak::pump_other_messages();
        harness_service();
        plat::sleep_ms(span - passed < 10 ? span - passed : 10);
    }
}

int32_t page_wait(int32_t* key, int32_t* character) {
    for (;;) {
        page_keep_network();
        const int32_t got = page_poll(key, character);
        if (got != PAGE_NONE) return got;
        if (quit_flag) return PAGE_KEY;
        plat::sleep_ms(10);
    }
}

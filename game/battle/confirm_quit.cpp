/** @file confirm_quit.cpp The quit question in the player's language. */
#include "game/battle/battle_services.h"
#include "game/model/geometry.h"
#include "game/battle/confirm_quit.h"
#include "game/battle/main_window.h"
#include "game/battle/game_fonts.h"
#include "game/battle/view_state.h"
#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "game/model/campaign_state.h"
#include "plat/input.h"
#include "vorlak/core/pump.h"

namespace {

// Asks whether to quit and holds the caller in a loop until a click or a character key answers,
// returning 1 for yes and 0 for no. Each pass draws the question, reads either the keyboard or the
// mouse, lights the answer now chosen and presents the screen. Button releases are awaited before
// and after, so that one click is not taken twice.
struct quit_texts {
    const char* question;
    const char* yes;
    const char* no;
};

const quit_texts g_texts[3] = {
    {"Do you really want to QUIT?", "Yes", "No"},
    {"Voulez-vous vraiment QUITTER?", "Oui", "Non"},
    {"Wollen Sie wirklich ABBRECHEN?", "Ja", "Nein"},
};

constexpr int32_t ANSWER_CHOSEN = 251, ANSWER_OTHER = 0;

void wait_for_buttons_up() {
    while (key_state.mouse_held != 0 || plat::async_key_down(plat::VK_LBUTTON) || plat::async_key_down(plat::VK_RBUTTON)) {
        vorlak::pump_mouse_messages();
        vorlak::pump_other_messages();
        harness_service();
        // Clears the flag from the real button state, so the loop ends even if no release message
        // resets it.
        if (!plat::async_key_down(plat::VK_LBUTTON) && !plat::async_key_down(plat::VK_RBUTTON)) key_state.mouse_held = 0;
    }
}

// Enter and the initials of all three languages count as yes whatever language is set; any other
// character is a no.
bool means_yes(int32_t c) {
    return c == 13 || c == 'J' || c == 'j' || c == 'O' || c == 'o' || c == 'Y' || c == 'y';
}

void frame_design(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour) {
    vorlak::rect r{scale_from_320(x), scale_from_320(y), scale_from_320(x + w), scale_from_320(y + h)};
    main_window.draw_flat_frame(&r, colour);
}

}  // namespace

int32_t confirm_quit() {
    const quit_texts& t = g_texts[language_id >= 0 && language_id <= 2 ? language_id : 0];
    checkpoint("quit_question");
    wait_for_buttons_up();
    if (const vorlak::surface* ground = battlefield_ground()) {
        // Over a battle the question stands on the field's bare ground: no figure, label or
        // marker lies in its words.
        const int32_t l = scale_from_320(100), t = scale_from_320(80);
        // Covers the same design box as the question's frame, 100 to 220 by 80 to 120, with one
        // pixel more for the far edges.
        ground->copy_to(&main_window, l, t, l, t, scale_from_320(220) - l + 1, scale_from_320(120) - t + 1);
    }
    int32_t yes = 0;
    for (int32_t cycle = 0;; ++cycle) {
        // A frame over the screen as it stands: the question carries its own shadow.
        frame_design(100, 80, 120, 40, 255);
        draw_design_text(main_window, 3, t.question, 160, 88, (cycle / 2) % 2 ? 248 : 255, true, true);
        bool decided = false;
        if (no_key_pending()) {
            const plat::point p = plat::cursor_pos();
            // Only a pointer within 50 screen pixels of the Yes text chooses yes; a click anywhere
            // else, even far from both answers, means no.
            yes = approx_distance(p.x - scale_from_320(128), p.y - scale_from_320(100)) < 50 ? 1 : 0;
            pump_mouse_input();
            if (input_record.button != 0) decided = true;
        } else {
            const int32_t c = take_char();
            // The key is taken along with its character, so one that yields no character is used
            // up without deciding and does not keep the mouse from being read.
            take_key();
            if (c != 0) {
                yes = means_yes(c) ? 1 : 0;
                decided = true;
            }
        }
        // The chosen answer lights up; the other stands in black.
        draw_design_text(main_window, 4, t.yes, 128, 100, yes ? ANSWER_CHOSEN : ANSWER_OTHER, false, true);
        draw_design_text(main_window, 4, t.no, 192, 100, yes ? ANSWER_OTHER : ANSWER_CHOSEN, false, true);
        frame_design(110, 98, 36, 14, yes ? ANSWER_CHOSEN : ANSWER_OTHER);
        frame_design(174, 98, 36, 14, yes ? ANSWER_OTHER : ANSWER_CHOSEN);
        present_screen();
        // Leaves only after presenting, so the player sees the final answer lit.
        if (decided) break;
        wait_hundredths(15, 0);
    }
    wait_for_buttons_up();
    // Drops the click that answered, so that it is not left for whatever reads the input next.
    input_record.button = 0;
    play_sound(SOUND_MENU, 50, 0, 0, 0);
    return yes;
}

/** @file battle_services.cpp The battle screen's popups and its wait for a click or a key. */
#include "game/battle/battle_services.h"
#include "game/battle/popup_menu.h"

#include <cstdio>
#include <cstring>

#include "game/battle/input_record.h"
#include "game/battle/view_state.h"
#include "plat/clock.h"

int popup_menu_at(const char* text, int x, int y) { return popup_menu_choose(text, x, y); }

int popup_over_battlefield(const char* text, int x, int y) {
    return popup_menu_choose_over(text, x, y, battlefield_ground());
}

int wait_for_click_or_key(int timeout_ms) {
    // Nothing to look at without a screen: no reason to wait.
    if (!screen_surface()) return 1;
    const uint32_t start = plat::now_ms();
    for (;;) {
        pump_mouse_input();
        if (input_record.button != 0) {
            input_record.button = 0;
            return 1;
        }
        if (!no_key_pending()) {
            take_char();
            take_key();
            return 1;
        }
        if (quit_flag) return 1;
        if (timeout_ms > 0 && plat::now_ms() - start >= static_cast<uint32_t>(timeout_ms)) return 1;
        plat::sleep_ms(5);
    }
}

/** @file screen_input.cpp Waiting for the player on the front-end screens: a click or a key, and the buttons' release. */
#include "game/shell/front_screens.h"
#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "plat/clock.h"
#include "plat/input.h"
#include "vorlak/core/pump.h"

screen_event wait_screen_event(uint32_t timeout_ms) {
    const uint32_t start = plat::now_ms();
    for (;;) {
        vorlak::pump_other_messages();
        pump_mouse_input();
        vorlak::pump_key_message();
        harness_service();
        screen_event e{0, 0, 0, input_record.design_x, input_record.design_y};
        if (input_record.button != 0) {
            e.kind = input_record.button == 2 ? 2 : 1;
            input_record.button = 0;
            return e;
        }
        // A key and the character it makes arrive one after the other: take both.
        e.key = take_key();
        if (e.key != 0) vorlak::pump_key_message();
        e.character = take_char();
        if (e.key != 0 || e.character != 0 || quit_flag) {
            e.kind = 3;
            return e;
        }
        if (timeout_ms != 0 && plat::now_ms() - start >= timeout_ms) return e;
        plat::sleep_ms(5);
    }
}

void wait_buttons_released() {
    while (key_state.mouse_held & 3) {
        vorlak::pump_mouse_messages();
        vorlak::pump_other_messages();
        harness_service();
        plat::sleep_ms(5);
    }
}

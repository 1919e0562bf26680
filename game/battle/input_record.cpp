/** @file input_record.cpp The polls over the main window's click and key records. */
#include "game/battle/input_record.h"

#include "game/battle/harness.h"
#include "plat/clock.h"
#include "plat/messages.h"
#include "vorlak/core/pump.h"

// Screens poll this shared state instead of handling events. Pumping dispatches window messages,
// the main window's slots store the latest key or click here, and the polls below read and clear
// it. There is no queue, so a newer key or click overwrites one that nobody read.
input_record_fields input_record = {};
key_state_fields key_state = {};
int32_t quit_flag = 0;

namespace {

bool key_waits() { return key_state.last_key != 0 || key_state.last_char != 0; }

void pump_keys_and_others() {
    vorlak::pump_key_message();
    vorlak::pump_other_messages();
    harness_service();
}

}  // namespace

void reset_input_record() {
    input_record = {};
    key_state = {};
}

// The character stored with the key stays and still counts as waiting until take_char clears it.
int32_t take_key() {
    const int32_t k = key_state.last_key;
    key_state.last_key = 0;
    return k;
}

int32_t take_char() {
    const int32_t c = key_state.last_char;
    key_state.last_char = 0;
    return c;
}

int32_t no_key_pending() {
    pump_keys_and_others();
    return key_waits() ? 0 : 1;
}

int32_t poll_key() {
    pump_keys_and_others();
    if (key_state.claim_latch) {
        // The key reported by the last poll was not taken: it is lost.
        key_state.claim_latch = 0;
        key_state.last_key = 0;
        key_state.last_char = 0;
        return 0;
    }
    if (!key_waits()) return 0;
    key_state.claim_latch = 1;
    return 1;
}

void flush_input() {
    do {
        pump_keys_and_others();
        key_state.last_key = 0;
        key_state.last_char = 0;
    } while (vorlak::pump_key_message() != 0);
    key_state.last_key = 0;
    key_state.last_char = 0;
    key_state.claim_latch = 0;
    vorlak::pump_mouse_messages();
    input_record.button = 0;
}

void pump_mouse_input() {
    plat::message m;
    while (plat::peek_message(m, 0, plat::WM_MOUSEMOVE, plat::WM_MOUSEMOVE, plat::PM_REMOVE))
        plat::dispatch_message(m);
    harness_service();
    // A click stored since the last call still has fresh set and survives. One dispatched by the
    // pump below loses fresh at once, so its button lasts only until the next call.
    if (!input_record.fresh) input_record.button = 0;
    vorlak::pump_mouse_message();
    input_record.fresh = 0;
}

int32_t wait_hundredths(int32_t n, int32_t interruptible) {
    // Without this, n = -1 would turn into an unsigned span of 4294967286 ms.
    if (n <= 0) return 0;
    const uint32_t start = plat::now_ms();
    const uint32_t span = static_cast<uint32_t>(n) * 10u;
    // Compared as elapsed time, so the wait is right across a wrap of the clock.
    while (plat::now_ms() - start < span) {
        vorlak::pump_other_messages();
        harness_service();
        if (interruptible) {
            pump_mouse_input();
            vorlak::pump_key_message();
            if (key_waits() || input_record.button != 0) {
                // The input that ended the wait is dropped, so the caller learns only that it
                // came.
                flush_input();
                return 1;
            }
        }
        plat::sleep_ms(5);
    }
    return 0;
}

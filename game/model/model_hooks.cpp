/** @file model_hooks.cpp The model's table of calls upward, empty until the layers above install themselves, and what each call does without them. */
#include "game/model/model_hooks.h"

#include <cstdio>

#include "game/model/battle_tables.h"
#include "game/model/service_recorder.h"

// Routes the model's calls upward through one table of function pointers, which starts zeroed so
// that every entry is null until a layer above fills it. Each wrapper tests its entry at the
// moment of the call. An installed hook takes the call over; without one the wrapper leaves a
// trace in the current service recorder or does nothing. show_context_tip works differently: it
// changes the unit and records the tip first, then offers it to the hook as well.
model_hooks model_hook_table = {};

namespace model_calls {

void play_sound(int id, int volume, int pan, int pitch, int delay) {
    if (model_hook_table.play_sound) {
        model_hook_table.play_sound(id, volume, pan, pitch, delay);
        return;
    }
    if (service_recorder* r = current_service_recorder())
        r->sounds.push_back({id, volume, pan, pitch, delay, false, 0, 0, 0});
}

void play_sound_at(int32_t x, int32_t y, int id, int pitch, int queued) {
    if (model_hook_table.play_sound_at) {
        model_hook_table.play_sound_at(x, y, id, pitch, queued);
        return;
    }
    // This call has no volume, pan or delay, so they are recorded as 0; true marks an entry placed
    // on the map.
    if (service_recorder* r = current_service_recorder())
        r->sounds.push_back({id, 0, 0, pitch, 0, true, x, y, queued});
}

void select_ambient_loop() {
    if (model_hook_table.select_ambient_loop) model_hook_table.select_ambient_loop();
}

void add_shell_effect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (model_hook_table.add_shell_effect) {
        model_hook_table.add_shell_effect(x0, y0, x1, y1);
        return;
    }
    if (service_recorder* r = current_service_recorder()) ++r->shell_effects;
}

void show_generator_progress(const char* text, int32_t colour) {
    if (model_hook_table.show_generator_progress) model_hook_table.show_generator_progress(text, colour);
}

void send_unit_update(int side, int slot, int keep_acks, int to) {
    if (model_hook_table.send_unit_update) {
        model_hook_table.send_unit_update(side, slot, keep_acks, to);
        return;
    }
    if (!valid_unit_ref(side, slot)) return;
    if (service_recorder* r = current_service_recorder()) r->unit_updates.push_back({side, slot, keep_acks, to});
}

void send_guns_taken(int side, int attacker, int defender, int battery) {
    if (model_hook_table.send_guns_taken) model_hook_table.send_guns_taken(side, attacker, defender, battery);
}

}  // namespace model_calls

void show_context_tip(int side, int slot, uint32_t events) {
    // Must come first: side is used below as a shift count and, with slot, as an array index.
    if (!valid_unit_ref(side, slot)) return;
    // Bit n of the mask stands for side n, so a mask of 2 admits side 1 alone.
    if (!(human_side_mask & (1 << side)) || difficulty != 0) return;
    unit_table[side][slot].tip_events |= events;
    if (service_recorder* r = current_service_recorder()) {
        char line[48];
        std::snprintf(line, sizeof line, "%d,%d,%u", side, slot, events);
        r->context_tips.emplace_back(line);
    }
    if (model_hook_table.offer_context_tip) model_hook_table.offer_context_tip(side, slot, events);
}

/** @file palette_cycle.cpp Colour cycles: ranges of palette entries rotated on a timer. */
#include <cstring>
#include <new>

#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/palette_state.h"
#include "vorlak/graphics/palette_timer.h"

namespace vorlak {

// Rotates ranges of a palette's colours on timers, each cycle held in one of a fixed set of slots.
// add_cycle saves the range and makes a stopped timer; once started, its ticks reach step_cycle
// through palette_cycle_step, which turns the entries and shows them. Stopping leaves the colours
// as last rotated, while remove_cycle puts the saved ones back. Each slot owns its timer and its
// saved array, and both are released here when a slot is cleared or redefined.
void palette::free_cycle(palette_cycle& slot) {
    destroy_cycle_timer(slot.cycle_timer);
    slot.cycle_timer = nullptr;
    delete[] slot.saved;
    slot = palette_cycle{};
}

// The search ends at the first free slot, so used slots must stay together at the front. Callers
// looking for an existing cycle must still compare the id, as the result may be a free slot.
int palette::find_cycle(int32_t id) const {
    for (int i = 0; i < PALETTE_CYCLE_SLOTS; ++i)
        if (cycles_[i].id == id || cycles_[i].id == -1) return i;
    return PALETTE_CYCLE_SLOTS;
}

result palette::add_cycle(int32_t id, int first, int count, uint32_t interval_ms) {
    // The limit on count keeps the range inside the free colours: from 240 at most 246 - 240 = 6
    // entries fit.
    if (id == -1 || first < FIRST_FREE_COLOUR || count < 1 || first > LAST_FREE_COLOUR ||
        count > LAST_FREE_COLOUR + 1 - first)
        return INVALID_PARAM;
    if (!palette_state().exists) return NOT_INITED;
    const int index = find_cycle(id);
    if (index == PALETTE_CYCLE_SLOTS) return OUT_OF_RESOURCES;
    palette_cycle& slot = cycles_[index];
    // Redefining a cycle does not restore its old colours first, so the new saved copy holds them
    // as far as they had rotated.
    if (slot.id == id) free_cycle(slot);
    palette_entry* saved = new (std::nothrow) palette_entry[static_cast<size_t>(count)];
    if (!saved) return OUT_OF_MEMORY;
    std::memcpy(saved, entries_ + first, sizeof(palette_entry) * static_cast<size_t>(count));
    slot.id = id;
    slot.first = static_cast<uint8_t>(first);
    slot.count = static_cast<uint8_t>(count);
    slot.saved = saved;
    // Without a timer the cycle keeps its slot and colours but cannot run.
    slot.cycle_timer = make_cycle_timer(id, this, interval_ms);
    if (!slot.cycle_timer) return OUT_OF_MEMORY;
    return OK;
}

result palette::start_cycle(int32_t id) {
    const int index = find_cycle(id);
    if (index == PALETTE_CYCLE_SLOTS || cycles_[index].id != id) return ID_NOT_FOUND;
    if (!cycles_[index].cycle_timer) return NOT_INITED;
    return start_cycle_timer(cycles_[index].cycle_timer);
}

void palette::stop_cycle(int32_t id) {
    const int index = find_cycle(id);
    if (index == PALETTE_CYCLE_SLOTS || cycles_[index].id != id) return;
    stop_cycle_timer(cycles_[index].cycle_timer);
}

void palette::remove_cycle(int32_t id) {
    const int index = find_cycle(id);
    if (index == PALETTE_CYCLE_SLOTS || cycles_[index].id != id) return;
    palette_cycle& slot = cycles_[index];
    // The timer goes first, so that it no longer drives the range being restored.
    destroy_cycle_timer(slot.cycle_timer);
    slot.cycle_timer = nullptr;
    std::memcpy(entries_ + slot.first, slot.saved, sizeof(palette_entry) * slot.count);
    // The serial stays, so apply alone would skip the range it last showed rotated: the
    // restored colours are written to the screen directly.
    const int first = slot.first, count = slot.count;
    apply();
    // Without a screen palette, apply returns before making this palette current, hence the check.
    if (palette_state().current == this) animate_entries(entries_, first, count);
    delete[] slot.saved;
    // Moving the slots down hands over their pointers. Removing slot 1 of three puts slot 2 in its
    // place, and the last slot is then reset without freeing anything, as its pointers now belong
    // to the one before.
    for (int i = index; i + 1 < PALETTE_CYCLE_SLOTS; ++i) cycles_[i] = cycles_[i + 1];
    cycles_[PALETTE_CYCLE_SLOTS - 1] = palette_cycle{};
}

void palette::remove_all_cycles() {
    for (palette_cycle& slot : cycles_) free_cycle(slot);
}

void palette::step_cycle(int32_t id) {
    screen_palette_state& state = palette_state();
    if (state.system_mode) return;
    const int index = find_cycle(id);
    if (index == PALETTE_CYCLE_SLOTS || cycles_[index].id != id) return;
    const palette_cycle& slot = cycles_[index];
    if (slot.count < 1) return;
    palette_entry* range = entries_ + slot.first;
    const palette_entry head = range[0];
    // Only colours move and flags stay with their entry: A, B, C becomes B, C, A, with the saved
    // head closing the ring.
    for (int i = 0; i + 1 < slot.count; ++i) {
        range[i].red = range[i + 1].red;
        range[i].green = range[i + 1].green;
        range[i].blue = range[i + 1].blue;
    }
    range[slot.count - 1].red = head.red;
    range[slot.count - 1].green = head.green;
    range[slot.count - 1].blue = head.blue;
    animate_entries(entries_, slot.first, slot.count);
    // Rotation keeps the serial, so recording it lets the next apply of this palette skip a second
    // write.
    state.last_applied_serial = serial_;
}

void palette_cycle_step(int32_t id, palette* target) {
    if (target) target->step_cycle(id);
}

}  // namespace vorlak

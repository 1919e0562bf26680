/** @file command_helpers.cpp Small pure rules of the chain of command, headings, entrenchment and stress. */
#include "game/model/command_helpers.h"

#include "game/model/battle_tables.h"

int is_subordinate(int32_t superior, int32_t unit) {
    // The army commander (id 0) commands every unit there is.
    if (superior == 0) return unit != -1 ? 1 : 0;
    const uint32_t d = static_cast<uint32_t>(unit ^ superior);
    const uint32_t sup = static_cast<uint32_t>(superior);
    const bool same_corps = (d & 0xF00) == 0;
    const bool same_division = (sup & 0xFF) == 0 || (d & 0xF0) == 0;
    const bool same_brigade = (sup & 0xF) == 0 || (d & 0xF) == 0;
    return same_corps && same_division && same_brigade ? 1 : 0;
}

int level_class(int value) {
    if (value <= 15) return 0;
    if (value <= 64) return 1;
    if (value <= 128) return 2;
    if (value <= 199) return 3;
    return 4;
}

int condition_value(int side, int slot) {
    if (!valid_unit_ref(side, slot)) return 0;
    const unit_record& u = unit_table[side][slot];
    const int s = u.stress;
    const int p = u.prev_stress;
    return s + (s - p) * (s - p) / 6;
}

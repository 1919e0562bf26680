/** @file command_helpers.cpp Small pure rules of the chain of command, headings, entrenchment and stress. */
#include "game/model/command_helpers.h"

#include "game/model/battle_tables.h"

int condition_value(int side, int slot) {
    if (!valid_unit_ref(side, slot)) return 0;
    const unit_record& u = unit_table[side][slot];
    const int s = u.stress;
    const int p = u.prev_stress;
    return s + (s - p) * (s - p) / 6;
}

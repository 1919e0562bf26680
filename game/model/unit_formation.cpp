/** @file unit_formation.cpp A formation change ordered for a single unit. */
#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/battle_tables.h"

void set_unit_formation(int side, int slot, int formation) {
    if (!valid_unit_ref(side, slot)) return;
    unit_record& u = unit_table[side][slot];
    if (!u.is_used() || u.formation == 3) return;  // a broken unit takes no orders
    if (formation < 0 || formation > 255) return;
    const uint8_t wanted = static_cast<uint8_t>(formation);
    if (u.kind == UNIT_ARTILLERY && u.formation != wanted) {
        // Guns limber or unlimber only after their delay.
        u.pending_formation = wanted;
    } else if (u.pending_formation == wanted || u.dest_x == -1 || (wanted == 2 && u.formation != 0) ||
               wanted == 0) {
        u.formation = wanted;
        u.pending_formation = 255;
        if (u.face_bearing != 255) u.heading = static_cast<uint32_t>(u.face_bearing) << 24;
    } else {
        u.pending_formation = wanted;
    }
    if (u.kind != UNIT_COMMANDER) u.flags |= 0x4;
    u.flags &= ~0x8000u;
}

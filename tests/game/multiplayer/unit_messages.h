/** @file unit_messages.h Units set by hand into the battle tables, and the unit update a peer sends of one: the common ground of the multiplayer tests of unit records. */
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "game/model/battle_tables.h"
#include "game/model/battle_tables_io.h"
#include "game/multiplayer/game_messages.h"

/// A unit of `kind` in `side`'s `slot`, at (x, y), owned by player `owner`; every other field
/// as the tables were. The caller adds what its case needs.
inline unit_record& set_unit(int side, int slot, uint8_t kind, int32_t id, int16_t men, int32_t x, int32_t y,
                             uint8_t owner, const char* name) {
    unit_record& u = unit_table[side][slot];
    u.id = id;
    u.kind = kind;
    u.men = men;
    u.x = x;
    u.y = y;
    u.owner_player = owner;
    std::snprintf(u.name, sizeof u.name, "%s", name);
    return u;
}

/// The unit update of `u` as a peer sends it: type, side, slot, the sender's clock at bytes
/// 4..7 (little-endian), then the record.
inline std::vector<uint8_t> unit_update(const unit_record& u, int side, int slot, int32_t clock,
                                        uint8_t type = GM_UNIT_UPDATE) {
    std::vector<uint8_t> b(72, 0);
    b[0] = type;
    b[1] = static_cast<uint8_t>(side);
    b[2] = static_cast<uint8_t>(slot);
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(clock) >> (8 * i));
    write_unit_update(u, b.data() + 8, 64);
    return b;
}

/** @file battle_tables_io.cpp Little-endian writers and readers of the battle records. */
#include "game/model/battle_tables_io.h"

#include <cstring>

namespace {

// A cursor over a byte buffer whose size the caller has already checked.
class byte_writer {
public:
    explicit byte_writer(uint8_t* p) : p_(p) {}
    void u8(uint8_t v) { *p_++ = v; }
    void i8(int8_t v) { u8(static_cast<uint8_t>(v)); }
    void u16(uint16_t v) {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void bytes(const void* src, size_t n) {
        std::memcpy(p_, src, n);
        p_ += n;
    }

private:
    uint8_t* p_;
};

class byte_reader {
public:
    explicit byte_reader(const uint8_t* p) : p_(p) {}
    uint8_t u8() { return *p_++; }
    int8_t i8() { return static_cast<int8_t>(u8()); }
    uint16_t u16() {
        const uint16_t lo = u8();
        return static_cast<uint16_t>(lo | (u8() << 8));
    }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(u8()) << (8 * i);
        return v;
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    void bytes(void* dst, size_t n) {
        std::memcpy(dst, p_, n);
        p_ += n;
    }

private:
    const uint8_t* p_;
};

void put_unit_head(const unit_record& u, byte_writer& w) {
    w.i32(u.id);
    w.u32(u.flags);
    w.u8(u.kind);
    w.u8(u.formation);
    w.u8(u.pending_formation);
    w.u8(u.quality);
    w.u8(u.entrenchment);
    w.u8(u.morale);
    w.u8(u.stress);
    w.u8(u.prev_stress);
    w.u8(u.owner_player);
    w.u8(u.ready_figures);
    w.u8(u.formation_slot);
    w.u8(u.face_bearing);
    w.i16(u.recovery);
    w.i16(u.command_index);
    w.i16(u.men);
    w.i16(u.strength_index);
    w.i32(u.x);
    w.i32(u.y);
    w.i32(u.dest_x);
    w.i32(u.dest_y);
    w.u32(u.heading);
    w.i32(u.order_x);
    w.i32(u.order_y);
    w.u32(u.formation_heading);
    w.u32(u.last_send_ms);
}

void get_unit_head(byte_reader& r, unit_record& u) {
    u.id = r.i32();
    u.flags = r.u32();
    u.kind = r.u8();
    u.formation = r.u8();
    u.pending_formation = r.u8();
    u.quality = r.u8();
    u.entrenchment = r.u8();
    u.morale = r.u8();
    u.stress = r.u8();
    u.prev_stress = r.u8();
    u.owner_player = r.u8();
    u.ready_figures = r.u8();
    u.formation_slot = r.u8();
    u.face_bearing = r.u8();
    u.recovery = r.i16();
    u.command_index = r.i16();
    u.men = r.i16();
    u.strength_index = r.i16();
    u.x = r.i32();
    u.y = r.i32();
    u.dest_x = r.i32();
    u.dest_y = r.i32();
    u.heading = r.u32();
    u.order_x = r.i32();
    u.order_y = r.i32();
    u.formation_heading = r.u32();
    u.last_send_ms = r.u32();
}

}  // namespace

size_t write_unit_update(const unit_record& unit, uint8_t* out, size_t size) {
    if (out == nullptr || size < UNIT_UPDATE_BYTES) return 0;
    byte_writer w(out);
    put_unit_head(unit, w);
    return UNIT_UPDATE_BYTES;
}

vorlak::result read_unit_update(const uint8_t* in, size_t size, unit_record& unit) {
    if (in == nullptr || size < UNIT_UPDATE_BYTES) return vorlak::INVALID_PARAM;
    byte_reader r(in);
    get_unit_head(r, unit);
    return vorlak::OK;
}

size_t write_unit_record(const unit_record& u, uint8_t* out, size_t size) {
    if (out == nullptr || size < UNIT_RECORD_BYTES) return 0;
    byte_writer w(out);
    put_unit_head(u, w);
    w.u8(u.ack_pending);
    w.bytes(u.name, sizeof u.name);
    w.i8(u.stress_trend);
    w.u8(u.unused_83);
    for (int32_t v : u.figure_x) w.i32(v);
    for (int32_t v : u.figure_y) w.i32(v);
    w.bytes(u.figure_facing, FIGURE_SLOTS);
    w.bytes(u.figure_state, FIGURE_SLOTS);
    w.bytes(u.figure_anim, FIGURE_SLOTS);
    w.bytes(u.figure_extra, FIGURE_SLOTS);
    for (int32_t v : u.prev_figure_x) w.i32(v);
    for (int32_t v : u.prev_figure_y) w.i32(v);
    w.bytes(u.prev_figure_facing, FIGURE_SLOTS);
    w.bytes(u.prev_figure_state, FIGURE_SLOTS);
    return UNIT_RECORD_BYTES;
}

vorlak::result read_unit_record(const uint8_t* in, size_t size, unit_record& u) {
    if (in == nullptr || size < UNIT_RECORD_BYTES) return vorlak::INVALID_PARAM;
    byte_reader r(in);
    get_unit_head(r, u);
    u.ack_pending = r.u8();
    r.bytes(u.name, sizeof u.name);
    u.name[sizeof u.name - 1] = '\0';  // a name from outside always ends
    u.stress_trend = r.i8();
    u.unused_83 = r.u8();
    for (int32_t& v : u.figure_x) v = r.i32();
    for (int32_t& v : u.figure_y) v = r.i32();
    r.bytes(u.figure_facing, FIGURE_SLOTS);
    r.bytes(u.figure_state, FIGURE_SLOTS);
    r.bytes(u.figure_anim, FIGURE_SLOTS);
    r.bytes(u.figure_extra, FIGURE_SLOTS);
    for (int32_t& v : u.prev_figure_x) v = r.i32();
    for (int32_t& v : u.prev_figure_y) v = r.i32();
    r.bytes(u.prev_figure_facing, FIGURE_SLOTS);
    r.bytes(u.prev_figure_state, FIGURE_SLOTS);
    return vorlak::OK;
}

size_t write_command_record(const command_record& c, uint8_t* out, size_t size) {
    if (out == nullptr || size < COMMAND_RECORD_BYTES) return 0;
    byte_writer w(out);
    w.i32(c.posture);
    w.i32(c.origin);
    w.i32(c.target_x);
    w.i32(c.target_y);
    w.i32(c.head_slot);
    w.i32(c.threat_distance);
    w.i32(c.enemy_bearing);
    w.i32(c.strength);
    w.i32(c.front_heading);
    w.i32(c.unused_36);
    w.i8(c.strength_ratio);
    w.u8(c.unused_41);
    w.u8(c.reset_marker);
    w.u8(c.plan_side_posture);
    return COMMAND_RECORD_BYTES;
}

vorlak::result read_command_record(const uint8_t* in, size_t size, command_record& c) {
    if (in == nullptr || size < COMMAND_RECORD_BYTES) return vorlak::INVALID_PARAM;
    byte_reader r(in);
    c.posture = r.i32();
    c.origin = r.i32();
    c.target_x = r.i32();
    c.target_y = r.i32();
    c.head_slot = r.i32();
    c.threat_distance = r.i32();
    c.enemy_bearing = r.i32();
    c.strength = r.i32();
    c.front_heading = r.i32();
    c.unused_36 = r.i32();
    c.strength_ratio = r.i8();
    c.unused_41 = r.u8();
    c.reset_marker = r.u8();
    c.plan_side_posture = r.u8();
    return vorlak::OK;
}

size_t write_place_record(const place_record& p, uint8_t* out, size_t size) {
    if (out == nullptr || size < PLACE_RECORD_BYTES) return 0;
    byte_writer w(out);
    w.i32(p.x);
    w.i32(p.y);
    w.bytes(p.name, sizeof p.name);
    w.i8(p.value);
    w.u8(p.owner);
    w.u8(p.initial_owner);
    w.u8(p.unused_35);
    return PLACE_RECORD_BYTES;
}

vorlak::result read_place_record(const uint8_t* in, size_t size, place_record& p) {
    if (in == nullptr || size < PLACE_RECORD_BYTES) return vorlak::INVALID_PARAM;
    byte_reader r(in);
    p.x = r.i32();
    p.y = r.i32();
    r.bytes(p.name, sizeof p.name);
    p.name[sizeof p.name - 1] = '\0';
    p.value = r.i8();
    p.owner = r.u8();
    p.initial_owner = r.u8();
    p.unused_35 = r.u8();
    return vorlak::OK;
}

size_t write_scenario_entry(const scenario_unit_entry& e, uint8_t* out, size_t size) {
    if (out == nullptr || size < SCENARIO_ENTRY_BYTES) return 0;
    byte_writer w(out);
    w.u8(e.side);
    w.u8(e.initial_side);
    w.bytes(e.unused_2, sizeof e.unused_2);
    w.i32(e.id);
    w.u32(e.flags);
    w.i32(e.x);
    w.i32(e.y);
    w.i32(e.variant_mask);
    w.i16(e.reserve);
    w.i16(e.initial_reserve);
    w.i32(e.arrival_minute);
    w.u8(e.formation);
    w.u8(e.facing);
    w.u8(e.strength);
    w.u8(e.arrival_spread);
    w.u8(e.order);
    w.u8(e.unused_37);
    w.i16(e.slot);
    w.i32(e.dest_x);
    w.i32(e.dest_y);
    return SCENARIO_ENTRY_BYTES;
}

vorlak::result read_scenario_entry(const uint8_t* in, size_t size, scenario_unit_entry& e) {
    if (in == nullptr || size < SCENARIO_ENTRY_BYTES) return vorlak::INVALID_PARAM;
    byte_reader r(in);
    e.side = r.u8();
    e.initial_side = r.u8();
    r.bytes(e.unused_2, sizeof e.unused_2);
    e.id = r.i32();
    e.flags = r.u32();
    e.x = r.i32();
    e.y = r.i32();
    e.variant_mask = r.i32();
    e.reserve = r.i16();
    e.initial_reserve = r.i16();
    e.arrival_minute = r.i32();
    e.formation = r.u8();
    e.facing = r.u8();
    e.strength = r.u8();
    e.arrival_spread = r.u8();
    e.order = r.u8();
    e.unused_37 = r.u8();
    e.slot = r.i16();
    e.dest_x = r.i32();
    e.dest_y = r.i32();
    return vorlak::OK;
}

size_t write_battle_tally(const int32_t (&tally)[SIDE_COUNT][TALLY_KINDS][TALLY_COLUMNS],
                          uint8_t* out, size_t size) {
    if (out == nullptr || size < BATTLE_TALLY_BYTES) return 0;
    byte_writer w(out);
    for (const auto& side : tally)
        for (const auto& kind : side)
            for (int32_t v : kind) w.i32(v);
    return BATTLE_TALLY_BYTES;
}

vorlak::result read_battle_tally(const uint8_t* in, size_t size,
                                 int32_t (&tally)[SIDE_COUNT][TALLY_KINDS][TALLY_COLUMNS]) {
    if (in == nullptr || size < BATTLE_TALLY_BYTES) return vorlak::INVALID_PARAM;
    byte_reader r(in);
    for (auto& side : tally)
        for (auto& kind : side)
            for (int32_t& v : kind) v = r.i32();
    return vorlak::OK;
}

/** @file battle_tables_io.cpp Little-endian writers and readers of the battle records. */
#include "game/model/battle_tables_io.h"

#include <cstring>

namespace {

// Each record's layout is written down once, as a walk over its fields in byte order; the
// same walk drives the writer (over a const record) and the reader (over a record to fill),
// so the two directions cannot drift apart.

// A cursor over a byte buffer whose size the caller has already checked.
class byte_writer {
public:
    // Holds a position but no end, so a walk must not put out more bytes than write_with has
    // checked for.
    explicit byte_writer(uint8_t* p) : p_(p) {}
    void u8(uint8_t v) { *p_++ = v; }
    void i8(int8_t v) { u8(static_cast<uint8_t>(v)); }
    // Goes through the unsigned type so that the shift works on the plain bit pattern. The low
    // byte goes first: -2 is 0xFFFE and leaves as FE FF.
    void i16(int16_t v) {
        const auto bits = static_cast<uint16_t>(v);
        u8(static_cast<uint8_t>(bits));
        u8(static_cast<uint8_t>(bits >> 8));
    }
    // Shifting the value instead of copying its memory gives the same order whatever the machine's
    // own byte order is: 0x01020304 goes out as 04 03 02 01.
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    // Copies memory without any byte swapping, so it suits only data made of single bytes; wider
    // numbers must go through i16, i32 or u32.
    void bytes(const void* src, size_t n) {
        std::memcpy(p_, src, n);
        p_ += n;
    }
    /// A text field goes out exactly as it stands in the record.
    void text(const char* src, size_t n) { bytes(src, n); }

private:
    uint8_t* p_;
};

// Mirrors byte_writer method for method but takes numbers by reference, so one walk template
// compiles against either class. The references also pin the field types: an i16 call does not
// bind to an int32_t field.
class byte_reader {
public:
    explicit byte_reader(const uint8_t* p) : p_(p) {}
    void u8(uint8_t& v) { v = *p_++; }
    void i8(int8_t& v) { v = static_cast<int8_t>(*p_++); }
    // The two bytes are fetched in separate statements because the order of two increments inside
    // one expression is not fixed by the language. FE FF gives 0xFFFE, which becomes -2.
    void i16(int16_t& v) {
        const uint16_t lo = *p_++;
        const uint16_t hi = *p_++;
        v = static_cast<int16_t>(lo | (hi << 8));
    }
    void u32(uint32_t& v) {
        // Cleared first because the loop only ORs bits in. The widening cast inside the loop comes
        // before the shift, since a byte of 0x80 or more shifted by 24 as a plain int would run
        // into the sign bit.
        v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(*p_++) << (8 * i);
    }
    void i32(int32_t& v) {
        uint32_t bits = 0;
        u32(bits);
        v = static_cast<int32_t>(bits);
    }
    void bytes(void* dst, size_t n) {
        std::memcpy(dst, p_, n);
        p_ += n;
    }
    /// A text field from outside always ends inside its field.
    void text(char* dst, size_t n) {
        bytes(dst, n);
        // The last byte is given up even when the field came in full: 8 characters in an 8-byte
        // field are cut to 7. The field must be at least one byte long.
        dst[n - 1] = '\0';
    }

private:
    const uint8_t* p_;
};

// `Unit` is `const unit_record` when writing and `unit_record` when reading.
template <class Io, class Unit> void walk_unit_head(Io& io, Unit& u) {
    // The head adds up to 64 bytes: 8 for id and flags, 12 single bytes, 8 in four i16 values and
    // 36 in nine 32-bit values. Moving or adding a field here changes both the update and the full
    // record.
    io.i32(u.id);
    io.u32(u.flags);
    io.u8(u.kind);
    io.u8(u.formation);
    io.u8(u.pending_formation);
    io.u8(u.quality);
    io.u8(u.entrenchment);
    io.u8(u.morale);
    io.u8(u.stress);
    io.u8(u.prev_stress);
    io.u8(u.owner_player);
    io.u8(u.ready_figures);
    io.u8(u.formation_slot);
    io.u8(u.face_bearing);
    io.i16(u.recovery);
    io.i16(u.command_index);
    io.i16(u.men);
    io.i16(u.strength_index);
    io.i32(u.x);
    io.i32(u.y);
    io.i32(u.dest_x);
    io.i32(u.dest_y);
    io.u32(u.heading);
    io.i32(u.order_x);
    io.i32(u.order_y);
    io.u32(u.formation_heading);
    io.u32(u.last_send_ms);
}

// Starts with the shared head, so a full record begins with the same bytes that a unit update
// carries, and then adds the fields an update leaves alone.
template <class Io, class Unit> void walk_unit(Io& io, Unit& u) {
    walk_unit_head(io, u);
    io.u8(u.ack_pending);
    io.text(u.name, sizeof u.name);
    io.i8(u.stress_trend);
    io.u8(u.unused_83);
    for (auto& v : u.figure_x) io.i32(v);
    for (auto& v : u.figure_y) io.i32(v);
    // FIGURE_SLOTS serves as a byte count here, which holds only while these arrays have one byte
    // per figure.
    io.bytes(u.figure_facing, FIGURE_SLOTS);
    io.bytes(u.figure_state, FIGURE_SLOTS);
    io.bytes(u.figure_anim, FIGURE_SLOTS);
    io.bytes(u.figure_extra, FIGURE_SLOTS);
    for (auto& v : u.prev_figure_x) io.i32(v);
    for (auto& v : u.prev_figure_y) io.i32(v);
    io.bytes(u.prev_figure_facing, FIGURE_SLOTS);
    io.bytes(u.prev_figure_state, FIGURE_SLOTS);
}

// Ten 32-bit values and four single bytes make the 44 of COMMAND_RECORD_BYTES.
template <class Io, class Command> void walk_command(Io& io, Command& c) {
    io.i32(c.posture);
    io.i32(c.origin);
    io.i32(c.target_x);
    io.i32(c.target_y);
    io.i32(c.head_slot);
    io.i32(c.threat_distance);
    io.i32(c.enemy_bearing);
    io.i32(c.strength);
    io.i32(c.front_heading);
    io.i32(c.unused_36);
    io.i8(c.strength_ratio);
    io.u8(c.unused_41);
    io.u8(c.reset_marker);
    io.u8(c.plan_side_posture);
}

// The fields besides the name take 12 bytes, so the name array must be 24 bytes long for the total
// of 36.
template <class Io, class Place> void walk_place(Io& io, Place& p) {
    io.i32(p.x);
    io.i32(p.y);
    io.text(p.name, sizeof p.name);
    io.i8(p.value);
    io.u8(p.owner);
    io.u8(p.initial_owner);
    io.u8(p.unused_35);
}

template <class Io, class Entry> void walk_scenario_entry(Io& io, Entry& e) {
    io.u8(e.side);
    io.u8(e.initial_side);
    // The other fields take 46 bytes, so this filler has to be 2 bytes to reach 48. It is carried
    // along so that the later fields keep their offsets.
    io.bytes(e.unused_2, sizeof e.unused_2);
    io.i32(e.id);
    io.u32(e.flags);
    io.i32(e.x);
    io.i32(e.y);
    io.i32(e.variant_mask);
    io.i16(e.reserve);
    io.i16(e.initial_reserve);
    io.i32(e.arrival_minute);
    io.u8(e.formation);
    io.u8(e.facing);
    io.u8(e.strength);
    io.u8(e.arrival_spread);
    io.u8(e.order);
    io.u8(e.unused_37);
    io.i16(e.slot);
    io.i32(e.dest_x);
    io.i32(e.dest_y);
}

// Row by row, the last index running fastest: side 1, kind 2, column 3 is integer (1 x 5 + 2) x 5
// + 3 = 38 and starts at byte 152.
template <class Io, class Tally> void walk_tally(Io& io, Tally& tally) {
    for (auto& side : tally)
        for (auto& kind : side)
            for (auto& v : kind) io.i32(v);
}

/// Writes one record with its walk; 0 when the buffer cannot hold `bytes`.
template <class Record, class Walk>
size_t write_with(const Record& record, uint8_t* out, size_t size, size_t bytes, Walk walk) {
    // The only bounds check for the whole record, made before the first byte is written. A larger
    // buffer is accepted and its tail stays as it was.
    if (out == nullptr || size < bytes) return 0;
    byte_writer w(out);
    walk(w, record);
    // This is the expected size, not a count of what the walk wrote, so a change to a walk needs
    // the matching size constant changed with it.
    return bytes;
}

/// Reads one record with its walk; a short or missing buffer leaves the record untouched.
template <class Record, class Walk>
vorlak::result read_with(const uint8_t* in, size_t size, size_t bytes, Record& record, Walk walk) {
    if (in == nullptr || size < bytes) return vorlak::INVALID_PARAM;
    byte_reader r(in);
    // Fields are filled in place one after another, with no way to fail halfway, which is why the
    // size is settled beforehand.
    walk(r, record);
    return vorlak::OK;
}

}  // namespace

size_t write_unit_update(const unit_record& unit, uint8_t* out, size_t size) {
    // The lambda's auto& takes the unit as const here and as writable in read_unit_update, so both
    // directions share one walk.
    return write_with(unit, out, size, UNIT_UPDATE_BYTES, [](auto& io, auto& u) { walk_unit_head(io, u); });
}

// Name, stress trend and figure arrays lie behind the head and keep their values, so an update can
// be laid over a unit that is already complete.
vorlak::result read_unit_update(const uint8_t* in, size_t size, unit_record& unit) {
    return read_with(in, size, UNIT_UPDATE_BYTES, unit, [](auto& io, auto& u) { walk_unit_head(io, u); });
}

size_t write_unit_record(const unit_record& unit, uint8_t* out, size_t size) {
    return write_with(unit, out, size, UNIT_RECORD_BYTES, [](auto& io, auto& u) { walk_unit(io, u); });
}

vorlak::result read_unit_record(const uint8_t* in, size_t size, unit_record& unit) {
    return read_with(in, size, UNIT_RECORD_BYTES, unit, [](auto& io, auto& u) { walk_unit(io, u); });
}

size_t write_command_record(const command_record& command, uint8_t* out, size_t size) {
    return write_with(command, out, size, COMMAND_RECORD_BYTES, [](auto& io, auto& c) { walk_command(io, c); });
}

vorlak::result read_command_record(const uint8_t* in, size_t size, command_record& command) {
    return read_with(in, size, COMMAND_RECORD_BYTES, command, [](auto& io, auto& c) { walk_command(io, c); });
}

size_t write_place_record(const place_record& place, uint8_t* out, size_t size) {
    return write_with(place, out, size, PLACE_RECORD_BYTES, [](auto& io, auto& p) { walk_place(io, p); });
}

vorlak::result read_place_record(const uint8_t* in, size_t size, place_record& place) {
    return read_with(in, size, PLACE_RECORD_BYTES, place, [](auto& io, auto& p) { walk_place(io, p); });
}

size_t write_scenario_entry(const scenario_unit_entry& entry, uint8_t* out, size_t size) {
    return write_with(entry, out, size, SCENARIO_ENTRY_BYTES,
                      [](auto& io, auto& e) { walk_scenario_entry(io, e); });
}

vorlak::result read_scenario_entry(const uint8_t* in, size_t size, scenario_unit_entry& entry) {
    return read_with(in, size, SCENARIO_ENTRY_BYTES, entry, [](auto& io, auto& e) { walk_scenario_entry(io, e); });
}

size_t write_battle_tally(const int32_t (&tally)[SIDE_COUNT][TALLY_KINDS][TALLY_COLUMNS],
                          uint8_t* out, size_t size) {
    return write_with(tally, out, size, BATTLE_TALLY_BYTES, [](auto& io, auto& t) { walk_tally(io, t); });
}

vorlak::result read_battle_tally(const uint8_t* in, size_t size,
                                 int32_t (&tally)[SIDE_COUNT][TALLY_KINDS][TALLY_COLUMNS]) {
    // The tally is passed as a reference to the whole array, which keeps its three dimensions for
    // the nested loops of walk_tally.
    return read_with(in, size, BATTLE_TALLY_BYTES, tally, [](auto& io, auto& t) { walk_tally(io, t); });
}

/** @file tables_test.cpp Byte layouts of the battle records and the empty state of the tables. */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "game/model/battle_globals.h"
#include "game/model/battle_tables.h"
#include "game/model/battle_tables_io.h"

namespace {

// Expected bytes are assembled field by field at their documented offsets, independently
// of the writers under test.
struct golden {
    // An offset that no put covers stays zero, so a writer that leaves anything else in that byte
    // fails the comparison.
    std::vector<uint8_t> bytes;
    explicit golden(size_t n) : bytes(n, 0) {}
    // Stores the low byte first: put(4, 0x9ABCDEF0, 4) gives F0 DE BC 9A at bytes 4 to 7. Bits
    // above the width are dropped, and at() throws if a field runs past the end of the image.
    void put(size_t offset, uint64_t value, int width) {
        for (int i = 0; i < width; ++i) bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
    }
    // Copies exactly width characters and does not stop at a NUL, so the literal has to supply
    // that many, its own terminator included: "14th Brooklyn\0\0\0" is 13 + 3 + 1 = 17.
    void put_text(size_t offset, const char* text, size_t width) {
        for (size_t i = 0; i < width; ++i) bytes.at(offset + i) = static_cast<uint8_t>(text[i]);
    }
};

/// The record written gives exactly the hand-built bytes, and those bytes read back give the
/// record again, field for field.
template <class Record, class Write, class Read>
void expect_layout(const Record& record, const golden& g, Write write, Read read) {
    std::vector<uint8_t> out(g.bytes.size());
    // The buffer has the size of the hand-built image, so the returned count also checks the size
    // of the record. A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(write(record, out.data(), out.size()), out.size());
    EXPECT_EQ(out, g.bytes);
    Record back;
    ASSERT_EQ(read(g.bytes.data(), g.bytes.size(), back), vorlak::OK);
    // Compares raw memory, any padding included, which is why the callers memset a record before
    // they fill it.
    EXPECT_EQ(std::memcmp(&back, &record, sizeof record), 0);
}

// Neighbouring fields hold different values and many wide ones hold differing bytes, so a swapped
// pair, a wrong width or a wrong byte order changes the image.
unit_record distinct_unit() {
    unit_record u;
    std::memset(&u, 0, sizeof u);
    u.id = 0x12345678;
    u.flags = 0x9ABCDEF0u;
    u.kind = 2;
    u.formation = 4;
    u.pending_formation = 0xFE;
    u.quality = 5;
    u.entrenchment = 0xC8;
    u.morale = 99;
    u.stress = 0x21;
    u.prev_stress = 0x22;
    u.owner_player = 7;
    u.ready_figures = 15;
    u.formation_slot = 11;
    u.face_bearing = 0xA5;
    u.recovery = -2;
    u.target = 0x0123;
    u.men = 659;
    // Needs both bytes: a writer that kept only the low one would turn 511 into 255.
    u.strength_index = 0x01FF;
    // The last x on the map; it is above 32767, so a signed 16-bit field could not hold it.
    u.x = 34303;
    u.y = -5;
    u.dest_x = -1;
    u.dest_y = 0x7FFFFFFF;
    u.heading = 0xC0000000u;
    u.order_x = 0x11223344;
    u.casualties_inflicted = 0x55667788;
    u.tip_events = 0x80000001u;
    u.last_send_ms = 0xDEADBEEFu;
    u.ack_pending = 0x81;
    // The 17 bytes fill the whole name field, 13 characters and four NULs, so the tail takes part
    // in the comparison too.
    std::memcpy(u.name, "14th Brooklyn\0\0\0", 17);
    u.stress_trend = -3;
    u.unused_83 = 0x5A;
    // Each array has its own base value plus the index, so an array stored in another's place, or
    // with its elements shifted, shows up.
    for (int i = 0; i < FIGURE_SLOTS; ++i) {
        u.figure_x[i] = 1000 + i;
        u.figure_y[i] = -2000 - i;
        u.figure_facing[i] = static_cast<uint8_t>(0x10 + i);
        u.figure_state[i] = static_cast<uint8_t>(0x80 + i);
        u.figure_anim[i] = static_cast<uint8_t>(0x30 + i);
        u.figure_extra[i] = static_cast<uint8_t>(0x40 + i);
        u.prev_figure_x[i] = 0x01020300 + i;
        u.prev_figure_y[i] = -0x01020300 - i;
        u.prev_figure_facing[i] = static_cast<uint8_t>(0x60 + i);
        u.prev_figure_state[i] = static_cast<uint8_t>(0x70 + i);
    }
    return u;
}

golden distinct_unit_bytes() {
    // 84 bytes of single fields, then 22 bytes for each of 16 figures: 84 + 16 * 22 = 436.
    golden g(436);
    g.put(0, 0x12345678, 4);
    g.put(4, 0x9ABCDEF0u, 4);
    g.put(8, 2, 1);
    g.put(9, 4, 1);
    g.put(10, 0xFE, 1);
    g.put(11, 5, 1);
    g.put(12, 0xC8, 1);
    g.put(13, 99, 1);
    g.put(14, 0x21, 1);
    g.put(15, 0x22, 1);
    g.put(16, 7, 1);
    g.put(17, 15, 1);
    g.put(18, 11, 1);
    g.put(19, 0xA5, 1);
    // -2 in 16-bit two's complement, stored as FE FF.
    g.put(20, 0xFFFE, 2);
    g.put(22, 0x0123, 2);
    g.put(24, 659, 2);
    g.put(26, 0x01FF, 2);
    g.put(28, 34303, 4);
    g.put(32, 0xFFFFFFFBu, 4);
    g.put(36, 0xFFFFFFFFu, 4);
    g.put(40, 0x7FFFFFFF, 4);
    g.put(44, 0xC0000000u, 4);
    g.put(48, 0x11223344, 4);
    g.put(52, 0x55667788, 4);
    g.put(56, 0x80000001u, 4);
    g.put(60, 0xDEADBEEFu, 4);
    g.put(64, 0x81, 1);
    g.put_text(65, "14th Brooklyn\0\0\0", 17);
    g.put(82, 0xFD, 1);
    g.put(83, 0x5A, 1);
    // The arrays lie one after another and are not interleaved by figure: 84 + 64 = 148, 148 + 64
    // = 212, then steps of 16 up to 276. The casts bring negative values to 32 bits, so -2000
    // becomes 0xFFFFF830.
    for (int i = 0; i < 16; ++i) {
        g.put(84 + 4 * i, static_cast<uint32_t>(1000 + i), 4);
        g.put(148 + 4 * i, static_cast<uint32_t>(-2000 - i), 4);
        g.put(212 + i, 0x10 + i, 1);
        g.put(228 + i, 0x80 + i, 1);
        g.put(244 + i, 0x30 + i, 1);
        g.put(260 + i, 0x40 + i, 1);
        g.put(276 + 4 * i, static_cast<uint32_t>(0x01020300 + i), 4);
        g.put(340 + 4 * i, static_cast<uint32_t>(-0x01020300 - i), 4);
        g.put(404 + i, 0x60 + i, 1);
        g.put(420 + i, 0x70 + i, 1);
    }
    return g;
}

TEST(UnitRecordBytes, WriterMatchesHandBuiltLayout) {
    const unit_record u = distinct_unit();
    const golden expected = distinct_unit_bytes();
    std::array<uint8_t, 436> out{};
    ASSERT_EQ(write_unit_record(u, out.data(), out.size()), 436u);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end()), expected.bytes);
    // On this little-endian host the record in memory is already the file layout.
    EXPECT_EQ(std::memcmp(&u, expected.bytes.data(), 436), 0);
}

TEST(UnitRecordBytes, ReaderRestoresEveryField) {
    const golden expected = distinct_unit_bytes();
    unit_record back;
    // No byte of the expected record is 0xCC, so a byte that the reader skips cannot match by
    // accident.
    std::memset(&back, 0xCC, sizeof back);
    ASSERT_EQ(read_unit_record(expected.bytes.data(), expected.bytes.size(), back), vorlak::OK);
    const unit_record u = distinct_unit();
    EXPECT_EQ(std::memcmp(&back, &u, sizeof u), 0);
}

TEST(UnitRecordBytes, UpdateCarriesOnlyTheFirst64Bytes) {
    const unit_record u = distinct_unit();
    const golden expected = distinct_unit_bytes();
    std::array<uint8_t, 64> out{};
    ASSERT_EQ(write_unit_update(u, out.data(), out.size()), 64u);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), expected.bytes.begin()));

    unit_record target;
    std::memset(&target, 0, sizeof target);
    // Both planted values lie past the update, at bytes 64 and 84, and have to survive the read.
    target.ack_pending = 3;
    target.figure_x[0] = 777;
    ASSERT_EQ(read_unit_update(out.data(), out.size(), target), vorlak::OK);
    EXPECT_EQ(target.id, u.id);
    EXPECT_EQ(target.last_send_ms, u.last_send_ms);
    EXPECT_EQ(target.ack_pending, 3) << "byte 64 is not part of an update";
    EXPECT_EQ(target.figure_x[0], 777);
}

TEST(UnitRecordBytes, AliasesShareTheirWords) {
    unit_record u = distinct_unit();
    // These words were filled under their other names: target at byte 22, casualties_inflicted at
    // 52 and tip_events at 56. Writing one name of a pair changes the other.
    EXPECT_EQ(u.command_index, 0x0123);
    EXPECT_EQ(u.order_y, 0x55667788);
    EXPECT_EQ(u.formation_heading, 0x80000001u);
    // Reused figure words sit at the offsets saved games and orders rely on.
    const auto* base = reinterpret_cast<const uint8_t*>(&u);
    // brigade_count(i) is the word of figure_y[i]: 148 + 4 * 2 = 156 and 148 + 4 * 11 = 192. A
    // slot can hold a figure's y or a brigade count, not both.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&u.brigade_count(2)) - base, 156);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&u.brigade_count(11)) - base, 192);
    // The byte of figure_anim[i], which starts at 244; index 15 is its last byte.
    EXPECT_EQ(&u.brigade_last_count(2) - base, 246);
    EXPECT_EQ(&u.brigade_last_count(15) - base, 259);
    // This byte and the next three lie in figure_facing, which starts at 212: elements 3, 5, 6 and
    // 15.
    EXPECT_EQ(&u.plan_value() - base, 215);
    EXPECT_EQ(&u.plan_state() - base, 217);
    EXPECT_EQ(&u.scenario_order() - base, 218);
    EXPECT_EQ(&u.scenario_index() - base, 227);
    // 260 + 15, the last byte of figure_extra, so a sixteenth figure would share it with this
    // count.
    EXPECT_EQ(&u.limber_count() - base, 275);
}

TEST(UnitRecordBytes, ReaderTerminatesAnUnterminatedName) {
    golden g = distinct_unit_bytes();
    g.put_text(65, "ABCDEFGHIJKLMNOPQ", 17);
    unit_record u;
    ASSERT_EQ(read_unit_record(g.bytes.data(), g.bytes.size(), u), vorlak::OK);
    // The 17 letters leave no room for a NUL, so the reader has to overwrite the last one; 16
    // characters remain and the name is a proper string.
    EXPECT_EQ(std::strlen(u.name), 16u);
}

TEST(CommandRecordBytes, WriterMatchesHandBuiltLayout) {
    command_record c;
    std::memset(&c, 0, sizeof c);
    c.posture = 19;
    c.origin = 1;
    c.target_x = 0x01020304;
    c.target_y = -2;
    c.head_slot = 199;
    c.threat_distance = 5120;
    // 0xA0000000 is above INT32_MAX; the cast keeps the bit pattern and makes the value negative.
    c.enemy_bearing = static_cast<int32_t>(0xA0000000u);
    c.strength = 123456;
    c.front_heading = 0x40000000;
    c.unused_36 = 0x0BADF00D;
    c.strength_ratio = -16;
    c.unused_41 = 0x41;
    c.reset_marker = 255;
    c.plan_side_posture = 112;

    golden g(44);
    g.put(0, 19, 4);
    g.put(4, 1, 4);
    g.put(8, 0x01020304, 4);
    g.put(12, 0xFFFFFFFEu, 4);
    g.put(16, 199, 4);
    g.put(20, 5120, 4);
    g.put(24, 0xA0000000u, 4);
    g.put(28, 123456, 4);
    g.put(32, 0x40000000, 4);
    g.put(36, 0x0BADF00D, 4);
    // Ten 4-byte fields end at byte 39 and four single bytes follow. -16 in one byte is 0xF0.
    g.put(40, 0xF0, 1);
    g.put(41, 0x41, 1);
    g.put(42, 255, 1);
    g.put(43, 112, 1);

    expect_layout(c, g, write_command_record, read_command_record);
}

TEST(PlaceRecordBytes, WriterMatchesHandBuiltLayout) {
    place_record p;
    std::memset(&p, 0, sizeof p);
    p.x = 12544;
    p.y = -1;
    // 19 characters and the NUL; the memset above supplies the remaining four bytes of the 24-byte
    // field.
    std::memcpy(p.name, "Marrowdale Seminary", 20);
    p.value = -7;
    p.owner = 1;
    p.initial_owner = 255;
    p.unused_35 = 0x35;

    golden g(36);
    g.put(0, 12544, 4);
    g.put(4, 0xFFFFFFFFu, 4);
    g.put_text(8, "Marrowdale Seminary\0\0\0\0", 24);
    g.put(32, 0xF9, 1);
    g.put(33, 1, 1);
    g.put(34, 255, 1);
    g.put(35, 0x35, 1);

    expect_layout(p, g, write_place_record, read_place_record);
}

TEST(ScenarioEntryBytes, WriterMatchesHandBuiltLayout) {
    scenario_unit_entry e;
    std::memset(&e, 0, sizeof e);
    e.side = 1;
    e.initial_side = 0;
    e.unused_2[0] = 0xA2;
    e.unused_2[1] = 0xA3;
    e.id = 0xB123;
    e.flags = 0x80020000u;
    e.x = 20000;
    e.y = 30000;
    e.variant_mask = -1;
    e.reserve = 250;
    e.initial_reserve = -300;
    e.arrival_minute = 13 * 60 + 30;
    e.formation = 6;
    e.facing = 12;
    e.strength = 85;
    e.arrival_spread = 99;
    e.order = 255;
    e.unused_37 = 0x37;
    e.slot = -1;
    e.dest_x = 0x00ABCDEF;
    e.dest_y = -0x00ABCDEF;

    golden g(48);
    g.put(0, 1, 1);
    g.put(1, 0, 1);
    g.put(2, 0xA2, 1);
    g.put(3, 0xA3, 1);
    g.put(4, 0xB123, 4);
    g.put(8, 0x80020000u, 4);
    g.put(12, 20000, 4);
    g.put(16, 30000, 4);
    g.put(20, 0xFFFFFFFFu, 4);
    g.put(24, 250, 2);
    // 65536 - 300 = 65236, which is 0xFED4.
    g.put(26, 0xFED4, 2);
    g.put(28, 810, 4);
    g.put(32, 6, 1);
    g.put(33, 12, 1);
    g.put(34, 85, 1);
    g.put(35, 99, 1);
    g.put(36, 255, 1);
    g.put(37, 0x37, 1);
    // slot is two bytes wide, so its -1 is FFFF, while the -1 of variant_mask at byte 20 takes
    // four bytes.
    g.put(38, 0xFFFF, 2);
    g.put(40, 0x00ABCDEF, 4);
    g.put(44, static_cast<uint32_t>(-0x00ABCDEF), 4);

    expect_layout(e, g, write_scenario_entry, read_scenario_entry);
}

TEST(BattleTallyBytes, IntegersInIndexOrder) {
    int32_t tally[SIDE_COUNT][TALLY_KINDS][TALLY_COLUMNS] = {};
    tally[0][1][1] = 40;
    tally[1][2][3] = -1;
    tally[1][4][4] = 0x01020304;
    std::array<uint8_t, 200> out{};
    ASSERT_EQ(write_battle_tally(tally, out.data(), out.size()), 200u);
    golden g(200);
    // The order is side, kind, column, with 2 * 5 * 5 = 50 integers in 200 bytes. The three
    // elements are numbers 6, 38 and 49, at bytes 24, 152 and 196; the last one ends the table.
    g.put(4 * ((0 * 5 + 1) * 5 + 1), 40, 4);
    g.put(4 * ((1 * 5 + 2) * 5 + 3), 0xFFFFFFFFu, 4);
    g.put(4 * ((1 * 5 + 4) * 5 + 4), 0x01020304, 4);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end()), g.bytes);
    int32_t back[SIDE_COUNT][TALLY_KINDS][TALLY_COLUMNS];
    ASSERT_EQ(read_battle_tally(g.bytes.data(), g.bytes.size(), back), vorlak::OK);
    EXPECT_EQ(std::memcmp(back, tally, sizeof tally), 0);
}

TEST(RecordBytes, ShortBuffersAreRefusedWithoutTouchingAnything) {
    const unit_record u = distinct_unit();
    std::array<uint8_t, 436> buffer{};
    buffer.fill(0xEE);
    // The lengths in this test are one byte short of the full size. Writers report that by
    // returning 0, readers by returning INVALID_PARAM.
    EXPECT_EQ(write_unit_record(u, buffer.data(), 435), 0u);
    EXPECT_EQ(write_unit_update(u, buffer.data(), 63), 0u);
    EXPECT_EQ(buffer[0], 0xEE);

    unit_record target = u;
    EXPECT_EQ(read_unit_record(buffer.data(), 435, target), vorlak::INVALID_PARAM);
    EXPECT_EQ(read_unit_update(buffer.data(), 63, target), vorlak::INVALID_PARAM);
    // A null source is refused even though the length is sufficient.
    EXPECT_EQ(read_unit_record(nullptr, 436, target), vorlak::INVALID_PARAM);
    // target began as a copy of u, so a reader that filled part of it before refusing would show
    // here.
    EXPECT_EQ(std::memcmp(&target, &u, sizeof u), 0);

    command_record c{};
    place_record p{};
    scenario_unit_entry e{};
    int32_t tally[SIDE_COUNT][TALLY_KINDS][TALLY_COLUMNS] = {};
    EXPECT_EQ(read_command_record(buffer.data(), 43, c), vorlak::INVALID_PARAM);
    EXPECT_EQ(read_place_record(buffer.data(), 35, p), vorlak::INVALID_PARAM);
    EXPECT_EQ(read_scenario_entry(buffer.data(), 47, e), vorlak::INVALID_PARAM);
    EXPECT_EQ(read_battle_tally(buffer.data(), 199, tally), vorlak::INVALID_PARAM);
    EXPECT_EQ(write_command_record(c, buffer.data(), 43), 0u);
    EXPECT_EQ(write_place_record(p, buffer.data(), 35), 0u);
    EXPECT_EQ(write_scenario_entry(e, buffer.data(), 47), 0u);
    EXPECT_EQ(write_battle_tally(tally, buffer.data(), 199), 0u);
}

TEST(FigureCount, ClampedToTheFigureSlots) {
    struct row {
        int men;
        int figures;
    };
    // The rows fit one figure per 40 men, rounded at the half and held to 0 to 16: (59 + 20) / 40
    // = 1, (60 + 20) / 40 = 2, and (660 + 20) / 40 = 17 is cut to 16. The INT32_MAX row also
    // demands that the rounding does not overflow.
    const row rows[] = {{-500, 0}, {0, 0}, {19, 0}, {20, 1}, {59, 1}, {60, 2},
                        {619, 15}, {620, 16}, {659, 16}, {660, 16}, {5000, 16}, {32767, 16},
                        {INT32_MAX, 16}, {INT32_MIN, 0}};
    for (const row& r : rows) EXPECT_EQ(figure_count(r.men), r.figures) << r.men << " men";
}

TEST(FigureLimit, CommandersTwoBatteriesFifteen) {
    EXPECT_EQ(figure_limit(UNIT_COMMANDER), 2);
    EXPECT_EQ(figure_limit(UNIT_INFANTRY), 16);
    // One less than the slots: the last byte of figure_extra is limber_count, and 15 figures leave
    // it alone.
    EXPECT_EQ(figure_limit(UNIT_ARTILLERY), 15);
    EXPECT_EQ(figure_limit(UNIT_CAVALRY), 16);
    EXPECT_EQ(figure_limit(UNIT_NONE), 0);
}

TEST(ComputerSide, HumanBitAndNetworkMode) {
    struct row {
        int mask;
        int mode;
        bool side0;
        bool side1;
    };
    // A set bit makes its side human, bit 0 for side 0 and bit 1 for side 1. In mode 1 the mask 1
    // leaves neither side to the computer, while the rows of modes 0 and 3 follow the bits alone.
    const row rows[] = {
        {0, 0, true, true},   {1, 0, false, true},  {2, 0, true, false},
        {1, 1, false, false}, {1, 3, false, true},  {3, 3, false, false},
    };
    // The loop changes globals that other tests share. It uses EXPECT, because a failed ASSERT
    // would return before the restore at the end.
    const int saved_mask = human_side_mask;
    const int saved_mode = network_mode;
    for (const row& r : rows) {
        human_side_mask = r.mask;
        network_mode = r.mode;
        EXPECT_EQ(side_is_computer(0), r.side0) << r.mask << "/" << r.mode;
        EXPECT_EQ(side_is_computer(1), r.side1) << r.mask << "/" << r.mode;
    }
    // An index other than 0 or 1 names no side and gives false instead of testing a bit.
    EXPECT_FALSE(side_is_computer(2));
    EXPECT_FALSE(side_is_computer(-1));
    human_side_mask = saved_mask;
    network_mode = saved_mode;
}

}  // namespace

/** @file save_damage_test.cpp Saved games damaged one value at a time, at the edge of its range and just beyond: refused with nothing changed, or loaded into a battle that plays on, draws, reports and awards soundly. */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/battle/view_state.h"
#include "game/battle/unit_art.h"
#include "game/model/battle_tables.h"
#include "game/model/battle_tables_check.h"
#include "game/shell/save_game.h"
#include "game/shell/loaded_play.h"
#include "game/shell/report_rules.h"
#include "game/battle/battle_runner.h"
#include "vorlak/graphics/surface.h"

namespace {

// Reads four bytes, lowest first, whatever the host's byte order. Each byte is widened to unsigned
// before its shift, so a top byte of 0x80 or more never shifts into a signed int's sign bit. An
// offset beyond the buffer throws from at() rather than reading stray memory.
int32_t get32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int32_t>(uint32_t{b.at(at)} | uint32_t{b.at(at + 1)} << 8 | uint32_t{b.at(at + 2)} << 16 |
                                uint32_t{b.at(at + 3)} << 24);
}

// Writes the low `width` bytes of v, lowest first, and leaves the neighbouring bytes alone. The
// value passes through uint64_t, so negatives come out in two's complement: -2 at width 2 becomes
// FE FF. The width must match the field's size, as a narrower one would leave the old upper bytes
// in place.
void put(std::vector<uint8_t>& b, size_t at, int width, int64_t v) {
    for (int i = 0; i < width; ++i) b.at(at + i) = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
}

/// Where the blocks of one file lie, from the counts it holds.
struct file_layout {
    // Item counts read from the file; every offset after a counted block depends on them.
    int32_t n0 = 0, n1 = 0, entries = 0, history = 0;
    // Byte offsets from the start of the file, each built on the one before it.
    size_t entries_at = 0, commands_at = 0, tally_at = 0, places_at = 0, title_at = 0, view_at = 0,
           percent_at = 0, initial_at = 0, history_at = 0, awards_at = 0, campaign_at = 0;

    // Walks the blocks in file order, since a block's place is known only once the counts before
    // it are read. It checks none of those counts, so it has to be given an undamaged file.
    explicit file_layout(const std::vector<uint8_t>& b) {
        n0 = get32(b, 156);
        n1 = get32(b, 160);
        // The units start at byte 164 and take 436 bytes each, side 0 first and side 1 straight
        // after. With 2 and 3 units the entry count lies at 164 + 5 * 436 = 2344.
        entries_at = 164 + static_cast<size_t>(n0 + n1) * 436;
        entries = get32(b, entries_at);
        // The entry count takes 4 bytes and each entry 48. Continuing from 2344 with 10 entries,
        // the commands start at 2344 + 4 + 480 = 2828.
        commands_at = entries_at + 4 + static_cast<size_t>(entries) * 48;
        // 3520 bytes are two sides of 40 commands at 44 bytes each, a fixed size whatever the
        // battle uses.
        tally_at = commands_at + 3520;
        places_at = tally_at + 200;
        title_at = places_at + 6552;
        view_at = title_at + 128 + 8 * 4;  // human_side_mask, selected_unit, view x, y, zoom, direction ...
        percent_at = view_at + 11 * 4;
        initial_at = percent_at + 1024;
        // The 4096 bytes are 1024 strengths of 4 bytes; the extra 4 step over the scenario
        // variant, which the cases reach as initial_at + 4096.
        history_at = initial_at + 4096 + 4;
        history = get32(b, history_at);
        // The history varies in length, so the awards and campaign words behind it move with the
        // number of its 4-byte items. With no history, awards_at is just history_at + 4.
        awards_at = history_at + 4 + static_cast<size_t>(history) * 4;
        campaign_at = awards_at + 128;  // award_count, setup word, elapsed, minutes to end, ...
    }
    // Offset of one unit's record. Side 1 follows side 0 without a gap, so with n0 = 2 its slot 0
    // is record 2, at 164 + 872 = 1036. The slot must be below that side's count: a larger one
    // lands in another unit or block.
    size_t unit(int side, int slot) const { return 164 + static_cast<size_t>(side == 0 ? slot : n0 + slot) * 436; }
    // The table is laid out side by side, 40 commands to each: side 1, command 2 is entry 42,
    // which lies 1848 bytes into the block.
    size_t command(int side, int i) const { return commands_at + static_cast<size_t>(side * 40 + i) * 44; }
};

// LOADS asks that the file be taken and then play on; REFUSED asks for SERIALIZE_DAMAGED and an
// unchanged game.
enum outcome { LOADS, REFUSED };

// One damaged value: where it goes, how many bytes it takes, what is written and what the loader
// must answer.
struct damage {
    const char* what;
    // A function rather than a number, because most offsets are known only once the good file's
    // counts have been read.
    std::function<size_t(const file_layout&)> at;
    int width;
    // Wider than any field, so that a limit plus one or a product of limits can be written in the
    // table without overflowing an int.
    int64_t value;
    outcome expected;
};

// Makes one good save of a battle in progress for each test and keeps it as bytes; the tests
// damage copies of it and hand them to check().
class SaveDamage : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_cwd_ = cwd;
        // The scenario below is named without a directory, so the working directory has to be the
        // game's before it is loaded. TearDown goes back to the old one.
        ASSERT_EQ(chdir(MARRO_GAME_DIR), 0);
        ASSERT_EQ(load_battle_art(0), 0);
        ASSERT_EQ(screen_.create(800, 600), 0);
        // The global pointer is borrowed for the length of the test. It must be put back before
        // the fixture dies, or it would point at a destroyed surface.
        saved_screen_ = battle_screen;
        battle_screen = &screen_;
        // A battle under way: units moved, fired and hit; commands planned; places held.
        runner_options o;
        o.scenario = "marro00.scn";
        o.seed = 3;
        o.max_ticks = 700;
        o.hash_period = 0;
        ASSERT_EQ(load_headless_battle(o), 0);
        runner_result r;
        run_headless_battle(o, r);
        // An empty string means no invariant failed. The save has to come from a sound battle, or
        // a refusal could not be put down to the damaged value.
        ASSERT_EQ(r.invariant_failure, "");
        // A single battle's save: no campaign's awards, whatever an earlier test left.
        session_before_ = saved_session;
        clear_award_list();
        // Taken after the run and after the award list is emptied, so both are in the bytes; the
        // case of an empty award entry with a score relies on the first entry being empty.
        good_ = save_game_bytes();
        for (int slot = 0; slot < UNITS_PER_SIDE; ++slot) {
            const unit_record& u = unit_table[0][slot];
            // The test for a negative index keeps the first match in slot order. Both kinds are
            // looked for on side 0 only, which is why the cases address units as side 0.
            if (u.kind == UNIT_COMMANDER && commander_ < 0) commander_ = slot;
            if (u.kind == UNIT_INFANTRY && regiment_ < 0) regiment_ = slot;
        }
        // An index still at -1 would turn into a huge size_t in file_layout::unit() and give a
        // meaningless offset, so the test stops here.
        ASSERT_GE(commander_, 0);
        ASSERT_GE(regiment_, 0);
    }
    void TearDown() override {
        saved_session = session_before_;
        battle_screen = saved_screen_;
        // Later tests in the same program may use relative paths, so a failure to return is
        // reported here.
        ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
    }

    /// Loads `b`: a refused file must leave the game exactly as the good file left it; a
    /// taken one must play 500 ticks, a frame, the report and the awards without a fault.
    void check(const std::vector<uint8_t>& b, outcome expected, const std::string& what) {
        // Starts every case from the same state, since an accepted case before it has played the
        // battle 500 ticks further. A failed ASSERT leaves only this function, so the caller's
        // loop still goes on to its next case.
        ASSERT_EQ(load_game_bytes(good_.data(), good_.size()), SERIALIZE_OK);
        // Saved afresh after the load, so the comparison below sets two saves of the running game
        // against each other. It sees whatever a save writes and nothing beyond that.
        const std::vector<uint8_t> before = save_game_bytes();
        const int r = load_game_bytes(b.data(), b.size());
        if (expected == REFUSED) {
            // The code must be exactly SERIALIZE_DAMAGED; a refusal with another code fails the
            // case too.
            EXPECT_EQ(r, SERIALIZE_DAMAGED) << what;
            EXPECT_TRUE(save_game_bytes() == before) << what << ": a refused file changed the game";
            return;
        }
        // Stops here when the file is refused, as the steps below would otherwise play the good
        // battle and pass for the wrong reason. The message carries the loader's own reason.
        ASSERT_EQ(r, SERIALIZE_OK) << what << ": " << last_load_refusal();
        // The loaded state is checked before any tick runs, which tells a bad value let in by the
        // loader from one that play produced.
        EXPECT_EQ(check_battle_invariants(), "") << what;
        EXPECT_EQ(play_loaded_battle(500), "") << what;
    }

    std::vector<uint8_t> good_;
    // Slots on side 0 of the first commander and the first infantry regiment; -1 until found.
    int commander_ = -1, regiment_ = -1;
    vorlak::surface screen_;
    vorlak::surface* saved_screen_ = nullptr;
    saved_session_fields session_before_{};
    std::string old_cwd_;
};

TEST_F(SaveDamage, EachValueAtItsLimitLoadsAndJustBeyondIsRefused) {
    const int reg = regiment_, cmd = commander_;
    // Offset of a field within a side 0 unit's record. Slot and field are captured by value
    // because the returned function outlives this call.
    const auto unit = [](int slot, size_t field) {
        return [slot, field](const file_layout& l) { return l.unit(0, slot) + field; };
    };
    // For the values before byte 164, whose place does not depend on any count.
    const auto fixed = [](size_t at) { return [at](const file_layout&) { return at; }; };
    // The k-th 32-bit word of the view block: view(4), the zoom, is 16 bytes in.
    const auto view = [](int k) { return [k](const file_layout& l) { return l.view_at + 4 * static_cast<size_t>(k); }; };
    // The k-th 32-bit word after the award list; campaign(3), the minutes to the end, is 12 bytes
    // in.
    const auto campaign = [](int k) {
        return [k](const file_layout& l) { return l.campaign_at + 4 * static_cast<size_t>(k); };
    };
    // The k-th of the eight words between the 128 bytes of title and description and the view
    // block; dates(4), the scenario's end minute, is at title_at + 144.
    const auto dates = [](int k) { return [k](const file_layout& l) { return l.title_at + 128 + 4 * static_cast<size_t>(k); }; };
    // Two days are 2880 minutes, at 32 ticks each 92160 ticks. That value itself is still accepted
    // for the clock and the deadline, and 92161 is the first clock refused.
    const int64_t max_clock = 2880 * 32;
    // Where a limit is tested from both sides, the accepted value stands beside the first refused
    // one. A record's bytes mean different things by kind: offset 9 is a regiment's formation, up
    // to 4, but a commander's order, up to 6, and offset 22 is a target unit or a command index,
    // up to 39. The entrenchment row writes INT_MAX / 240 + 1 = 8947849, the smallest value whose
    // product with 240 passes INT_MAX.
    const damage cases[] = {
        {"clock at 0", fixed(128), 4, 0, LOADS},
        {"clock at two days", fixed(128), 4, max_clock, LOADS},
        {"clock past two days", fixed(128), 4, max_clock + 1, REFUSED},
        {"clock near overflow", fixed(128), 4, 0x7ffffff0, REFUSED},
        {"clock negative", fixed(128), 4, -1, REFUSED},
        {"difficulty 3", fixed(132), 4, 3, LOADS},
        {"difficulty 4", fixed(132), 4, 4, REFUSED},
        {"difficulty -1", fixed(132), 4, -1, REFUSED},
        {"player side -1", fixed(136), 4, -1, LOADS},
        {"player side 2", fixed(136), 4, 2, REFUSED},
        {"battle start minute last", fixed(140), 4, 2879, LOADS},
        {"battle start minute beyond", fixed(140), 4, 2880, REFUSED},
        {"day 31", fixed(144), 4, 31, LOADS},
        {"day 32", fixed(144), 4, 32, REFUSED},
        {"day unknown", fixed(144), 4, -1, LOADS},
        {"day -2", fixed(144), 4, -2, REFUSED},
        {"month 13", fixed(148), 4, 13, REFUSED},
        {"year 10000", fixed(152), 4, 10000, REFUSED},
        {"unit count 201", fixed(156), 4, 201, REFUSED},
        {"regiment kind cavalry", unit(reg, 8), 1, UNIT_CAVALRY, LOADS},
        {"regiment kind 4", unit(reg, 8), 1, 4, REFUSED},
        {"regiment formation 4", unit(reg, 9), 1, 4, LOADS},
        {"regiment formation 5", unit(reg, 9), 1, 5, REFUSED},
        {"regiment pending formation none", unit(reg, 10), 1, 255, LOADS},
        {"regiment pending formation 4", unit(reg, 10), 1, 4, LOADS},
        {"regiment pending formation 5", unit(reg, 10), 1, 5, REFUSED},
        {"regiment pending formation 16", unit(reg, 10), 1, 16, REFUSED},
        {"regiment pending formation 128", unit(reg, 10), 1, 128, REFUSED},
        {"regiment pending formation 200", unit(reg, 10), 1, 200, REFUSED},
        {"commander order 6", unit(cmd, 9), 1, 6, LOADS},
        {"commander order 7", unit(cmd, 9), 1, 7, REFUSED},
        {"commander pending order 6", unit(cmd, 10), 1, 6, LOADS},
        {"commander pending order 128", unit(cmd, 10), 1, 128, REFUSED},
        {"regiment id 0xFFF", unit(reg, 0), 4, 0xFFF, LOADS},
        {"regiment id 0x1000", unit(reg, 0), 4, 0x1000, REFUSED},
        {"regiment men 0", unit(reg, 24), 2, 0, LOADS},
        {"regiment men at most", unit(reg, 24), 2, TABLE_MAX_MEN, LOADS},
        {"regiment men beyond", unit(reg, 24), 2, TABLE_MAX_MEN + 1, REFUSED},
        {"regiment men -1", unit(reg, 24), 2, -1, REFUSED},
        {"order-of-battle line 511", unit(reg, 26), 2, 511, LOADS},
        {"order-of-battle line 512", unit(reg, 26), 2, 512, REFUSED},
        {"order-of-battle line -2", unit(reg, 26), 2, -2, REFUSED},
        {"regiment target -2", unit(reg, 22), 2, -2, REFUSED},
        {"regiment target 200", unit(reg, 22), 2, 200, REFUSED},
        // A file starts units nearer the field than play may take them, so that what their
        // first decisions set from there stays within the field's margin.
        {"position at the east edge", unit(reg, 28), 4, FILE_MAX_X, LOADS},
        {"position beyond the east edge", unit(reg, 28), 4, FILE_MAX_X + 1, REFUSED},
        {"position at play's east margin", unit(reg, 28), 4, FIELD_MAX_X, REFUSED},
        {"position INT_MAX", unit(reg, 28), 4, INT_MAX, REFUSED},
        {"position at the north margin", unit(reg, 32), 4, FILE_MIN, LOADS},
        {"position beyond the north margin", unit(reg, 32), 4, FILE_MIN - 1, REFUSED},
        {"position at play's north margin", unit(reg, 32), 4, FIELD_MIN, REFUSED},
        {"position INT_MIN", unit(reg, 32), 4, INT_MIN, REFUSED},
        {"commander at the north margin", unit(cmd, 32), 4, FILE_MIN, LOADS},
        {"commander at the south margin", unit(cmd, 32), 4, FILE_MAX_Y, LOADS},
        {"commander at play's south margin", unit(cmd, 32), 4, FIELD_MAX_Y, REFUSED},
        {"destination none", unit(reg, 36), 4, -1, LOADS},
        {"destination INT_MAX", unit(reg, 36), 4, INT_MAX, REFUSED},
        {"masking friend 200", unit(reg, 48), 4, 200, REFUSED},
        {"inflicted at most", unit(reg, 52), 4, TABLE_MAX_INFLICTED, LOADS},
        {"inflicted beyond", unit(reg, 52), 4, TABLE_MAX_INFLICTED + 1, REFUSED},
        {"inflicted -1", unit(reg, 52), 4, -1, REFUSED},
        {"figure INT_MAX", unit(reg, 84), 4, INT_MAX, REFUSED},
        {"commander command 39", unit(cmd, 22), 2, 39, LOADS},
        {"commander command 40", unit(cmd, 22), 2, 40, REFUSED},
        {"commander order point INT_MIN", unit(cmd, 48), 4, INT_MIN, REFUSED},
        // The command's counters (offsets 156-195): reports, the entrenchment sum, slots, the
        // lowest need and the farthest enemy.
        {"steady reports at most", unit(cmd, 156), 4, BRIGADE_COUNT_MAX, LOADS},
        {"steady reports INT_MAX", unit(cmd, 156), 4, INT_MAX, REFUSED},
        {"steady reports -1", unit(cmd, 156), 4, -1, REFUSED},
        {"contact reports INT_MAX", unit(cmd, 160), 4, INT_MAX, REFUSED},
        {"needy slot 199", unit(cmd, 164), 4, 199, LOADS},
        {"needy slot 200", unit(cmd, 164), 4, 200, REFUSED},
        {"entrenchment sum at most", unit(cmd, 168), 4, 4 * int64_t{BRIGADE_COUNT_MAX}, LOADS},
        {"entrenchment sum beyond", unit(cmd, 168), 4, 4 * int64_t{BRIGADE_COUNT_MAX} + 1, REFUSED},
        {"entrenchment sum times 240 overflows", unit(cmd, 168), 4, INT_MAX / 240 + 1, REFUSED},
        {"lowest need 9999", unit(cmd, 172), 4, 9999, LOADS},
        {"lowest need 10000", unit(cmd, 172), 4, 10000, REFUSED},
        {"lowest need INT_MIN", unit(cmd, 172), 4, INT_MIN, REFUSED},
        {"shaken reports INT_MAX", unit(cmd, 176), 4, INT_MAX, REFUSED},
        {"counted reports at most", unit(cmd, 180), 4, BRIGADE_COUNT_MAX, LOADS},
        {"counted reports INT_MAX", unit(cmd, 180), 4, INT_MAX, REFUSED},
        {"farthest slot -1", unit(cmd, 184), 4, -1, REFUSED},
        {"farthest enemy INT_MAX", unit(cmd, 188), 4, INT_MAX, REFUSED},
        {"broken reports at most", unit(cmd, 192), 4, BRIGADE_COUNT_MAX, LOADS},
        {"broken reports INT_MAX", unit(cmd, 192), 4, INT_MAX, REFUSED},
        {"scenario line slot 200", [](const file_layout& l) { return l.entries_at + 4 + 38; }, 2, 200, REFUSED},
        {"scenario line side 2", [](const file_layout& l) { return l.entries_at + 4; }, 1, 2, REFUSED},
        {"scenario line formation 6", [](const file_layout& l) { return l.entries_at + 4 + 32; }, 1, 6, LOADS},
        {"scenario line formation 7", [](const file_layout& l) { return l.entries_at + 4 + 32; }, 1, 7, REFUSED},
        {"scenario line formation 128", [](const file_layout& l) { return l.entries_at + 4 + 32; }, 1, 128, REFUSED},
        {"scenario line at INT_MAX", [](const file_layout& l) { return l.entries_at + 4 + 12; }, 4, INT_MAX, REFUSED},
        {"command head 200", [](const file_layout& l) { return l.command(0, 0) + 16; }, 4, 200, REFUSED},
        {"command target INT_MAX", [](const file_layout& l) { return l.command(0, 0) + 8; }, 4, INT_MAX, REFUSED},
        {"command strength -1", [](const file_layout& l) { return l.command(0, 0) + 28; }, 4, -1, REFUSED},
        {"tally -1", [](const file_layout& l) { return l.tally_at + 4; }, 4, -1, REFUSED},
        {"place owner 2", [](const file_layout& l) { return l.places_at + 33; }, 1, 2, REFUSED},
        {"place at INT_MAX", [](const file_layout& l) { return l.places_at; }, 4, INT_MAX, REFUSED},
        {"scenario start minute beyond", dates(0), 4, 2880, REFUSED},
        {"scenario end minute last", dates(4), 4, 2879, LOADS},
        {"scenario end minute negative", dates(4), 4, -1, REFUSED},
        {"human sides 4", view(0), 4, 4, REFUSED},
        {"selected unit 199", view(1), 4, 199, LOADS},
        {"selected unit 200", view(1), 4, 200, REFUSED},
        {"view centre at the east edge", view(2), 4, FIELD_MAX_X, LOADS},
        {"view centre INT_MAX", view(2), 4, INT_MAX, REFUSED},
        {"view centre INT_MIN", view(3), 4, INT_MIN, REFUSED},
        {"zoom 1", view(4), 4, 1, LOADS},
        {"zoom 12", view(4), 4, 12, LOADS},
        {"zoom 0", view(4), 4, 0, REFUSED},
        {"zoom 13", view(4), 4, 13, REFUSED},
        {"view direction 7", view(5), 4, 7, LOADS},
        {"view direction 8", view(5), 4, 8, REFUSED},
        {"scenario number 99", view(8), 4, 99, LOADS},
        {"scenario number 100", view(8), 4, 100, REFUSED},
        {"scenario number -3", view(8), 4, -3, REFUSED},
        {"strength percent -1", [](const file_layout& l) { return l.percent_at; }, 1, 0xFF, REFUSED},
        {"initial strength at most", [](const file_layout& l) { return l.initial_at; }, 4, TABLE_MAX_MEN, LOADS},
        {"initial strength -1", [](const file_layout& l) { return l.initial_at; }, 4, -1, REFUSED},
        {"scenario variant 8", [](const file_layout& l) { return l.initial_at + 4096; }, 4, 8, REFUSED},
        {"award count 16", campaign(0), 4, 16, LOADS},
        {"award count 17", campaign(0), 4, 17, REFUSED},
        {"award level 4", [](const file_layout& l) { return l.awards_at + 1; }, 1, 4, REFUSED},
        {"elapsed minutes 150", campaign(2), 4, 150, LOADS},
        {"elapsed minutes 151", campaign(2), 4, 151, REFUSED},
        {"elapsed minutes INT_MAX", campaign(2), 4, INT_MAX, REFUSED},
        {"minutes to the end -30", campaign(3), 4, -30, LOADS},
        {"minutes to the end -31", campaign(3), 4, -31, REFUSED},
        {"army variant 3", campaign(4), 4, 3, REFUSED},
        {"battle options pair 3", campaign(5), 4, 3, REFUSED},
        {"deadline at two days", campaign(6), 4, max_clock, LOADS},
        {"deadline INT_MAX", campaign(6), 4, INT_MAX, REFUSED},
        {"deadline negative", campaign(6), 4, -1, REFUSED},
        {"arrivals 200", campaign(8), 4, 200, LOADS},
        {"arrivals 201", campaign(8), 4, 201, REFUSED},
        {"arrivals -1", campaign(11), 4, -1, REFUSED},
        {"battle mode 0x40", campaign(12), 4, 0x40, REFUSED},
        {"next scenario 100", campaign(13), 4, 100, REFUSED},
        {"minutes left INT_MIN", campaign(15), 4, INT_MIN, REFUSED},
    };
    for (const damage& d : cases) {
        // A fresh copy for each case, so damages never add up and a refusal belongs to one value.
        std::vector<uint8_t> b = good_;
        // The layout is read from the good file, so a row that damages a count, such as unit count
        // 201, cannot shift its own offset.
        put(b, d.at(file_layout(good_)), d.width, d.value);
        check(b, d.expected, d.what);
    }
}

// Damages that a single offset and value cannot express: whole runs of bytes, a shortened file,
// and fields that contradict each other.
TEST_F(SaveDamage, WholeBlocksAndTextsAreRefusedOrEnded) {
    // One layout serves all the cases, because each starts from a copy of the same good bytes. The
    // lambdas hold it by reference and run only inside this function.
    const file_layout l(good_);
    struct block_case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> apply;
        outcome expected;
    };
    // The title is filled for all 64 of its bytes, leaving no room for a closing zero, and is
    // refused, while an overlong unit name is accepted.
    const block_case cases[] = {
        {"every initial strength -1",
         [&](auto& b) { for (size_t i = 0; i < 1024; ++i) put(b, l.initial_at + 4 * i, 4, -1); }, REFUSED},
        // The record reader ends a name in its last byte: such a file loads, cut short.
        {"a unit name without its end", [&](auto& b) { std::memset(&b[l.unit(0, regiment_) + 65], 'A', 17); },
         LOADS},
        {"a title without its end", [&](auto& b) { std::memset(&b[l.title_at], 'A', 64); }, REFUSED},
        {"a history that does not start a frame", [&](auto& b) {
             // With an empty history, history_at + 4 is already the first award entry, so writing
             // there would test something else. The other branch damages a unit's position
             // instead, and the case is a refusal either way.
             if (l.history > 0) put(b, l.history_at + 4, 4, 5);
             else put(b, l.unit(0, regiment_) + 28, 4, INT_MAX);  // no history yet: still a damage
         }, REFUSED},
        {"a lost last byte", [](auto& b) { b.pop_back(); }, REFUSED},
        {"an empty award entry with a score", [&](auto& b) { put(b, l.awards_at + 4, 4, 1500); }, REFUSED},
    };
    for (const block_case& c : cases) {
        std::vector<uint8_t> b = good_;
        c.apply(b);
        // Uses the same check as the single values, including the reload of the good file before
        // each case.
        check(b, c.expected, c.what);
    }
}

}  // namespace

/** @file save_game_test.cpp Saved games: byte layout, round trips, damaged files refused untouched, file names and writes. */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/battle/battle_verdict.h"
#include "game/model/battle_tables.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/battle/view_state.h"
#include "game/model/posture.h"
#include "game/shell/history.h"
#include "game/shell/save_dialogs.h"
#include "game/shell/shell_services.h"
#include "vorlak/core/random.h"
#include "game/shell/save_game.h"
#include "shell_globals_guard.h"

namespace {

namespace fs = std::filesystem;

// Reads the four bytes at an offset lowest first, so 04 13 01 00 gives 0x00011304. Widening each
// byte to uint32_t before the shift keeps the top byte out of a signed int's sign bit, and at()
// throws on an offset past the end instead of reading stray memory.
int32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int32_t>(uint32_t{b.at(at)} | uint32_t{b.at(at + 1)} << 8 | uint32_t{b.at(at + 2)} << 16 |
                                uint32_t{b.at(at + 3)} << 24);
}

// The inverse of le32: it overwrites four bytes in place and never grows the vector. The shift
// works on the unsigned value, so -1 becomes FF FF FF FF and 201 becomes C9 00 00 00.
void put32(std::vector<uint8_t>& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// Offsets of the variable part for a file with n0 + n1 unit records and e scenario entries.
struct layout {
    // Byte offsets from the start of the file. The names ending in _count are where a count word
    // sits, not the count itself, and end is the exact size the file must have.
    size_t entries_count, title, history_count, custom_count, end;
};

// Each offset builds on the one before, so a size that changes early in the format moves
// everything after it. The fixture's game, layout_of(3, 200, 200, 3, 1), gives entries_count 164 +
// 203 * 436 = 88672, title 108548, history_count 113876, custom_count 114088 and end 114122.
layout layout_of(int32_t n0, int32_t n1, int32_t e, int32_t h, int32_t c) {
    layout l{};
    l.entries_count = 164 + static_cast<size_t>(n0 + n1) * 436;
    l.title = l.entries_count + 4 + static_cast<size_t>(e) * 48 + 3520 + 200 + 6552;
    l.history_count = l.title + 128 + 8 * 4 + 11 * 4 + 1024 + 4096 + 4;
    l.custom_count = l.history_count + 4 + static_cast<size_t>(h) * 4 + 128 + 17 * 4;
    l.end = l.custom_count + 4 + static_cast<size_t>(c) * 22 + 8;
    return l;
}

// Fills the global tables with one small battle that the tests save, damage and load again.
// Several tests spell out its shape as layout_of(3, 200, 200, 3, 1), so moving a unit to another
// slot, or changing the history or the custom names here, shifts the offsets they check.
class SaveGame : public ::testing::Test {
protected:
    void SetUp() override {
        // The tables are globals that outlive a test, so they are emptied before the records below
        // are filled in; clearing later would wipe those records.
        clear_unit_tables();
        clear_place_table();
        clear_scenario_unit_list();
        history_count = 0;
        saved_session = saved_session_fields{};
        std::strcpy(scenario_title, "Ford at Kellan");
        game_clock = 0x00011304;
        player_side = 1;
        difficulty = 2;
        // A unit in slot 2 of side 0 and one in the last slot of side 1.
        unit_table[0][2].id = 1234;
        unit_table[0][2].kind = UNIT_INFANTRY;
        unit_table[0][2].target = -1;
        unit_table[0][2].order_x = -1;
        unit_table[0][2].dest_x = unit_table[0][2].dest_y = -1;
        // Records are stored up to the last occupied slot, so this one unit makes side 1 write all
        // 200 of its records, while slot 2 makes side 0 write three.
        unit_table[1][199].id = 0x678;
        unit_table[1][199].kind = UNIT_CAVALRY;
        unit_table[1][199].target = -1;
        unit_table[1][199].order_x = -1;
        unit_table[1][199].dest_x = unit_table[1][199].dest_y = -1;
        scenario_unit_list[199].id = 42;
        scenario_unit_list[199].side = 1;
        // A frame as the recorder writes one: opened and closed by closing words.
        history_buffer[0] = static_cast<int32_t>(0xF0001234u);
        // Four different bytes show a wrong byte order, and the negative word after it shows a
        // lost sign.
        history_buffer[1] = 0x11223344;
        history_buffer[2] = -7;
        history_count = 3;
        saved_session.custom_name_count = 1;
        saved_session.custom_name_keys[0] = 77;
        std::strcpy(saved_session.custom_names[0], "Hollin");
        // This value ends the file, which lets a test find it at end - 4.
        lowest_difficulty = 3;
        // The process id keeps test processes that run side by side out of each other's folder.
        // Tests within one process share the name, so each must leave the folder removed for the
        // next.
        tmp_ = fs::temp_directory_path() / ("marro_save_" + std::to_string(::getpid()));
        fs::create_directories(tmp_);
    }
    void TearDown() override {
        std::error_code ec;
        // The overloads that take an error code do not throw, so a folder that is already gone
        // does not turn the teardown into a failure of its own.
        fs::permissions(tmp_, fs::perms::owner_all, ec);
        fs::remove_all(tmp_, ec);
    }
    fs::path tmp_;
    // A load sets the view, the side and the places as the file says: later tests start
    // from what was there before.
    shell_globals_guard guard_;
};

// Checks the format against literal numbers and not through a load, because a writer and a reader
// that share the same mistake would still round-trip.
TEST_F(SaveGame, FieldsSitAtTheirOffsets) {
    const std::vector<uint8_t> b = save_game_bytes();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data())), "Beta 0.02");
    // The version text is nine characters, and the rest of its 128-byte field must be zero; the
    // clock starts right after it.
    for (size_t i = 9; i < 128; ++i) ASSERT_EQ(b[i], 0) << i;
    // The clock 0x00011304 is stored lowest byte first: 04 at 128, 13 at 129, 01 at 130.
    EXPECT_EQ(b[128], 0x04);
    EXPECT_EQ(b[130], 0x01);
    EXPECT_EQ(le32(b, 132), 2);
    EXPECT_EQ(le32(b, 136), 1);
    EXPECT_EQ(le32(b, 156), 3);    // side 0: last occupied slot 2
    EXPECT_EQ(le32(b, 160), 200);  // side 1: slot 199 is stored
    EXPECT_EQ(le32(b, 164 + 2 * 436), 1234);
    EXPECT_EQ(b[164 + 2 * 436 + 8], UNIT_INFANTRY);
    // Side 1 follows side 0's stored records directly, without a gap for side 0's empty slots. Its
    // slot 199 is therefore record 3 + 199 = 202, at byte 88236.
    EXPECT_EQ(le32(b, 164 + (3 + 199) * 436), 0x678);
    const layout l = layout_of(3, 200, 200, 3, 1);
    EXPECT_EQ(le32(b, l.entries_count), 200);
    // The 4 skips the count word, 199 * 48 the earlier entries, and the last 4 reaches the id
    // inside the entry: byte 98232.
    EXPECT_EQ(le32(b, l.entries_count + 4 + 199 * 48 + 4), 42);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[l.title])), "Ford at Kellan");
    EXPECT_EQ(le32(b, l.history_count), 3);
    // The history words begin 4 bytes after their count, so + 8 is the second word and + 12 the
    // third.
    EXPECT_EQ(le32(b, l.history_count + 8), 0x11223344);
    EXPECT_EQ(le32(b, l.history_count + 12), -7);
    EXPECT_EQ(le32(b, l.custom_count), 1);
    EXPECT_EQ(le32(b, l.custom_count + 4), 77);
    // A custom name record is 22 bytes: a 4-byte key, then 18 bytes of text. The count word and
    // the key put the text at + 8.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[l.custom_count + 8])), "Hollin");
    EXPECT_EQ(le32(b, l.end - 4), 3);
    EXPECT_EQ(b.size(), l.end);
}

TEST_F(SaveGame, EmptyTablesStoreNoRecords) {
    clear_unit_tables();
    clear_scenario_unit_list();
    const std::vector<uint8_t> b = save_game_bytes();
    EXPECT_EQ(le32(b, 156), 0);
    EXPECT_EQ(le32(b, 160), 0);
    // With no unit records the count of scenario entries moves up to byte 164, directly behind the
    // two unit counts.
    EXPECT_EQ(le32(b, 164), 0);
    // The history and the custom name are still those of SetUp, hence 3 and 1 here. The expected
    // size is 16014 bytes.
    EXPECT_EQ(b.size(), layout_of(0, 0, 0, 3, 1).end);
}

TEST_F(SaveGame, SaveLoadSaveGivesTheSameBytesAndKeepsSlot199) {
    const std::vector<uint8_t> first = save_game_bytes();
    // Everything checked below is wiped first, so a value that comes back can only have come from
    // the bytes.
    clear_unit_tables();
    clear_scenario_unit_list();
    history_count = 0;
    game_clock = 0;
    saved_session = saved_session_fields{};
    // Stale state beyond the stored counts must be emptied by the load.
    unit_table[0][150].kind = UNIT_ARTILLERY;
    scenario_unit_list[10].id = 9;
    ASSERT_EQ(load_game_bytes(first.data(), first.size()), SERIALIZE_OK) << last_load_refusal();
    EXPECT_EQ(unit_table[1][199].id, 0x678);
    EXPECT_EQ(unit_table[1][199].kind, UNIT_CAVALRY);
    // Slot 150 lies past the three records stored for side 0, so no record overwrites it: the load
    // has to empty the rest of the side itself.
    EXPECT_EQ(unit_table[0][150].kind, UNIT_NONE);
    EXPECT_EQ(scenario_unit_list[10].id, -1);
    EXPECT_EQ(scenario_unit_list[199].id, 42);
    EXPECT_EQ(game_clock, 0x00011304);
    EXPECT_EQ(history_count, 3);
    EXPECT_STREQ(saved_session.custom_names[0], "Hollin");
    // Saving again compares the whole file at once, which also covers stored fields that have no
    // check of their own above.
    EXPECT_EQ(save_game_bytes(), first);
}

TEST_F(SaveGame, TheViewSelectionAndCampaignComeFromTheirGlobals) {
    // Nearly every value here differs from the others, so two fields written in each other's place
    // would be noticed.
    selected_unit = 17;
    view_centre = {12345, 23456};
    zoom_level = 5;
    view_direction = 6;
    minutes_to_end = 44;
    minutes_left = 55;
    campaign_next_scenario[0] = 3;
    campaign_next_scenario[1] = 4;
    campaign_next_scenario[2] = 5;
    battle_day = {2, 7, 1861, 9};
    const std::vector<uint8_t> b = save_game_bytes();
    const layout l = layout_of(3, 200, 200, 3, 1);
    // Skips the 128 bytes of title text and eight words, to byte 108708. The view's words then
    // follow in the order selected unit, centre x, centre y, zoom, direction.
    const size_t view = l.title + 128 + 8 * 4;  // human_side_mask, then selected_unit
    EXPECT_EQ(le32(b, view + 4), 17);
    EXPECT_EQ(le32(b, view + 8), 12345);
    EXPECT_EQ(le32(b, view + 12), 23456);
    EXPECT_EQ(le32(b, view + 16), 5);
    EXPECT_EQ(le32(b, view + 20), 6);
    EXPECT_EQ(le32(b, 144), 2);
    EXPECT_EQ(le32(b, 148), 7);
    EXPECT_EQ(le32(b, 152), 1861);
    // Skips the history count, its three words and 128 more bytes, to byte 114020, where a run of
    // 17 words begins.
    const size_t campaign = l.history_count + 4 + 3 * 4 + 128;  // award_count onwards
    EXPECT_EQ(le32(b, campaign + 3 * 4), 44);
    EXPECT_EQ(le32(b, campaign + 13 * 4), 3);
    // The campaign's next scenarios are not contiguous in the file: elements 0 and 1 are words 13
    // and 14, minutes_left is word 15, and element 2 comes after it as word 16.
    EXPECT_EQ(le32(b, campaign + 14 * 4), 4);
    EXPECT_EQ(le32(b, campaign + 15 * 4), 55);
    EXPECT_EQ(le32(b, campaign + 16 * 4), 5);

    // Other values go into the globals before the load, so a field that the load forgot would keep
    // the wrong one.
    selected_unit = -1;
    view_centre = {0, 0};
    zoom_level = 7;
    view_direction = 0;
    minutes_to_end = minutes_left = 30;
    campaign_next_scenario[0] = campaign_next_scenario[1] = campaign_next_scenario[2] = -1;
    battle_day = {};
    ASSERT_EQ(load_game_bytes(b.data(), b.size()), SERIALIZE_OK) << last_load_refusal();
    EXPECT_EQ(selected_unit, 17);
    EXPECT_EQ(view_centre.x, 12345);
    EXPECT_EQ(view_centre.y, 23456);
    EXPECT_EQ(zoom_level, 5);
    EXPECT_EQ(view_direction, 6);
    EXPECT_EQ(minutes_to_end, 44);
    EXPECT_EQ(minutes_left, 55);
    EXPECT_EQ(campaign_next_scenario[1], 4);
    EXPECT_EQ(battle_day.month, 7);
    EXPECT_EQ(battle_day.year, 1861);
    EXPECT_EQ(save_game_bytes(), b);
}

TEST_F(SaveGame, ALoadForgetsWhatTheFileDoesNotHoldAndSeedsFromTheFile) {
    const std::vector<uint8_t> b = save_game_bytes();
    // State of the running battle that no file holds.
    side_posture[0] = 32;
    ai_last_assessment = 777;
    battle_end_code = 3;
    battle_ended = 1;
    // A known seed other than the file's, so the state read after the load must have been set by
    // the load.
    vorlak::random_seed(1);
    ASSERT_EQ(load_game_bytes(b.data(), b.size()), SERIALIZE_OK) << last_load_refusal();
    EXPECT_EQ(side_posture[0], 0);
    EXPECT_EQ(ai_last_assessment, 0);
    EXPECT_EQ(battle_end_code, 0);
    EXPECT_EQ(battle_ended, 0);
    // Read straight after the load, before anything can draw a number, so it is the seed itself
    // and equals what saved_game_seed derives from the bytes.
    const uint32_t seeded = vorlak::random_state();
    EXPECT_EQ(seeded, saved_game_seed(b));
    vorlak::random_seed(99);
    ASSERT_EQ(load_game_bytes(b.data(), b.size()), SERIALIZE_OK) << last_load_refusal();
    EXPECT_EQ(vorlak::random_state(), seeded) << "the same file gives the same generator";
    std::vector<uint8_t> other = b;
    // Flips the lowest bit of the clock's first byte, 04 to 05. The file is still valid, but its
    // content differs, and so must the seed.
    other[128] ^= 1;  // another clock
    ASSERT_EQ(load_game_bytes(other.data(), other.size()), SERIALIZE_OK);
    EXPECT_NE(vorlak::random_state(), seeded);
}

TEST_F(SaveGame, SavingLeavesTheRunningBattleAsItWas) {
    side_posture[0] = 32;
    ai_last_assessment = 777;
    vorlak::random_seed(12345);
    // The generator's state is read back here and not assumed to equal the seed, so the comparison
    // after the save holds however seeding works.
    const uint32_t generator = vorlak::random_state();
    ASSERT_EQ(write_save_file((tmp_ / "now.sav").c_str()), 0);
    EXPECT_EQ(side_posture[0], 32) << "the opponent keeps its plans";
    EXPECT_EQ(ai_last_assessment, 777);
    EXPECT_EQ(vorlak::random_state(), generator) << "no reseed at save time";
}

TEST_F(SaveGame, BytesAfterTheHeaderTextAreIgnored) {
    std::vector<uint8_t> b = save_game_bytes();
    // Byte 100 lies in the 128-byte header field but after the text and its terminating zero, so
    // the version still matches.
    b[100] = 'x';
    EXPECT_EQ(load_game_bytes(b.data(), b.size()), SERIALIZE_OK);
}

TEST_F(SaveGame, DamagedFilesAreRefusedWithTheTablesUnchanged) {
    const std::vector<uint8_t> good = save_game_bytes();
    // These offsets describe the undamaged bytes of SetUp's battle, taken before the running game
    // is changed further down. The damage functions need them to hit the right field.
    const layout l = layout_of(3, 200, 200, 3, 1);
    struct damage {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing; all
        // they need arrives as the bytes and the offsets.
        void (*apply)(std::vector<uint8_t>&, const layout&);
        int expected;
    };
    // Most limits are tried one step past the last valid value: 201 records where 200 fit, slot
    // 200 where 199 is the last, side 2 of 0 and 1. In the words behind the title, 8 * 4 is
    // human_side_mask, so 9 * 4 is the selected unit and 13 * 4 the view direction.
    const damage cases[] = {
        {"units of side 0 over 200", [](auto& b, auto&) { put32(b, 156, 201); }, SERIALIZE_DAMAGED},
        {"units of side 1 over 200", [](auto& b, auto&) { put32(b, 160, 201); }, SERIALIZE_DAMAGED},
        {"negative unit count", [](auto& b, auto&) { put32(b, 156, -1); }, SERIALIZE_DAMAGED},
        {"entries over 200", [](auto& b, auto& l) { put32(b, l.entries_count, 201); }, SERIALIZE_DAMAGED},
        {"history over its limit", [](auto& b, auto& l) { put32(b, l.history_count, HISTORY_LIMIT + 1); },
         SERIALIZE_DAMAGED},
        {"custom names over 32", [](auto& b, auto& l) { put32(b, l.custom_count, 33); }, SERIALIZE_DAMAGED},
        {"one byte short", [](auto& b, auto&) { b.pop_back(); }, SERIALIZE_DAMAGED},
        {"one byte extra", [](auto& b, auto&) { b.push_back(0); }, SERIALIZE_DAMAGED},
        {"header only", [](auto& b, auto&) { b.resize(128); }, SERIALIZE_DAMAGED},
        {"empty file", [](auto& b, auto&) { b.clear(); }, SERIALIZE_DAMAGED},
        {"older version", [](auto& b, auto&) { std::memcpy(b.data(), "Beta 0.01", 9); }, SERIALIZE_BAD_HEADER},
        {"title without terminator", [](auto& b, auto& l) { std::memset(&b[l.title], 'A', 64); }, SERIALIZE_DAMAGED},
        {"custom name without terminator", [](auto& b, auto& l) { std::memset(&b[l.custom_count + 8], 'A', 18); },
         SERIALIZE_DAMAGED},
        {"unknown unit kind", [](auto& b, auto&) { b[164 + 2 * 436 + 8] = 9; }, SERIALIZE_DAMAGED},
        {"entry slot outside the side", [](auto& b, auto& l) { b[l.entries_count + 4 + 199 * 48 + 38] = 200; },
         SERIALIZE_DAMAGED},
        {"player side 2", [](auto& b, auto&) { put32(b, 136, 2); }, SERIALIZE_DAMAGED},
        {"difficulty 4", [](auto& b, auto&) { put32(b, 132, 4); }, SERIALIZE_DAMAGED},
        {"selected unit 200", [](auto& b, auto& l) { put32(b, l.title + 128 + 9 * 4, 200); }, SERIALIZE_DAMAGED},
        {"view direction 8", [](auto& b, auto& l) { put32(b, l.title + 128 + 13 * 4, 8); }, SERIALIZE_DAMAGED},
    };
    // Change the running game so that a partial commit would show.
    game_clock = 99;
    // Makes side 0 store six records instead of three. With the other clock and the shorter
    // history, the running game now differs from the good file in size as well as content.
    unit_table[0][5].kind = UNIT_ARTILLERY;
    history_count = 1;
    const std::vector<uint8_t> before = save_game_bytes();
    for (const damage& d : cases) {
        // Each case damages a fresh copy, so one fault cannot hide another.
        std::vector<uint8_t> b = good;
        d.apply(b, l);
        std::string version;
        EXPECT_EQ(load_game_bytes(b.data(), b.size(), &version), d.expected) << d.what;
        // The whole game is serialized again after each refusal, so a load that wrote even one
        // stored field before finding the damage fails here.
        EXPECT_EQ(save_game_bytes(), before) << d.what;
        if (d.expected == SERIALIZE_BAD_HEADER) {
            EXPECT_EQ(version, "Beta 0.01");
        }
    }
}

/// Names in a folder, sorted: what a save left behind there.
std::vector<std::string> names_in(const fs::path& dir) {
    // A directory iterator promises no order, so the names are sorted to let tests compare them
    // with a fixed list.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A file that cannot be opened yields an empty vector, not an error, so a comparison with real
// save bytes fails for a missing file too.
std::vector<uint8_t> file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Names a save may be given that are no file: never waited on, never replaced, and the
// reason said in words.
TEST_F(SaveGame, PipesAndLinkLoopsAreRefusedWithoutWaiting) {
    ::alarm(30);
    // Opening a pipe that nobody holds at the other end can block forever. The alarm set above
    // ends the process after 30 seconds in that case, and it is cancelled at the end of the test.
    const std::string pipe = (tmp_ / "quit.sav").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    fs::create_symlink("loop_b.sav", tmp_ / "loop_a.sav");
    fs::create_symlink("loop_a.sav", tmp_ / "loop_b.sav");
    fs::create_symlink("quit.sav", tmp_ / "to_pipe.sav");
    std::string error;
    // A pipe is reported with the same code as a missing file, and only the text tells them apart.
    EXPECT_EQ(load_game_file(pipe.c_str(), &error), LOAD_MISSING);
    EXPECT_EQ(error, "File Error: " + pipe + "\nit is a pipe or a device, not a file\n");
    const struct {
        const char* name;
        int error;
        const char* words;
    } cases[] = {
        {"quit.sav", ENODEV, " It is a pipe or a device, not a file.\n"},
        {"to_pipe.sav", ENODEV, " It is a pipe or a device, not a file.\n"},
        {"loop_a.sav", ELOOP, " Its links go round in a loop.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // symlink_status looks at the name itself and does not follow links, so a link replaced by
        // a plain file would show. It also works on the looping links, which cannot be resolved.
        const fs::file_type kept = fs::symlink_status(tmp_ / c.name).type();
        EXPECT_EQ(write_save_file((tmp_ / c.name).string().c_str()), c.error);
        EXPECT_EQ(fs::symlink_status(tmp_ / c.name).type(), kept);
        EXPECT_EQ(save_outcome_text(c.error), std::string(" Game NOT saved.\n") + c.words + " Press key to continue.\n");
    }
    // status does follow links, so this asks about the pipe behind the link: the save must not
    // have replaced the target either.
    EXPECT_EQ(fs::status(tmp_ / "to_pipe.sav").type(), fs::file_type::fifo);
    EXPECT_EQ(names_in(tmp_), (std::vector<std::string>{"loop_a.sav", "loop_b.sav", "quit.sav", "to_pipe.sav"}));
    ::alarm(0);
}

TEST_F(SaveGame, FilesRoundTripAndReportRefusals) {
    const std::string path = (tmp_ / "game.sav").string();
    ASSERT_EQ(write_save_file(path.c_str()), 0);
    EXPECT_EQ(names_in(tmp_), std::vector<std::string>{"game.sav"}) << "no temporary is left behind";
    const std::vector<uint8_t> saved = save_game_bytes();
    EXPECT_EQ(file_bytes(path), saved);
    game_clock = 5;
    std::string error;
    ASSERT_EQ(load_game_file(path.c_str(), &error), LOAD_OK) << error;
    EXPECT_EQ(save_game_bytes(), saved);

    const std::string missing = (tmp_ / "none.sav").string();
    EXPECT_EQ(load_game_file(missing.c_str(), &error), LOAD_MISSING);
    EXPECT_EQ(error, "File Error: " + missing + "\nNo such file or directory\n");

    // A file far larger than any save is sized and refused without being read.
    const std::string huge = (tmp_ / "huge.sav").string();
    {
        std::ofstream out(huge, std::ios::binary);
        // Seeks to 300 MiB and writes one byte there, giving a file of 314572801 bytes without
        // writing the bytes before it.
        out.seekp(static_cast<std::streamoff>(300) << 20);
        out.put('x');
    }
    EXPECT_EQ(load_game_file(huge.c_str(), &error), LOAD_DAMAGED);
    EXPECT_NE(error.find(huge), std::string::npos) << error;
    EXPECT_EQ(last_load_refusal(), "larger than any saved game");
    EXPECT_EQ(save_game_bytes(), saved);

    // A file that is there but damaged is told apart from a missing one.
    std::vector<uint8_t> cut = saved;
    // Half of the 114122 bytes is 57061, which cuts the file in the middle of the unit records
    // while its header stays valid.
    cut.resize(cut.size() / 2);
    std::ofstream(tmp_ / "cut.sav", std::ios::binary)
        .write(reinterpret_cast<const char*>(cut.data()), static_cast<std::streamsize>(cut.size()));
    EXPECT_EQ(load_game_file((tmp_ / "cut.sav").string().c_str(), &error), LOAD_DAMAGED);
    EXPECT_EQ(error.find("File Error"), std::string::npos) << error;

    std::vector<uint8_t> old = saved;
    // The replacement is also nine characters, so only the version changes and the size still
    // fits.
    std::memcpy(old.data(), "Beta 0.01", 9);
    std::ofstream((tmp_ / "old.sav"), std::ios::binary).write(reinterpret_cast<const char*>(old.data()),
                                                               static_cast<std::streamsize>(old.size()));
    EXPECT_EQ(load_game_file((tmp_ / "old.sav").string().c_str(), &error), LOAD_OTHER_VERSION);
    EXPECT_NE(error.find("Beta 0.01"), std::string::npos);
    EXPECT_NE(error.find("Beta 0.02"), std::string::npos);
    EXPECT_EQ(save_game_bytes(), saved) << "refused files changed nothing";

    // The header as the refusal shows it: no line break or tab of the file breaks the message.
    std::memcpy(old.data(), "Beta\n0.01\tof\x1b[2Jtomorrow and the day after and after", 53);
    std::ofstream((tmp_ / "odd.sav"), std::ios::binary).write(reinterpret_cast<const char*>(old.data()),
                                                               static_cast<std::streamsize>(old.size()));
    std::string version;
    EXPECT_EQ(load_game_file((tmp_ / "odd.sav").string().c_str(), &error, &version), LOAD_OTHER_VERSION);
    // Each control character, the escape included, becomes one question mark. The text is then cut
    // after 32 characters and three dots are added.
    EXPECT_EQ(version, "Beta?0.01?of?[2Jtomorrow and the...");
    EXPECT_EQ(error, "INCOMPATIBLESAVE: Beta?0.01?of?[2Jtomorrow and the... / Beta 0.02");
}

TEST_F(SaveGame, AFailedSaveKeepsThePreviousFile) {
    // A directory where the save should go: nothing is written and nothing left behind.
    fs::create_directories(tmp_ / "blocked.sav" / "inside");
    // The directory has something in it, so a save that tried to clear the way by removing it
    // would be noticed below.
    EXPECT_NE(write_save_file((tmp_ / "blocked.sav").string().c_str()), 0);
    EXPECT_TRUE(fs::exists(tmp_ / "blocked.sav" / "inside"));
    EXPECT_EQ(names_in(tmp_), std::vector<std::string>{"blocked.sav"});
}

TEST_F(SaveGame, AReadOnlyFolderReportsAccessDenied) {
    const fs::path ro = tmp_ / "ro";
    fs::create_directories(ro);
    const std::string path = (ro / "game.sav").string();
    ASSERT_EQ(write_save_file(path.c_str()), 0);
    const std::vector<uint8_t> first = save_game_bytes();
    // Read and execute still let the folder be listed and the file opened, but without write no
    // name in it can be created or renamed.
    fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
    if (::access(ro.c_str(), W_OK) == 0) {
        // Folder permissions do not bind this user; the system's own read-only folder does.
        ASSERT_FALSE(fs::exists("/sys/marro.sav"));
        const std::vector<std::string> before_sys = names_in("/sys");
        EXPECT_EQ(write_save_file("/sys/marro.sav"), EACCES);
        EXPECT_EQ(names_in("/sys"), before_sys) << "nothing was left in the folder";
        return;
    }
    // The clock is changed so that the refused save would have other bytes than the first;
    // otherwise a file that was overwritten would look the same as one that was kept.
    game_clock = 1;
    EXPECT_EQ(write_save_file(path.c_str()), EACCES);
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> kept{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(kept, first);
}

TEST_F(SaveGame, AReadOnlySaveIsLeftAsItWasWithAccessDenied) {
    const fs::path path = tmp_ / "kept.sav";
    ASSERT_EQ(write_save_file(path.c_str()), 0);
    const std::vector<uint8_t> first = file_bytes(path);
    // We may run as root, whom the system lets write anything: the save reads the file's own
    // mode, so a file without its owner's write bit is read-only for every user.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    game_clock = 1;
    EXPECT_EQ(write_save_file(path.c_str()), EACCES);
    EXPECT_EQ(file_bytes(path), first);
    // The refused save must not have given the owner's write bit back either.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(names_in(tmp_), std::vector<std::string>{"kept.sav"});
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(write_save_file(path.c_str()), 0) << "writable again, it is replaced";
    EXPECT_NE(file_bytes(path), first);
}

TEST_F(SaveGame, ASaveOverALinkWritesTheFileTheLinkNames) {
    // The link stays a link; the file it names (in another folder, and through a second
    // link) is replaced whole, and no temporary is left in either folder.
    fs::create_directory(tmp_ / "kept");
    std::ofstream(tmp_ / "kept" / "real.sav") << "an older save";
    fs::create_symlink(tmp_ / "kept" / "real.sav", tmp_ / "kept" / "inner.sav");
    // A relative link target is resolved from the folder that holds the link, so this one leads to
    // kept/inner.sav and, through that absolute link, to real.sav.
    fs::create_symlink("kept/inner.sav", tmp_ / "link.sav");
    ASSERT_EQ(write_save_file((tmp_ / "link.sav").string().c_str()), 0);
    EXPECT_TRUE(fs::is_symlink(tmp_ / "link.sav"));
    EXPECT_TRUE(fs::is_symlink(tmp_ / "kept" / "inner.sav"));
    EXPECT_EQ(file_bytes(tmp_ / "kept" / "real.sav"), save_game_bytes());
    // A link to a file not yet there makes that file.
    fs::create_symlink("fresh.sav", tmp_ / "dangling.sav");
    ASSERT_EQ(write_save_file((tmp_ / "dangling.sav").string().c_str()), 0);
    EXPECT_TRUE(fs::is_symlink(tmp_ / "dangling.sav"));
    EXPECT_EQ(file_bytes(tmp_ / "fresh.sav"), save_game_bytes());
    for (const fs::path& folder : {tmp_, tmp_ / "kept"})
        for (const auto& entry : fs::directory_iterator(folder))
            if (!entry.is_directory()) {
                // A temporary ends in .tmp, so one left in either folder fails this check.
                EXPECT_EQ(entry.path().extension(), ".sav") << entry.path();
            }
}

// Two processes save into one folder at the same moment: the first has written its
// temporary and waits before its rename while the second saves whole; then the first
// renames. Each file holds its own process's battle.
int g_go_fd = -1, g_ready_fd = -1;

// Runs in the first child only. It reports with one byte that its temporary exists, then blocks
// until the parent sends a byte back. Exit code 3 marks a broken pipe and not a failed save, and
// _exit leaves without running the test program's own cleanup in the child.
void pause_before_rename(const char*) {
    char c = 'r';
    if (::write(g_ready_fd, &c, 1) != 1 || ::read(g_go_fd, &c, 1) != 1) _exit(3);
}

TEST_F(SaveGame, TwoProcessesSavingIntoOneFolderEachKeepTheirOwnFile) {
    struct saver {
        const char* name;
        int32_t clock;
        std::vector<uint8_t> bytes;
    };
    saver savers[2] = {{"first.sav", 1000, {}}, {"second.sav", 2000, {}}};
    // The bytes each child should write are worked out here in the parent, with that child's
    // clock. The children share no memory with the parent afterwards and could not hand them back.
    for (saver& s : savers) {
        game_clock = s.clock;
        s.bytes = save_game_bytes();
    }
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    // A child gets a copy of the globals as they are at the fork, so the clock must be set before
    // it.
    game_clock = savers[0].clock;
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        g_ready_fd = ready[1];
        g_go_fd = go[0];
        // Set after the fork, in the child's own copy, so the second process saves without
        // stopping.
        save_before_rename = pause_before_rename;
        _exit(write_save_file((tmp_ / savers[0].name).c_str()) == 0 ? 0 : 1);
    }
    // Blocks until the first child is at its rename. Only then is the second forked, which fixes
    // the overlap of the two saves without relying on timing.
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the first has its temporary written";
    game_clock = savers[1].clock;
    const pid_t second = ::fork();
    ASSERT_GE(second, 0);
    if (second == 0) _exit(write_save_file((tmp_ / savers[1].name).c_str()) == 0 ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(second, &status, 0), second);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Sent only after the second child has finished, so the first renames into a folder where
    // another whole save has taken place since it wrote its temporary.
    c = 'g';
    ASSERT_EQ(::write(go[1], &c, 1), 1);
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
    for (const saver& s : savers) EXPECT_EQ(file_bytes(tmp_ / s.name), s.bytes) << s.name;
    EXPECT_EQ(names_in(tmp_), (std::vector<std::string>{"first.sav", "second.sav"}));
}

TEST(SaveNames, DefaultNamesAreSafe) {
    struct name_case {
        const char* label;
        const char* title;
        const char* clock;
        const char* expected;
    };
    // The title is cut at its colon, characters unfit for a file name become underscores, and dots
    // are dropped: "St. Ann" with "9:43 a.m." gives "St Ann 9_43 am". A dot inside the name would
    // matter later, because latest_save_value cuts the name at its first dot. A clock that is
    // nothing but dots vanishes together with the space before it.
    const name_case cases[] = {
        {"Union", "Kellan Ford: The Second Day", "10:30", "Union_Kellan Ford 10_30.sav"},
        {"Rebel", "Hill/Mill\\Gap", "9:05", "Rebel_Hill_Mill_Gap 9_05.sav"},
        {"Union", "Tab\tEnd", "12:00", "Union_Tab_End 12_00.sav"},
        {"Rebel", "Who? *Here* <a|b>", "1:00", "Rebel_Who_ _Here_ _a_b_ 1_00.sav"},
        {"Union", "Dots", "...", "Union_Dots.sav"},
        {"Union", "St. Ann", "9:43 a.m.", "Union_St Ann 9_43 am.sav"},
        {"", "", "", "_.sav"},
    };
    for (const name_case& c : cases) EXPECT_EQ(default_save_name(c.label, c.title, c.clock), c.expected) << c.title;
}

TEST(SaveNames, FixedTypesHaveFixedNames) {
    EXPECT_STREQ(fixed_save_name(SAVE_TYPE_AUTOSAVE), "autosave.sav");
    EXPECT_STREQ(fixed_save_name(SAVE_TYPE_QUIT), "quit.sav");
    EXPECT_STREQ(fixed_save_name(SAVE_TYPE_END), "end.sav");
    // A null pointer means the type has no fixed name; -1 is the type the dialogs use when the
    // player chooses the file.
    EXPECT_EQ(fixed_save_name(-1), nullptr);
    EXPECT_EQ(fixed_save_name(0), nullptr);
}

}  // namespace

namespace {

// A save killed at every step it takes: waiting before its rename (its temporary written
// and synced) or anywhere at all (a kill after a random few hundred microseconds).
int g_killed_fd = -1;

// Tells the parent that the temporary is written, then sleeps until the kill arrives, so the
// rename is never reached.
void stop_before_rename(const char*) {
    char c = 'k';
    if (::write(g_killed_fd, &c, 1) != 1) _exit(3);
    ::pause();
}

}  // namespace

TEST_F(SaveGame, TemporariesOfKilledSavesGoWithTheNextSaveIntoTheFolder) {
    const std::string path = (tmp_ / "game.sav").string();
    ASSERT_EQ(write_save_file(path.c_str()), 0);
    // Another program's file that merely looks like a temporary of a live process stays.
    const std::string live = ".notes.txt." + std::to_string(::getppid()) + ".1.2.tmp";
    std::ofstream(tmp_ / live) << "not ours to take";
    for (int round = 0; round < 40; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        // Odd rounds stop before the rename and even ones are killed at some moment. Round 39 is
        // the last and odd, so a temporary is certain to remain for the check after the loop.
        const bool at_rename = round % 2 == 1;  // the last kill, too, leaves its temporary
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            g_killed_fd = ready[1];
            if (at_rename) save_before_rename = stop_before_rename;
            // Saves over and over until killed, so the child never returns into the test and the
            // kill can land in any step of a save.
            for (;;) write_save_file(path.c_str());
        }
        ::close(ready[1]);
        if (at_rename) {
            char c = 0;
            ASSERT_EQ(::read(ready[0], &c, 1), 1);
        } else {
            ::usleep(static_cast<useconds_t>(100 + 97 * round));
        }
        ::kill(child, SIGKILL);
        // Waiting for the child removes its process entry, so its id no longer belongs to any
        // process when a later save meets its temporary.
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(ready[0]);
    }
    // Each save cleared what the saves killed before it had left; the last one's is there.
    EXPECT_GE(names_in(tmp_).size(), 3u) << "the last kill, before its rename, left its temporary";
    // The next save into the folder takes them all away, and only them.
    game_clock = 7;
    ASSERT_EQ(write_save_file(path.c_str()), 0);
    // The list is in sorted order, and the dot that starts the other program's file sorts before
    // the letter g.
    EXPECT_EQ(names_in(tmp_), (std::vector<std::string>{live, "game.sav"}));
    std::string error;
    ASSERT_EQ(load_game_file(path.c_str(), &error), LOAD_OK) << error;
    EXPECT_EQ(game_clock, 7);
}

TEST_F(SaveGame, EveryNameTheFileWindowTakesCanBeSaved) {
    // 255 bytes is the usual limit for one file name on Linux. A temporary named by adding to the
    // save's full name would pass that limit before the save itself does.
    for (const size_t length : {236u, 250u, 255u}) {
        // The length includes the four characters of the extension, so 255 means 251 letters and
        // ".sav".
        const std::string name = std::string(length - 4, 'n') + ".sav";
        const std::string path = (tmp_ / name).string();
        game_clock = static_cast<int32_t>(length);
        ASSERT_EQ(write_save_file(path.c_str()), 0) << length;
        std::string error;
        ASSERT_EQ(load_game_file(path.c_str(), &error), LOAD_OK) << length << ": " << error;
        EXPECT_EQ(game_clock, static_cast<int32_t>(length));
        fs::remove(path);
        EXPECT_TRUE(names_in(tmp_).empty()) << length << ": no temporary is left behind";
    }
}

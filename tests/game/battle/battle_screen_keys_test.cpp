/** @file battle_screen_keys_test.cpp The keys that open screens or draw at once, the speed sent to the network, the animated turn, the edge scroll at a battle's start, the reserve prompt and network ownership on clicks. */
#include <unistd.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "battle_fixture.h"
#include "game/battle/battle_input.h"
#include "game/battle/battle_loop.h"
#include "game/battle/battle_menus.h"
#include "game/battle/battle_shell_hooks.h"
#include "game/battle/battle_sound.h"
#include "game/battle/popup_menu.h"
#include "game/battle/view_state.h"
#include "game/battle/input_record.h"
#include "plat/input.h"
#include "game/model/posture.h"
#include "game/model/text_lookup.h"
#include "game/model/units.h"
#include "vorlak/core/language.h"
#include "vorlak/core/text_params.h"

namespace {

// Drives the battle's key, menu, click and pointer handlers directly and checks the globals and
// hook calls they leave behind. The fixture empties three tables of hooks, a test fills in the
// ones it needs with lambdas that append to the vectors here, and the handler's effect is read
// back from those vectors. The recorders are globals because the hooks are lambdas without
// captures. Much of the battle's state is global too, so the tables of cases reset what a handler
// changes before they run the next row.
std::vector<std::string> calls;
int32_t load_answer = 0;
std::vector<int32_t> override_angles;
std::vector<int32_t> drawn_directions;

// Saves the three hook tables before a test and puts them back afterwards, so a lambda installed
// by one test cannot be called in another. A hook that the test does not install stays empty.
class screen_keys : public battle_fixture {
protected:
    void SetUp() override {
        battle_fixture::SetUp();
        calls.clear();
        override_angles.clear();
        drawn_directions.clear();
        saved_menu_ = battle_menu_calls;
        saved_loop_ = battle_loop_calls;
        saved_shell_ = battle_shell_calls;
        battle_menu_calls = {};
        battle_loop_calls = {};
        battle_shell_calls = {};
        zoom_level = 7;
        view_centre = {17152, 25088};
        // Differs from view_centre on purpose: x is 17000 here and 17152 there, so a test can tell
        // which of the two centres a key copied into view_request.
        perspective_centre = {17000, 25000};
        // -1 means that no override angle is in force and the view is drawn along view_direction.
        view_angle_override = -1;
        order_drag_frames = 0;
        line_of_sight_mode = 0;
    }
    void TearDown() override {
        battle_menu_calls = saved_menu_;
        battle_loop_calls = saved_loop_;
        battle_shell_calls = saved_shell_;
        view_angle_override = -1;
        line_of_sight_mode = 0;
        battle_fixture::TearDown();
    }
    battle_menu_hooks saved_menu_{};
    battle_screen_hooks saved_loop_{};
    battle_shell_hooks saved_shell_{};
};

// Each hook logs a short name, with its arguments appended where it has them, so one string
// comparison checks both the call and its values: a report asked for with 0 logs "report0". The
// hooks for the credits, the text pages, the hall of fame and the terrain drawing are left for the
// tests that need them.
void install_recording_hooks() {
    battle_menu_calls.save_game_dialog = [](int32_t) { calls.push_back("save"); return 1; };
    // load_answer is read when the hook runs, so a test can switch between a cancelled load (0)
    // and a finished one (1) without installing the hook again.
    battle_menu_calls.load_game_dialog = [](int32_t) { calls.push_back("load"); return load_answer; };
    battle_menu_calls.run_options_screen = [] { calls.push_back("options"); };
    battle_menu_calls.preferences_screen = [] { calls.push_back("preferences"); };
    battle_menu_calls.show_battle_report = [](int32_t m) { calls.push_back("report" + std::to_string(m)); return -1; };
    battle_menu_calls.run_order_of_battle = [](int32_t s) { calls.push_back("oob" + std::to_string(s)); };
    battle_menu_calls.show_courier_log = [] { calls.push_back("courier"); };
    battle_menu_calls.overview_map_or_replay = [](int32_t m, int32_t f) {
        calls.push_back("overview" + std::to_string(m) + "," + std::to_string(f));
    };
    battle_shell_calls.show_battle_summary = [] { calls.push_back("summary"); };
    battle_loop_calls.restore_battle_palette = [] { calls.push_back("palette"); };
}

TEST_F(screen_keys, KeysReachTheirScreens) {
    install_recording_hooks();
    const struct {
        // A row sets either the character or the key code and leaves the other at 0.
        int32_t c, key;
        std::vector<std::string> expected;
    } rows[] = {
        {'S', 0, {"save"}},
        {'L', 0, {"load"}},
        {'@', 0, {"overview7,1", "palette"}},
        // Every page gives the battle its palette back afterwards.
        {0, static_cast<int32_t>(plat::VK_F1) + 4, {"report0", "palette"}},
        {0, static_cast<int32_t>(plat::VK_F1) + 5, {"oob0", "palette"}},
        {0, static_cast<int32_t>(plat::VK_F1) + 6, {"courier", "palette"}},
        {0, static_cast<int32_t>(plat::VK_F1) + 7, {"summary", "palette"}},
        {0, static_cast<int32_t>(plat::VK_F1) + 8, {"preferences", "palette"}},
        {0, static_cast<int32_t>(plat::VK_F10), {"options", "palette"}},
        {0, static_cast<int32_t>(plat::VK_F10) | 0x10000, {}},  // Shift+F10 is no page
    };
    for (const auto& r : rows) {
        calls.clear();
        game_speed = 1;
        dispatch_battle_key(r.c, r.key, 0);
        // Comparing the whole list also catches an extra call or a wrong order: the palette must
        // come back after the screen has closed, not before.
        EXPECT_EQ(calls, r.expected) << "char " << r.c << " key " << r.key;
    }
}

TEST_F(screen_keys, EveryMenuEntryReachesItsHook) {
    install_recording_hooks();
    battle_menu_calls.show_credits = [](int32_t side) { calls.push_back("credits" + std::to_string(side)); };
    battle_menu_calls.show_text_page = [](const char* f) { calls.push_back(f); };
    battle_shell_calls.hall_of_fame = [](int32_t score) { calls.push_back("hall" + std::to_string(score)); };
    const struct {
        // The same screen can differ by route: the preferences entry expects no palette call after
        // it, while the F9 key in the test above does.
        int32_t menu, entry;
        std::vector<std::string> expected;
    } rows[] = {
        {0, 0, {"save"}},
        {0, 1, {"load"}},
        {0, 3, {"options", "palette"}},
        {0, 5, {"preferences"}},
        {0, 8, {"credits0", "palette"}},
        {3, 0, {"report0", "palette"}},
        {3, 1, {"oob0", "palette"}},
        {3, 2, {"courier", "palette"}},
        {3, 3, {"summary", "palette"}},
        {3, 5, {"hall-1", "palette"}},
        {4, 0, {"iface.hlp"}},
        {4, 1, {"form.hlp"}},
        {4, 2, {"morl.hlp"}},
        {4, 4, {"vic.hlp"}},
        {4, 5, {"short.hlp"}},
        {4, 6, {}},
    };
    player_side = 0;
    for (const auto& r : rows) {
        calls.clear();
        EXPECT_EQ(battle_menu_entry(r.menu, r.entry), 0) << r.menu << "/" << r.entry;
        EXPECT_EQ(calls, r.expected) << "menu " << r.menu << " entry " << r.entry;
    }
    // The bugle calls play effects 3 to 9.
    for (int32_t entry = 0; entry <= 6; ++entry) {
        // The log is emptied for each entry, so the size of 1 below counts the sounds of this
        // entry alone.
        rec.log.sounds.clear();
        battle_menu_entry(6, entry);
        ASSERT_EQ(sound_ids().size(), 1u) << entry;
        EXPECT_EQ(sound_ids()[0], entry + 3);
    }
    // The speed and map-text menus cancelled: the battle pauses, the labels go to -1.
    quit_flag = 1;
    // Starts at the opposite of the expected value, so the 1 checked below can only come from the
    // menu entry. The label mode below starts at 1 for the same reason.
    paused = 0;
    battle_menu_entry(0, 2);
    EXPECT_EQ(paused, 1);
    place_label_mode = 1;
    battle_menu_entry(0, 4);
    EXPECT_EQ(place_label_mode, -1);
    quit_flag = 0;
}

TEST_F(screen_keys, LoadKeyAimsTheViewOnlyAfterALoad) {
    install_recording_hooks();
    load_answer = 0;
    // A marker far from view_centre, whose x is 17152: it survives a cancelled load and is
    // overwritten by a finished one.
    view_request = {5, 5};
    dispatch_battle_key('L', 0, 0);
    EXPECT_EQ(view_request.x, 5) << "a cancelled load leaves the view";
    load_answer = 1;
    // As a loaded file left them: the key puts the minutes fought and the countdown to the
    // end report at 30, and leaves the minutes before the deadline as the file had them.
    elapsed_minutes = 7;
    minutes_to_end = -4;
    minutes_left = 12;
    dispatch_battle_key('L', 0, 0);
    EXPECT_EQ(view_request.x, view_centre.x);
    EXPECT_EQ(elapsed_minutes, 30);
    EXPECT_EQ(minutes_to_end, 30);
    EXPECT_EQ(minutes_left, 12);
}

/// A brigade commander in slot 0 with its command and two regiments.
void brigade_at_slot_0(int side, int32_t x, int32_t id) {
    // The side must have no units yet, since the head has to land in slot 0. A failed ASSERT
    // leaves only this helper, not the test that called it.
    const int head = create_unit(side, UNIT_COMMANDER, x, 20000, 40, id, 0, 1);
    ASSERT_EQ(head, 0);
    command_table[side][0].head_slot = head;
    unit_table[side][head].command_index = 0;
    for (int r = 0; r < 2; ++r) {
        // The regiments share the commander's id and stand 100 apart: with x at 14000 they are at
        // 14000 and 14100.
        const int slot = create_unit(side, UNIT_INFANTRY, x + 100 * r, 20000, 400, id, 0, 1);
        ASSERT_GE(slot, 0);
        unit_table[side][slot].quality = 3;
    }
}

// The load hook wipes the plans while the key is being handled, so a posture found afterwards was
// planned after the load returned. The computer must plan for the side without a player, and for
// no side when both have players or the load was cancelled.
TEST_F(screen_keys, AfterALoadTheComputerSidePlansAtOnce) {
    install_recording_hooks();
    // A load forgets the opponent's plans as the real one does.
    battle_menu_calls.load_game_dialog = [](int32_t) {
        calls.push_back("load");
        reset_computer_opponent();
        // Clearing command 0 of each side is enough, because the helper below puts its only
        // brigade there.
        for (auto& side : command_table) side[0].posture = POSTURE_NONE;
        return load_answer;
    };
    brigade_at_slot_0(0, 14000, 0x111);
    brigade_at_slot_0(1, 20000, 0x211);
    const struct {
        const char* what;
        int32_t network, side, answer;
        int32_t planned;  // the side whose command has a plan afterwards, -1 none
    } rows[] = {
        {"single player on side 0", 0, 0, 1, 1},
        {"single player on side 1", 0, 1, 1, 0},
        {"a network battle with a side without a player", 3, 0, 1, 1},
        {"a network battle with players on both sides", 1, 0, 1, -1},
        {"a cancelled load", 0, 0, 0, -1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        network_mode = r.network;
        player_side = r.side;
        // The mask names a single side: side 0 gives 1 and side 1 gives 2. The two network rows
        // therefore have the same mask and differ only in network_mode, 3 against 1.
        human_side_mask = 1 << r.side;
        load_answer = r.answer;
        game_clock = 700 * TICKS_PER_MINUTE;
        elapsed_minutes = 40;
        minutes_to_end = 60;
        // Wipes what the previous row planned, so a plan left over from it cannot pass for a new
        // one.
        reset_computer_opponent();
        for (auto& side : command_table) side[0].posture = POSTURE_NONE;
        dispatch_battle_key('L', 0, 0);
        for (int side = 0; side < SIDE_COUNT; ++side) {
            // Compares two truth values, so the test fails both when the expected side has no plan
            // and when the other side has one.
            EXPECT_EQ(command_table[side][0].posture != POSTURE_NONE, side == r.planned) << "side " << side;
            EXPECT_EQ(side_posture[side] != 0, side == r.planned) << "side " << side;
        }
        // The assessment time is the current clock only if the planned side chose to defend, and 0
        // otherwise. Testing planned first keeps -1 from being used as an index.
        EXPECT_EQ(ai_last_assessment, r.planned >= 0 && side_posture[r.planned] == POSTURE_DEFEND ? game_clock : 0);
    }
    network_mode = 0;
}

TEST_F(screen_keys, LeavingTheFlatMapBringsThePerspectiveAndItsColours) {
    install_recording_hooks();
    // Zoom 10 is the flat map. Leaving it by F1 or 'z' returns to the remembered zoom, but a
    // remembered 3 comes back as 5. From zoom 5 the map is not being left: 'C' stays at 5, 'z'
    // steps to 4, and no palette call is expected first.
    struct leave_case {
        int32_t c, key;
        int32_t zoom, remembered;
        int32_t zoom_after;
        bool palette;
    };
    const int32_t F1 = static_cast<int32_t>(plat::VK_F1);
    const leave_case cases[] = {
        {0, F1, 10, 6, 6, true}, {0, F1, 10, 3, 5, true}, {'C', 0, 10, 6, 7, true},
        {'z', 0, 10, 6, 6, true}, {'C', 0, 5, 6, 5, false}, {'z', 0, 5, 6, 4, false},
    };
    for (const leave_case& c : cases) {
        calls.clear();
        zoom_level = c.zoom;
        zoom_before_overview = c.remembered;
        terrain_cache_key.x = 500;
        dispatch_battle_key(c.c, c.key, 0);
        EXPECT_EQ(zoom_level, c.zoom_after) << "char " << c.c << " from zoom " << c.zoom;
        // The palette must be the first call, not merely one of them. Testing for an empty list
        // first keeps calls[0] from being read when nothing was logged.
        EXPECT_EQ(!calls.empty() && calls[0] == "palette", c.palette) << "char " << c.c << " from zoom " << c.zoom;
    }
}

TEST_F(screen_keys, ZoomingInDrawsAtOnce) {
    // Borrows the directions vector to record the zoom at the moment of drawing. A 6 in it shows
    // that the zoom had changed before the view was drawn.
    battle_loop_calls.draw_terrain_view = [](int32_t, int32_t) { drawn_directions.push_back(zoom_level); };
    zoom_level = 5;
    dispatch_battle_key('x', 0, 0);
    EXPECT_EQ(zoom_level, 6);
    EXPECT_EQ(drawn_directions, std::vector<int32_t>{6});
    // Three more presses from 6 give 7, then 8, then 8 again, so the last one tests the limit.
    dispatch_battle_key('x', 0, 0);
    dispatch_battle_key('x', 0, 0);
    dispatch_battle_key('x', 0, 0);
    EXPECT_EQ(zoom_level, 8) << "no nearer than 8";
}

TEST_F(screen_keys, TheZoomMenuNamesKeysThatZoomItsWay) {
    // The right-hand column of the Zoom menu's first two entries (close in to zoom 3, far out
    // to zoom 8) names a key; typed in the battle, that key moves the zoom the same way.
    char cwd[4096];
    // The working directory belongs to the whole process, so it is remembered here and restored at
    // the end; the menu text is loaded from the game folder.
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(MARRO_GAME_DIR), 0);
    for (int32_t language = 0; language < 3; ++language) {
        vorlak::set_language(language);
        ASSERT_EQ(load_text("menu", "ZOOMBATTLE", 0), 0) << language;
        std::vector<std::string> lines;
        std::istringstream all(text_buffer);
        for (std::string line; std::getline(all, line);) lines.push_back(line);
        ASSERT_GE(lines.size(), 3u) << language;
        for (int32_t entry = 0; entry < 2; ++entry) {
            const std::string& item = lines[1 + entry];
            const size_t bar = item.find('|');
            ASSERT_NE(bar, std::string::npos) << item;
            // Exactly one byte may follow the bar: with the bar at index 8 the item must be 10
            // bytes long. A longer key name or a stray trailing character fails here.
            ASSERT_EQ(item.size(), bar + 2) << "one key: " << item;
            // Starts between the two ends, so there is room to move either way.
            zoom_level = 5;
            // The cast keeps a byte above 127 from turning negative where char is signed.
            dispatch_battle_key(static_cast<unsigned char>(item[bar + 1]), 0, 0);
            if (entry == 0)
                EXPECT_LT(zoom_level, 5) << language << ": " << item;
            else
                EXPECT_GT(zoom_level, 5) << language << ": " << item;
        }
    }
    vorlak::set_language(0);
    ASSERT_EQ(chdir(cwd), 0);
}

// Falling back lifts the stress of infantry and cavalry to at least 25: 3 and 10 become 25, while
// 40 stays 40. Artillery, and infantry with the flag 0x8000000 set, keep what they had.
TEST_F(screen_keys, FallingBackShakesTheMen) {
    struct shaken_case {
        int kind;
        uint32_t flags;
        int stress, stress_after;
    };
    const shaken_case cases[] = {
        {UNIT_INFANTRY, 0, 3, 25},         {UNIT_CAVALRY, 0, 10, 25},   {UNIT_INFANTRY, 0, 40, 40},
        {UNIT_ARTILLERY, 0, 3, 3},         {UNIT_INFANTRY, 0x8000000, 3, 3},
    };
    for (const shaken_case& c : cases) {
        reset_battle_tables();
        selected_unit = add_unit(0, c.kind, 17000, 25000, 400, 0x111, 1);
        unit_table[0][selected_unit].flags |= c.flags;
        unit_table[0][selected_unit].stress = static_cast<uint8_t>(c.stress);
        dispatch_battle_key('r', 0, 0);
        EXPECT_EQ(unit_table[0][selected_unit].stress, c.stress_after) << c.kind << " " << std::hex << c.flags;
    }
}

TEST_F(screen_keys, AKeyOrderChangesWhatTheMenSoundLike) {
    interface_prefs = 0;  // full detail: the ambient loop follows the selection
    paused = 0;
    selected_unit = add_unit(0, UNIT_INFANTRY, 17000, 25000, 400, 0x111, 1);
    // Begins with the standing loop, so the marching loop seen next must have been chosen by the
    // key itself.
    set_ambient_loop(AMBIENT_STAND_STILL);
    dispatch_battle_key('a', 0, 0);  // advance: the regiment marches
    EXPECT_EQ(current_ambient_loop, AMBIENT_MARCH);
    dispatch_battle_key(' ', 0, 0);  // halt
    EXPECT_EQ(current_ambient_loop, AMBIENT_STAND_STILL);
    set_ambient_loop(-1);
}

TEST_F(screen_keys, ADoubleClickedBrigadeOrderKeepsTheCommandersHeading) {
    for (int32_t dbl : {0, 1}) {
        reset_battle_tables();
        const int32_t cmd = add_unit(0, UNIT_COMMANDER, 17000, 25000, 20, 0x121, 1);
        add_unit(0, UNIT_INFANTRY, 17000, 25900, 400, 0x121, 1);
        // Headings divide the full circle into 2^32 parts, so these two values are a quarter and
        // three quarters of a turn. Being half a turn apart, they show clearly which one the order
        // left in formation_heading.
        unit_table[0][cmd].heading = 0x40000000u;
        unit_table[0][cmd].formation_heading = 0xC0000000u;
        selected_unit = cmd;
        dispatch_battle_key('b', 0, dbl);
        EXPECT_EQ(unit_table[0][cmd].formation_heading, dbl ? 0x40000000u : 0xC0000000u) << "double click " << dbl;
        EXPECT_FALSE(order_by_double_click) << "the flag lasts only for the order";
    }
}

// Relies on SetUp having emptied the hook tables: the handlers must check for an absent hook
// before calling it. The loop from 4 to 9 covers F5 to F10.
TEST_F(screen_keys, KeysWithoutTheirPiecesDoNothingHarmful) {
    // Every hook absent: the keys return and change nothing of the battle.
    game_speed = 1;
    for (int32_t c : {'S', 'L', '@', '?'}) dispatch_battle_key(c, 0, 0);
    for (int32_t k = 4; k <= 9; ++k) dispatch_battle_key(0, static_cast<int32_t>(plat::VK_F1) + k, 0);
    EXPECT_EQ(game_speed, 1);
    EXPECT_EQ(line_of_sight_mode, 0) << "no selected unit, no sight";
}

TEST_F(screen_keys, LineOfSightTogglesForTheSelectedUnit) {
    selected_unit = add_unit(0, UNIT_INFANTRY, 17000, 25000, 500, 0x111, 1);
    battle_loop_calls.draw_terrain_view = [](int32_t, int32_t) {
        // Records the request during the draw. It is 1 only while that one view is painted and is
        // back to 0 when the key returns, whereas line_of_sight_mode stays on until the next
        // press.
        drawn_directions.push_back(line_of_sight_request);
    };
    dispatch_battle_key('?', 0, 0);
    EXPECT_EQ(line_of_sight_mode, 1);
    EXPECT_EQ(drawn_directions, std::vector<int32_t>{1}) << "drawn once with the sight painted";
    EXPECT_EQ(line_of_sight_request, 0);
    dispatch_battle_key('?', 0, 0);
    EXPECT_EQ(line_of_sight_mode, 0);
    // Still one entry: switching the sight off does not draw at once.
    EXPECT_EQ(drawn_directions.size(), 1u);
}

// A turn draws the old direction three times, with override angles at none, one third and two
// thirds of the way, then draws the new direction with the override cleared.
TEST_F(screen_keys, TurnsAnimateInFourFrames) {
    battle_loop_calls.draw_terrain_view = [](int32_t, int32_t) {
        override_angles.push_back(view_angle_override);
        drawn_directions.push_back(view_direction);
    };
    const struct {
        // eighths is the signed turn in eighths of a circle, and to is from plus eighths, wrapped
        // to 0 to 7: 0 - 2 gives 6, and 6 + 4 gives 2.
        int32_t key, prefs, from, eighths, to;
    } rows[] = {
        {static_cast<int32_t>(plat::VK_NEXT), 0, 0, 2, 2},
        {static_cast<int32_t>(plat::VK_END), 0, 0, -2, 6},
        {static_cast<int32_t>(plat::VK_RIGHT), 0x40, 3, -1, 2},  // reversed by the preference
        {static_cast<int32_t>(plat::VK_DOWN), 0, 6, 4, 2},
    };
    for (const auto& r : rows) {
        override_angles.clear();
        drawn_directions.clear();
        interface_prefs = PREF_NO_MICRO_RELIEF | r.prefs;
        view_direction = r.from;
        view_request = {1, 1};
        dispatch_battle_key(0, r.key, 0);
        ASSERT_EQ(override_angles.size(), 4u) << r.key;
        const int32_t eighths = r.eighths;
        // Eight directions fill 32 bits, so one direction is 2^29; direction 3 starts at
        // 0x60000000.
        const uint32_t start = static_cast<uint32_t>(r.from) << 29;
        // The shift is done unsigned and the result read as signed, so that a left turn gets a
        // negative step: -2 eighths is -0x40000000, and a third of it is -357913941. A half turn,
        // 4 eighths, becomes the lowest int32_t, so its steps are negative too.
        const int32_t step = static_cast<int32_t>(static_cast<uint32_t>(eighths) << 29) / 3;
        for (int n = 0; n < 3; ++n) {
            // Both sides are compared as unsigned, so an angle that passes zero wraps round
            // instead of going out of range.
            EXPECT_EQ(static_cast<uint32_t>(override_angles[n]), start + static_cast<uint32_t>(step * n)) << r.key << " frame " << n;
            EXPECT_EQ(drawn_directions[n], r.from) << "the direction changes only with the last frame";
        }
        EXPECT_EQ(override_angles[3], -1);
        EXPECT_EQ(drawn_directions[3], r.to);
        EXPECT_EQ(view_direction, r.to);
        EXPECT_EQ(view_request.x, perspective_centre.x);
    }
}

TEST_F(screen_keys, EdgeScrollWaitsForThePointerAtTheStart) {
    view_direction = 0;
    // The pointer rests on the left edge as the battle starts: no scrolling while it stays.
    reset_edge_scroll();
    // Starts the request at the centre, so any scroll shows up as a difference from view_centre.
    view_request = view_centre;
    EXPECT_EQ(edge_scroll_and_hover(0, 100, 0), 0);
    EXPECT_EQ(edge_scroll_and_hover(0, 100, 0), 0);
    EXPECT_EQ(view_request.x, view_centre.x);
    // It moves along the edge: now the edge scrolls.
    EXPECT_EQ(edge_scroll_and_hover(0, 101, 0), 1);
    EXPECT_LT(view_request.x, view_centre.x);
    // A pointer that starts inside arms the edge at once.
    reset_edge_scroll();
    EXPECT_EQ(edge_scroll_and_hover(160, 120, 0), 0);
    // The top edge scrolls on the first call here, because the pointer was inside the view on the
    // call before.
    EXPECT_EQ(edge_scroll_and_hover(160, 0, 0), 1);
}

TEST_F(screen_keys, ReservePromptNamesTheCommanderTheUnitAndTheCost) {
    // The texts come from the game folder's menu file.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(MARRO_GAME_DIR), 0);
    const int32_t slot = add_unit(0, UNIT_ARTILLERY, 17000, 25000, 100, 0x151, 1);
    unit_record& u = unit_table[0][slot];
    std::strncpy(u.name, "Pell", sizeof u.name);
    u.flags |= UF_RESERVE;
    // Ties the unit to entry 3 of the scenario list, where the next line puts the cost that the
    // prompt must show.
    u.scenario_index() = 3;
    scenario_unit_list[3].reserve = 250;
    const int32_t found = build_reserve_prompt(0, slot);
    const std::string text = text_buffer;
    // Goes back before the result is checked, so a failed check cannot leave the later tests in
    // the game folder.
    ASSERT_EQ(chdir(cwd), 0);
    ASSERT_EQ(found, 1);
    EXPECT_NE(text.find("Reyne"), std::string::npos) << text;  // side 0's army commander
    EXPECT_NE(text.find("Pell"), std::string::npos) << text;
    EXPECT_NE(text.find("250"), std::string::npos) << "RESERVES2 names the cost: " << text;
    EXPECT_EQ(text.back(), '\n') << "the last item line is ended";
}

TEST_F(screen_keys, NetworkClickOnAnotherPlayersBatteryTakesItsCommand) {
    // Static so that the hook, a lambda without captures, can reach it. It therefore has to be
    // cleared by hand.
    static std::vector<int32_t> assigned;
    assigned.clear();
    battle_menu_calls.assign_command_to_player = [](int32_t side, int32_t slot, int32_t player) {
        assigned.insert(assigned.end(), {side, slot, player});
    };
    network_mode = 1;
    // The local player is 1 while the units below are given to player 0, so each click lands on
    // another player's unit.
    local_player_index = 1;
    view_direction = 0;
    aim_view(17152, 25088);
    const struct {
        int kind;
        int32_t id;
        // Being selected and being taken over are separate results: a brigade commander is
        // selected but his command is not reassigned, and the infantry regiment gets neither.
        bool selectable, takes_command;
    } rows[] = {
        {UNIT_INFANTRY, 0x111, false, false},
        {UNIT_ARTILLERY, 0x151, true, true},
        {UNIT_COMMANDER, 0x110, true, true},   // a higher commander
        {UNIT_COMMANDER, 0x111, true, false},  // a brigade commander is only selected
    };
    for (const auto& r : rows) {
        reset_battle_tables();
        assigned.clear();
        const int32_t slot = add_unit(0, r.kind, 17152, 25088, 100, r.id, 1);
        unit_table[0][slot].owner_player = 0;
        // Cleared so that a match with the slot, which may well be 0, can only come from the
        // click.
        selected_unit = -1;
        // The only unit on the field is the nearest to any point of it.
        input_record.design_x = 160;
        input_record.design_y = 100;
        input_record.button = 1;
        input_record.double_click = 0;
        handle_battle_click();
        EXPECT_EQ(selected_unit == slot, r.selectable) << r.kind << "/" << r.id;
        EXPECT_EQ(!assigned.empty(), r.takes_command) << r.kind << "/" << r.id;
    }
}

}  // namespace

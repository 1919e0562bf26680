/** @file battle_input_test.cpp Edge scrolling, the key map against the unit tables, the menus' end-now and give-up, and the WHEREIS list. */
#include <cstring>
#include <functional>

#include "battle_fixture.h"
#include "game/battle/battle_input.h"
#include "game/battle/battle_loop.h"
#include "game/battle/battle_menus.h"
#include "game/battle/view_state.h"
#include "game/model/campaign_state.h"
#include "game/battle/input_record.h"
#include "plat/input.h"
#include "game/model/geometry.h"

namespace {

// Feeds pointer positions, keys and menu choices to the battle screen's input code and checks the
// globals and unit records they change. Most key tests follow one path: create a unit, make its
// slot the selected_unit, call dispatch_battle_key, then read flags, orders or view. Characters go
// in the first argument and special keys in the second, with the other left 0. The fixture starts
// from the empty battle of its base class and adds a view, clean drag state and empty menu hooks.
// Tables of rows share globals, so their loops set these again before a row runs.
class battle_input_test : public battle_fixture {
protected:
    // The base version must run first: it sets view_request to -1, -1, and that is the value saved
    // here for TearDown. The menu hooks are emptied after saving, so a test installs just the ones
    // it wants to see called.
    void SetUp() override {
        battle_fixture::SetUp();
        zoom_level = 7;
        view_centre = {17152, 25088};
        order_drag_frames = 0;
        drag_order_flags = 0;
        pending_key = -1;
        visited_units = {};
        show_all_mode = 0;
        saved_menu_ = battle_menu_calls;
        battle_menu_calls = {};
        saved_view_request_ = view_request;
        saved_flash_ = selection_flash;
        // The pointer has been inside the screen: the edges scroll.
        reset_edge_scroll();
        edge_scroll_and_hover(160, 120, 0);
    }
    // The members saved in SetUp go back before the base class tidies its own globals.
    void TearDown() override {
        battle_menu_calls = saved_menu_;
        // A key that picks a commander leaves the view's move and the frame that flashes
        // around him for the next drawings: a later test's picture had the frame across it.
        view_request = saved_view_request_;
        selection_flash = saved_flash_;
        show_all_mode = 0;
        battle_fixture::TearDown();
    }
    battle_menu_hooks saved_menu_{};
    decltype(view_request) saved_view_request_{};
    int32_t saved_flash_ = 0;
};

TEST(EdgeScroll, DirectionOfEveryEdge) {
    // Directions run clockwise from 0 at the top edge to 7 at the top left corner, and -1 means no
    // edge. Just the outermost pixels of the 320 by 240 screen count, so 1, 1 is already inside. A
    // corner wins over the two edges that meet in it.
    const struct { int x, y, dir; } cases[] = {
        {0, 0, 7}, {0, 239, 5}, {0, 100, 6}, {319, 0, 1}, {319, 239, 3}, {319, 50, 2},
        {100, 0, 0}, {100, 239, 4}, {100, 100, -1}, {1, 1, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(edge_direction(c.x, c.y), c.dir) << c.x << "," << c.y;
}

TEST_F(battle_input_test, EdgeScrollTurnsWithTheViewAndStaysOnTheMap) {
    // The map direction is the edge plus the view direction, taken modulo 8: edge 6 with view 4
    // gives 10, so 2, which is east. The step is 36 * 16 = 576 map units, and a corner moves the
    // full step on both axes. Results are held between 0 and 34304, 50176: from 100 the low corner
    // would reach -476 and gives 0, from 34300 the high corner would reach 34876 and gives 34304.
    const struct { int edge, dir; int32_t cx, cy, x, y; } cases[] = {
        {0, 0, 17152, 25088, 17152, 25088 - 36 * 16},           // top edge, north view: north
        {0, 2, 17152, 25088, 17152 + 36 * 16, 25088},           // top edge, view turned east
        {6, 4, 17152, 25088, 17152 + 36 * 16, 25088},           // left edge seen from the south: east
        {1, 0, 17152, 25088, 17152 + 576, 25088 - 576},         // corner
        {7, 0, 100, 100, 0, 0},                                 // clamped at the low corner
        {3, 0, 34300, 50170, 34304, 50176},                     // clamped at the high corner
    };
    for (const auto& c : cases) {
        view_centre = {c.cx, c.cy};
        int32_t x = 0, y = 0;
        edge_scroll_target(c.edge, c.dir, 36, x, y);
        EXPECT_EQ(x, c.x) << c.edge << "/" << c.dir;
        EXPECT_EQ(y, c.y) << c.edge << "/" << c.dir;
    }
}

TEST_F(battle_input_test, EdgeScrollIsOneStepAndRespectsThePreference) {
    // The view faces north here, so the top edge lowers y and leaves the direction arithmetic out
    // of the test.
    view_direction = 0;
    view_request = view_centre;
    EXPECT_EQ(edge_scroll_and_hover(100, 0, 0), 1);
    EXPECT_EQ(view_request.y, 25088 - zoom_scale_table[7] * 16);  // one step, not a loop
    // Bit 0x80 switches the edge scrolling off. The request is put back to the centre first, so an
    // unchanged y shows that no step was taken, and the return value 0 says the same.
    interface_prefs |= 0x80;
    view_request = view_centre;
    EXPECT_EQ(edge_scroll_and_hover(100, 0, 0), 0);
    EXPECT_EQ(view_request.y, 25088);
    order_drag_frames = 3;  // a drag still scrolls
    EXPECT_EQ(edge_scroll_and_hover(100, 0, 0), 1);
}

TEST_F(battle_input_test, KeysNeedAUsedSlot) {
    const int32_t slot = add_unit(0, UNIT_INFANTRY, 1000, 1000, 500, 0x111, 1);
    // Three ways of having no unit: nothing selected, an empty slot of the table, and an index
    // past the side's end. The last one would read outside the side's row if a key used the index
    // before checking it.
    for (int32_t sel : {-1, slot + 5, UNITS_PER_SIDE + 3}) {
        selected_unit = sel;
        // The one real unit serves as witness: a key that fell back to some other slot would be
        // likely to mark it.
        const uint32_t before = unit_table[0][slot].flags;
        for (char c : std::string("X[]{^acflsw hgoqrv<>A")) dispatch_battle_key(c, 0, 0);
        dispatch_battle_key(0, plat::VK_PRIOR, 0);
        dispatch_battle_key(0, plat::VK_HOME, 0);
        EXPECT_EQ(unit_table[0][slot].flags, before) << sel;
        EXPECT_EQ(selected_used_slot(), -1);
    }
}

TEST_F(battle_input_test, UnitKeyRows) {
    // Bits in set must be on after the key and bits in clear must be off; other bits are not
    // looked at. Should a row name a bit in both, set wins.
    struct row {
        const char* name;
        int kind;
        int32_t id;
        char c;
        uint32_t before;
        uint32_t set;
        uint32_t clear;
    };
    // The same bit can mean different things by kind. For infantry 0x4000 is the steady mode that
    // 'h' and 'A' ask for, while '>' gives it to a commander as his refused right wing; 0x8000 is
    // likewise falling back in the 'r' row and the refused left wing in the '<' row. In "h steady
    // holds" the unit starts with 0x4001, gains 0x1000000 and loses bit 1. The id matters too: the
    // commander with 0x110 is a higher one, the one with 0x111 leads a brigade.
    const row rows[] = {
        {"X toggles own accord", UNIT_INFANTRY, 0x111, 'X', 0, 0x10, 0},
        {"* drops own accord", UNIT_INFANTRY, 0x111, '*', 0x10, 0, 0x10},
        {"[ sets 0x8000000", UNIT_INFANTRY, 0x111, '[', 0x10000000 | 0x4000, 0x8000000, 0x10000000 | 0x4000},
        {"] sets 0x10000000", UNIT_INFANTRY, 0x111, ']', 0x8000000, 0x10000000, 0x8000000},
        {"{ clears both", UNIT_INFANTRY, 0x111, '{', 0x18000000, 0, 0x18000000},
        {"f falls back", UNIT_INFANTRY, 0x111, 'f', 0x3, 0x800000, 0x3},
        {"g toggles 0x4000000", UNIT_INFANTRY, 0x111, 'g', 0, 0x4000000, 0},
        {"q toggles double quick", UNIT_CAVALRY, 0x111, 'q', 0, 0x200000, 0},
        {"v infantry toggles", UNIT_INFANTRY, 0x111, 'v', 0, 0x10000000, 0},
        {"v cavalry ignored", UNIT_CAVALRY, 0x111, 'v', 0, 0, 0x10000000},
        {"w toggles wheel flag", UNIT_INFANTRY, 0x111, 'w', 0, 1, 0},
        {"h battery toggles hold", UNIT_ARTILLERY, 0x111, 'h', 0, 0x1000000, 0},
        {"h without steady mode refuses", UNIT_INFANTRY, 0x111, 'h', 0, 0, 0x1000000},
        {"h steady holds", UNIT_INFANTRY, 0x111, 'h', 0x4000 | 1, 0x1000000, 1},
        {"space halts", UNIT_INFANTRY, 0x111, ' ', 0x40 | 2, 4, 0x42},
        {"A charges a marked target", UNIT_INFANTRY, 0x111, 'A', 0x4000 | 8 | 0x1000000, 0x40, 0x1000000},
        {"A without target or steady mode only stops holding", UNIT_INFANTRY, 0x111, 'A', 0x1000000 | 2, 0, 0x1000042},
        {"a advances: order bits and hold cleared", UNIT_INFANTRY, 0x111, 'a', 0x1000000 | 0x41, 0, 0x1000041},
        {"c column acts on its own", UNIT_INFANTRY, 0x111, 'c', 0, 0x10, 0},
        {"c battery limbers and follows again", UNIT_ARTILLERY, 0x151, 'c', 0x10, 0, 0x10},
        {"c cavalry out of its mode refuses", UNIT_CAVALRY, 0x111, 'c', 0, 0, 0x10},
        {"l line acts on its own", UNIT_INFANTRY, 0x111, 'l', 0, 0x10, 0},
        {"l battery unlimbers, still following", UNIT_ARTILLERY, 0x151, 'l', 0, 0, 0x10},
        {"s skirmish acts on its own", UNIT_INFANTRY, 0x111, 's', 0, 0x10, 0},
        {"s battery refuses", UNIT_ARTILLERY, 0x151, 's', 0, 0, 0x10},
        {"o toggles oblique", UNIT_INFANTRY, 0x111, 'o', 0, 2, 0},
        {"r while falling back: keep going, not on its own", UNIT_INFANTRY, 0x111, 'r', 0x8000 | 0x10, 0x400000, 0x10},
        {"< refuses the commander's left", UNIT_COMMANDER, 0x111, '<', 0, 0x8000, 0},
        {"> refuses the commander's right", UNIT_COMMANDER, 0x111, '>', 0, 0x4000, 0},
        {"q commander drops its own double quick", UNIT_COMMANDER, 0x111, 'q', 0x200000, 0, 0x200000},
        // Commanders are among the "others" of the column, line and skirmish keys, and a
        // brigade commander's X toggles his own flag after releasing his brigade.
        {"X brigade commander toggles his own flag", UNIT_COMMANDER, 0x111, 'X', 0, 0x10, 0},
        {"X brigade commander toggles it back", UNIT_COMMANDER, 0x111, 'X', 0x10, 0, 0x10},
        {"c commander in column on his own", UNIT_COMMANDER, 0x111, 'c', 0, 0x10, 0},
        {"l commander in line on his own", UNIT_COMMANDER, 0x111, 'l', 0, 0x10, 0},
        {"s higher commander skirmishes on his own", UNIT_COMMANDER, 0x110, 's', 0, 0x10, 0},
    };
    for (const row& r : rows) {
        // Emptying the tables leaves the unit of this row alone, so a commander has no brigade to
        // pass the order to.
        reset_battle_tables();
        const int32_t slot = add_unit(0, r.kind, 1000, 1000, 500, r.id, 1);
        // Written after creation, so flags set by create_unit do not mix with those of the row.
        unit_table[0][slot].flags = r.before;
        selected_unit = slot;
        dispatch_battle_key(r.c, 0, 0);
        const uint32_t f = unit_table[0][slot].flags;
        EXPECT_EQ(f & r.set, r.set) << r.name;
        EXPECT_EQ(f & r.clear & ~r.set, 0u) << r.name;
        // Holds for refused keys too: "s battery refuses" starts with flags 0 and still has to end
        // with UF_CHANGED.
        EXPECT_NE(f & UF_CHANGED, 0u) << r.name;
    }
}

TEST_F(battle_input_test, GameAndViewKeys) {
    // The speed and pause before the key and those expected after it, for a single player or a
    // network battle.
    struct row {
        const char* name;
        int32_t network;
        int32_t speed_before;
        int32_t paused_before;  ///< by the pause key
        char c;
        int32_t speed_after;
        int32_t paused_after;
    };
    // A network battle stops at speed 2 where a single player reaches 3, and slowing down at 0
    // pauses only the single player's battle. 'F' goes 0, 1, 2 and back to 1, so it does not
    // return to 0, and it leaves a pause as it was.
    const row rows[] = {
        {"+ at 2 single player", 0, 2, 0, '+', 3, 0},
        {"+ at 2 network", 1, 2, 0, '+', 2, 0},
        {"+ lifts the pause", 0, 0, 1, '+', 1, 0},
        {"- at 0 single pauses", 0, 0, 0, '-', 0, 1},
        {"- at 0 network keeps running", 1, 0, 0, '-', 0, 0},
        {"F wraps to 1", 0, 2, 0, 'F', 1, 0},
        {"F keeps the pause", 0, 0, 1, 'F', 1, 1},
        {"F keeps the pause at the wrap", 0, 2, 1, 'F', 1, 1},
    };
    for (const row& r : rows) {
        network_mode = r.network;
        game_speed = r.speed_before;
        // Both are set together, as the pause key would leave them, so the rows can tell a lifted
        // pause from one that is kept.
        paused = key_pause = r.paused_before;
        dispatch_battle_key(r.c, 0, 0);
        EXPECT_EQ(game_speed, r.speed_after) << r.name;
        EXPECT_EQ(paused, r.paused_after) << r.name;
        if (r.c == 'F') {
            EXPECT_EQ(key_pause, r.paused_before) << r.name << ": the pause stays the key's";
        }
    }
    network_mode = 0;
    // From -1 the first press must land on 0 and not on some index derived from -1. Three more
    // presses come round to 0 again.
    place_label_mode = -1;  // a cancelled MAPTEXT choice
    dispatch_battle_key('T', 0, 0);
    EXPECT_EQ(place_label_mode, 0);
    dispatch_battle_key('T', 0, 0);
    dispatch_battle_key('T', 0, 0);
    dispatch_battle_key('T', 0, 0);
    EXPECT_EQ(place_label_mode, 0);
    // The steps build on one another through the eight directions: page down adds 2 for a quarter
    // turn, left takes 1 away, down adds 4 for a half turn, and up returns to 0. That gives 0, 2,
    // 1, 5, 0.
    view_direction = 0;
    dispatch_battle_key(0, plat::VK_NEXT, 0);
    EXPECT_EQ(view_direction, 2);
    dispatch_battle_key(0, plat::VK_LEFT, 0);
    EXPECT_EQ(view_direction, 1);
    dispatch_battle_key(0, plat::VK_DOWN, 0);
    EXPECT_EQ(view_direction, 5);
    dispatch_battle_key(0, plat::VK_UP, 0);
    EXPECT_EQ(view_direction, 0);
    // F2 with no commander leaves the view alone.
    view_request = {1234, 5678};
    dispatch_battle_key(0, plat::VK_F1 + 1, 0);
    EXPECT_EQ(view_request.x, 1234);
    EXPECT_EQ(view_request.y, 5678);
    // Shift+F3 stores a bookmark that F3 returns to.
    dispatch_battle_key(0, (plat::VK_F1 + 2) | 0x10000, 0);
    // Moving the request away first shows that F3 really brings the stored 1234 back. Bit 0x10000
    // in the key above stands for Shift.
    view_request = {1, 1};
    dispatch_battle_key(0, plat::VK_F1 + 2, 0);
    EXPECT_EQ(view_request.x, 1234);
}

TEST_F(battle_input_test, MoreKeysAndTheirEdgeCases) {
    // One key with its own preparation and check. An empty before is skipped by the loop, as
    // calling an empty std::function throws; expect is called without a test, so a row must supply
    // it.
    struct row {
        const char* name;
        int kind;
        int32_t id;
        int32_t c, key;
        std::function<void(unit_record&)> before;
        std::function<void(const unit_record&)> expect;
    };
    const int32_t F1 = static_cast<int32_t>(plat::VK_F1);
    // Rows state just what differs from the defaults set in the loop below. With 'R' a commander
    // in formation 1 goes to 3, and one already in 3 goes to 6. The facing has 256 steps to a
    // turn, so '^' adds half of them: 0x10 becomes 0x90. A moving unit keeps its destination when
    // its facing turns, while a resting one gets a new destination from the wheel.
    const row rows[] = {
        {"Esc in a network battle does nothing", UNIT_INFANTRY, 0x111, 27, 0, [](unit_record&) { network_mode = 1; },
         [](const unit_record&) { EXPECT_EQ(quit_flag, 0); }},
        {"P pauses and remembers the key did it", UNIT_INFANTRY, 0x111, 'P', 0, {},
         [](const unit_record&) { EXPECT_EQ(paused, 1); EXPECT_EQ(key_pause, 1); }},
        {"p lifts a pause", UNIT_INFANTRY, 0x111, 'p', 0, [](unit_record&) { paused = 1; },
         [](const unit_record&) { EXPECT_EQ(paused, 0); }},
        {"M in the first minute shows all", UNIT_INFANTRY, 0x111, 'M', 0, {},
         [](const unit_record&) { EXPECT_EQ(show_all_mode, 1); }},
        {"M later is refused", UNIT_INFANTRY, 0x111, 'M', 0, [](unit_record&) { elapsed_minutes = 5; },
         [](const unit_record&) { EXPECT_EQ(show_all_mode, 0); }},
        {"M once the battle is decided", UNIT_INFANTRY, 0x111, 'M', 0,
         [](unit_record&) { elapsed_minutes = 5; battle_ended = 1; },
         [](const unit_record&) { EXPECT_EQ(show_all_mode, 1); }},
        {"x zooms in", UNIT_INFANTRY, 0x111, 'x', 0, {}, [](const unit_record&) { EXPECT_EQ(zoom_level, 8); }},
        {"x stops at 8", UNIT_INFANTRY, 0x111, 'x', 0, [](unit_record&) { zoom_level = 8; },
         [](const unit_record&) { EXPECT_EQ(zoom_level, 8); }},
        {"Z zooms out", UNIT_INFANTRY, 0x111, 'Z', 0, {}, [](const unit_record&) { EXPECT_EQ(zoom_level, 6); }},
        {"Z stops at 3", UNIT_INFANTRY, 0x111, 'Z', 0, [](unit_record&) { zoom_level = 3; },
         [](const unit_record&) { EXPECT_EQ(zoom_level, 3); }},
        {"m clears the drag's order", UNIT_INFANTRY, 0x111, 'm', 0, [](unit_record&) { drag_order_flags = 0x4000; },
         [](const unit_record&) { EXPECT_EQ(drag_order_flags, 0u); }},
        {"t: a dragged battery targets", UNIT_ARTILLERY, 0x151, 't', 0, [](unit_record&) { order_drag_frames = 3; },
         [](const unit_record&) { EXPECT_EQ(drag_order_flags, 0x4000u); }},
        {"t without a drag does nothing", UNIT_ARTILLERY, 0x151, 't', 0, {},
         [](const unit_record&) { EXPECT_EQ(drag_order_flags, 0u); }},
        {"R: a higher commander falls back", UNIT_COMMANDER, 0x110, 'R', 0, {},
         [](const unit_record& u) { EXPECT_EQ(u.formation, 3); }},
        {"R: a broken higher commander rallies", UNIT_COMMANDER, 0x110, 'R', 0, [](unit_record& u) { u.formation = 3; },
         [](const unit_record& u) { EXPECT_EQ(u.formation, 6); }},
        {"Home wheels a resting unit left", UNIT_INFANTRY, 0x111, 0, static_cast<int32_t>(plat::VK_HOME),
         [](unit_record& u) { u.heading = 0; u.flags = 2; },
         [](const unit_record& u) {
             // A sixteenth of 256 steps is 16, and 0 - 16 wraps to 0xF0. It is counted from the
             // heading 0; the 255 the loop puts in face_bearing would have given 0xEF.
             EXPECT_EQ(u.face_bearing, 0xF0);
             // Needed beside the next check: -1 for no destination would also be less than the
             // unit's x.
             EXPECT_GE(u.dest_x, 0);
             EXPECT_LT(u.dest_x, u.x) << "a sixteenth left of north lies west";
             // The unit began with bit 2, and of the two low bits just bit 1 may be left.
             EXPECT_EQ(u.flags & 3, 1u);
         }},
        {"PgUp on a moving unit turns its facing to come", UNIT_INFANTRY, 0x111, 0, static_cast<int32_t>(plat::VK_PRIOR),
         [](unit_record& u) { u.heading = 0; u.dest_x = u.x; u.dest_y = u.y - 3000; },
         [](const unit_record& u) { EXPECT_EQ(u.face_bearing, 16); EXPECT_EQ(u.dest_y, u.y - 3000); }},
        {"^ turns the facing to come about", UNIT_INFANTRY, 0x111, '^', 0, [](unit_record& u) { u.face_bearing = 0x10; },
         [](const unit_record& u) { EXPECT_EQ(u.face_bearing, 0x90); }},
        {"F1 to the overview", UNIT_INFANTRY, 0x111, 0, F1, {},
         [](const unit_record&) { EXPECT_EQ(zoom_level, ZOOM_OVERVIEW); EXPECT_EQ(zoom_before_overview, 7); }},
        {"F1 back from the overview", UNIT_INFANTRY, 0x111, 0, F1,
         [](unit_record&) { zoom_level = ZOOM_OVERVIEW; zoom_before_overview = 6; },
         [](const unit_record&) { EXPECT_EQ(zoom_level, 6); }},
        {"F1 back, never closer than 5", UNIT_INFANTRY, 0x111, 0, F1,
         [](unit_record&) { zoom_level = ZOOM_OVERVIEW; zoom_before_overview = 3; },
         [](const unit_record&) { EXPECT_EQ(zoom_level, 5); }},
        {"F4 without a bookmark goes back to the last event and forth", UNIT_INFANTRY, 0x111, 0, F1 + 3,
         [](unit_record&) { view_request = {100, 200}; jump_point = {300, 400}; },
         [](const unit_record&) {
             // The request and the jump point change places, which is why a second press leads
             // back again.
             EXPECT_EQ(view_request.x, 300);
             EXPECT_EQ(jump_point.x, 100);
         }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // Defaults come first, then the unit, then the row's own preparation, and the key last. In
        // another order the defaults would wipe out what the row prepared.
        reset_battle_tables();
        network_mode = 0;
        quit_flag = 0;
        paused = key_pause = 0;
        show_all_mode = 0;
        elapsed_minutes = 0;
        battle_ended = 0;
        zoom_level = 7;
        zoom_before_overview = 7;
        drag_order_flags = 0;
        order_drag_frames = 0;
        // An earlier test stores a bookmark with Shift+F3, and the F4 row depends on there being
        // none.
        for (map_point& b : view_bookmark) b = {-1, -1};
        const int32_t slot = add_unit(0, r.kind, 10000, 10000, r.kind == UNIT_COMMANDER ? 1 : 400, r.id, 1);
        unit_record& u = unit_table[0][slot];
        // At rest with no facing to come: -1 and 255 are the marks for none, so a value found
        // there later came from the row or its key.
        u.dest_x = u.dest_y = -1;
        u.face_bearing = 255;
        selected_unit = slot;
        if (r.before) r.before(u);
        dispatch_battle_key(r.c, r.key, 0);
        r.expect(u);
    }
    // The rows change these globals for themselves, and the values of the last one must not reach
    // the code that runs afterwards.
    network_mode = 0;
    paused = key_pause = 0;
    elapsed_minutes = 0;
    battle_ended = 0;
}

TEST_F(battle_input_test, TabVisitsEachUnitAndStartsAgainFromTheCurrentOne) {
    // The spacing decides the order. From a, b is 1000 away and c 2500, so b comes first; then c
    // is the one left. With the round used up it starts again from c, where b at 1500 is nearer
    // than a at 2500.
    const int32_t a = add_unit(0, UNIT_INFANTRY, 10000, 10000, 400, 0x111, 1);
    const int32_t b = add_unit(0, UNIT_INFANTRY, 11000, 10000, 400, 0x111, 1);
    const int32_t c = add_unit(0, UNIT_INFANTRY, 12500, 10000, 400, 0x111, 1);
    selected_unit = a;
    visited_units = {};
    dispatch_battle_key('\t', 0, 0);
    EXPECT_EQ(selected_unit, b);
    dispatch_battle_key('\t', 0, 0);
    EXPECT_EQ(selected_unit, c) << "the nearest to the first visited that was not visited yet";
    dispatch_battle_key('\t', 0, 0);
    EXPECT_EQ(selected_unit, b) << "every unit visited: the round starts again from the current one";
    // A unit held in reserve is passed over by the round, never selected.
    unit_table[0][c].flags |= UF_RESERVE;
    selected_unit = b;
    // Clearing the visited list starts a new round, so c is not passed over merely for having been
    // visited.
    visited_units = {};
    dispatch_battle_key('\t', 0, 0);
    EXPECT_NE(selected_unit, c);
}

TEST_F(battle_input_test, CommanderKeysReachHisFormation) {
    // Column, line and skirmish put a commander himself in that formation.
    const struct { int32_t id; char c; int formation; } keys[] = {{0x111, 'c', 0}, {0x111, 'l', 1}, {0x110, 's', 2}};
    for (const auto& k : keys) {
        SCOPED_TRACE(std::string(1, k.c));
        reset_battle_tables();
        const int32_t cmd = add_unit(0, UNIT_COMMANDER, 5000, 5000, 10, k.id, 6);
        selected_unit = cmd;
        dispatch_battle_key(k.c, 0, 0);
        EXPECT_EQ(unit_table[0][cmd].formation, k.formation);
    }
}

TEST_F(battle_input_test, AdvanceTakesTheCommanderAlongWithHisBrigade) {
    // His commanded heading points east while he faces north: the advance's order point lies
    // north, but he steps off east with his regiments, each 960 ahead of where it stands; a
    // regiment on its own accord and a broken one stay.
    const int32_t cmd = add_unit(0, UNIT_COMMANDER, 5000, 5000, 10, 0x111, 6);
    const int32_t reg = add_unit(0, UNIT_INFANTRY, 5000, 5600, 500, 0x111, 1);
    const int32_t own = add_unit(0, UNIT_INFANTRY, 5000, 6200, 500, 0x111, 1);
    const int32_t broken = add_unit(0, UNIT_INFANTRY, 5000, 6800, 500, 0x111, 3);
    unit_record& c = unit_table[0][cmd];
    c.heading = 0;
    // A full turn is 2 to the power 32, so 0x40000000 is a quarter turn, which is east. The unit's
    // heading is 0, which is north; the two must differ for the test to tell them apart.
    c.formation_heading = 0x40000000u;
    unit_table[0][own].flags |= UF_OWN_ACCORD;
    // Set to -1 so that an order reaching either of them would be seen.
    unit_table[0][own].dest_x = unit_table[0][broken].dest_x = -1;
    selected_unit = cmd;
    dispatch_battle_key('a', 0, 0);
    int32_t ex = 0, ey = 0;
    // The order point is reckoned from the heading before the key: 960 north of 5000, 5000, near
    // 5000, 4040.
    offset_by_bearing(5000, 5000, 0, 960, ex, ey);
    EXPECT_EQ(c.order_x, ex);
    EXPECT_EQ(c.order_y, ey);
    // The march goes by the commanded heading instead, to about 5960, 5000, and the heading itself
    // takes that value.
    offset_by_bearing(5000, 5000, 0x40000000u, 960, ex, ey);
    EXPECT_EQ(c.heading, 0x40000000u);
    EXPECT_EQ(c.dest_x, ex);
    EXPECT_EQ(c.dest_y, ey);
    // The same 960 east, but measured from the regiment's own place, so it keeps its distance from
    // the commander.
    offset_by_bearing(5000, 5600, 0x40000000u, 960, ex, ey);
    EXPECT_EQ(unit_table[0][reg].dest_x, ex);
    EXPECT_EQ(unit_table[0][reg].dest_y, ey);
    EXPECT_EQ(unit_table[0][own].dest_x, -1);
    EXPECT_EQ(unit_table[0][broken].dest_x, -1);
}

TEST_F(battle_input_test, BrigadeKeysAndDigitsSelectCommanders) {
    const int32_t cmd = add_unit(0, UNIT_COMMANDER, 5000, 5000, 10, 0x111, 0);
    add_unit(0, UNIT_INFANTRY, 5100, 5000, 500, 0x111, 1);
    // Digits work without a selection, unlike the unit keys, because they are what makes one.
    selected_unit = -1;
    dispatch_battle_key('1', 0, 0);
    EXPECT_EQ(selected_unit, cmd);
    // Choosing the commander also asks the view to move to him.
    EXPECT_EQ(view_request.x, 5000);
    // The whole mask is set, so one mode left behind by 'b' is enough to fail.
    unit_table[0][cmd].flags |= UF_ORDER_MODES;
    dispatch_battle_key('b', 0, 0);
    EXPECT_EQ(unit_table[0][cmd].flags & UF_ORDER_MODES, 0u);
}

TEST_F(battle_input_test, ReissuePathsOfAHaltedCommanderAreSafe) {
    // A halted commander carries no order code (255): every key that re-issues his order
    // must halt his brigade where it stands, not march it to the slots of a made-up order.
    const struct {
        char c;
        int32_t vk;
        uint32_t turn, flag;
    } keys[] = {
        {'^', 0, 0x80000000u, 0},                // about face
        {'<', 0, 0, 0x8000u},                    // refuse the left wing
        {'>', 0, 0, 0x4000u},                    // refuse the right wing
        {0, plat::VK_PRIOR, 0x10000000u, 0},     // wheel right
        {0, plat::VK_HOME, 0xF0000000u, 0},      // wheel left
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.c ? std::string(1, k.c) : std::to_string(k.vk));
        reset_battle_tables();
        const int32_t cmd = add_unit(0, UNIT_COMMANDER, 5000, 5000, 10, 0x111, 0);
        const int32_t reg = add_unit(0, UNIT_INFANTRY, 5100, 5000, 500, 0x111, 1);
        unit_record& c = unit_table[0][cmd];
        unit_record& r = unit_table[0][reg];
        // Put in after creation, which gave him formation 0, a real order.
        c.formation = 255;
        // A goal and a slot that a halt treats differently: the goal must become -1, while slot 9
        // has to survive. Marching to a made-up order would overwrite both.
        r.dest_x = 9000;
        r.dest_y = 7000;
        r.formation_slot = 9;
        // Creation may have set this bit; cleared here, it can only come back through the key.
        r.flags &= ~UF_CHANGED;
        // Read just before the key, so the checks measure the change and do not depend on what
        // create_unit chose.
        const uint32_t heading = c.heading, formation_heading = c.formation_heading, flags = c.flags;
        selected_unit = cmd;
        dispatch_battle_key(k.c, k.vk, 0);
        // The key reached the commander ...
        EXPECT_EQ(c.formation_heading, formation_heading + k.turn);
        EXPECT_EQ(c.heading, heading + k.turn);
        // With flag 0 the xor changes nothing, so the turning keys must leave both wing bits
        // alone.
        EXPECT_EQ(c.flags & (0x8000u | 0x4000u), (flags ^ k.flag) & (0x8000u | 0x4000u));
        EXPECT_EQ(c.formation, 255);
        // ... and his regiment stopped, keeping the slot of its last real order.
        EXPECT_EQ(r.dest_x, -1);
        EXPECT_NE(r.flags & UF_CHANGED, 0u);
        EXPECT_EQ(r.formation_slot, 9);
        EXPECT_TRUE(r.is_used());
    }
    // Code 255 maps to no order, and a real formation such as 3 maps to itself.
    EXPECT_EQ(order_of_formation(255), -1);
    EXPECT_EQ(order_of_formation(3), 3);
}

TEST_F(battle_input_test, EndNowAndGiveUpSetTheEndState) {
    // Two places with a value, one for each side, and one worth nothing. The last shows that the
    // handing over of places skips those of value 0.
    add_place(0, 100, 100, 5, "Mill", 1);
    add_place(1, 200, 200, 3, "Ford", 0);
    add_place(2, 300, 300, 0, "Lane", 1);
    player_side = 0;

    // Without the report the battle stays undecided.
    EXPECT_EQ(battle_menu_entry(0, 6), 0);
    EXPECT_EQ(battle_end_code, 0);

    // The menu ends the battle only if the report's answer allows it. With player side 0 the
    // answer 2 does and the answer 1 below does not.
    battle_menu_calls.show_battle_report = [](int32_t) { return 2; };
    EXPECT_EQ(battle_menu_entry(0, 6), 1);
    EXPECT_EQ(battle_end_code, 1);
    // The clock goes to the last tick before minute 780, 24959, and the deadline to 24958, so the
    // deadline has already passed. The elapsed minutes are 780 - 600 = 180.
    EXPECT_EQ(game_clock, 780 * 32 - 1);
    EXPECT_EQ(battle_deadline, game_clock - 1);
    EXPECT_EQ(elapsed_minutes, 180);

    battle_end_code = 0;
    battle_menu_calls.show_battle_report = [](int32_t) { return 1; };  // the enemy's victory
    EXPECT_EQ(battle_menu_entry(0, 6), 0);
    EXPECT_EQ(battle_end_code, 0);

    // The map key's show-all ends it for the player at once, whatever the report would say
    // (here the enemy's victory); the lesson's switch gives no place away: its battle ends as
    // the report says. In a network battle neither does.
    const struct { int32_t map, lesson, network, ends; } switches[] = {
        {1, 0, 0, 1}, {0, 1, 0, 0}, {1, 1, 0, 1}, {0, 1, 1, 0}, {1, 0, 1, 0},
    };
    for (const auto& k : switches) {
        SCOPED_TRACE(std::to_string(k.map) + std::to_string(k.lesson) + std::to_string(k.network));
        battle_end_code = 0;
        // A case that ends the battle gives this place to the player, so the enemy gets it back
        // before the next one.
        place_table[0].owner = 1;
        show_all_mode = k.map;
        tutorial_show_all = k.lesson;
        network_mode = k.network;
        EXPECT_EQ(battle_menu_entry(0, 6), k.ends);
        EXPECT_EQ(battle_end_code, k.ends);
        // With show-all the valued places go to the player's side 0. The lesson's switch alone
        // leaves this one with side 1.
        EXPECT_EQ(place_table[0].owner, k.ends ? 0 : 1);
        EXPECT_EQ(place_table[2].owner, 1);  // no value: untouched
    }
    show_all_mode = 0;
    tutorial_show_all = 0;
    network_mode = 0;

    battle_end_code = 0;
    // Giving up must also lift a pause.
    paused = 1;
    EXPECT_EQ(battle_menu_entry(0, 7), 1);
    // The same end code as for ending now; what tells them apart is who holds the places. Ford,
    // added for side 0, now belongs to side 1.
    EXPECT_EQ(battle_end_code, 1);
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(place_table[0].owner, 1);
    EXPECT_EQ(place_table[1].owner, 1);
}

TEST_F(battle_input_test, MenuEntriesReachTheirActions) {
    // The first argument picks the menu and the second the entry in it. The two zoom entries jump
    // straight to the limits 3 and 8, where the zoom keys stop.
    battle_menu_entry(1, 0);
    EXPECT_EQ(zoom_level, 3);
    battle_menu_entry(1, 1);
    EXPECT_EQ(zoom_level, 8);
    battle_menu_entry(1, 4);
    EXPECT_EQ(view_direction, 4);
    battle_menu_entry(2, 2);
    // This entry does not act itself: it leaves F3, as F1 + 2, in pending_key.
    EXPECT_EQ(pending_key, static_cast<int32_t>(plat::VK_F1) + 2);
    // Static, so that the lambda below can set it without a capture.
    static const char* page = nullptr;
    battle_menu_calls.show_text_page = [](const char* f) { page = f; };
    battle_menu_entry(4, 3);
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page, "terr.hlp");
    battle_ended = 0;
    battle_menu_entry(3, 4);  // replay before the end: refused
    // Looks at the latest sound, so the refusal has to have played one; the recorder keeps them in
    // order.
    EXPECT_EQ(sound_ids().back(), SOUND_NOSIR);
    battle_menu_entry(6, 2);
    EXPECT_EQ(sound_ids().back(), 5);
}

TEST_F(battle_input_test, WhereisStopsAtWhatFitsAndAtSixteen) {
    for (int i = 0; i < 20; ++i) {
        // Adding 16 to the id gives the twenty commanders different ones: 0x111, 0x121, 0x131 and
        // so on.
        const int32_t slot = add_unit(0, UNIT_COMMANDER, 1000 + i * 10, 1000, 10, 0x111 + i * 16, 0);
        std::snprintf(unit_table[0][slot].name, sizeof unit_table[0][slot].name, "General %02d", i & 31);
    }
    char out[TEXT_BUFFER_SIZE];
    int32_t slots[16];
    // Sixteen is also the length of slots, so a seventeenth entry would be written past its end.
    EXPECT_EQ(build_whereis_text(out, sizeof out, slots), 16);
    EXPECT_NE(std::strstr(out, "\n 1 General 00"), nullptr);
    // The names count from 00, so General 16 would be the seventeenth, although the list numbers
    // its lines from 1.
    EXPECT_EQ(std::strstr(out, "General 16"), nullptr);
    // A line such as "\n 1 General 00" takes 14 characters, so no more than four could fit into 60
    // bytes.
    char small[60];
    const int32_t n = build_whereis_text(small, sizeof small, slots);
    EXPECT_LT(n, 16);
    // The length leaves out the closing zero, so less than 60 means that the zero fits as well.
    EXPECT_LT(std::strlen(small), sizeof small);
}

}  // namespace

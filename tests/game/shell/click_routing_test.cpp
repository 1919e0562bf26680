/** @file click_routing_test.cpp Where a click on the battle screen goes: the menu titles, the minimap by view direction, the command panel's rows and buttons, the zoom click, right clicks, clicks during a drag, the hover filters and a network player's click on another's commander. */
#include <functional>
#include <string>
#include <vector>

#include "game/battle/battle_fixture.h"
#include "game/battle/battle_input.h"
#include "game/battle/battle_loop.h"
#include "game/battle/battle_menus.h"
#include "game/battle/view_state.h"
#include "game/shell/after_action.h"
#include "game/battle/input_record.h"
#include "game/shell/screen_hooks.h"

namespace {

// Sends clicks, hover positions and one key through the battle input code and checks the globals
// they change: the selection, orders, zoom, view and open page. The fixture empties the menu and
// loop hook tables, so a test that needs a hook installs it, and puts them back afterwards. A test
// aims the view at a map point, places units around it, then calls click, which fills input_record
// and runs handle_battle_click. CX and CY are the map point most tests aim at, so a unit placed
// there lies under a click near the middle of the field.
constexpr int32_t CX = 17152, CY = 25088;

class click_routing : public battle_fixture {
protected:
    // The tables are copied before they are emptied, so TearDown can restore them.
    // shell_hook_table is copied too but keeps its entries.
    void SetUp() override {
        battle_fixture::SetUp();
        saved_menu_ = battle_menu_calls;
        saved_loop_ = battle_loop_calls;
        saved_shell_ = shell_hook_table;
        battle_menu_calls = {};
        battle_loop_calls = {};
    }
    // The modes that table rows switch on are cleared here as well, because the last row to run
    // has no later row to reset them.
    void TearDown() override {
        battle_menu_calls = saved_menu_;
        battle_loop_calls = saved_loop_;
        shell_hook_table = saved_shell_;
        zoom_click_mode = 0;
        order_drag_frames = 0;
        quit_flag = 0;
        battle_fixture::TearDown();
    }
    // Button 1 is the left one and 2 the right. pixel_x and pixel_y are not written, so a test
    // that depends on them sets them before the call.
    static void click(int32_t x, int32_t y, int32_t button, int32_t double_click) {
        input_record.design_x = x;
        input_record.design_y = y;
        input_record.button = button;
        input_record.double_click = double_click;
        handle_battle_click();
    }
    battle_menu_hooks saved_menu_{};
    battle_screen_hooks saved_loop_{};
    shell_hooks saved_shell_{};
};

struct click_row {
    const char* name;
    int kind;          ///< kind of the selected unit
    int32_t direction; ///< view direction
    int32_t x, y, button, double_click;
    std::function<void()> before;  ///< extra state; may be empty
    // Called after the click with the selected unit's record, whichever unit the click may have
    // selected since.
    std::function<void(const unit_record&)> expect;
};

TEST_F(click_routing, EveryPlaceOfTheScreenRoutesItsClick) {
    const int32_t step = 1 << minimap_shift;  // map units per minimap layout unit
    // The minimap click counts as 10 layout units right and 5 down of the view's centre. Looking
    // north that is (+10, +5) on the map; looking east, right on the screen is +y and down is -x,
    // which gives (-5, +10); south and west are the negatives of these two. Panel rows are 16
    // apart, so y = 10, 26 and 58 fall in rows 0, 1 and 3, with x = 10 in the left column and 40
    // in the right.
    const click_row rows[] = {
        {"menu titles open a menu", UNIT_INFANTRY, 0, 60, 4, 1, 0, [] { quit_flag = 1; },
         [this](const unit_record&) { ASSERT_FALSE(sound_ids().empty()); EXPECT_EQ(sound_ids().front(), SOUND_MENU); }},
        {"minimap, looking north", UNIT_INFANTRY, 0, 298, 45, 1, 0, {},
         [=](const unit_record&) { EXPECT_EQ(view_request.x, CX + 10 * step); EXPECT_EQ(view_request.y, CY + 5 * step); }},
        {"minimap, looking east", UNIT_INFANTRY, 2, 298, 45, 1, 0, {},
         [=](const unit_record&) { EXPECT_EQ(view_request.x, CX - 5 * step); EXPECT_EQ(view_request.y, CY + 10 * step); }},
        {"minimap, looking south", UNIT_INFANTRY, 4, 298, 45, 1, 0, {},
         [=](const unit_record&) { EXPECT_EQ(view_request.x, CX - 10 * step); EXPECT_EQ(view_request.y, CY - 5 * step); }},
        {"minimap, looking west", UNIT_INFANTRY, 6, 298, 45, 1, 0, {},
         [=](const unit_record&) { EXPECT_EQ(view_request.x, CX + 5 * step); EXPECT_EQ(view_request.y, CY - 10 * step); }},
        {"panel row 0 left: line", UNIT_INFANTRY, 0, 10, 10, 1, 0, {},
         [this](const unit_record& u) { EXPECT_NE(u.flags & 0x10, 0u); ASSERT_FALSE(sound_ids().empty()); EXPECT_EQ(sound_ids().back(), SOUND_CLINE); }},
        {"panel row 1 left: column", UNIT_INFANTRY, 0, 10, 26, 1, 0, {},
         [this](const unit_record& u) { EXPECT_NE(u.flags & 0x10, 0u); ASSERT_FALSE(sound_ids().empty()); EXPECT_EQ(sound_ids().back(), SOUND_CCOLUMN); }},
        {"panel row 0 right: halt", UNIT_INFANTRY, 0, 40, 10, 1, 0, {},
         [this](const unit_record& u) { EXPECT_NE(u.flags & 4, 0u); ASSERT_FALSE(sound_ids().empty()); EXPECT_EQ(sound_ids().back(), SOUND_CHALT); }},
        {"panel row 3 right: wheel flag", UNIT_INFANTRY, 0, 40, 58, 1, 0, {},
         [](const unit_record& u) { EXPECT_NE(u.flags & 1, 0u); }},
        {"panel row 0 left, a commander: battle order", UNIT_COMMANDER, 0, 10, 10, 1, 0, {},
         [](const unit_record& u) { EXPECT_EQ(u.formation, 6); }},
        {"panel zoom button", UNIT_INFANTRY, 0, 16, 74, 1, 0, {},
         [](const unit_record&) { EXPECT_EQ(zoom_level, 8); }},
        {"panel turn button", UNIT_INFANTRY, 0, 25, 74, 1, 0, {},
         [](const unit_record&) { EXPECT_EQ(view_direction, 1); }},
        {"panel zoom-click button, then a field click zooms out there", UNIT_INFANTRY, 0, 5, 74, 1, 0, {},
         [](const unit_record&) {
             // The button arms the mode without zooming. The field click then uses it up and takes
             // the zoom from 7 to 6, so a second click is sent from inside the check.
             EXPECT_EQ(zoom_click_mode, 1);
             click(160, 120, 1, 0);
             EXPECT_EQ(zoom_click_mode, 0);
             EXPECT_EQ(zoom_level, 6);
         }},
        {"right click with move orders on", UNIT_INFANTRY, 0, 160, 100, 2, 0, [] { interface_prefs |= 2; },
         [](const unit_record& u) { EXPECT_GE(u.dest_x, 0); EXPECT_NE(u.flags & 4, 0u); EXPECT_EQ(zoom_level, 7); }},
        {"right double click zooms out", UNIT_INFANTRY, 0, 160, 100, 2, 1, {},
         [](const unit_record& u) { EXPECT_EQ(zoom_level, 6); EXPECT_LT(u.dest_x, 0); }},
        {"left click during a drag does nothing", UNIT_INFANTRY, 0, 160, 120, 1, 0, [] { order_drag_frames = 3; },
         [](const unit_record&) { EXPECT_EQ(selected_unit, 1); }},
        {"left click on the field selects the unit there", UNIT_INFANTRY, 0, 160, 120, 1, 0, {},
         [](const unit_record&) { EXPECT_EQ(selected_unit, 0); }},
        {"a regiment held in reserve does not answer a click", UNIT_INFANTRY, 0, 160, 120, 1, 0,
         [] { unit_table[0][0].flags |= UF_RESERVE; },
         [](const unit_record&) { EXPECT_EQ(selected_unit, 1); EXPECT_NE(unit_table[0][0].flags & UF_RESERVE, 0u); }},
    };
    for (const click_row& r : rows) {
        SCOPED_TRACE(r.name);
        // Rows share the globals, so each starts from the same state: a preference, drag or quit
        // flag set by one row's before must not reach the next.
        reset_battle_tables();
        // Rows check the first or last sound heard, which has to come from this click.
        rec.log.sounds.clear();
        battle_mode_flags = 3;  // minimap and command panel shown
        interface_prefs = PREF_NO_MICRO_RELIEF;
        zoom_level = 7;
        zoom_click_mode = 0;
        order_drag_frames = 0;
        quit_flag = 0;
        view_direction = r.direction;
        aim_view(CX, CY);
        view_centre = {CX, CY};
        // The request starts at the view's centre, so the minimap rows measure their offset from a
        // known point.
        view_request = {CX, CY};
        // The unit under the pointer in slot 0, the selected one far off in slot 1.
        add_unit(0, UNIT_INFANTRY, CX, CY, 400, 0x121, 1);
        const int32_t sel = add_unit(0, r.kind, 2000, 2000, r.kind == UNIT_COMMANDER ? 1 : 400, 0x111, 1);
        // With -1 as the start, a destination of 0 or more proves that a move was ordered, and a
        // negative one that the right double click gave none.
        unit_table[0][sel].dest_x = unit_table[0][sel].dest_y = -1;
        selected_unit = sel;
        // Runs after the resets and the placing of units, which would otherwise wipe out what it
        // sets, such as the reserve flag on slot 0.
        if (r.before) r.before();
        click(r.x, r.y, r.button, r.double_click);
        r.expect(unit_table[0][sel]);
    }
}

TEST_F(click_routing, HoverFiltersByModifierAndAltLooksPastTheSelectedUnit) {
    zoom_level = 7;
    view_direction = 0;
    aim_view(CX, CY);
    const int32_t s = zoom_scale_table[7];
    int32_t px = 0, py = 0;
    // The regiment is placed through the view's own conversion, slightly left of and below the
    // pointer, and the other units are set off from that point in map units.
    screen_to_map(160 - 32 / s, 120 + 256 / s, px, py);
    // The selected regiment right under the pointer, a battery near and a general farther.
    const int32_t regiment = add_unit(0, UNIT_INFANTRY, px, py, 400, 0x111, 1);
    const int32_t general = add_unit(0, UNIT_COMMANDER, px + 1000, py, 1, 0x120, 0);
    const int32_t battery = add_unit(0, UNIT_ARTILLERY, px, py + 600, 100, 0x151, 1);
    selected_unit = regiment;
    // Distances from the regiment's point decide the plain case: regiment 0, battery 600, general
    // 1000. Ctrl must pick the general although he is farthest, and Alt, with the regiment left
    // out, must pick the battery at 600 before the general at 1000.
    const struct {
        const char* name;
        int32_t modifiers;
        int32_t hovered;
    } rows[] = {
        {"plain", 0, regiment},
        {"Ctrl: commanders", 0x20000, general},
        {"Shift: no commanders", 0x10000, regiment},
        {"Alt: the selected unit left out", 0x40000, battery},
    };
    for (const auto& r : rows) {
        // Cleared so that a unit found for the previous row cannot pass for this one's answer.
        hover_unit = -1;
        edge_scroll_and_hover(160, 120, r.modifiers);
        EXPECT_EQ(hover_unit, r.hovered) << r.name;
        EXPECT_EQ(unit_table[0][regiment].kind, UNIT_INFANTRY) << r.name << ": the selected unit's kind came back";
    }
}

// In a network battle a click on another player's higher commander hands the program's own
// assignment that command: the commander and the brigade under him become the clicker's.
TEST_F(click_routing, AClickOnAnotherPlayersHigherCommanderTakesHisCommand) {
    // SetUp emptied the menu hooks; this fills in the assignment that the click has to reach.
    install_after_action_pieces();
    ASSERT_NE(battle_menu_calls.assign_command_to_player, nullptr) << "the program's assignment is not installed";
    network_mode = 1;
    local_player_index = 1;
    view_direction = 0;
    aim_view(17152, 25088);
    // A division's commander under the pointer, his brigade behind him, and a unit of
    // another corps far off; all are player 0's.
    const int32_t head = add_unit(0, UNIT_COMMANDER, 17152, 25088, 1, 0x110, 1);
    // He stands 3000 map units from his superior, so the click lands on the division's head, and
    // his change of owner has to come through the chain of command. Ids 0x110 and 0x111 belong
    // together, 0x211 does not.
    const int32_t brigadier = add_unit(0, UNIT_COMMANDER, 20152, 25088, 1, 0x111, 1);
    const int32_t regiment = add_unit(0, UNIT_INFANTRY, 20352, 25088, 400, 0x111, 1);
    const int32_t stranger = add_unit(0, UNIT_INFANTRY, 26000, 31000, 400, 0x211, 1);
    for (int32_t s : {head, brigadier, regiment, stranger}) unit_table[0][s].owner_player = 0;
    selected_unit = -1;
    click(160, 100, 1, 0);
    EXPECT_EQ(selected_unit, head);
    EXPECT_EQ(unit_table[0][head].owner_player, 1);
    EXPECT_EQ(unit_table[0][brigadier].owner_player, 1);
    EXPECT_EQ(unit_table[0][regiment].owner_player, 1);
    EXPECT_EQ(unit_table[0][stranger].owner_player, 0);
}

// Kept outside the test because the hook lambdas capture nothing.
std::vector<std::string> page_calls;
int32_t page_answer = 0;

TEST_F(click_routing, AClickWhileAPageIsUpGoesToThePage) {
    battle_menu_calls.order_of_battle_click = [](int32_t x, int32_t y) {
        page_calls.push_back("oob " + std::to_string(x) + "," + std::to_string(y));
        return page_answer;
    };
    battle_menu_calls.courier_log_click = [](int32_t x, int32_t y) {
        page_calls.push_back("courier " + std::to_string(x) + "," + std::to_string(y));
        return page_answer;
    };
    battle_menu_calls.options_screen_click = [](int32_t x, int32_t y) {
        page_calls.push_back("options " + std::to_string(x) + "," + std::to_string(y));
        // The options leave by themselves: the page stays while it still reads 4.
        if (page_answer) overlay_screen = 0;
        return page_answer;
    };
    struct page_case {
        int32_t page, answer;
        const char* called;  ///< "" none
        int32_t page_after;
    };
    // Page 1 closes when its handler answers 1, page 3 closes on either answer, and page 4 closes
    // when its handler clears overlay_screen itself. Page 2 calls none of the three handlers and
    // closes at once.
    const page_case cases[] = {
        {1, 0, "oob 400,250", 1},    {1, 1, "oob 400,250", 0},    {3, 0, "courier 400,250", 0},
        {3, 1, "courier 400,250", 0}, {4, 0, "options 160,100", 4}, {4, 1, "options 160,100", 0},
        {2, 0, "", 0},
    };
    view_direction = 0;
    aim_view(CX, CY);
    // Lies under the click, so a click that fell through the page would select it.
    const int32_t under = add_unit(0, UNIT_INFANTRY, CX, CY, 400, 0x111, 1);
    for (const page_case& c : cases) {
        page_calls.clear();
        page_answer = c.answer;
        overlay_screen = c.page;
        selected_unit = -1;
        // An arbitrary mark: it turns to -1 when the cached terrain image is dropped and stays 500
        // while the page is open.
        terrain_cache_key.x = 500;
        // Differs from the design point (160, 100), which shows who gets which: pages 1 and 3 are
        // given screen pixels, the options page design coordinates.
        input_record.pixel_x = 400;
        input_record.pixel_y = 250;
        click(160, 100, 1, 0);
        const std::vector<std::string> expected = *c.called ? std::vector<std::string>{c.called} : std::vector<std::string>{};
        EXPECT_EQ(page_calls, expected) << "page " << c.page;
        EXPECT_EQ(overlay_screen, c.page_after) << "page " << c.page << " answer " << c.answer;
        EXPECT_EQ(terrain_cache_key.x, c.page_after ? 500 : -1) << "the battlefield is drawn anew behind a closed page";
        EXPECT_EQ(selected_unit, -1) << "the click reached the battlefield under the page";
    }
    // Without the page's own handler any click closes it.
    battle_menu_calls.order_of_battle_click = nullptr;
    overlay_screen = 1;
    click(160, 100, 1, 0);
    EXPECT_EQ(overlay_screen, 0);
    EXPECT_NE(under, selected_unit);
    overlay_screen = 0;
}

TEST_F(click_routing, AClientOrdersOnlyTheUnitsItsPlayerOwns) {
    // Player 1 of a network battle: its own brigade and the host's.
    network_mode = 1;
    local_player_index = 1;
    view_direction = 0;
    aim_view(CX, CY);
    interface_prefs |= 2;  // a right click orders a move
    struct owner_case {
        const char* what;
        int32_t owner;
        bool obeys;
    };
    const owner_case cases[] = {{"its own brigade", 1, true}, {"the host's brigade", 0, false}, {"a third player's", 2, false}};
    for (const owner_case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_battle_tables();
        const int32_t cmd = add_unit(0, UNIT_COMMANDER, CX, CY, 20, 0x121, 1);
        const int32_t regiment = add_unit(0, UNIT_INFANTRY, CX, CY + 900, 400, 0x121, 1);
        for (int32_t s : {cmd, regiment}) unit_table[0][s].owner_player = static_cast<uint8_t>(c.owner);
        selected_unit = cmd;
        // The brigade key "b": the battle line.
        dispatch_battle_key('b', 0, 0);
        EXPECT_EQ(unit_table[0][cmd].formation == 6, c.obeys);
        EXPECT_EQ(unit_table[0][regiment].dest_x != -1, c.obeys);
        // A right click on the field: a move for the selected unit.
        selected_unit = regiment;
        // The key may already have given the regiment a destination, so the right click is judged
        // against this copy and not against -1.
        const unit_record before = unit_table[0][regiment];
        click(200, 60, 2, 0);
        EXPECT_EQ(unit_table[0][regiment].dest_y != before.dest_y || unit_table[0][regiment].dest_x != before.dest_x, c.obeys);
        // A unit that does not obey must keep flag 4 as it was, set or not.
        EXPECT_EQ((unit_table[0][regiment].flags & 4) != 0, c.obeys || (before.flags & 4));
    }
    network_mode = 0;
    local_player_index = 0;
}

TEST_F(click_routing, SelectingByClickLeavesTheSightTint) {
    view_direction = 0;
    aim_view(CX, CY);
    const int32_t unit = add_unit(0, UNIT_INFANTRY, CX, CY, 400, 0x111, 1);
    selected_unit = -1;
    line_of_sight_mode = 1;
    // Marks the cached image as present, so that the -1 below proves the click dropped it.
    terrain_cache_key.x = 500;
    click(160, 100, 1, 0);
    // Stops here on failure, since the checks below mean something only once the click has
    // selected the unit.
    ASSERT_EQ(selected_unit, unit);
    EXPECT_EQ(line_of_sight_mode, 0);
    EXPECT_EQ(terrain_cache_key.x, -1) << "the tinted image is drawn anew";
}

}  // namespace

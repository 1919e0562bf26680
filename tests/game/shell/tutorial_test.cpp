/** @file tutorial_test.cpp The tutorial engine over a small script: start and stop, sections and commands, the trigger table, references, the popup's buttons and the zoom box. */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "game/battle/battle_input.h"
#include "game/battle/battle_loop.h"
#include "game/battle/battle_menus.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/unit_overlay.h"
#include "game/battle/battle_services.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/shell/after_action.h"
#include "game/shell/screen_hooks.h"
#include "game/shell/shell_services.h"
#include "game/shell/tutorial.h"
#include "game/shell/tutorial_internal.h"
#include "game/shell/tutorial_popup.h"
#include "game/battle/zoom_box.h"
#include "plat/input.h"
#include "plat/window.h"
#include "program_fixture.h"
#include "shell_globals_guard.h"
#include "vorlak/graphics/sprite.h"

namespace {

// Runs a small lesson through the tutorial engine and checks what it leaves in the shared battle
// globals. The fixture writes this script to disk and starts it. Each test then drives it by
// ticks, by running a section directly, by testing one trigger or by calling the popup's handler.
// ZOOM is the script's tracer: a section that runs leaves its own number in zoom_level, so the
// tests can tell which section ran and whether a section broke off before its ZOOM line. Triggers
// are addressed by their index in the table, which shifts as earlier ones fire.
const char* const SCRIPT =
    "; A tutorial script for the engine's tests.\n"
    "@START\n"
    "ZOOM 3\n"
    "EVENT TIME 100,LATER\n"
    "EVENT BUTTON 1,PRESSED1\n"
    "EVENT TIME 0,NOW\n"
    "EVENT BUTTON 2,PRESSED2\n"
    "@NOW\n"
    "zoom 4\n"
    "@LATER\n"
    "ZOOM 5\n"
    "@PRESSED1\n"
    "ZOOM 6\n"
    "@SITEDONE\n"
    "CLEAREVENTS\n"
    "EVENT UNIT UA111,SITED,SEEN\n"
    "EVENT UNIT F,FIRES,FIRED\n"
    "@SEEN\n"
    "ZOOM 10\n"
    "@FIRED\n"
    "ZOOM 8\n"
    "@TIMED\n"
    "CLEAREVENTS\n"
    "EVENT TIME 5,SEEN\n"
    "@BADUNIT\n"
    "UNFREEZE UA999\n"
    "ZOOM 9\n"
    "@BADPOINTER\n"
    "POINTER 12,x\n"
    "ZOOM 9\n"
    "@CLAMPS\n"
    "ZOOM 99\n"
    "RELOCMAP 500,-4\n"
    "POINTER 2000,-30\n"
    "SHOWALL\n"
    "@ASK\n"
    "CLEAREVENTS\n"
    "EVENT BUTTON 0,ANSWERED\n"
    "POPSPRITE B_I_CHARGE\n"
    "POPUP QUESTION\n"
    "@ANSWERED\n"
    "ZOOM 2\n"
    "UNSHOWALL\n"
    "@TELL\n"
    "POPUP QUESTION\n"
    "@QUESTION\n"
    "@button=Onward\n"
    "^Take the ridge.\n"
    "@LASTLINE\n";

// Gives each test a started lesson whose START section has not run yet, so the trigger table is
// still empty unless the test ticks or runs a section.
class TutorialEngine : public main_window_test {
protected:
    // The script file must exist before tutorial_start reads it, and the globals are set first
    // because the start saves the preferences and refuses when scenario_flags is 0. Zoom 7 appears
    // in no section, so a later 7 means that no ZOOM line ran. The preferences have bit 0x10
    // clear, so a test can see the start set it. The lone unit in slot 198 leaves just one slot
    // after it, for the slot limit test.
    void SetUp() override {
        main_window_test::SetUp();
        std::ofstream("tutest.TXT", std::ios::binary) << SCRIPT;
        clear_unit_tables();
        clear_place_table();
        scenario_flags = 1;
        player_side = 0;
        quit_flag = 0;
        battle_end_code = 0;
        elapsed_minutes = 0;
        paused = 0;
        zoom_level = 7;
        interface_prefs = 0x80000123;
        unit(0, 0, UNIT_COMMANDER, 0x111);
        unit(0, 1, UNIT_INFANTRY, 0x111);
        unit(0, 2, UNIT_INFANTRY, 0x111);
        unit(0, 198, UNIT_INFANTRY, 0x155);
        zoom_box::set_step_ms(0);
        ASSERT_EQ(tutorial_start("tutest"), 0);
    }
    // Some tests have already stopped the lesson themselves, so tutorial_stop must accept a call
    // when nothing is running.
    void TearDown() override {
        tutorial_stop();
        scenario_flags = 0;
        zoom_box::set_step_ms(zoom_step_ms_);
        main_window_test::TearDown();
    }
    shell_globals_guard settings_;
    // Read when the fixture is constructed, before SetUp sets the step to 0; read any later, it
    // would hand that 0 on to the tests that follow.
    const int32_t zoom_step_ms_ = zoom_box::step_ms();
    // Leaves flag 0x200 clear, so a SITED trigger on the unit stays unmet until a test sets that
    // bit.
    static void unit(int side, int slot, uint8_t kind, int32_t id) {
        unit_record& u = unit_table[side][slot];
        u.kind = kind;
        u.id = id;
        u.flags = 0x80;
        u.x = 5000;
        u.y = 6000;
    }
    // Valid only while a lesson runs: the triggers pointer is null after a stop.
    static const tutorial_trigger_table& table() { return *tutorial_state().triggers; }
    // Labels come in table order, so a label's position here is the index tutorial_test_trigger
    // takes.
    static std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (int i = 0; i < table().count; ++i) out.emplace_back(table().records[i].label);
        return out;
    }
};

// NOW waits 0 minutes and fires on the third tick, while LATER waits 100 and stays. PRESSED1 and
// PRESSED2 go with NOW although nobody pressed them, so pressing button 1 afterwards must not
// bring zoom 6.
TEST_F(TutorialEngine, StartRunsOnTheSecondTickAndAFiredTriggerTakesEveryButtonTriggerWithIt) {
    EXPECT_EQ(interface_prefs & 0x10, 0x10);
    tutorial_tick();
    EXPECT_EQ(zoom_level, 7);  // the first tick runs nothing
    tutorial_tick();
    EXPECT_EQ(zoom_level, 3);
    EXPECT_EQ(labels(), (std::vector<std::string>{"LATER", "PRESSED1", "NOW", "PRESSED2"}));
    tutorial_tick();  // TIME 0 fires: itself and both BUTTON triggers go
    EXPECT_EQ(zoom_level, 4);
    EXPECT_EQ(labels(), (std::vector<std::string>{"LATER"}));
    // The old popup's button no longer leads anywhere.
    tutorial_popup_pressed(1);
    tutorial_tick();
    EXPECT_EQ(zoom_level, 4);
}

// Both triggers need two tests: the first notes that the condition holds and returns 0, the second
// fires, runs the section and returns 1.
TEST_F(TutorialEngine, SitedAndFiresFireOneTestAfterTheirCondition) {
    ASSERT_EQ(tutorial_run_section("SITEDONE"), 0);
    ASSERT_EQ(table().count, 2);
    unit_table[0][0].flags |= 0x200;
    EXPECT_EQ(tutorial_test_trigger(0), 0);  // seen now, fires next time
    EXPECT_EQ(zoom_level, 7);
    EXPECT_EQ(tutorial_test_trigger(0), 1);
    EXPECT_EQ(zoom_level, 10);  // SEEN ran
    EXPECT_EQ(tutorial_state().last_slot, 0);
    // The fired trigger has left the table, so index 0 now means the FIRES trigger.
    ASSERT_EQ(labels(), (std::vector<std::string>{"FIRED"}));
    // Side-wide FIRES: the first unit of the player's side engaged and standing.
    unit_table[0][0].command_index = -1;
    // The search has to pass over slots 0 and 1 and settle on slot 2, which has a target and, with
    // dest_x at -1, nowhere to march. last_slot confirms the choice below.
    unit_table[0][1].target = -1;
    unit_table[0][2].target = 1;
    unit_table[0][2].dest_x = -1;
    EXPECT_EQ(tutorial_test_trigger(0), 0);
    EXPECT_EQ(zoom_level, 10);
    EXPECT_EQ(tutorial_test_trigger(0), 1);
    EXPECT_EQ(zoom_level, 8);
    EXPECT_EQ(tutorial_state().last_slot, 2);
    EXPECT_EQ(table().count, 0);
}

// The wait is counted from the minute the section ran: armed at minute 10 with TIME 5, the trigger
// holds at 14 and fires at 15.
TEST_F(TutorialEngine, TimeCountsFromTheLastSectionAndTheTwentyFirstEventIsIgnored) {
    elapsed_minutes = 10;
    ASSERT_EQ(tutorial_run_section("TIMED"), 0);
    elapsed_minutes = 14;
    EXPECT_EQ(tutorial_test_trigger(0), 0);
    elapsed_minutes = 15;
    EXPECT_EQ(tutorial_test_trigger(0), 1);
    EXPECT_EQ(zoom_level, 10);
    // The table is empty again here, so T0 to T19 fill its twenty places and T20 is dropped
    // without pushing out an earlier one.
    for (int i = 0; i < 21; ++i) tutorial_arm_event(("TIME 1,T" + std::to_string(i)).c_str());
    EXPECT_EQ(table().count, TUTORIAL_TRIGGERS);
    EXPECT_STREQ(table().records[19].label, "T19");
    EXPECT_EQ(tutorial_arm_event("TIME 1,ONEMORE"), 0);
}

// The refused events cover a place without a letter, a missing or empty label, a number that does
// not parse, an unknown unit, verb or keyword, an area with three numbers instead of four, and a
// negative button.
TEST_F(TutorialEngine, MalformedEventsArmNothingAndPlacesBeyondTheTableAreRefused) {
    const char* refused[] = {
        "VPSITE Z9,U,X",      // 25 + 26 * 9 = 259: beyond the place table
        "VPSITE A7,U,X",      // 182: one past the last place
        "VPSITE 3,U,X",       "VPSITECONTEND B,",  "TIME x,LABEL",    "TIME 5",
        "UNIT UA999,ROUTS,X", "UNIT UA111,MARCHES,X", "UNIT UA111,ENTERS 1,2,3,X",
        "UNIT UA111,ROUTS,",  "BUTTON -1,X",       "WHATEVER 1,X",    "UNIT U111,ROUTS,X",
    };
    // A refusal returns 0 and must leave no half-filled record, hence the count of 0 after the
    // loop.
    for (const char* spec : refused) EXPECT_EQ(tutorial_arm_event(spec), 0) << spec;
    EXPECT_EQ(table().count, 0);
    // Letter plus 26 times the digit: Z6 is 25 + 26 * 6 = 181. The C after it names side 1.
    ASSERT_EQ(tutorial_arm_event("VPSITE Z6,C,LAST"), 1);  // 181: the last place
    EXPECT_EQ(table().records[0].number, 181);
    EXPECT_EQ(table().records[0].kind, TRIGGER_VPSITE);
    EXPECT_EQ(table().records[0].side, 1);
    ASSERT_EQ(tutorial_arm_event("UNITUA111,ENTERS 1,2,3,4,IN"), 1);  // no blank after the keyword
    const tutorial_trigger& area = table().records[1];
    // The four numbers are a cell and an extent: 1,2,3,4 starts at the middle of cell 1,2 and
    // reaches the far edge of cell 1 + 3 = 4 across and 2 + 4 = 6 down, so right is 2560 and
    // bottom 3584.
    EXPECT_EQ(area.left, 1 * 512 + 256);
    EXPECT_EQ(area.top, 2 * 512 + 256);
    EXPECT_EQ(area.right, 4 * 512 + 512);
    EXPECT_EQ(area.bottom, 6 * 512 + 512);
    const std::string long_label(70, 'L');
    // An overlong label is still armed, but cut to 63 characters, so it would no longer match a
    // section with the full name.
    ASSERT_EQ(tutorial_arm_event(("TIME 1," + long_label).c_str()), 1);
    EXPECT_EQ(std::string(table().records[2].label), std::string(63, 'L'));
}

// The first letter names the side, the second counts slots on from the first unit with the id, and
// the digits are read as hexadecimal. UC111 is therefore slot 0 + 2, whatever that slot holds, and
// case does not matter.
TEST_F(TutorialEngine, UnitReferencesCountSlotsFromTheFirstMatchingId) {
    struct ref_case {
        const char* text;
        bool valid;
        int side, slot;
    } cases[] = {
        {"UA111", true, 0, 0},  {"UB111", true, 0, 1},  {"uc111", true, 0, 2},
        {"UF111", true, 0, 5},   // past the brigade but still a slot
        {"UA155", true, 0, 198}, {"UB155", true, 0, 199}, {"UC155", false, 0, 0},  // slot 200
        {"U111", false, 0, 0},   // no leading digit: ten slots before the first
        {"CA111", false, 0, 0},  // no such id on side 1
        {"XA111", false, 0, 0},  {"UA1 11", false, 0, 0}, {"", false, 0, 0},
    };
    for (const ref_case& k : cases) {
        // Starting at -1 shows that a valid reference really writes both outputs; for a refused
        // one they are not checked.
        int side = -1, slot = -1;
        EXPECT_EQ(tutorial_unit_reference(k.text, side, slot), k.valid) << k.text;
        if (k.valid) {
            EXPECT_EQ(side, k.side) << k.text;
            EXPECT_EQ(slot, k.slot) << k.text;
        }
    }
    EXPECT_EQ(tutorial_place_reference("C"), 2);
    // C is 2 and the digit 1 adds 26, giving 28; a digit of 0 adds nothing, so c0 equals plain C.
    EXPECT_EQ(tutorial_place_reference("C1"), 28);
    EXPECT_EQ(tutorial_place_reference("c0"), 2);
    EXPECT_EQ(tutorial_place_reference("Z9"), -1);
    EXPECT_EQ(tutorial_icon_by_name("B_I_CHARGE"), 6);
    EXPECT_EQ(tutorial_icon_by_name("B_IC_DETACH"), 31);
    // An unknown icon name gives 0, not a negative number, so the result alone does not tell a
    // misspelt name from icon 0.
    EXPECT_EQ(tutorial_icon_by_name("B_NOSUCH"), 0);
}

// A section returns 0 when it runs through, 1 when it is missing or a line in it fails, and 16 for
// an empty name.
TEST_F(TutorialEngine, BadReferencesEndTheSectionAndValuesAreClamped) {
    EXPECT_EQ(tutorial_run_section("BADUNIT"), 1);
    EXPECT_EQ(zoom_level, 7);  // the line after the bad one never ran
    EXPECT_EQ(tutorial_run_section("BADPOINTER"), 1);
    EXPECT_EQ(zoom_level, 7);
    EXPECT_EQ(tutorial_run_section("NOSUCHSECTION"), 1);
    EXPECT_EQ(tutorial_run_section(""), 16);
    EXPECT_EQ(tutorial_run_section("CLAMPS"), 0);
    EXPECT_EQ(zoom_level, 12);
    // The asked-for cell 500,-4 is held to 66,0 and then turned into the middle of that cell, 66 *
    // 512 + 256 = 34048 across.
    EXPECT_EQ(view_request.x, 66 * 512 + 256);
    EXPECT_EQ(view_request.y, 0 * 512 + 256);
    EXPECT_EQ(tutorial_state().pointer_x, 799);
    EXPECT_EQ(tutorial_state().pointer_y, 0);
    EXPECT_EQ(tutorial_show_all, 1);
}

// ASK arms BUTTON 0 before its POPUP line, and that trigger is what makes the popup hold the
// battle. The show-all flag is set beforehand so that UNSHOWALL in ANSWERED has something to
// clear.
TEST_F(TutorialEngine, PopupButtonsSetThePressedIdAndUnpause) {
    tutorial_show_all = 1;
    ASSERT_EQ(tutorial_run_section("ASK"), 0);
    EXPECT_EQ(paused, 1);  // BUTTON 0: the battle waits for the answer
    EXPECT_EQ(tutorial_state().pressed_button, -1);
    EXPECT_EQ(tutorial_state().popup_icon, 6);
    // This reference is used again after ASK runs a second time, so the engine must keep the same
    // popup object between popups.
    tutorial_popup& popup = *tutorial_rt().popup;
    ASSERT_NE(popup.hwnd(), 0u);
    EXPECT_EQ(popup.buttons().size(), 1u);
    popup.on_command(-1);  // OK
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(tutorial_state().pressed_button, 0);
    EXPECT_EQ(tutorial_test_trigger(0), 1);
    EXPECT_EQ(zoom_level, 2);
    EXPECT_EQ(tutorial_show_all, 0);

    zoom_level = 7;
    ASSERT_EQ(tutorial_run_section("ASK"), 0);
    // Id 1 does not match the armed BUTTON 0, so the trigger stays in the table and Cancel can
    // still fire it afterwards.
    popup.on_command(1);
    EXPECT_EQ(tutorial_state().pressed_button, 1);  // an extra button: its own id
    EXPECT_EQ(tutorial_test_trigger(0), 0);
    EXPECT_EQ(zoom_level, 7);
    popup.on_command(-2);  // Cancel counts as 0
    EXPECT_EQ(tutorial_test_trigger(0), 1);
    EXPECT_EQ(zoom_level, 2);
}

// Stopping puts back the preferences saved at the start, so the 0x400 set during the lesson is
// lost along with the engine's own bit.
TEST_F(TutorialEngine, StopRestoresThePreferencesAndRefusesOutsideTutorials) {
    interface_prefs |= 0x400;  // changed while the tutorial runs
    tutorial_stop();
    EXPECT_EQ(interface_prefs, static_cast<int32_t>(0x80000123));
    EXPECT_EQ(tutorial_state().triggers, nullptr);
    tutorial_tick();  // nothing runs without a tutorial
    EXPECT_EQ(tutorial_run_section("START"), 1);
    EXPECT_EQ(tutorial_start(nullptr), 16);
    EXPECT_EQ(tutorial_start(""), 16);
    scenario_flags = 0;
    EXPECT_EQ(tutorial_start("tutest"), 1);
    scenario_flags = 1;
    ASSERT_EQ(tutorial_start("tutest"), 0);
    battle_end_code = 1;  // the battle's end stops it from the tick
    // One tick is enough: the check for the battle's end acts even on the first tick, which runs
    // no section.
    tutorial_tick();
    EXPECT_EQ(tutorial_state().triggers, nullptr);
    EXPECT_EQ(interface_prefs, static_cast<int32_t>(0x80000123));
}

// Whether the lesson's window was on the screen while a page or screen was up.
int g_window_seen = -1;
// Leaves 0 for a hidden or absent window and 1 for a visible one. The tests reset the value to -1
// first, so a screen that never opened fails the check for 0 too.
void note_window() {
    const tutorial_popup* popup = tutorial_rt().popup.get();
    g_window_seen = popup && popup->hwnd() != 0 && plat::is_visible(popup->hwnd()) ? 1 : 0;
}

TEST_F(TutorialEngine, PagesAndTheMenuBarPutTheLessonWindowAsideAndBringItBack) {
    // Both hook tables are copied before anything is installed or replaced, so the end of the test
    // can put them back as they were.
    const battle_menu_hooks kept_menus = battle_menu_calls;
    const auto kept_battle = battle_hooks;
    install_after_action_pieces();
    battle_menu_calls.show_battle_report = [](int32_t) { note_window(); return -1; };
    battle_menu_calls.run_order_of_battle = [](int32_t) { note_window(); };
    battle_menu_calls.show_courier_log = [] { note_window(); };
    battle_menu_calls.preferences_screen = [] { note_window(); };
    battle_menu_calls.run_options_screen = [] { note_window(); };
    shell_hook_table.show_battle_summary = [] { note_window(); };
    // TELL shows the popup without arming BUTTON 0, unlike ASK.
    ASSERT_EQ(tutorial_run_section("TELL"), 0);
    const tutorial_popup& popup = *tutorial_rt().popup;
    ASSERT_NE(popup.hwnd(), 0u);
    ASSERT_TRUE(plat::is_visible(popup.hwnd()));
    // Runs from F5 to F10, six keys for the six stubs above.
    for (uint32_t key = plat::VK_F1 + 4; key <= plat::VK_F1 + 9; ++key) {
        g_window_seen = -1;
        dispatch_battle_key(0, static_cast<int32_t>(key), 0);
        EXPECT_EQ(g_window_seen, 0) << "F" << key - plat::VK_F1 + 1 << " showed its screen over the window";
        EXPECT_TRUE(plat::is_visible(popup.hwnd())) << "F" << key - plat::VK_F1 + 1 << " left the window hidden";
    }
    // The report pages of the menu as well.
    g_window_seen = -1;
    battle_menu_entry(3, 2);
    EXPECT_EQ(g_window_seen, 0);
    EXPECT_TRUE(plat::is_visible(popup.hwnd()));
    // The menu titles: hidden while they show, back once they go, with a drag cancelled.
    update_menu_bar(4);
    EXPECT_FALSE(plat::is_visible(popup.hwnd()));
    update_menu_bar(10);
    EXPECT_FALSE(plat::is_visible(popup.hwnd()));
    // A drag count is set while the titles are still up, so the -1 afterwards shows that their
    // going cancelled it.
    order_drag_frames = 5;
    update_menu_bar(120);
    EXPECT_TRUE(plat::is_visible(popup.hwnd()));
    EXPECT_EQ(order_drag_frames, -1);
    // An answered popup stays away: a page does not bring it back.
    tutorial_rt().popup->on_command(-1);
    dispatch_battle_key(0, static_cast<int32_t>(plat::VK_F1) + 6, 0);
    // Either outcome counts as staying away: the window may be destroyed or merely hidden.
    EXPECT_TRUE(popup.hwnd() == 0 || !plat::is_visible(popup.hwnd()));
    battle_menu_calls = kept_menus;
    battle_hooks = kept_battle;
}

TEST_F(TutorialEngine, ZoomBoxLeavesTheScreenAsItWas) {
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; x += 8) main_window.fill_rect_xywh(x, y, 8, 1, (x / 8 + y) % 200 + 10);
    vorlak::surface art;
    ASSERT_EQ(art.create(200, 200), vorlak::OK);
    art.clear(8);
    art.fill_rect_xywh(20, 20, 160, 160, 77);
    vorlak::sprite tutor;
    ASSERT_EQ(tutor.cut(&art, 8, 1, 1, 198, 198, nullptr), vorlak::OK);
    zoom_box_state& box = zoom_box::state();
    // With each colour mapped to itself, the sprite's 77 reaches the screen as 77.
    for (int i = 0; i < 256; ++i) box.colours[i] = static_cast<uint8_t>(i);
    box.picture = &tutor;
    std::vector<uint8_t> before(main_window.bits(), main_window.bits() + main_window.pitch() * 600);
    zoom_box::open(790, 20, -1, -1);  // partly off the screen
    EXPECT_EQ(box.shown, 1);
    // The background here was (98 + 20) % 200 + 10 = 128, so 77 can only have come from the
    // picture.
    EXPECT_EQ(main_window.get_pixel(790, 20), 77);  // the tutor is there
    zoom_box::close();
    EXPECT_EQ(box.shown, 0);
    std::vector<uint8_t> after(main_window.bits(), main_window.bits() + main_window.pitch() * 600);
    // Differences are counted and only the first and last kept, so a failure reports one line with
    // their extent rather than one for each byte.
    size_t differing = 0, first = 0, last = 0;
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i]) {
            if (differing++ == 0) first = i;
            last = i;
        }

    EXPECT_EQ(differing, 0u) << "from x " << first % main_window.pitch() << " y " << first / main_window.pitch()
                             << " to x " << last % main_window.pitch() << " y " << last / main_window.pitch();
    // The sprite is local to this test, so the shared state must not keep pointing at it.
    box.picture = nullptr;
}

}  // namespace

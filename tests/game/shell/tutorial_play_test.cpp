/** @file tutorial_play_test.cpp Each of the four tutorials played through the battle loop by an input script, from its first popup to its end, each button its popups show on the bar of the unit it has chosen. */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/battle/battle_input.h"
#include "game/battle/battle_loop.h"
#include "game/battle/battle_menus.h"
#include "game/battle/command_bar.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/model/battle_tables.h"
#include "game/model/map_files.h"
#include "game/model/orders.h"
#include "game/shell/after_action.h"
#include "game/shell/front_end.h"
#include "game/shell/shell_services.h"
#include "game/shell/tutorial.h"
#include "game/shell/tutorial_internal.h"
#include "game/shell/tutorial_popup.h"
#include "game/battle/zoom_box.h"
#include "lesson_fixture.h"
#include "program_fixture.h"

namespace {

struct lesson {
    int32_t number;
    int32_t modal_popups;     ///< popups that hold the battle until answered
    bool march = false;       ///< the player marches the brigade over the river when asked
    bool advance = false;     ///< the player orders the brigade forward when asked
};

/// True once the lesson has run the section that asks for an order the player has not given
/// yet; before that section (a new lesson) the order counts as not given.
bool asked_first_time(const char* section, bool& ordered) {
    if (checkpoint_count(section) == 0) ordered = false;
    return checkpoint_count(section) > 0 && !ordered;
}

/// The player's part in the first lesson: once it asks for the march, the general is sent over
/// the river (cell 26, 48) and his brigade gets the double-quick order.
void march_when_asked() {
    static bool ordered = false;
    if (!asked_first_time("tutorial_MOVING", ordered)) return;
    for (int32_t slot = 0; slot < UNITS_PER_SIDE; ++slot) {
        unit_record& u = unit_table[0][slot];
        if (u.id != 0x111 || u.kind != UNIT_COMMANDER) continue;
        u.dest_x = 26 * 512 + 256;
        u.dest_y = 48 * 512 + 256;
        u.flags &= ~4u;
        issue_order(0, slot, 1, 1);
        ordered = true;
        return;
    }
}

/// Every icon a lesson's popup shows must be a button of the bar the player then sees, for
/// the unit the lesson has chosen: a lesson that shows the volley while a general is chosen
/// asks for a button that is not there.
struct icon_watch {
    int32_t last = -1;
    std::vector<std::string> shown, missing;
};
icon_watch g_icons;

void note_popup_icon() {
    const int32_t icon = tutorial_state().popup_icon;
    if (icon == g_icons.last) return;
    g_icons.last = icon;
    if (icon < 0) return;
    build_command_bar(player_side, selected_unit);
    const std::string what = "icon " + std::to_string(icon) + " with slot " + std::to_string(selected_unit) +
                             " (kind " + std::to_string(unit_table[player_side][selected_unit].kind) + ")";
    g_icons.shown.push_back(what);
    for (int32_t i = 0; i < COMMAND_BAR_ENTRIES && command_bar_symbols[i] != -1; ++i)
        if (command_bar_symbols[i] == icon) return;
    g_icons.missing.push_back(what);
}

/// The player's part in the firing lesson: once it asks for the advance, the chosen general
/// gets the advance key, as the player presses it.
void advance_when_asked() {
    static bool ordered = false;
    if (!asked_first_time("tutorial_ADVANCING", ordered)) return;
    dispatch_battle_key('a', 0, 0);
    ordered = true;
}

void advance_and_note_icons() {
    advance_when_asked();
    note_popup_icon();
}

void march_and_note_icons() {
    march_when_asked();
    note_popup_icon();
}

class TutorialPlay : public lesson_fixture<lesson> {};

TEST_P(TutorialPlay, TheLessonRunsFromItsStartToItsEnd) {
    const lesson& l = GetParam();
    ASSERT_NO_FATAL_FAILURE(set_up_lesson(l.number));
    ASSERT_NE(tutorial_state().triggers, nullptr);
    // Every popup that waits is answered with Enter; the others go by while the battle runs.
    std::string script;
    for (int32_t i = 0; i < l.modal_popups; ++i) script += "wait tutorial_modal\nkey RETURN\n";
    harness_start_with_text(script);
    g_icons = icon_watch{};
    battle_loop_calls.after_pass = l.march ? march_and_note_icons : l.advance ? advance_and_note_icons : note_popup_icon;
    start_battle_and_follow();
    battle_loop_calls.after_pass = nullptr;
    EXPECT_FALSE(g_icons.shown.empty()) << "every lesson shows buttons";
    EXPECT_TRUE(g_icons.missing.empty()) << "not on the chosen unit's bar: " << ::testing::PrintToString(g_icons.missing);
    EXPECT_TRUE(harness_script_done());
    EXPECT_EQ(checkpoint_count("tutorial_START"), 1);
    EXPECT_EQ(checkpoint_count("battle_ended"), 1);
    EXPECT_EQ(checkpoint_count("tutorial_END"), 1);
    EXPECT_EQ(checkpoint_count("tutorial_modal"), l.modal_popups);
    EXPECT_EQ(checkpoint_count("tutorial_stopped"), 1);
    EXPECT_EQ(tutorial_state().triggers, nullptr);
    EXPECT_EQ(interface_prefs, static_cast<int32_t>(0x80000000));  // the player's preferences again
    EXPECT_LT(game_clock, scenario_end_minute * TICKS_PER_MINUTE);  // ended by the lesson, not the clock
    // The lesson that teaches firing ends only after the player's first regiment has hit the enemy.
    if (l.advance) {
        EXPECT_GT(unit_table[0][1].casualties_inflicted, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Lessons, TutorialPlay,
                         ::testing::Values(lesson{0, 2, true}, lesson{1, 3, false, true},
                                           lesson{2, 3}, lesson{3, 3}),
                         [](const ::testing::TestParamInfo<lesson>& i) { return "tutor0" + std::to_string(i.param.number); });

/// A lesson the player leaves alone: he answers the popups that wait for him and gives no
/// order; the lesson still ends with its closing words, before the report.
struct lesson_alone {
    int32_t number;
    int32_t modal_popups;
    const char* closing;  ///< the section whose popup is the lesson's last
    bool by_the_clock;    ///< the battle's clock, not the lesson, ends it: the report follows
};

class TutorialLeftAlone : public lesson_fixture<lesson_alone> {};

TEST_P(TutorialLeftAlone, TheLessonClosesWithItsWordsBeforeTheReport) {
    const lesson_alone& l = GetParam();
    ASSERT_NO_FATAL_FAILURE(set_up_lesson(l.number));
    std::string script;
    for (int32_t i = 0; i < l.modal_popups; ++i) script += "wait tutorial_modal\nkey RETURN\n";
    // The report comes after the lesson's last words, and the player leaves it.
    if (l.by_the_clock) script += "wait battle_report_end\nkey ESC\n";
    harness_start_with_text(script);
    start_battle_and_follow();
    EXPECT_TRUE(harness_script_done()) << "the lesson's closing popup never came";
    EXPECT_EQ(checkpoint_count(l.closing), 1);
    EXPECT_EQ(checkpoint_count("tutorial_modal"), l.modal_popups);
    EXPECT_EQ(checkpoint_count("battle_ended"), 1);
    EXPECT_EQ(checkpoint_count("tutorial_stopped"), 1);
}

INSTANTIATE_TEST_SUITE_P(Lessons, TutorialLeftAlone,
                         ::testing::Values(lesson_alone{0, 2, "tutorial_TIMEUP", true},
                                           lesson_alone{1, 3, "tutorial_TIMEUP", true},
                                           lesson_alone{2, 3, "tutorial_NEVERFIRED", false}),
                         [](const ::testing::TestParamInfo<lesson_alone>& i) { return "tutor0" + std::to_string(i.param.number); });

/// Once the lesson has handed the battle over, its clock stands a few ticks before the end (as
/// if the player had waited the hour out); and the title of the tutor's box once the lesson is
/// said to be over.
struct back_to_battle_watch {
    bool ended = false;
    std::string over_title;
};
back_to_battle_watch g_back;

void end_once_handed_over() {
    if (!g_back.ended && checkpoint_count("tutorial_ATTACKING") > 0) {
        g_back.ended = true;
        game_clock = scenario_end_minute * TICKS_PER_MINUTE - 4;
    }
    if (g_back.over_title.empty() && checkpoint_count("tutorial_lesson_over") > 0 && tutorial_rt().popup)
        g_back.over_title = tutorial_rt().popup->title();
}

class TutorialBackToBattle : public lesson_fixture<int> {};

/// The player who goes back to a lesson's battle from its report ("Return to the battle")
/// hears the tutor say once that the lesson is over; no section of the lesson runs after it,
/// and the battle goes on to its second report.
TEST_F(TutorialBackToBattle, TheTutorSaysTheLessonIsOverOnceAndNoSectionRunsAfter) {
    ASSERT_NO_FATAL_FAILURE(set_up_lesson(3));
    // The lesson's closing words are answered with Enter; the report's middle button is
    // "Return to the battle"; the tutor's last box is answered with Enter and the second report
    // left with Esc. A lost word fails at its wait, within a few hundred ticks instead of the
    // forty thousand a step may take.
    harness_start_with_text("wait tutorial_modal\nkey RETURN\nwait tutorial_modal\nkey RETURN\n"
                            "wait tutorial_TIMEUP\nwait tutorial_modal\nkey RETURN\n"
                            "wait battle_report_end\nclick 394 540\nwait tutorial_lesson_over\n"
                            "wait tutorial_modal\nkey RETURN\nwait battle_report_end\nkey ESC\n",
                            1200);
    g_back = back_to_battle_watch{};
    battle_loop_calls.after_pass = end_once_handed_over;
    start_battle_and_follow();
    battle_loop_calls.after_pass = nullptr;
    EXPECT_TRUE(harness_script_done()) << "the tutor never came back to say the lesson was over";
    EXPECT_EQ(checkpoint_count("tutorial_lesson_over"), 1);
    EXPECT_EQ(checkpoint_count("tutorial_modal"), 4);
    EXPECT_EQ(checkpoint_count("battle_report_end"), 2);
    EXPECT_EQ(g_back.over_title, "The lesson is over");
    for (const char* later : {"tutorial_REINFORCING", "tutorial_CONTESTED", "tutorial_TAKEN", "tutorial_HOLDING",
                              "tutorial_FINISHED", "tutorial_END"})
        EXPECT_EQ(checkpoint_count(later), 0) << later << " ran after the lesson had ended";
    EXPECT_EQ(checkpoint_count("tutorial_TIMEUP"), 1);
    EXPECT_EQ(checkpoint_count("tutorial_stopped"), 2);
}

/// The player's part in the objectives lesson: once it asks, the first general is dragged onto
/// the bridge (cell 28,46) and the Battle line button pressed; the brigade is watched for a
/// quarter of an hour.
struct bridge_watch {
    bool sent = false;
};
bridge_watch g_bridge;

void send_the_first_brigade() {
    if (!g_bridge.sent && checkpoint_count("tutorial_ATTACKING") > 0) {
        g_bridge.sent = true;
        unit_record& general = unit_table[0][0];
        general.dest_x = 28 * 512 + 256;
        general.dest_y = 46 * 512 + 256;
        general.flags &= ~4u;
        general.face_bearing = 255;
        selected_unit = 0;
        dispatch_battle_key('b', 0, 0);
    }
    if (g_bridge.sent && elapsed_minutes >= 16) finish_battle();
}

class TutorialBridge : public lesson_fixture<int> {};

/// What the objectives lesson says of the Battle line order: the regiments march to the bridge
/// and form their line there, while their general halts short of it, out of the reach of the
/// enemy brigade that holds it.
TEST_F(TutorialBridge, TheRegimentsFormAtTheBridgeAndTheirGeneralHaltsShortOfIt) {
    ASSERT_NO_FATAL_FAILURE(set_up_lesson(3));
    harness_start_with_text("wait tutorial_modal\nkey RETURN\nwait tutorial_modal\nkey RETURN\nanswer tutorial_modal RETURN\n", 4000);
    g_bridge = bridge_watch{};
    battle_loop_calls.after_pass = send_the_first_brigade;
    start_battle_and_follow();
    battle_loop_calls.after_pass = nullptr;
    ASSERT_TRUE(g_bridge.sent);
    const int32_t bridge_x = 28 * 512 + 256, bridge_y = 46 * 512 + 256;
    auto from_bridge = [&](const unit_record& u, bool dest) {
        const int64_t dx = (dest && u.dest_x != -1 ? u.dest_x : u.x) - bridge_x;
        const int64_t dy = (dest && u.dest_x != -1 ? u.dest_y : u.y) - bridge_y;
        return static_cast<int32_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    };
    for (int32_t slot = 1; slot <= 4; ++slot) {
        const unit_record& r = unit_table[0][slot];
        ASSERT_EQ(r.id, 0x111);
        EXPECT_LE(from_bridge(r, true), 2 * 512) << "regiment " << slot << " does not form at the bridge";
    }
    const unit_record& general = unit_table[0][0];
    EXPECT_EQ(general.dest_x, -1) << "the general still rides";
    EXPECT_GT(from_bridge(general, false), 512) << "the general rode onto the bridge";
    EXPECT_LT(general.x, 33 * 512) << "the general never set out";
}

}  // namespace

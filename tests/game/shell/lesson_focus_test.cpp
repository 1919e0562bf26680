/** @file lesson_focus_test.cpp Each lesson step whose words name something on the field shows it: the view holds it, and neither the tutor's box nor his text covers it or the status line. A table of steps over the four lessons, in three languages, with a picture of each step kept in the build folder. */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_menus.h"
#include "game/battle/battle_services.h"
#include "game/battle/unit_art.h"
#include "game/battle/view_state.h"
#include "game/shell/battle_overlay_frame.h"
#include "game/battle/zoom_box.h"
#include "game/model/battle_tables.h"
#include "game/model/units.h"
#include "game/shell/after_action.h"
#include "game/shell/front_end.h"
#include "game/shell/shell_services.h"
#include "game/shell/tutorial.h"
#include "game/shell/tutorial_internal.h"
#include "game/shell/tutorial_placement.h"
#include "game/shell/tutorial_popup.h"
#include "plat/messages.h"
#include "plat/screen.h"
#include "lesson_fixture.h"
#include "program_fixture.h"

namespace {

/// Something a step's words name: the units of one id on one side (a brigade, a battery),
/// only its general (his flag), or a place.
struct named_thing {
    int32_t side = -1;
    int32_t id = -1;
    bool general_only = false;
    int32_t place = -1;
};

struct lesson_step {
    int32_t lesson;
    const char* section;  ///< the section whose box speaks
    int32_t answered;     ///< the boxes holding the battle the player answers before it
    bool forced;          ///< run by the test (its trigger wants play), not reached by the lesson
    named_thing first, second;  ///< what its words name (a second thing, or none)
    const char* last_unit = nullptr;  ///< the trigger's unit the section points at, as a reference
    int32_t last_place = -1;          ///< the trigger's place the section points at
};

void PrintTo(const lesson_step& s, std::ostream* os) { *os << "tutor0" << s.lesson << " " << s.section; }

constexpr int32_t BRIDGE = 4 + 26 * 5;  // E5, the Stone Bridge of the lessons
const named_thing OUR_BRIGADE{0, 0x111};
const named_thing OUR_GENERAL{0, 0x111, true};

const lesson_step STEPS[] = {
    // "This is your brigade, General"; "Your brigade has crossed the Stone Bridge".
    {0, "START", 0, false, OUR_BRIGADE, {}},
    {0, "FINISHED", 1, true, OUR_BRIGADE, {}},
    // "Your brigade stands in line"; "a Confederate line waits"; "This enemy regiment has broken".
    {1, "START", 0, false, OUR_BRIGADE, {}},
    {1, "THEENEMY", 1, false, {1, 0x111}, {}},
    {1, "ROUTED", 2, true, {1, 0x111}, {}, "CB111"},
    // "Two batteries support your brigade"; "Here comes the enemy brigade"; "This second battery".
    {2, "START", 0, false, {0, 0x11A}, {0, 0x11B}},
    {2, "THEENEMY", 1, false, {1, 0x112}, {}},
    {2, "FIRING", 1, true, {0, 0x11B}, {}},
    {2, "ROUTED", 2, true, {1, 0x112}, {}, "CB112"},
    // "This is the Stone Bridge"; "Drag from its general's flag onto the bridge"; "The Stone
    // Bridge is yours"; "You took the Stone Bridge".
    {3, "THEBRIDGE", 1, false, {-1, -1, false, BRIDGE}, {}},
    {3, "ATTACKING", 2, false, OUR_GENERAL, {-1, -1, false, BRIDGE}},
    {3, "TAKEN", 1, true, {-1, -1, false, BRIDGE}, {}, nullptr, BRIDGE},
    {3, "HELD", 1, true, {-1, -1, false, BRIDGE}, {}, nullptr, BRIDGE},
};

struct screen_box {
    int32_t left = 1, top = 1, right = 0, bottom = 0;
    bool empty() const { return left > right; }
    bool meets(const screen_box& o) const {
        return !empty() && !o.empty() && left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
    }
};

/// The rectangles the screen shows of a named thing: each figure with the flag above it, or
/// the place's point with the bridge drawn round it. Points off the view count as unseen.
void named_parts(const named_thing& n, std::vector<screen_box>& seen, int32_t& unseen) {
    auto add = [&](int32_t x, int32_t y, int32_t half_w, int32_t up, int32_t down) {
        int32_t px = 0, py = 0;
        if (!map_point_on_screen(x, y, px, py) || px < 0 || px >= 800 || py < 0 || py >= 520) {
            ++unseen;
            return;
        }
        seen.push_back({px - half_w, py - up, px + half_w, py + down});
    };
    if (n.place >= 0) {
        add(place_table[n.place].x, place_table[n.place].y, 24, 16, 16);
        return;
    }
    if (n.side < 0) return;
    for (int32_t s = 0; s < UNITS_PER_SIDE; ++s) {
        const unit_record& u = unit_table[n.side][s];
        if (!u.is_used() || u.id != n.id) continue;
        if (n.general_only && u.kind != UNIT_COMMANDER) continue;
        add(u.x, u.y, 8, 28, 6);  // the unit's point carries its flag
        const int32_t figures = std::min(unit_figure_count(u), static_cast<int32_t>(FIGURE_SLOTS));
        for (int32_t f = 0; f < figures; ++f)
            if (u.figure_state[f] != 0) add(u.figure_x[f], u.figure_y[f], 4, 8, 4);
    }
}

/// What the screen showed while a step's box was up.
struct step_sight {
    bool taken = false;
    bool while_running = false;  ///< seen in a pass of the battle: the box lets it run
    bool pictured = false;       ///< the picture of such a box is kept
    screen_box text, tutor;
    std::vector<screen_box> seen;
    int32_t unseen = 0;
};

const lesson_step* g_focus_step = nullptr;
step_sight g_focus_sight;
bool g_focus_ran = false, g_focus_ended = false;
std::string g_focus_picture;

/// The checkpoint of the step's section.
std::string section_checkpoint() { return std::string("tutorial_") + g_focus_step->section; }

void take_sight() {
    if (g_focus_sight.taken) return;
    g_focus_sight.taken = true;
    const tutorial_popup* popup = tutorial_rt().popup.get();
    if (popup && popup->hwnd() != 0) {
        const vorlak::rect* r = popup->rect();
        g_focus_sight.text = {r->left, r->top, r->right - 1, r->bottom - 1};
    }
    const zoom_box_state& box = zoom_box::state();
    if (box.shown)
        g_focus_sight.tutor = {box.x - box.width / 2, box.y - box.height / 2, box.x + box.width / 2, box.y + box.height / 2};
    named_parts(g_focus_step->first, g_focus_sight.seen, g_focus_sight.unseen);
    named_parts(g_focus_step->second, g_focus_sight.seen, g_focus_sight.unseen);
}

/// A box that holds the battle is looked at when the player's mouse moves while it is up.
bool look_while_held(const plat::message&) {
    if (checkpoint_count(section_checkpoint().c_str()) > 0 && checkpoint_count("tutorial_modal") > g_focus_step->answered)
        take_sight();
    return false;
}

/// A section whose trigger wants play runs once the boxes before it are answered, as its
/// trigger would run it; a box that lets the battle run is looked at as it stands; once the
/// script has run out the battle ends.
void run_the_step() {
    const lesson_step& s = *g_focus_step;
    if (s.forced && !g_focus_ran && checkpoint_count("tutorial_modal") >= s.answered && tutorial_running()) {
        g_focus_ran = true;
        tutorial_runtime& rt = tutorial_rt();
        if (s.last_unit) tutorial_unit_reference(s.last_unit, rt.last_side, rt.last_slot);
        rt.last_place = s.last_place;
        tutorial_run_section(s.section);
    }
    if (checkpoint_count(section_checkpoint().c_str()) > 0 && checkpoint_count("tutorial_modal") == s.answered) {
        if (g_focus_sight.taken && g_focus_sight.while_running && !g_focus_sight.pictured) {
            // A box that lets the battle run is pictured in the pass after it came, when it has
            // been drawn; the script's picture comes later, when the battle has gone on.
            g_focus_sight.pictured = plat::save_screen_bmp(g_focus_picture.c_str()) == 0;
        } else if (!g_focus_sight.taken) {
            take_sight();
            g_focus_sight.while_running = true;
        }
    }
    // Once the script has run out the battle ends, seen or not: a step whose box never came
    // fails at once instead of leaving the lesson to run to its end.
    if (!g_focus_ended && harness_script_done()) {
        g_focus_ended = true;
        finish_battle();
    }
}

std::string picture_name(const lesson_step& s, int32_t language) {
    static const char* const tongues[] = {"en", "fr", "de"};
    return "tutor0" + std::to_string(s.lesson) + "_" + s.section + "_" + tongues[language];
}

class LessonFocus : public lesson_fixture<std::tuple<lesson_step, int32_t>> {
protected:
    void TearDown() override {
        plat::set_mouse_hook(nullptr);
        battle_loop_calls.draw_terrain_view = nullptr;
        battle_loop_calls.draw_battle_overlay = nullptr;
        battle_screen = nullptr;
        speak(0);
        lesson_fixture::TearDown();
    }
};

TEST_P(LessonFocus, TheStepShowsWhatItsWordsNameAndCoversNoneOfIt) {
    const lesson_step& s = std::get<0>(GetParam());
    const int32_t language = std::get<1>(GetParam());
    speak(language);
    // The battle's own art and the tutor's, in the player's language, on the program's screen.
    ASSERT_EQ(load_battle_art(language), 0);
    ASSERT_EQ(load_tutorial_art(), vorlak::OK);
    ASSERT_NO_FATAL_FAILURE(apply_game_colours());
    battle_screen = &main_window;
    battle_loop_calls.draw_terrain_view = draw_terrain_view;
    battle_loop_calls.draw_battle_overlay = draw_battle_overlay_frame;
    ASSERT_NO_FATAL_FAILURE(set_up_lesson(s.lesson));
    const std::filesystem::path folder = std::filesystem::path(MARRO_BINARY_DIR) / "lesson_focus";
    std::filesystem::create_directories(folder);
    g_focus_step = &s;
    g_focus_sight = step_sight{};
    g_focus_ran = g_focus_ended = false;
    g_focus_picture = (folder / (picture_name(s, language) + ".bmp")).string();
    std::filesystem::remove(g_focus_picture);
    const std::string held_picture = g_focus_picture + ".held.bmp";
    std::filesystem::remove(held_picture);
    // The player answers the boxes before the step, then looks at the step's box (moving the
    // mouse over the command bar, where it scrolls nothing) and answers it; the battle then
    // ends as the lesson's own end does, with no report.
    std::string script;
    for (int32_t i = 0; i < s.answered; ++i) script += "wait tutorial_modal\nkey RETURN\n";
    script += "wait " + std::string("tutorial_") + s.section + "\n";
    script += "move 700 560\npause 100\nshot " + held_picture + "\nkey RETURN\n";
    script += "answer tutorial_modal RETURN\n";
    harness_start_with_text(script, 4000);
    plat::set_mouse_hook(look_while_held);
    battle_loop_calls.after_pass = run_the_step;
    start_battle_and_follow();
    EXPECT_TRUE(harness_script_done());
    // The picture kept is that of the box as the player first sees it: a box that holds the
    // battle as the script pictured it, one that lets it run as it came.
    if (g_focus_sight.pictured) std::filesystem::remove(held_picture);
    else if (std::filesystem::exists(held_picture)) std::filesystem::rename(held_picture, g_focus_picture);
    ASSERT_TRUE(g_focus_sight.taken) << "the step's box was never seen";
    EXPECT_EQ(g_focus_sight.unseen, 0) << "parts of what the words name are off the view";
    EXPECT_FALSE(g_focus_sight.seen.empty()) << "nothing the words name is on the view";
    EXPECT_FALSE(g_focus_sight.text.empty()) << "no text box";
    // The status line under the command bar stays in sight: it names the chosen unit.
    EXPECT_LT(g_focus_sight.text.bottom, STATUS_STRIP_TOP) << "the text box covers the status line";
    if (!g_focus_sight.tutor.empty()) {
        EXPECT_LT(g_focus_sight.tutor.bottom, STATUS_STRIP_TOP) << "the tutor covers the status line";
    }
    for (const screen_box& r : g_focus_sight.seen) {
        EXPECT_FALSE(r.meets(g_focus_sight.text)) << "the text box " << g_focus_sight.text.left << "," << g_focus_sight.text.top << ".."
                                            << g_focus_sight.text.right << "," << g_focus_sight.text.bottom << " covers "
                                            << r.left << "," << r.top << ".." << r.right << "," << r.bottom;
        EXPECT_FALSE(r.meets(g_focus_sight.tutor)) << "the tutor " << g_focus_sight.tutor.left << "," << g_focus_sight.tutor.top << ".."
                                             << g_focus_sight.tutor.right << "," << g_focus_sight.tutor.bottom << " covers "
                                             << r.left << "," << r.top << ".." << r.right << "," << r.bottom;
    }
}

INSTANTIATE_TEST_SUITE_P(Lessons, LessonFocus, ::testing::Combine(::testing::ValuesIn(STEPS), ::testing::Values(0, 1, 2)),
                         [](const ::testing::TestParamInfo<std::tuple<lesson_step, int32_t>>& i) {
                             return picture_name(std::get<0>(i.param), std::get<1>(i.param));
                         });

}  // namespace

/** @file dialogue_script_test.cpp The briefing script language: line kinds, commands, markers, easing, answers, next names, and whole runs of scripts. */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "game/model/battle_tables.h"
#include "game/model/text_lookup.h"
#include "game/shell/dialogue_run.h"
#include "game/shell/dialogue_script.h"
#include "game/shell/front_end.h"
#include "game/shell/program_fixture.h"
#include "game/shell/shell_globals_guard.h"
#include "game/shell/screen_text.h"
#include "game/shell/shell_services.h"
#include "game/battle/view_state.h"
#include "support/golden.h"
#include "plat/clock.h"
#include "plat/library.h"
#include "vorlak/core/data_file.h"
#include "vorlak/core/random.h"
#include "vorlak/sound/engine_binding.h"
#include "vorlak/graphics/surface.h"

namespace {

// Tests the briefing script language in two ways: small functions are called directly with tables
// of input and expected output, and whole scripts are written to disk, run, and judged by the
// globals and pixels they leave. A run reads its mode from globals such as network_mode,
// battle_mode_flags, interface_prefs and player_side, so they must be set before
// run_dialogue_script. Harness text must also be queued first, because the run blocks until the
// script is done. A stub narration with static counters replaces sound, except where the real
// engine is under test. The last tests compare the question note in a screenshot with separately
// drawn text.
struct parse_case {
    const char* line;
    script_line_kind kind;
    char command;
    const char* name;
    int32_t n0, n1, n2;
};

// The -1 in the number columns stands for a number the line did not give: "@S" leaves three of
// them, "@S3" gives 3, -1, -1.
TEST(dialogue_script, every_line_kind_and_command_is_taken_apart) {
    using k = script_line_kind;
    // Coordinates beyond the map are pulled to its edge and the line stays valid ("@M 999,999"
    // gives 66, 97), whereas an icon out of range makes the whole line invalid, as 20 and -1 do.
    const parse_case cases[] = {
        {"* a comment", k::comment, 0, "", -1, -1, -1},
        {" indented comment", k::comment, 0, "", -1, -1, -1},
        {"", k::comment, 0, "", -1, -1, -1},
        {"General, welcome.", k::text, 0, "", -1, -1, -1},
        {".Good luck.", k::pause_text, 0, "", -1, -1, -1},
        {"?Shall we attack?", k::question, 0, "", -1, -1, -1},
        {"<", k::branch_end, 0, "", -1, -1, -1},
        {"!marro03.scn", k::end, 0, "", -1, -1, -1},
        {">4,5", k::next_numbers, 0, "", 4, 5, -1},
        {">4,5,6", k::next_numbers, 0, "", 4, 5, 6},
        {">4", k::invalid, 0, "", -1, -1, -1},
        {">a,b", k::invalid, 0, "", -1, -1, -1},
        {"@A Sorrel Hill,20,50,2", k::command, 'A', "Sorrel Hill", 20, 50, 2},
        {"@a lower case,1,2,3", k::command, 'A', "lower case", 1, 2, 3},
        {"@A A very long marker name beyond the limit,1,2,3", k::command, 'A', "A very long marker name", 1, 2, 3},
        {"@A Far,500,-4,1", k::command, 'A', "Far", 66, 0, 1},  // clamped to the map
        {"@A Bad icon,1,2,20", k::invalid, 'A', "Bad icon", 1, 2, 20},
        {"@A Negative icon,1,2,-1", k::invalid, 'A', "Negative icon", 1, 2, -1},
        {"@A Missing,1,2", k::invalid, 'A', "Missing", 1, 2, -1},
        {"@A ,1,2,3", k::invalid, 'A', "", -1, -1, -1},
        {"@A Word,x,2,3", k::invalid, 'A', "Word", -1, -1, -1},
        {"@G Rebels,17,47,1", k::command, 'G', "Rebels", 17, 47, 1},
        {"@D Rebels", k::command, 'D', "Rebels", -1, -1, -1},
        {"@D", k::invalid, 'D', "", -1, -1, -1},
        {"@E", k::command, 'E', "", -1, -1, -1},
        {"@X", k::command, 'X', "", -1, -1, -1},
        {"@L 20,50", k::command, 'L', "", 20, 50, -1},
        {"@R 107,32", k::command, 'R', "", 107, 32, -1},
        {"@L 20", k::invalid, 'L', "", 20, -1, -1},
        {"@M 24,47", k::command, 'M', "", 24, 47, -1},
        {"@M 999,999", k::command, 'M', "", 66, 97, -1},
        {"@S", k::command, 'S', "", -1, -1, -1},
        {"@S3", k::command, 'S', "", 3, -1, -1},
        {"@S x", k::invalid, 'S', "", -1, -1, -1},
        {"@? 4", k::command, '?', "", 4, -1, -1},
        {"@?", k::invalid, '?', "", -1, -1, -1},
        {"@Q 1,2", k::invalid, 'Q', "", -1, -1, -1},
        {"@", k::invalid, 0, "", -1, -1, -1},
    };
    for (const parse_case& c : cases) {
        const script_line l = parse_script_line(c.line);
        EXPECT_EQ(l.kind, c.kind) << c.line;
        // The letter is also compared for invalid rows that expect one, so "@L 20" must still
        // report 'L'. Rows that expect 0 and are not commands skip this check.
        if (c.kind == k::command || c.command != 0) {
            EXPECT_EQ(l.command, c.command) << c.line;
        }
        // Name and numbers are compared just for commands and next_numbers lines. In invalid rows
        // those columns are not checked, so a change there will not make the test fail.
        if (c.kind == k::command || c.kind == k::next_numbers) {
            EXPECT_STREQ(l.name, c.name) << c.line;
            EXPECT_EQ(l.numbers[0], c.n0) << c.line;
            EXPECT_EQ(l.numbers[1], c.n1) << c.line;
            EXPECT_EQ(l.numbers[2], c.n2) << c.line;
        }
    }
    // A doubled question mark is still a question line. It differs in the ask_nobody flag, which
    // marks it for an answer without the player.
    EXPECT_TRUE(parse_script_line("??Ask nobody").ask_nobody);
    EXPECT_FALSE(parse_script_line("?Ask me").ask_nobody);
}

TEST(dialogue_script, marker_commands_keep_to_24_markers_and_known_names) {
    // The markers are globals shared with the other tests, so the table has to be emptied before
    // slots are counted.
    clear_dialogue_markers();
    // One line more than the table holds. The surplus "@A" still returns true, since the result
    // says that the line was a marker command and not that a marker was stored.
    for (int i = 0; i < DIALOGUE_MARKER_COUNT + 1; ++i) {
        // Marker i gets x = i, which lets the later checks recognise a slot by its x: slot 6 must
        // still hold 6 after slot 5 is deleted.
        const std::string line = "@A M" + std::to_string(i) + "," + std::to_string(i) + ",3,1";
        EXPECT_TRUE(apply_marker_command(parse_script_line(line.c_str())));
    }
    EXPECT_EQ(dialogue_markers_used, DIALOGUE_MARKER_COUNT);  // the 25th is ignored
    EXPECT_STREQ(dialogue_markers[23].name, "M23");

    // "@G" finds a marker by name and sets its target and icon. Here M2 is to go to 40,60 with
    // icon 7.
    apply_marker_command(parse_script_line("@G M2,40,60,7"));
    EXPECT_EQ(dialogue_markers[2].target_x, 40);
    EXPECT_EQ(dialogue_markers[2].target_y, 60);
    EXPECT_EQ(dialogue_markers[2].icon, 7);

    // A name that no marker has must leave the table alone. Slot 5 is the sample, compared byte
    // for byte with this copy.
    const dialogue_marker before = dialogue_markers[5];
    apply_marker_command(parse_script_line("@G Nobody,1,1,1"));
    apply_marker_command(parse_script_line("@D Nobody"));
    EXPECT_EQ(std::memcmp(&before, &dialogue_markers[5], sizeof before), 0);

    // Deleting sets x to -1 and leaves the slot where it is. The markers behind it do not move up,
    // so indexes stay good after a delete.
    apply_marker_command(parse_script_line("@D M5"));
    EXPECT_EQ(dialogue_markers[5].x, -1);
    EXPECT_EQ(dialogue_markers[6].x, 6);
    apply_marker_command(parse_script_line("@E"));
    for (const dialogue_marker& m : dialogue_markers) EXPECT_EQ(m.x, -1);
    // False means that the line was not for the markers: either another command, such as "@L", or
    // a line the parser found invalid, here for icon 99.
    EXPECT_FALSE(apply_marker_command(parse_script_line("@L 1,2")));
    EXPECT_FALSE(apply_marker_command(parse_script_line("@A Bad,1,2,99")));  // invalid line
}

TEST(dialogue_script, hands_ease_in_and_out_and_option_bit_10_halves_the_steps) {
    // The option word is a global. It is put back below even when a check fails, because EXPECT
    // macros do not leave the test.
    const int32_t saved = interface_prefs;
    interface_prefs = 0;
    EXPECT_EQ(marker_steps(), 32);
    EXPECT_EQ(hand_steps(), 24);
    interface_prefs = 1 << 10;
    EXPECT_EQ(marker_steps(), 16);
    EXPECT_EQ(hand_steps(), 12);
    interface_prefs = saved;

    // A move from start to target, looked at in step t of h, with the position wanted there.
    struct ease_case {
        int32_t start, target, t, h, want;
    };
    // The values follow half a cosine wave, rounded: at 6 of 24 steps (1 - cos 45°) / 2 of 1000 is
    // 146.4, so 146, and at 18 it is 853.6, so 854. A step past the end, 30 of 24, stays on the
    // target.
    const ease_case cases[] = {
        {0, 1000, 0, 24, 0},      {0, 1000, 12, 24, 500},  {0, 1000, 24, 24, 1000}, {0, 1000, 30, 24, 1000},
        {1000, 0, 12, 24, 500},   {-40, 40, 6, 12, 0},     {0, 1000, 6, 24, 146},   {0, 1000, 18, 24, 854},
    };
    for (const ease_case& c : cases)
        EXPECT_EQ(hand_ease(c.start, c.target, c.t, c.h), c.want) << c.start << "->" << c.target << " t " << c.t;
    // The hop is 0 at both ends and peaks halfway at half the number of steps: 12 for 24 steps, 6
    // for 12. A hand therefore starts and lands without a jump.
    EXPECT_EQ(hand_hop(0, 24), 0);
    EXPECT_EQ(hand_hop(12, 24), 12);
    EXPECT_EQ(hand_hop(24, 24), 0);
    EXPECT_EQ(hand_hop(6, 12), 6);
}

TEST(dialogue_script, hands_and_markers_glide_a_little_every_step_not_cell_by_cell) {
    // A short move of three cells: the pointing finger and the marker find a new pixel of the
    // overview nearly every step, and end exactly on the target cell's point.
    struct glide_case {
        dialogue_hand hand;
        int32_t steps;
    };
    // The hand's fields are x, y and then the target's x and y, in map cells. The rows cover a
    // move across, a move down and a slanting one with half the steps.
    const glide_case cases[] = {{{20, 30, 23, 30}, 24}, {{20, 30, 20, 33}, 24}, {{40, 10, 37, 12}, 12}};
    for (const glide_case& c : cases) {
        // A set keeps each pixel once, so its size is the number of different places the hand was
        // seen in over steps + 1 samples.
        std::set<std::pair<int32_t, int32_t>> points;
        for (int32_t t = 0; t <= c.steps; ++t) {
            int32_t px = 0, py = 0;
            dialogue_hand_point(c.hand, t, c.steps, px, py);
            points.insert({px, py});
        }
        // With 24 steps at least 16 different pixels are wanted, with 12 steps at least 8. A hand
        // that jumped from cell to cell over three cells would show about four.
        EXPECT_GE(static_cast<int32_t>(points.size()), c.steps * 2 / 3)
            << "hand " << c.hand.x << "," << c.hand.y << " -> " << c.hand.target_x << "," << c.hand.target_y;
        int32_t px = 0, py = 0, ex = 0, ey = 0;
        dialogue_hand_point(c.hand, c.steps, c.steps, px, py);
        // A cell is 512 world units wide and 256 more reaches its middle, so target cell 23
        // becomes 23 * 512 + 256 = 12032 before it is turned into overview pixels.
        world_to_overview_xy(c.hand.target_x * 512 + 256, c.hand.target_y * 512 + 256, ex, ey);
        EXPECT_EQ(px, ex);
        EXPECT_EQ(py, ey);
    }
    struct marker_case {
        int32_t from, to, t, s, want;
    };
    // The marker moves evenly, in world units from the cell's edge: 20 * 512 = 10240, and three
    // cells in 32 steps make 48 a step, hence 10288 after one. Backwards from 23, eight steps give
    // 11776 - 384 = 11392. Step 40 of 32 stays at the target.
    const marker_case markers[] = {{20, 23, 0, 32, 10240}, {20, 23, 1, 32, 10288}, {20, 23, 16, 32, 11008},
                                   {20, 23, 32, 32, 11776}, {20, 23, 40, 32, 11776}, {23, 20, 8, 32, 11392}};
    for (const marker_case& m : markers) EXPECT_EQ(marker_glide(m.from, m.to, m.t, m.s), m.want) << m.t;
}

TEST(dialogue_script, questions_for_nobody_answer_no_half_the_time_only_in_a_campaign) {
    const int32_t saved = battle_mode_flags;
    // The generator's state is global too. It is saved here and handed back through random_seed at
    // the end, so the draws made in this test do not shift those of later ones.
    const uint32_t random_state = vorlak::random_state();
    // A fixed seed makes the thousand draws the same on each run, so the band of 400 to 600 cannot
    // fail by chance.
    vorlak::random_seed(12345);
    battle_mode_flags = 0x10;
    int no = 0;
    for (int i = 0; i < 1000; ++i) no += automatic_answer() == 'n';
    EXPECT_GT(no, 400);
    EXPECT_LT(no, 600);
    battle_mode_flags = 0;
    // Without the campaign flag the answer has to be yes each time, so a single 'n' in the hundred
    // calls fails the test.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(automatic_answer(), 'y');
    battle_mode_flags = saved;
    vorlak::random_seed(random_state);
}

TEST(dialogue_script, the_end_line_names_the_next_script_or_scenario) {
    // The number is the current scenario's. It matters when the line names no usable file: 4 with
    // "!nothing here" falls back to "marro04.scn", padded to two digits.
    struct end_case {
        const char* line;
        int32_t number;
        const char* want;
    };
    const end_case cases[] = {
        {"!c07.dlg", 3, "c07.dlg"},
        {"!marro07.scn\r\n", 3, "marro07.scn"},
        {"!", 12, "marro12.scn"},
        {"!nothing here", 4, "marro04.scn"},
        {"!script-of-length-20.dlg", 5, "marro05.scn"},  // cut to 15 characters: no "g" at the end
        {"Good luck, General", 2, "marro02.scn"},                      // a file without its end line
        {"!u01.dlg  ", 0, "u01.dlg"},
    };
    for (const end_case& c : cases) {
        // Sixteen bytes hold 15 characters and the closing zero. The long name is cut to
        // "script-of-lengt", loses its ending and so takes the fallback.
        char out[16];
        next_name_from_end_line(c.line, c.number, out, sizeof out);
        EXPECT_STREQ(out, c.want) << c.line;
    }
}

/// A narration that plays for a number of polls and passes no cue.
struct short_narration : narration {
    // Static, because the run creates its narrations through the factory and the test has no
    // pointer to them. A test sets the count before the run, and a second narration goes on with
    // what is left of it.
    static int polls_left;
    static int opened;
    // Reports success for any name, so the run believes it has a voice. The counter tells the
    // tests how many narrations were opened.
    bool open(const char*) override {
        ++opened;
        return true;
    }
    void start() override {}
    // True for as many calls as polls_left says, then false: with 5, the sixth call ends the
    // narration. The count goes on falling below zero, which still reads as not playing.
    bool playing() override { return polls_left-- > 0; }
    // No cue is ever reached, so a script waiting for one can go on only by another way, such as
    // the end of playing().
    int64_t cues_passed() override { return 0; }
    // Setting the count to zero makes the next playing() false, even for a test that asked for a
    // million polls.
    void stop() override { polls_left = 0; }
};
int short_narration::polls_left = 0;
int short_narration::opened = 0;

// Runs whole scripts in the main window's test directory with the game's data folders linked in.
// The globals a run writes are captured when the object is built, set to known values in SetUp and
// put back in TearDown.
class dialogue_run_test : public main_window_test {
protected:
    void SetUp() override {
        // The base goes first because dir_ is used right below.
        main_window_test::SetUp();
        for (const char* folder : {"dialogs", "sounds", "flags"})
            std::filesystem::create_symlink(std::filesystem::path(MARRO_GAME_DIR) / folder, dir_ / folder);
        saved_prefs_ = interface_prefs;
        interface_prefs = 0;
        player_side = 0;
        network_mode = 0;
        battle_mode_flags = 0;
        // -1 and the name "unchanged" are values that the scripts here do not write, so a test can
        // tell a result that was set from one left alone.
        campaign_next_scenario[0] = campaign_next_scenario[1] = campaign_next_scenario[2] = -1;
        std::snprintf(campaign_script_name, sizeof campaign_script_name, "unchanged");
        short_narration::polls_left = 0;
        short_narration::opened = 0;
        // Each call makes a new object, which is why the counters that must outlive it are static.
        set_narration_factory([]() -> narration* { return new short_narration; });
    }
    void TearDown() override {
        // Null takes the stub away and brings back the built-in narration. The sound engine test
        // relies on the same call.
        set_narration_factory(nullptr);
        interface_prefs = saved_prefs_;
        std::copy(std::begin(next_scenarios_), std::end(next_scenarios_), std::begin(campaign_next_scenario));
        std::memcpy(campaign_script_name, script_name_, sizeof campaign_script_name);
        scenario_number = scenario_number_;
        vorlak::random_seed(random_state_);
        // The base is taken down last, in the reverse order of SetUp.
        main_window_test::TearDown();
    }
    static void write_script(const char* name, const std::string& text) {
        // An old file of that name goes first. If the name were a link, writing to it would change
        // the file it points to.
        std::filesystem::remove(name);
        // Binary mode keeps the bytes as given, which the cases with CR LF and lone CRs depend on.
        std::ofstream(name, std::ios::binary) << text;
    }
    int32_t saved_prefs_ = 0;

private:
    // The silent briefings set the network mode (a client's, with no host): left on, the next
    // battle's scenario would deploy no unit of its own, waiting for a host's lines.
    shell_globals_guard settings_;
    // These initialisers run when the object is built, before SetUp overwrites the globals, so
    // they hold what was there before the test.
    int32_t next_scenarios_[3] = {campaign_next_scenario[0], campaign_next_scenario[1], campaign_next_scenario[2]};
    char script_name_[sizeof campaign_script_name] = {};
    const int32_t scenario_number_ = scenario_number;
    const uint32_t random_state_ = vorlak::random_state();

public:
    // An array member cannot be initialised from another array, so the name is copied here, still
    // ahead of SetUp.
    dialogue_run_test() { std::memcpy(script_name_, campaign_script_name, sizeof script_name_); }
};

TEST_F(dialogue_run_test, a_missing_script_changes_nothing_and_hlg_falls_back_to_dlg) {
    // With no such file the run returns 1 and leaves the next name as it was; a script that was
    // played returns 0.
    EXPECT_EQ(run_dialogue_script("u77.dlg"), 1);
    EXPECT_STREQ(campaign_script_name, "unchanged");
    write_script("u77.dlg", ">5,6\n!u78.dlg\n");
    network_mode = 1;  // silent: no pictures
    battle_mode_flags = 0x10;
    // Only the .dlg has been written, so asking for the .hlg shows the fallback.
    EXPECT_EQ(run_dialogue_script("u77.hlg"), 0);
    EXPECT_STREQ(campaign_script_name, "u78.dlg");
    EXPECT_EQ(campaign_next_scenario[0], 5);
    EXPECT_EQ(campaign_next_scenario[1], 6);
    // The script gives two numbers, and the third place stays at -1.
    EXPECT_EQ(campaign_next_scenario[2], -1);
    // The scenario number comes from the digits in the script's name: "u77" gives 77.
    EXPECT_EQ(scenario_number, 77);
}

TEST_F(dialogue_run_test, a_single_battles_briefing_sets_the_next_scenarios_too) {
    // Its report's "Continue" goes on from there as a campaign.
    write_script("u77.dlg", ">5,6,7\n!u78.dlg\n");
    network_mode = 1;
    // Guards the point of the test: the campaign flag must be off here, or the run would prove
    // nothing about single battles.
    ASSERT_EQ(battle_mode_flags & 0x10, 0);
    EXPECT_EQ(run_dialogue_script("u77.dlg"), 0);
    EXPECT_EQ(campaign_next_scenario[0], 5);
    EXPECT_EQ(campaign_next_scenario[1], 6);
    EXPECT_EQ(campaign_next_scenario[2], 7);
    EXPECT_STREQ(campaign_script_name, "u78.dlg");
}

TEST_F(dialogue_run_test, a_key_silences_the_pictures_but_commands_answers_and_the_end_still_apply) {
    // Each command after the first text line leaves a trace to check: the centre, a marker that
    // moves, one that is deleted, and a branch between "?" and "<" that changes the next
    // scenarios.
    write_script("u04.dlg",
                 ">1,2,3\nFirst line.\n@M 30,40\n@A Hill,10,10,2\n@G Hill,20,30,3\n@L 20,30\nSecond line.\n"
                 "@A Gone,1,1,1\n@D Gone\n?Shall we?\n>7,8,9\n<\n!c09.dlg\n");
    battle_mode_flags = 0x10;  // a campaign: only silence makes the answer automatic
    vorlak::random_seed(1);
    // Far more polls than a run needs, so that the key ends the narration and not its own length.
    short_narration::polls_left = 1000000;
    // The key is held back until the scene is reported, so the pictures have begun before they are
    // silenced.
    harness_start_with_text("wait briefing_scene\nkey SPACE\n");
    EXPECT_EQ(run_dialogue_script("u04.dlg"), 0);
    EXPECT_EQ(checkpoint_count("briefing_question"), 0) << "nobody is asked once silent";
    EXPECT_EQ(map_shown, 0) << "the overview map was not drawn";
    // The middle of cell 30 in world units: 30 * 512 + 256 = 15616.
    EXPECT_EQ(view_centre.x, 30 * 512 + 256) << "but the view centre was set";
    // "Hill" and "Gone" took a slot each. Deleting "Gone" does not lower the count; its x becomes
    // -1.
    EXPECT_EQ(dialogue_markers_used, 2);
    EXPECT_EQ(dialogue_markers[0].x, 20) << "the marker reached its target";
    EXPECT_EQ(dialogue_markers[0].y, 30);
    EXPECT_EQ(dialogue_markers[0].icon, 3);
    EXPECT_EQ(dialogue_markers[1].x, -1);
    // The automatic answer may go either way in a campaign. Yes runs the branch and gives 7, no
    // skips to "<" and keeps the 1 from the first line.
    EXPECT_TRUE(campaign_next_scenario[0] == 7 || campaign_next_scenario[0] == 1);
    EXPECT_STREQ(campaign_script_name, "c09.dlg");
    // The whole script has one narration, and an answer given automatically opens no second one.
    EXPECT_EQ(short_narration::opened, 1);
}

TEST_F(dialogue_run_test, a_typed_no_skips_the_yes_branch) {
    write_script("u04.dlg", "First line.\n>1,1,1\n?Attack?\n>2,2,2\n<\n!marro04.scn\n");
    battle_mode_flags = 0x10;
    short_narration::polls_left = 1000000;
    harness_start_with_text("wait briefing_question\nkey N\n");
    EXPECT_EQ(run_dialogue_script("u04.dlg"), 0);
    // The no jumps from the question to "<", so ">2,2,2" is passed over and the 1 set before the
    // question remains.
    EXPECT_EQ(campaign_next_scenario[0], 1);
    EXPECT_STREQ(campaign_script_name, "marro04.scn");
    EXPECT_EQ(short_narration::opened, 2) << "the answer's voice replaced the narration";
}

TEST_F(dialogue_run_test, waiting_for_a_cue_ends_when_the_narration_stops) {
    // The narration stops after a few polls without ever reaching cue 9.
    write_script("u04.dlg", "First line.\n@? 9\nSecond.\n!u05.dlg\n");
    // Five polls answer true and the next one false. As cues_passed stays 0, that false is what
    // releases "@? 9".
    short_narration::polls_left = 5;
    EXPECT_EQ(run_dialogue_script("u04.dlg"), 0);
    EXPECT_STREQ(campaign_script_name, "u05.dlg");
    EXPECT_EQ(short_narration::opened, 1);
}

/// The narration through the real sound engine on its manual device, which nobody renders:
/// a narration that started would be heard by nobody and never end. With its file missing from
/// sounds/ (the device playing), or with the device gone, the script goes on at its own pace.
TEST_F(dialogue_run_test, a_narration_that_cannot_be_heard_leaves_the_script_to_its_text) {
    setenv("PLAT_LIBRARY_SOUND", (std::string(MARRO_GAME_DIR) + "/sound.so").c_str(), 1);
    setenv("SOUND_ENGINE_OUTPUT", "manual", 1);
    ASSERT_EQ(vorlak::sound_init(0, 10), 0);
    // Drops the stub that SetUp installed, so the run opens its narration through the sound engine
    // started above.
    set_narration_factory(nullptr);
    // The test hook is looked up by name in the loaded library, so sound_init has to come first.
    auto lose = reinterpret_cast<void (*)()>(plat::library_symbol(vorlak::sound_dll_handle(), "sound_engine_lose_output"));
    ASSERT_NE(lose, nullptr);
    // The game's sounds but the 4th briefing's narration.
    const std::filesystem::path sounds = dir_ / "sounds";
    // This is the link made by SetUp. Removing it leaves the game's own folder untouched, and a
    // real directory takes its place so that single files can be left out.
    std::filesystem::remove(sounds);
    std::filesystem::create_directory(sounds);
    for (const auto& f : std::filesystem::directory_iterator(std::filesystem::path(MARRO_GAME_DIR) / "sounds"))
        if (f.path().filename() != "u04.wav") std::filesystem::create_symlink(f.path(), sounds / f.path().filename());
    // The order matters. First the file is missing while the device plays; then the file is linked
    // in and the device lost, so each pass has one cause alone.
    for (const char* why : {"no narration file in sounds/", "the device is gone"}) {
        SCOPED_TRACE(why);
        if (std::string(why) == "the device is gone") {
            std::filesystem::create_symlink(std::filesystem::path(MARRO_GAME_DIR) / "sounds" / "u04.wav", sounds / "u04.wav");
            lose();
        }
        ASSERT_EQ(vorlak::sound_output_plays(), std::string(why) != "the device is gone");
        write_script("u04.dlg", "First line.\n@? 9\nSecond line.\n@? 10\nThird.\n!u05.dlg\n");
        // Reset for each pass, or the second would find the "u05.dlg" of the first and pass
        // without having run.
        std::snprintf(campaign_script_name, sizeof campaign_script_name, "unchanged");
        // Nothing more comes: a script that waited on the narration would fail after its
        // idle passes, without a tick of battle to wait for.
        harness_start_with_text("wait never_passed\n", 1);
        // The difference of two unsigned readings stays right even if the clock wraps round
        // between them.
        const uint32_t begun = plat::now_ms();
        EXPECT_EQ(run_dialogue_script("u04.dlg"), 0);
        EXPECT_EQ(checkpoint_count("briefing_scene"), 1);
        harness_stop();
        EXPECT_STREQ(campaign_script_name, "u05.dlg");
        // The text's own pace: the scene, its lines and the closing pause, and not the
        // narration's length (the 4th briefing's narration speaks for well over ten seconds).
        EXPECT_LT(plat::now_ms() - begun, 5000u);
    }
    // The engine is shut down while its library is still loaded; unloading first would leave the
    // shutdown without its code.
    vorlak::sound_shutdown();
    vorlak::unload_sound_dll();
    unsetenv("PLAT_LIBRARY_SOUND");
    unsetenv("SOUND_ENGINE_OUTPUT");
}

TEST_F(dialogue_run_test, the_first_text_line_draws_the_scene) {
    write_script("u04.dlg", "First line.\n!u05.dlg\n");
    // Fills the window with a colour to look for afterwards. If the pixel at 400,300 no longer has
    // it, the scene was drawn there.
    main_window.clear(77);
    EXPECT_EQ(run_dialogue_script("u04.dlg"), 0);
    EXPECT_NE(main_window.get_pixel(400, 300), 77);
    EXPECT_STREQ(campaign_script_name, "u05.dlg");
}

TEST_F(dialogue_run_test, option_bit_8_draws_no_pictures) {
    write_script("u04.dlg", "First line.\n@M 30,40\nSecond.\n!u05.dlg\n");
    interface_prefs = 1 << 8;
    main_window.clear(77);
    EXPECT_EQ(run_dialogue_script("u04.dlg"), 0);
    // The fill colour is still there although the script has text and moves the map, so nothing
    // was painted over this point.
    EXPECT_EQ(main_window.get_pixel(400, 300), 77);
}


// What an editor leaves in a script (marks, page ends, empty lines, lone CRs) takes neither its
// next scenarios nor its next name away: the campaign goes on as the script says.
TEST_F(dialogue_run_test, marks_page_ends_and_line_ends_of_an_editor_keep_the_next_step) {
    // The three bytes of the UTF-8 byte order mark.
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"as written", "* briefing\n* cues\n>5,6,7\nWelcome.\n!u78.dlg\n"},
        {"a mark at the start", bom + "* briefing\n>5,6,7\nWelcome.\n!u78.dlg\n"},
        {"a mark before the numbers", "* briefing\n* cues\n" + bom + ">5,6,7\nWelcome.\n!u78.dlg\n"},
        {"two marks before the numbers and the end", "* briefing\n" + bom + bom + ">5,6,7\n" + bom + "!u78.dlg\n"},
        {"a page end before the numbers", "* briefing\n\f>5,6,7\nWelcome.\n!u78.dlg\n"},
        {"a page end on a line of its own", "\f\n* briefing\n\f\n>5,6,7\nWelcome.\n\v!u78.dlg\n"},
        {"empty lines and CR LF", "\r\n\r\n* briefing\r\n\r\n>5,6,7\r\nWelcome.\r\n!u78.dlg\r\n"},
        {"lone CRs", "* briefing\r* cues\r>5,6,7\rWelcome.\r!u78.dlg\r"},
        {"lone CRs, no last line end", "* briefing\r>5,6,7\r!u78.dlg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the untouched values, so the numbers and name found afterwards
        // come from its own text and not from the case before.
        campaign_next_scenario[0] = campaign_next_scenario[1] = campaign_next_scenario[2] = -1;
        std::snprintf(campaign_script_name, sizeof campaign_script_name, "unchanged");
        write_script("u77.dlg", c.text);
        network_mode = 1;  // silent: no pictures
        EXPECT_EQ(run_dialogue_script("u77.dlg"), 0);
        EXPECT_EQ(campaign_next_scenario[0], 5);
        EXPECT_EQ(campaign_next_scenario[1], 6);
        EXPECT_EQ(campaign_next_scenario[2], 7);
        EXPECT_STREQ(campaign_script_name, "u78.dlg");
    }
}

TEST(dialogue_script, lines_split_at_every_line_end_and_lose_only_marks_and_page_ends_before_them) {
    const std::string bom = "\xEF\xBB\xBF";
    std::vector<std::string> lines;
    // CR LF counts as one line end and a lone CR as another. A page end or mark in front of a line
    // is dropped, while leading blanks and the empty line are kept. The text stops at 0x1A, so
    // "!after" does not appear.
    split_script_lines(bom + "a\r\n\fb\rc\n" + bom + "\v@M 1,2\n  * blank-begun\n\n" + bom + " x\x1a!after", lines);
    const std::vector<std::string> want = {"a", "b", "c", "@M 1,2", "  * blank-begun", "", " x"};
    EXPECT_EQ(lines, want);
    // A mark inside a line is its text.
    split_script_lines("say " + bom + "this\n", lines);
    EXPECT_EQ(lines, std::vector<std::string>{"say " + bom + "this"});
}

}  // namespace

namespace {

/// The harness's screenshot (a 24-bit BMP, rows bottom up) as the colours the note is drawn
/// in: black 0, the note's cream 246, the prompt's red 249, anything else 255.
bool read_note_colours(const char* path, golden::picture& p) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The two BMP headers take 54 bytes, and byte 28 holds the bits per pixel. A file that is
    // shorter, or of another depth, is refused before any field is used.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || b[28] != 24) return false;
    // Puts a little-endian number together byte by byte, because the header's fields do not lie on
    // four-byte boundaries.
    auto u32 = [&](size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24; };
    const uint32_t offset = u32(10);
    p.width = static_cast<int>(u32(18));
    p.height = static_cast<int>(u32(22));
    // BMP rows are padded to a multiple of four bytes: 800 pixels take 2400, while 801 take 2403
    // and are stored as 2404.
    const size_t pitch = (static_cast<size_t>(p.width) * 3 + 3) / 4 * 4;
    // A file cut short is refused here, so the loop below can index each row without a check of
    // its own.
    if (b.size() < offset + pitch * static_cast<size_t>(p.height)) return false;
    p.pixels.assign(static_cast<size_t>(p.width * p.height), 255);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // The file's last row is the top of the picture, hence height - 1 - y.
            const uint8_t* c = &b[offset + pitch * static_cast<size_t>(p.height - 1 - y) + 3 * static_cast<size_t>(x)];
            const uint32_t rgb = uint32_t(c[2]) << 16 | uint32_t(c[1]) << 8 | c[0];  // stored blue, green, red
            uint8_t index = 255;
            if (rgb == 0x000000) index = 0;
            else if (rgb == 0xFFFBF0) index = 246;
            else if (rgb == 0xFF0000) index = 249;
            p.pixels[static_cast<size_t>(y * p.width + x)] = index;
        }
    return true;
}

/// Pixels of the colours in the rectangle of a picture.
int32_t count_in(const golden::picture& p, int32_t left, int32_t top, int32_t right, int32_t bottom,
                 std::initializer_list<int32_t> colours) {
    int32_t n = 0;
    // Right and bottom are exclusive, and the rectangle must lie inside the picture. The colours
    // should differ from one another, since one listed twice would be counted twice.
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x)
            for (int32_t c : colours) n += p.pixels[static_cast<size_t>(y * p.width + x)] == c ? 1 : 0;
    return n;
}

/// The ink of a text drawn whole in font 4 in one colour.
int32_t ink_of(const char* text) {
    vorlak::surface wide;
    // If the surface cannot be made, the answer is -1, which no count of pixels can equal.
    if (wide.create(2400, 60) != vorlak::OK) return -1;
    // The background is the note's cream and the text is drawn in 0, so each pixel of 0 is ink.
    // Place and line breaks do not change the count, which makes it comparable with the note on
    // the screen.
    wide.clear(246);
    draw_pixel_text(wide, 4, text, 1200, 10, 0, false, true);
    int32_t n = 0;
    for (int32_t y = 0; y < 60; ++y)
        for (int32_t x = 0; x < 2400; ++x) n += wide.get_pixel(x, y) == 0 ? 1 : 0;
    return n;
}

/// The question over the briefing's map: the player reads the question itself and the prompt
/// under it, in the language's words, on a plain note that no colour of the map runs into
/// (the prompt alone in red and black on the map could not be read, and never said what was
/// asked).
TEST_F(dialogue_run_test, the_question_and_its_prompt_read_on_a_note_over_the_map) {
    const char* question = "If we win, shall we press on against Tallow Ridge tomorrow?";
    // The two languages differ in the prompt's letters, Y / N and J / N. The harness presses N,
    // which means no in both.
    for (const int32_t language : {0, 2}) {
        SCOPED_TRACE(language);
        speak(language);
        write_script("u04.dlg", std::string("First line.\n@M 36,34\nSecond line.\n?") + question +
                                    "\n>2,2,2\n<\n!marro04.scn\n");
        battle_mode_flags = 0x10;
        short_narration::polls_left = 1000000;
        // Without this, a shot that failed in the second language would go unseen, and the first
        // one's picture would be read again.
        std::filesystem::remove("question.bmp");
        harness_start_with_text("wait briefing_question\npause 100\nshot question.bmp\nkey N\n");
        EXPECT_EQ(run_dialogue_script("u04.dlg"), 0);
        // The script sets next scenarios only inside the yes branch, so -1 shows that the N was
        // received and the branch skipped.
        EXPECT_EQ(campaign_next_scenario[0], -1) << "the answer was taken";
        golden::picture shot;
        ASSERT_TRUE(read_note_colours("question.bmp", shot));
        ASSERT_EQ(load_text("menu", "WHATSAYYOUGENERAL", 0), 0);
        // Copied at once, because text_buffer is shared and the next load_text replaces it.
        const std::string prompt = text_buffer;
        EXPECT_NE(prompt.find(language == 2 ? "(J / N)" : "(Y / N)"), std::string::npos) << prompt;
        // The note: its frame in black, inside it the cream paper and the words, nothing else.
        int32_t top = -1, bottom = -1;
        // A row belongs to the frame when its 640 pixels from 80 to 719 are black. The first such
        // row becomes top and each later one overwrites bottom, which ends at the last.
        for (int32_t y = 0; y < 600; ++y)
            if (count_in(shot, 80, y, 720, y + 1, {0}) == 640) (top < 0 ? top : bottom) = y;
        ASSERT_GT(top, 0) << "no note across the screen";
        ASSERT_GT(bottom, top + 40);
        // The frame is two pixels thick. Inside it lie columns 82 to 717, which is 636, and rows
        // top + 2 to bottom - 2.
        const int32_t inside = (718 - 82) * (bottom - 1 - (top + 2));
        const int32_t words = count_in(shot, 82, top + 2, 718, bottom - 1, {0, 249});
        // Paper and words together must fill the inside. A pixel of the map showing through would
        // be read as 255 and leave the sum short.
        EXPECT_EQ(count_in(shot, 82, top + 2, 718, bottom - 1, {246}) + words, inside);
        // Every letter of the question and of the prompt stands on it (the prompt blinks in
        // red and black; the question stays black).
        EXPECT_EQ(words, ink_of(question) + ink_of(prompt.c_str()));
        if (language == 2) std::filesystem::copy_file("question.bmp", std::string(MARRO_BINARY_DIR) + "/briefing_question_german.bmp",
                                                      std::filesystem::copy_options::overwrite_existing);
    }
    speak(0);
}

/// The question line of one of our briefing scripts ("?" and its words), or "" when it asks none.
std::string question_of(const char* script) {
    // A script that cannot be opened yields no lines and so returns "", like one without a
    // question.
    std::ifstream in(std::string(MARRO_SOURCE_DIR) + "/data/" + script, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 1 && line[0] == '?' && line[1] != '?') return line;
    }
    return "";
}

/// Our campaign's briefings ask their question in the player's language: the scripts speak
/// English, and the words of the language's "brief" text stand on the note instead.
TEST_F(dialogue_run_test, our_briefings_ask_their_question_in_the_players_language) {
    // The side chooses the letter of the text entry, C for 1 and U for 0, and has to agree with
    // the script's first letter.
    struct row {
        int32_t language, side;
        const char* script;
    } rows[] = {{0, 0, "u01.dlg"}, {1, 0, "u01.dlg"}, {2, 1, "c01.dlg"}};
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.script << " in language " << r.language);
        speak(r.language);
        player_side = r.side;
        const std::string asked = question_of(r.script);
        ASSERT_FALSE(asked.empty());
        // The script's own question line, in a briefing of its own name.
        write_script(r.script, "First line.\n@M 36,34\nSecond line.\n" + asked + "\n>2,2,2\n<\n!marro04.scn\n");
        // The entry is the side's letter and the two digits of the script's name: "u01.dlg" with
        // side 0 gives "U01".
        const char entry[] = {r.side == 1 ? 'C' : 'U', r.script[1], r.script[2], '\0'};
        ASSERT_EQ(load_text("brief", entry, 0), 0) << entry;
        const std::string words = text_buffer;
        if (r.language == 0) {
            // Language 0 has to agree with the script word for word. The others must differ from
            // it, which shows that a translation was loaded.
            EXPECT_EQ(words, asked.substr(1)) << "the English words are the script's";
        } else {
            EXPECT_NE(words, asked.substr(1)) << "still English";
        }
        ASSERT_EQ(load_text("menu", "WHATSAYYOUGENERAL", 0), 0);
        const std::string prompt = text_buffer;
        battle_mode_flags = 0x10;
        short_narration::polls_left = 1000000;
        std::filesystem::remove("question.bmp");
        harness_start_with_text("wait briefing_question\npause 100\nshot question.bmp\nkey N\n");
        EXPECT_EQ(run_dialogue_script(r.script), 0);
        golden::picture shot;
        ASSERT_TRUE(read_note_colours("question.bmp", shot));
        int32_t top = -1, bottom = -1;
        for (int32_t y = 0; y < 600; ++y)
            if (count_in(shot, 80, y, 720, y + 1, {0}) == 640) (top < 0 ? top : bottom) = y;
        ASSERT_GT(top, 0) << "no note across the screen";
        const int32_t ink = count_in(shot, 82, top + 2, 718, bottom - 1, {0, 249});
        // The ink wanted is that of the language's words. If the script's English stood on the
        // note in French or German, the count would be expected to differ.
        EXPECT_EQ(ink, ink_of(words.c_str()) + ink_of(prompt.c_str())) << words;
        const std::string kept = std::string(MARRO_BINARY_DIR) + "/briefing_question_" + std::to_string(r.language) + ".bmp";
        std::filesystem::copy_file("question.bmp", kept, std::filesystem::copy_options::overwrite_existing);
    }
    speak(0);
    player_side = 0;
}

// Every briefing of ours that asks has its question in each language's "brief" text.
TEST(briefing_questions, every_question_of_our_scripts_has_its_words_in_every_language) {
    // Counts the scripts that ask. Without the check at the end, a folder with no questions in it
    // would pass unnoticed.
    int32_t questions = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::string(MARRO_SOURCE_DIR) + "/data")) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() != ".dlg") continue;
        const std::string asked = question_of(name.c_str());
        if (asked.empty()) continue;
        ++questions;
        // "u01.dlg" becomes "U01". The cast to unsigned char is needed because toupper is
        // undefined for negative values.
        const std::string entry = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])))) + name.substr(1, 2);
        for (const char* ext : {".TXT", ".FRE", ".GER"}) {
            std::ifstream in(std::string(MARRO_SOURCE_DIR) + "/data/brief" + ext, std::ios::binary);
            std::string line, words;
            bool in_entry = false;
            while (std::getline(in, line)) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                // A line that begins with '@' opens an entry and closes the one before it, so
                // in_entry holds just while the wanted one is being read. Its first line that is
                // not empty becomes the words.
                if (!line.empty() && line[0] == '@') in_entry = line.substr(1) == entry;
                else if (in_entry && words.empty()) words = line;
            }
            EXPECT_FALSE(words.empty()) << name << ": no @" << entry << " in brief" << ext;
            // The English file must repeat the script's question without its "?". The other two
            // need only have some text.
            if (std::string(ext) == ".TXT") {
                EXPECT_EQ(words, asked.substr(1)) << name << ": brief.TXT reads otherwise";
            }
        }
    }
    EXPECT_GE(questions, 2);
}

}  // namespace

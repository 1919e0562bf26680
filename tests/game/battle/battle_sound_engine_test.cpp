/** @file battle_sound_engine_test.cpp What the battle's calls, cheers, bugles, ricochets and voices
 *  make the sound engine do: the recording engine library stands in for the engine, and each
 *  play it logs is traced back to the file its object was made from. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/battle/battle_input.h"
#include "game/battle/battle_menus.h"
#include "game/battle/battle_services.h"
#include "game/battle/battle_sound.h"
#include "game/model/sound_names.h"
#include "game/battle/sound_objects_port.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/model/fire.h"
#include "game/model/terrain.h"
#include "game/model/units.h"
#include "game/model/players.h"
#include "game/model/battle_globals.h"
#include "plat/library.h"
#include "vorlak/core/data_file.h"
#include "vorlak/core/random.h"
#include "vorlak/sound/fake_engine/fake_engine.h"
#include "vorlak/sound/sound.h"

namespace {

constexpr int32_t SET_FADE_TIME = 0, PLAY = 6, STOP = 7, FADE = 9, SET_VOLUME = 12, SET_PAN = 13;

/// One play the engine was asked for: the file of the object and the volume set before it.
struct engine_play {
    std::string file;
    intptr_t volume;
    intptr_t pan;
};

class BattleSoundEngine : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("PLAT_LIBRARY_SOUND", (std::string(MARRO_TEST_LIBS) + "/fake_sound_engine.so").c_str(), 1);
        vorlak::set_second_root(MARRO_GAME_DIR);  // the generated sounds\ folder
        keep_ = plat::load_library("sound.dll");  // keeps the fake's log readable to the end
        ASSERT_NE(keep_, nullptr);
        auto* state = reinterpret_cast<fake_engine::state* (*)()>(plat::library_symbol(keep_, "fake_engine_state"));
        ASSERT_NE(state, nullptr);
        fake_ = state();
        ASSERT_EQ(vorlak::sound_init(0, 10), 0);
        previous_port_ = set_battle_sound_port(sound_objects_port());
        reset_battle_tables();
        clear_terrain();
        master_volume = 2;
        zoom_level = 7;
        interface_prefs = 0;
        paused = 0;
        player_side = 0;
        human_side_mask = 1;
        network_mode = 0;
        local_player_index = 0;
        elapsed_minutes = 5;
        difficulty = 2;
        load_sound_effects();
        take_log();
    }
    void TearDown() override {
        free_sound_effects();
        set_battle_sound_port(previous_port_);
        vorlak::unload_sound_dll();
        plat::free_library(keep_);
        vorlak::set_second_root(nullptr);
        unsetenv("PLAT_LIBRARY_SOUND");
        selected_unit = -1;
        human_side_mask = 0;
        reset_battle_tables();
    }

    /// Reads the calls logged since the last look: objects made (and the files they were made
    /// from) and plays, with the volume and pan last set on the played object.
    std::vector<engine_play> take_log() {
        std::vector<engine_play> plays;
        std::map<int32_t, std::pair<intptr_t, intptr_t>> settings;
        for (int i = 0; i < fake_->count; ++i) {
            const fake_engine::call& c = fake_->calls[i];
            if (c.object == -1 && c.slot == -1) {
                files_[++made_] = c.text;
                continue;
            }
            if (c.slot == SET_VOLUME) settings[c.object].first = c.a;
            if (c.slot == SET_PAN) settings[c.object].second = c.a;
            if (c.slot == PLAY && c.object > 0) plays.push_back({files_[c.object], settings[c.object].first, settings[c.object].second});
        }
        EXPECT_LT(fake_->count, fake_engine::MAX_CALLS) << "the log overflowed: calls were lost";
        fake_->count = 0;
        return plays;
    }

    static std::string base_name(const std::string& path) {
        const size_t cut = path.find_last_of("\\/");
        return cut == std::string::npos ? path : path.substr(cut + 1);
    }

    plat::library keep_ = nullptr;
    fake_engine::state* fake_ = nullptr;
    const battle_sound_port* previous_port_ = nullptr;
    std::map<int32_t, std::string> files_;
    int32_t made_ = 0;
};

std::string wav(int id) { return std::string(SOUND_EFFECT_FILES[id]) + ".wav"; }

/// A brigade of `side` (its commander in `formation`, a regiment behind him) takes `order`
/// from its player, or from the computer for the enemy.
std::function<void(int32_t, int32_t)> brigade_order(int side, int order, int formation) {
    return [=](int32_t x, int32_t y) {
        const int32_t id = side == 0 ? 0x121 : 0x221;
        const int c = create_unit(side, UNIT_COMMANDER, x, y, 20, id, 0, formation);
        create_unit(side, UNIT_INFANTRY, x, y + (side == 0 ? 800 : -800), 400, id, 0, 1);
        issue_order(side, c, order, 1);
    };
}

TEST_F(BattleSoundEngine, EveryKindOfPositionalCallPlaysItsOwnEffectAndNoLoop) {
    struct call_case {
        const char* what;
        std::function<void(int32_t x, int32_t y)> cause;
        std::string heard;  ///< the file the engine must play
        int percent;        ///< the effect's own volume percent
    };
    // The player's unit hears from the view centre; the source lies near it or far off, and
    // its distance must not change how loud the engine is told to play.
    const call_case cases[] = {
        {"the player's brigade called into line", brigade_order(0, 6, 1), wav(SOUND_BATTLE_LINE2), 130},
        {"the player's brigade called into column", brigade_order(0, 5, 1), wav(SOUND_MANEUVER_COLUMN), 130},
        {"the enemy's bugle to advance", brigade_order(1, 2, 1), wav(SOUND_BADVANCE), 50},
        {"the enemy's bugle to fix bayonets", brigade_order(1, 6, 2), wav(SOUND_BBAYONET), 50},
        {"a cheer as the enemy's line breaks",
         [](int32_t x, int32_t y) {
             const int s = create_unit(0, UNIT_INFANTRY, x, y, 400, 0x111, 0, 1);
             create_unit(1, UNIT_COMMANDER, x + 2000, y - 2000, 20, 0x211, 0, 1);
             const int t = create_unit(1, UNIT_INFANTRY, x, y - 320, 400, 0x211, 0, 1);
             unit_table[1][t].quality = 1;
             unit_table[1][t].morale = 3;
             unit_table[1][t].stress = 3;
             for (int i = 0; i < 40 && unit_table[1][t].formation != 3; ++i) resolve_fire(0, s, 1, t);
         },
         wav(SOUND_HURRAH), 100},
        {"a ricochet among the player's selected men",
         [](int32_t x, int32_t y) {
             const int t = create_unit(0, UNIT_INFANTRY, x, y, 400, 0x111, 0, 1);
             const int s = create_unit(1, UNIT_INFANTRY, x, y - 320, 400, 0x211, 0, 1);
             selected_unit = t;
             resolve_fire(1, s, 0, t);
         },
         wav(SOUND_RICOCH_1), 100},
        {"the brigade commander's yes sir",
         [](int32_t x, int32_t y) {
             selected_unit = create_unit(0, UNIT_COMMANDER, x, y, 20, 0x121, 0, 1);
             dispatch_battle_key('*', 0, 0);
         },
         wav(SOUND_YESSIR), 100},
        {"a regiment's call to charge",
         [](int32_t x, int32_t y) {
             selected_unit = create_unit(0, UNIT_INFANTRY, x, y, 400, 0x111, 0, 1);
             dispatch_battle_key('A', 0, 0);
         },
         wav(SOUND_CCHARGE), 100},
    };
    const int32_t listener_x = 12000, listener_y = 20000;
    // Reduced detail: the ambient chooser stays quiet after the keys, so any loop heard here
    // was started by a call.
    interface_prefs = 0x400;
    for (const call_case& c : cases) {
        intptr_t first_volume = -1;
        for (int32_t away : {0, 6000}) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(away));
            reset_battle_tables();
            selected_unit = -1;
            vorlak::random_seed(77);
            listener_position = {listener_x, listener_y};
            view_centre = {listener_x, listener_y};
            take_log();
            c.cause(listener_x + away, listener_y);
            const std::vector<engine_play> plays = take_log();
            int heard = 0;
            for (const engine_play& p : plays) {
                EXPECT_EQ(base_name(p.file).find(".amb"), std::string::npos) << "an ambient loop started: " << p.file;
                if (base_name(p.file) != c.heard) continue;
                ++heard;
                // At zoom 7 with the view on the listener: 37 x 2 / 3 = 24 before the percent.
                EXPECT_EQ(p.volume, 24 * c.percent / 100);
                if (first_volume < 0) first_volume = p.volume;
                EXPECT_EQ(p.volume, first_volume) << "the source's place set the volume";
            }
            EXPECT_EQ(heard, 1) << "the engine was not asked for " << c.heard;
        }
    }
}

TEST_F(BattleSoundEngine, OnlyTheAmbientChooserStartsALoop) {
    selected_unit = create_unit(0, UNIT_INFANTRY, 12000, 20000, 400, 0x111, 0, 1);
    unit_table[0][selected_unit].dest_x = 12000;
    unit_table[0][selected_unit].dest_y = 18000;
    listener_position = view_centre = {12000, 20000};
    take_log();
    select_ambient_loop();
    const std::vector<engine_play> plays = take_log();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(base_name(plays[0].file), std::string(AMBIENT_LOOP_FILES[AMBIENT_MARCH]) + ".amb");
    // The ids of the loops are effects too when the model calls them out: a bugle is no loop.
    play_sound_at_view(12000, 20000, AMBIENT_MARCH, 0, 0);
    const std::vector<engine_play> bugle = take_log();
    ASSERT_EQ(bugle.size(), 1u);
    EXPECT_EQ(base_name(bugle[0].file), wav(AMBIENT_MARCH));
}

TEST_F(BattleSoundEngine, TheBattlesStartFadesTheMenuMusicAndStopsItWhenItCannotFade) {
    struct fade_case {
        const char* what;
        intptr_t fade_answer;  ///< what the engine answers the fade
        bool stopped;          ///< the music must then be stopped at once
    };
    for (const fade_case& c : {fade_case{"the engine fades", 0, false}, fade_case{"the engine refuses the fade", 5, true}}) {
        SCOPED_TRACE(c.what);
        play_sound(SOUND_MENU2, 20, 0, 0, 0);
        ASSERT_EQ(take_log().size(), 1u) << "the menu's music did not start";
        fake_->sound_answer[FADE] = c.fade_answer;
        fade_menu_music(3000);
        fake_->sound_answer[FADE] = 0;
        // What the engine was asked, on the menu music's object and on any other.
        bool fade_time = false, faded = false, stopped = false, others = false;
        for (int i = 0; i < fake_->count; ++i) {
            const fake_engine::call& k = fake_->calls[i];
            if (k.object <= 0) continue;
            if (base_name(files_[k.object]) != wav(SOUND_MENU2)) {
                others = true;
                continue;
            }
            fade_time = fade_time || (k.slot == SET_FADE_TIME && k.a == 3000);
            faded = faded || k.slot == FADE;
            stopped = stopped || k.slot == STOP;
        }
        take_log();
        EXPECT_TRUE(fade_time) << "the fade was not set to 3000 ms";
        EXPECT_TRUE(faded);
        EXPECT_EQ(stopped, c.stopped);
        EXPECT_FALSE(others) << "another sound was touched";
    }
}


TEST_F(BattleSoundEngine, OnlyACommanderStandingStillCallsTheBrigadeHalt) {
    // Space halts a commander either way; the brigade's halt call is heard only from one
    // without a destination. A regiment always calls its own halt.
    const struct halt_case {
        int kind;
        int32_t dest_x;
        int brigade_halts, regiment_halts;
    } cases[] = {{UNIT_COMMANDER, -1, 1, 0}, {UNIT_COMMANDER, 9000, 0, 0}, {UNIT_INFANTRY, 9000, 0, 1}};
    interface_prefs = 0x400;
    for (const halt_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.dest_x));
        reset_battle_tables();
        listener_position = {12000, 20000};
        view_centre = {12000, 20000};
        selected_unit = create_unit(0, c.kind, 12000, 20000, c.kind == UNIT_COMMANDER ? 20 : 400, 0x121, 0, 1);
        unit_table[0][selected_unit].dest_x = c.dest_x;
        unit_table[0][selected_unit].dest_y = c.dest_x < 0 ? -1 : 9000;
        take_log();
        dispatch_battle_key(' ', 0, 0);
        int brigade = 0, regiment = 0;
        for (const engine_play& p : take_log()) {
            brigade += base_name(p.file) == wav(SOUND_BRIGADE_HALT);
            regiment += base_name(p.file) == wav(SOUND_CHALT);
        }
        EXPECT_EQ(brigade, c.brigade_halts);
        EXPECT_EQ(regiment, c.regiment_halts);
        EXPECT_EQ(unit_table[0][selected_unit].dest_x, -1);
    }
}

int32_t g_report_verdict = -1;

TEST_F(BattleSoundEngine, EndingTheBattleWithoutTheLeadIsRefusedAloud) {
    // "End the battle now" asks the report: without a lead of the player's side (player on
    // side 0) the refusal reaches the engine at full volume and the battle goes on; with it
    // the battle ends without a word.
    const struct verdict_case {
        int32_t verdict;  ///< -1 undecided, bit 0 the leading side, bit 1 decisive
        bool ends;
    } cases[] = {{-1, false}, {1, false}, {3, false}, {0, true}, {2, true}};
    battle_menu_calls.show_battle_report = [](int32_t) { return g_report_verdict; };
    show_all_mode = 0;
    for (const verdict_case& c : cases) {
        g_report_verdict = c.verdict;
        battle_end_code = 0;
        scenario_start_minute = 600;
        scenario_end_minute = 900;
        game_clock = 700 * 32;
        EXPECT_EQ(end_battle_now(), c.ends ? 1 : 0) << c.verdict;
        EXPECT_EQ(battle_end_code, c.ends ? 1 : 0) << c.verdict;
        int32_t refusals = 0, others = 0;
        for (const engine_play& p : take_log()) {
            if (base_name(p.file) == wav(SOUND_NOSIR) && p.volume > 0)
                ++refusals;
            else
                ++others;
        }
        EXPECT_EQ(refusals, c.ends ? 0 : 1) << c.verdict;
        EXPECT_EQ(others, 0) << c.verdict;
    }
    battle_menu_calls.show_battle_report = nullptr;
}

}  // namespace

/** @file network_wait_sound_test.cpp The men of a network battle are heard once the wait for the other machines is over: what the ambient loop makes the sound engine do, over the recording engine. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "fake_link.h"
#include "game/battle/battle_loop.h"
#include "game/battle/battle_services.h"
#include "game/battle/battle_sound.h"
#include "game/battle/sound_objects_port.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/model/sound_names.h"
#include "game/model/units.h"
#include "game/multiplayer/game_messages.h"
#include "plat/library.h"
#include "vorlak/core/data_file.h"
#include "vorlak/sound/fake_engine/fake_engine.h"
#include "vorlak/sound/sound.h"

namespace {

constexpr int32_t PLAY = 6;

struct network_wait_sound : testing::Test {
    void SetUp() override {
        setenv("PLAT_LIBRARY_SOUND", (std::string(MARRO_TEST_LIBS) + "/fake_sound_engine.so").c_str(), 1);
        vorlak::set_second_root(MARRO_GAME_DIR);  // the generated sounds\ folder
        keep_ = plat::load_library("sound.dll");
        ASSERT_NE(keep_, nullptr);
        auto* state = reinterpret_cast<fake_engine::state* (*)()>(plat::library_symbol(keep_, "fake_engine_state"));
        ASSERT_NE(state, nullptr);
        fake_ = state();
        ASSERT_EQ(vorlak::sound_init(0, 10), 0);
        previous_port_ = set_battle_sound_port(sound_objects_port());
        master_volume = 2;
        zoom_level = 7;
        interface_prefs = 0;
        game_speed = 1;
        player_side = 0;
        difficulty = 2;
        load_sound_effects();
    }
    void TearDown() override {
        set_ambient_loop(-1);
        free_sound_effects();
        set_battle_sound_port(previous_port_);
        vorlak::unload_sound_dll();
        plat::free_library(keep_);
        vorlak::set_second_root(nullptr);
        unsetenv("PLAT_LIBRARY_SOUND");
        selected_unit = -1;
        paused = key_pause = 0;
        waited_player = -1;
        battle_mode_flags &= ~BATTLE_RUNNING;
    }

    /// The files of the objects the engine was told to play since the last look.
    std::vector<std::string> plays() {
        std::vector<std::string> out;
        for (int i = 0; i < fake_->count; ++i) {
            const fake_engine::call& c = fake_->calls[i];
            if (c.object == -1 && c.slot == -1) files_[++made_] = c.text;
            else if (c.slot == PLAY && c.object > 0) out.push_back(files_[c.object]);
        }
        fake_->count = 0;
        return out;
    }

    plat::library keep_ = nullptr;
    fake_engine::state* fake_ = nullptr;
    const battle_sound_port* previous_port_ = nullptr;
    std::map<int32_t, std::string> files_;
    int32_t made_ = 0;
};

bool heard(const std::vector<std::string>& files, int loop) {
    const std::string name = std::string(AMBIENT_LOOP_FILES[loop]) + ".amb";
    for (const std::string& f : files)
        if (f.size() >= name.size() && f.compare(f.size() - name.size(), name.size(), name) == 0) return true;
    return false;
}

TEST_F(network_wait_sound, the_men_chosen_while_the_battle_waits_are_heard_once_the_wait_is_over) {
    // The battle's start and a lagging player mid-battle are the same wait.
    for (const bool at_start : {true, false}) {
        SCOPED_TRACE(at_start ? "the battle's start" : "a lagging player");
        network_battle_fixture f(2, 0);
        begin_battle_schedule();
        if (!at_start) {
            // The other machine ran with this one for a while, then fell behind.
            network_battle_fixture::deliver(1, encode_game_message(game_time_msg{game_clock}));
            network_pass();
            ASSERT_EQ(paused, 0);
            game_clock += 5;
            network_pass();
        }
        ASSERT_NE(paused, 0);
        // A marching regiment is chosen while the battle waits: a pause stops the men's sound.
        selected_unit = create_unit(0, UNIT_INFANTRY, 12000, 20000, 400, 0x111, 0, 1);
        unit_table[0][selected_unit].dest_x = 12000;
        unit_table[0][selected_unit].dest_y = 18000;
        listener_position = view_centre = {12000, 20000};
        select_ambient_loop();
        EXPECT_FALSE(heard(plays(), AMBIENT_MARCH));
        // The other machine is heard: the wait is over and the regiment marches audibly.
        network_battle_fixture::deliver(1, encode_game_message(game_time_msg{game_clock}));
        network_pass();
        EXPECT_EQ(paused, 0);
        EXPECT_TRUE(heard(plays(), AMBIENT_MARCH));
        set_ambient_loop(-1);
        plays();
    }
}

}  // namespace

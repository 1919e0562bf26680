/** @file sound_objects_port_test.cpp The battle's sound tables over the real sound engine:
 *  the generated effects load the game's way and sound when the battle plays them; without
 *  an engine the same calls stay silent. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "game/battle/battle_services.h"
#include "game/battle/battle_sound.h"
#include "game/model/sound_names.h"
#include "game/battle/sound_objects_port.h"
#include "plat/library.h"
#include "vorlak/core/data_file.h"
#include "vorlak/sound/sound.h"

namespace {

class SoundObjectsPort : public testing::Test {
protected:
    void SetUp() override {
        setenv("SOUND_ENGINE_OUTPUT", "manual", 1);
        vorlak::set_second_root(MARRO_GAME_DIR);  // the generated sounds\ folder
        previous_ = set_battle_sound_port(sound_objects_port());
        master_volume = 2;
    }
    void TearDown() override {
        free_sound_effects();
        set_battle_sound_port(previous_);
        vorlak::set_second_root(nullptr);
        unsetenv("PLAT_LIBRARY_SOUND");
    }
    /// The loudest sample of the next `frames` frames of the manual device.
    static int peak(uint32_t frames) {
        auto render = reinterpret_cast<void (*)(int16_t*, uint32_t)>(plat::library_symbol(vorlak::sound_dll_handle(), "sound_engine_render"));
        if (!render) return -1;
        std::vector<int16_t> out(frames * 2);
        render(out.data(), frames);
        int p = 0;
        for (int16_t v : out) p = std::max(p, std::abs(static_cast<int>(v)));
        return p;
    }
    const battle_sound_port* previous_ = nullptr;
};

TEST_F(SoundObjectsPort, TheBattlesEffectsSoundThroughTheEngine) {
    setenv("PLAT_LIBRARY_SOUND", MARRO_GAME_DIR "/sound.so", 1);
    ASSERT_EQ(vorlak::sound_init(0, 10), 0);
    load_sound_effects();
    size_t listed = 0;
    for (auto* s = vorlak::sound_list.head; s; s = s->next()) ++listed;
    EXPECT_GE(listed, 90u);  // 79 effects and 15 loops, fewer only if a file were missing
    // One effect of each load way; each is heard at its first play.
    for (int id : {SOUND_PISTOL1, SOUND_BCHARGE, SOUND_SHELLHIT, SOUND_MENU2, SOUND_YESSIR}) {
        SCOPED_TRACE(id);
        play_sound(id, 100, 0, 0, 0);
        EXPECT_TRUE(battle_sound()->effect_playing(id));
        EXPECT_GT(peak(4410), 500);
        peak(44100 * 4);  // let it end
    }
    set_ambient_loop(AMBIENT_MARCH);
    EXPECT_GT(peak(4410), 100);
    free_sound_effects();
    EXPECT_EQ(vorlak::sound_initialised, 0);
    EXPECT_EQ(vorlak::sound_list.head, nullptr);
}

TEST_F(SoundObjectsPort, WithoutAnEngineTheBattleIsSilent) {
    setenv("PLAT_LIBRARY_SOUND", "/nonexistent/sound.so", 1);
    EXPECT_EQ(vorlak::sound_init(0, 10), 1);
    load_sound_effects();
    EXPECT_EQ(vorlak::sound_list.head, nullptr);
    EXPECT_TRUE(battle_sound()->driver_suspended());
    play_sound(SOUND_PISTOL1, 100, 0, 0, 0);
    EXPECT_FALSE(battle_sound()->effect_playing(SOUND_PISTOL1));
}

}  // namespace

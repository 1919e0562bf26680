/** @file credits_test.cpp The credits: the side's anthem plays under the pictures and fades when the player leaves them; the closing picture carries the version line. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/battle/screen_layout.h"
#include "game/shell/battle_dialogs.h"
#include "game/battle/harness.h"
#include "plat/library.h"
#include "program_fixture.h"
#include "support/screen_png.h"
#include "vorlak/graphics/picture.h"
#include "vorlak/sound/engine_binding.h"
#include "vorlak/sound/fake_engine/fake_engine.h"

namespace {

class Credits : public main_window_test {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        // The battle draws on the main window: the credits wait for the player there.
        saved_screen_ = screen_surface();
        set_screen_surface(&main_window);
        std::filesystem::create_directory_symlink(std::filesystem::path(MARRO_GAME_DIR) / "sounds", "sounds");
        setenv("PLAT_LIBRARY_SOUND", (std::string(MARRO_TEST_LIBS) + "/fake_sound_engine.so").c_str(), 1);
        // A second reference keeps the fake's log readable after the service lets it go.
        keep_ = plat::load_library("sound.dll");
        ASSERT_NE(keep_, nullptr);
        ASSERT_EQ(vorlak::sound_init(0, 10), 0);
        auto* state = reinterpret_cast<fake_engine::state* (*)()>(plat::library_symbol(keep_, "fake_engine_state"));
        ASSERT_NE(state, nullptr);
        fake_ = state();
        fake_->count = 0;
    }
    void TearDown() override {
        vorlak::sound_shutdown();
        vorlak::unload_sound_dll();
        plat::free_library(keep_);
        unsetenv("PLAT_LIBRARY_SOUND");
        set_screen_surface(saved_screen_);
        main_window_test::TearDown();
    }
    /// Index of the first logged call of `object` in `slot` from `from` on; -1 none.
    int find(int32_t object, int32_t slot, int from = 0) const {
        for (int i = from; i < fake_->count; ++i)
            if (fake_->calls[i].object == object && fake_->calls[i].slot == slot) return i;
        return -1;
    }
    plat::library keep_ = nullptr;
    vorlak::surface* saved_screen_ = nullptr;
    fake_engine::state* fake_ = nullptr;
};

TEST_F(Credits, TheSidesAnthemPlaysUnderThePicturesAndFadesAfterThem) {
    const struct {
        int side;
        const char* anthem;
    } cases[] = {{1, "c_anthem.wav"}, {0, "u_anthem2.wav"}};
    for (const auto& c : cases) {
        fake_->count = 0;
        const std::string shot = golden::screenshot_path(std::string("credits_closing_") + std::to_string(c.side));
        std::filesystem::create_directories(std::filesystem::path(shot).parent_path());
        // The player goes through the first two pictures with a key each, then the last one.
        harness_start_with_text("key SPACE\nkey SPACE\nwait credits\nshot " + shot.substr(0, shot.size() - 4) + ".bmp\nkey SPACE\n");
        const int32_t passed = checkpoint_count("credits");
        show_credits(c.side);
        EXPECT_EQ(checkpoint_count("credits"), passed + 1);
        harness_stop();

        int load = -1;
        for (int i = 0; i < fake_->count && load < 0; ++i)
            if (fake_->calls[i].slot == 3 && std::strstr(fake_->calls[i].text, c.anthem)) load = i;
        ASSERT_GE(load, 0) << c.anthem << " was never loaded";
        const int32_t music = fake_->calls[load].object;
        const int play = find(music, 6, load);
        const int fade_time = find(music, 0, load);
        const int fade = find(music, 9, load);
        const int unload = find(music, 4, load);
        ASSERT_GE(play, 0) << c.anthem;
        ASSERT_GT(fade_time, play) << c.anthem << " got no fade time after playing";
        EXPECT_EQ(fake_->calls[fade_time].a, 750);
        ASSERT_GT(fade, fade_time) << c.anthem << " did not fade";
        EXPECT_GT(unload, fade) << c.anthem << " was not let go after its fade";
        // The screen is left black for the battle to draw over.
        EXPECT_EQ(main_window.get_pixel(400, 300), 0);
    }
}

TEST_F(Credits, ThePicturesAreThereAndTheClosingOneHasADarkFootForTheVersion) {
    for (const char* name : {"credits1.pcx", "credits2.pcx", "credits3.pcx", "multi.pcx"}) {
        vorlak::surface s;
        ASSERT_EQ(s.load_picture(name, &palette_, 10, 236), vorlak::OK) << name;
        EXPECT_EQ(s.width(), 800) << name;
        EXPECT_EQ(s.height(), 600) << name;
    }
    // The version line is written in white at (400, 570): the picture is dark there.
    vorlak::surface closing;
    ASSERT_EQ(closing.load_picture("credits2.pcx", &palette_, 10, 236), vorlak::OK);
    vorlak::rgb_quad q[1];
    for (int x = 340; x < 460; x += 10) {
        palette_.get_rgbquads(q, closing.get_pixel(x, 578), 1);
        EXPECT_LT(q[0].red + q[0].green + q[0].blue, 3 * 90) << x;
    }
}

TEST_F(Credits, AHelpPageIsWrittenOnItsSheetInTheSidesInk) {
    // The battle's colours, as a page is shown over a battle.
    ASSERT_NO_FATAL_FAILURE(apply_game_colours());
    const struct {
        int side;
        int ink;
    } cases[] = {{0, 252}, {1, 16}};
    for (const auto& c : cases) {
        player_side = c.side;
        main_window.clear(0);
        const std::string shot = golden::screenshot_path("help_page_" + std::to_string(c.side));
        harness_start_with_text("wait text_page\nshot " + shot.substr(0, shot.size() - 4) + ".bmp\nkey SPACE\n");
        show_text_page("iface.hlp");
        harness_stop();
        // The sheet is under the text (the page stays up once it is left): no black left,
        // the side's ink on it.
        const vorlak::surface& page = main_window;
        int black = 0, ink = 0;
        for (int y = 0; y < 600; y += 2)
            for (int x = 0; x < 800; x += 2) {
                black += page.get_pixel(x, y) == 0;
                ink += page.get_pixel(x, y) == c.ink;
            }
        EXPECT_LT(black, 400 * 300 / 50) << c.side;  // under 2 %: the frame's darkest lines
        EXPECT_GT(ink, 200) << c.side;
    }
    player_side = 0;
}

}  // namespace

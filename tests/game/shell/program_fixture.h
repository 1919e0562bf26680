/** @file program_fixture.h Fixtures of the program's tests: a fresh folder holding links to the game directory, and the library with the main window up. */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "battle_end_guard.h"
#include "game/battle/battle_loop.h"
#include "game/model/battle_tables.h"
#include "game/model/campaign_state.h"
#include "game/battle/game_fonts.h"
#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "game/shell/screen_hooks.h"
#include "game/shell/settings.h"
#include "plat/backend.h"
#include "support/game_links.h"
#include "support/golden.h"
#include "vorlak/graphics/surface.h"
#include "plat/clock.h"
#include "plat/input.h"
#include "plat/window.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/language.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/window/startup_library.h"
#include "vorlak/window/window_state.h"

// The game runs in a temporary folder whose files link to the built game directory, so
// that what it writes (settings, saves, hall of fame, logs) never lands in the build tree's
// game folder.
class game_folder_test : public ::testing::Test {
protected:
    void SetUp() override {
        old_cwd_ = std::filesystem::current_path();
        std::string templ = (std::filesystem::temp_directory_path() / "marro-game-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        dir_ = templ;
        // Saved games, settings, the hall of fame and logs are a player's, not the game's: one
        // left in the build's folder must not reach this test, nor this test's writes it.
        link_game_files(MARRO_GAME_DIR, dir_);
        std::filesystem::current_path(dir_);
        plat::use_manual_clock(true, 1000);
        plat::reset_input_state();
        reset_input_record();
        quit_flag = 0;
        harness_stop();
        shell_hook_table = {};
        battle_loop_calls = {};
        language_id = 0;
        vorlak::set_language(0);
    }
    void TearDown() override {
        harness_stop();
        plat::use_manual_clock(false);
        std::filesystem::current_path(old_cwd_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    static void write_settings(const std::string& lines) {
        std::ofstream out("Marrowdale.INI", std::ios::binary | std::ios::trunc);
        out << "[Tolvane's Marrowdale]\r\n" << lines;
    }
    static std::string read_file(const char* name) {
        std::ifstream in(name, std::ios::binary);
        if (!in) return "<missing>";
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    std::filesystem::path dir_;
    std::filesystem::path old_cwd_;

private:
    // Put back after TearDown: whatever a test's battle ended with, or whichever report it
    // installed, the next test's battle starts without it.
    battle_end_guard kept_battle_end_;
};

// The library started, the labels loaded and the main window up with the keyboard, as the
// program's start leaves them, for tests of the screens.
class main_window_test : public game_folder_test {
protected:
    void SetUp() override {
        game_folder_test::SetUp();
        ASSERT_EQ(plat::init("null"), 0);
        ASSERT_EQ(vorlak::vorlak_start(&palette_, game_font(3), 0), vorlak::OK);
        ASSERT_EQ(vorlak::load_labels(), 0);
        ASSERT_EQ(main_window.create(0, 0, 800, 600, MAIN_WINDOW_TITLE, MAIN_WINDOW_STYLE, nullptr), vorlak::OK);
        vorlak::set_key_window(&main_window);
        main_window.show();
        create_game_fonts();
        reset_input_record();
    }
    void TearDown() override {
        vorlak::set_key_window(nullptr);
        main_window.destroy();
        free_game_fonts();
        palette_.remove_all_cycles();
        vorlak::clear_labels();
        vorlak::vorlak_stop();
        plat::shutdown();
        game_folder_test::TearDown();
    }
    vorlak::palette palette_;
    /// The game's words in one language (0 English, 1 French, 2 German), as a language change
    /// loads them.
    static void speak(int32_t language) {
        vorlak::clear_labels();
        vorlak::set_language(language);
        language_id = language;
        ASSERT_EQ(vorlak::global_label_table().reserve(vorlak::LABEL_TABLE_START_SIZE), 0);
        ASSERT_EQ(vorlak::load_labels(), 0);
    }
    /// The game's colours from its art, applied to the screen as the menu and the battle show them.
    void apply_game_colours() {
        vorlak::surface scratch;
        ASSERT_EQ(scratch.load_picture("stuff.pcx", &palette_, 10, 236), vorlak::OK);
        palette_.apply();
    }
    /// The main window against a reference picture (found from the build folder).
    ::testing::AssertionResult looks_as_kept(const char* name) {
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(old_cwd_);
        ::testing::AssertionResult r = golden::matches(name, main_window.pixel_address(0, 0), 800, 600, main_window.pitch());
        std::filesystem::current_path(here);
        return r;
    }
};

/** @file text_dialog_fixture.h The dialog fixture with the text dialogs started, a scripted modal loop and description files in a temp folder. */
#pragma once
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "vorlak/core/language.h"
#include "vorlak/dialog/text_dialog.h"
#include "vorlak/window/startup_dialogs.h"
#include "vorlak/window/window_state.h"

namespace dlg {

/// Steps run one per pass of a modal loop; the loop is ended by force after the last one.
inline std::vector<std::function<void()>>& script() {
    static std::vector<std::function<void()>> steps;
    return steps;
}
inline size_t& script_pos() {
    static size_t pos = 0;
    return pos;
}
/// Set when a loop outlived its script and was ended by force.
inline bool& script_forced() {
    static bool forced = false;
    return forced;
}
/// The idle callback that plays the script.
inline int32_t play_script() {
    if (script_pos() < script().size()) {
        script()[script_pos()++]();
        return 1;
    }
    if (script_pos()++ < script().size() + 200) return 1;
    script_forced() = true;
    return 0;
}
inline void set_script(std::vector<std::function<void()>> steps) {
    script() = std::move(steps);
    script_pos() = 0;
    script_forced() = false;
}

class text_dialog_test : public dialog_test {
public:
    void SetUp() override {
        dialog_test::SetUp();
        ASSERT_EQ(vorlak::start_text_dialogs(), vorlak::OK);
        vorlak::set_language(vorlak::LANGUAGE_ENGLISH);
        old_dir_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() /
               ("marro-dialog-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
        old_w_ = vorlak::screen_width();
        old_h_ = vorlak::screen_height();
        vorlak::set_screen_size(800, 600);
    }
    void TearDown() override {
        vorlak::set_screen_size(old_w_, old_h_);
        std::filesystem::current_path(old_dir_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        vorlak::stop_text_dialogs();
        dialog_test::TearDown();
    }
    /// Writes a text file of CR LF lines into the temp folder.
    static void write(const std::string& name, std::initializer_list<const char*> lines) {
        std::ofstream out(name, std::ios::binary);
        for (const char* l : lines) out << l << "\r\n";
    }
    /// Keys to the focused window, as the player types them.
    static void type(uint32_t vk, int32_t ch = -1) { key(vk, ch); }

    std::filesystem::path dir_, old_dir_;
    int32_t old_w_ = 0, old_h_ = 0;
};

}  // namespace dlg

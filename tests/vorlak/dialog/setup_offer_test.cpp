/** @file setup_offer_test.cpp The set-up offer through the real popups: the missing-data popup and its retry loop over a folder without the data, the version popups, the seam's absent path. */
#include <gtest/gtest.h>

#include <fstream>

#include "text_dialog_fixture.h"
#include "vorlak/core/library_popup.h"
#include "vorlak/core/startup_directx.h"
#include "vorlak/core/text_params.h"
#include "vorlak/dialog/popup.h"

using namespace vorlak;
using namespace dlg;

namespace {

int32_t g_version = 0;
int32_t injected_version() { return g_version; }

class setup_offer : public text_dialog_test {
protected:
    void SetUp() override {
        text_dialog_test::SetUp();
        // The library's real texts, but none of the generated data beside them.
        std::filesystem::copy_file(std::filesystem::path(MARRO_GAME_DIR) / "vorlak.TXT", dir_ / "vorlak.TXT");
        ASSERT_FALSE(std::filesystem::exists(dir_ / "vorlak.pcx"));
        set_library_popup(library_popup_service);
        set_popup_idle(play_script);
    }
    void TearDown() override {
        set_setup_checks({});
        set_library_popup(nullptr);
        set_popup_idle(nullptr);
        popup_close();
        text_dialog_test::TearDown();
    }
    /// The first body paragraph of the running popup.
    static std::string shown_text() {
        const auto p = current_dialog()->paragraphs();
        return p.empty() ? std::string() : p[0].text;
    }
    std::vector<std::string> seen;
    void note() { seen.push_back(shown_text()); }
};

TEST_F(setup_offer, missing_data_asks_once_per_retry_and_gives_up_on_cancel) {
    set_script({[&] { note(); }, [] { current_dialog()->on_command(1); },  // Retry: still missing
                [&] { note(); }, [] { current_dialog()->on_command(1); },  // Retry again
                [&] { note(); }, [] { current_dialog()->on_command(-2); }});
    EXPECT_EQ(offer_directx_setup(), 0);
    ASSERT_EQ(seen.size(), 3u);
    for (const std::string& s : seen) EXPECT_NE(s.find("not found"), std::string::npos) << s;
    EXPECT_FALSE(script_forced());
}

TEST_F(setup_offer, data_restored_before_a_retry_leads_to_the_version_popup) {
    g_version = 5;
    set_setup_checks({nullptr, injected_version});
    int32_t slot = 0;
    set_script({[&] { note(); },
                [&] {
                    std::ofstream(dir_ / "vorlak.pcx") << "x";
                    current_dialog()->on_command(1);
                },
                [&] {
                    note();
                    slot = global_text_params().number_params[0];
                },
                [] { current_dialog()->on_command(-1); }});
    EXPECT_EQ(offer_directx_setup(), 0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].find("not found"), std::string::npos) << seen[0];
    EXPECT_NE(seen[1].find("5"), std::string::npos) << seen[1];
    EXPECT_EQ(slot, 5);
    EXPECT_FALSE(script_forced());
}

TEST_F(setup_offer, without_a_display_the_no_version_popup_is_shown) {
    std::ofstream(dir_ / "vorlak.pcx") << "x";
    g_version = 0;
    set_setup_checks({nullptr, injected_version});
    std::string title;
    int32_t buttons = 0;
    set_script({[&] {
                    note();
                    title = current_dialog()->title();
                    buttons = current_dialog()->button_count;
                },
                [] { current_dialog()->on_command(-2); }});
    EXPECT_EQ(offer_directx_setup(), 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find("not installed"), std::string::npos) << seen[0];
    EXPECT_EQ(buttons, 2);  // OK and Cancel
}

int g_checks_left = 0;
bool present_after_checks() { return g_checks_left-- <= 0; }

TEST_F(setup_offer, a_program_check_of_its_own_is_asked_until_it_passes_or_the_player_gives_up) {
    struct row {
        int failing_checks;             // the check fails this many times first
        std::vector<int32_t> answers;   // the button pressed in each popup
        int32_t result;
        size_t popups;
    };
    const row rows[] = {
        {0, {}, 1, 0},           // present: nothing shown
        {2, {1, 1}, 1, 2},       // two retries, then present
        {3, {1, -2}, 0, 2},      // Cancel on the second popup
        {1, {-1}, 0, 1},         // OK is no retry (the popup has none, but say so)
    };
    for (const row& r : rows) {
        seen.clear();
        g_checks_left = r.failing_checks;
        std::vector<std::function<void()>> steps;
        for (int32_t a : r.answers) {
            steps.push_back([&] { note(); });
            steps.push_back([a] { current_dialog()->on_command(a); });
        }
        set_script(steps);
        EXPECT_EQ(ask_for_missing_data(present_after_checks), r.result) << r.failing_checks;
        EXPECT_EQ(seen.size(), r.popups) << r.failing_checks;
    }
}

TEST_F(setup_offer, without_the_seam_nothing_is_shown_and_the_offer_gives_up) {
    set_library_popup(nullptr);
    set_script({[&] { note(); }});
    EXPECT_EQ(show_library_popup("vorlak", "FILEFIND_NOCD", SETUP_DATA_POPUP_FLAGS, nullptr), -1);
    EXPECT_EQ(offer_directx_setup(), 0);
    EXPECT_TRUE(seen.empty());
}

}  // namespace

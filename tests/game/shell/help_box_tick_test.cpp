/** @file help_box_tick_test.cpp A help box's "No more tips" on the screen: it opens as the player left it, shows a click's tick at once, and keeps what he left in it. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/battle/harness.h"
#include "game/battle/tips.h"
#include "game/model/campaign_state.h"
#include "game/shell/battle_dialogs.h"
#include "game/shell/program_fixture.h"
#include "plat/screen.h"
#include "vorlak/dialog/popup.h"

namespace {

/// The screen as the player last saw it while the box was up.
std::vector<uint8_t> g_last_seen;

int32_t watching_idle() {
    const uint8_t* p = plat::screen_pixels();
    g_last_seen.assign(p, p + static_cast<size_t>(plat::screen_width()) * plat::screen_height());
    return harness_dialog_idle();
}

class help_box_tick : public main_window_test {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        kept_hook_ = tip_dialog_hook;
        tip_dialog_hook = run_tip_dialog;
        vorlak::set_popup_idle(watching_idle);
        kept_prefs_ = interface_prefs;
    }
    void TearDown() override {
        vorlak::set_popup_idle(nullptr);
        tip_dialog_hook = kept_hook_;
        interface_prefs = kept_prefs_;
        main_window_test::TearDown();
    }
    /// Opens the help of a command-bar button with "No more tips" set or not, runs the
    /// script's input in it; the screen the player last saw in it.
    std::vector<uint8_t> help_box(bool no_more_tips, const std::string& input) {
        interface_prefs = no_more_tips ? PREF_NO_TIPS : 0;
        g_last_seen.clear();
        harness_start_with_text("wait tip_shown\npause 100\n" + input + "pause 100\nkey RETURN\n");
        show_help_tip(3, 0, 0);
        EXPECT_FALSE(g_last_seen.empty()) << "the box never showed";
        return g_last_seen;
    }
    int32_t (*kept_hook_)(const char*, const char*, int32_t) = nullptr;
    int32_t kept_prefs_ = 0;
};

TEST_F(help_box_tick, no_more_tips_shows_and_keeps_what_the_player_left_in_the_box) {
    const std::vector<uint8_t> unticked = help_box(false, "");
    EXPECT_EQ(interface_prefs & PREF_NO_TIPS, 0);
    // Ticked before: the box opens ticked, and only the tick differs.
    const std::vector<uint8_t> ticked = help_box(true, "");
    EXPECT_EQ(interface_prefs & PREF_NO_TIPS, PREF_NO_TIPS);
    ASSERT_EQ(ticked.size(), unticked.size());
    const int32_t w = plat::screen_width();
    int32_t left = w, right = -1, top = 1 << 20, bottom = -1, changed = 0;
    for (size_t i = 0; i < ticked.size(); ++i) {
        if (ticked[i] == unticked[i]) continue;
        ++changed;
        const int32_t x = static_cast<int32_t>(i) % w, y = static_cast<int32_t>(i) / w;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    ASSERT_GT(changed, 10) << "the box looks the same ticked and unticked";
    EXPECT_LE(right - left, 20);
    EXPECT_LE(bottom - top, 20);
    // A click on the box shows its new state at once, and the player's answer is kept.
    const std::string click = "click " + std::to_string((left + right) / 2) + " " + std::to_string((top + bottom) / 2) + "\n";
    EXPECT_TRUE(help_box(true, click) == unticked) << "unticked by a click";
    EXPECT_EQ(interface_prefs & PREF_NO_TIPS, 0) << "unticked: the tips come back";
    EXPECT_TRUE(help_box(false, click) == ticked) << "ticked by a click";
    EXPECT_EQ(interface_prefs & PREF_NO_TIPS, PREF_NO_TIPS);
}

}  // namespace

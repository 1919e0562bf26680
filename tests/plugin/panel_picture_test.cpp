/** @file panel_picture_test.cpp What the offer panel looks like inside the host's window. */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "plat/messages.h"
#include "plat/screen.h"
#include "plat/window.h"
#include "plugin/plugin_fixture.h"
#include "support/golden.h"

namespace {

using namespace nxtest;

/// The panel's part of the screen against the reference: the host around it paints nothing.
::testing::AssertionResult panel_matches(plat::hwnd host, const char* name) {
    const std::vector<plat::hwnd> panels = plat::child_windows(host);
    if (panels.size() != 1) return ::testing::AssertionFailure() << panels.size() << " panels";
    const plat::rect r = plat::get_window_rect(panels[0]);
    const int pitch = plat::screen_width();
    return golden::matches(name, plat::screen_pixels() + r.top * pitch + r.left, r.width(), r.height(), pitch);
}

void pump() {
    plat::message m;
    for (int i = 0; i < 1000 && plat::peek_message(m, 0, 0, 0, plat::PM_REMOVE); ++i) plat::dispatch_message(m);
}

TEST(offer_panel_picture, default_offer_then_a_changed_one) {
    loaded_plugin& p = plugin();
    ASSERT_NE(p.handle, nullptr);
    fs::current_path(p.caller_folder);
    const plat::hwnd host = make_host_window(640, 480);
    std::array<uint8_t, 83> offer{};
    uint32_t size = 0;
    ASSERT_EQ(p.open_offer(host, 0, offer.data(), &size), 0);
    fs::current_path(MARRO_BINARY_DIR);  // the reference pictures are found from here
    pump();
    EXPECT_TRUE(panel_matches(host, "plugin_offer_panel_default"));

    // Scenario 3, "Veteran" (difficulty 2), a title long enough to be cut at the panel's edge.
    offer[0] = 3;
    const char* title = "The Long March Along the Marrow Run Towards the Northern Ford";
    std::memset(&offer[9], 0, 64);
    std::memcpy(&offer[9], title, std::strlen(title));
    offer[73] = 2;
    ASSERT_EQ(p.offer_changed(0, offer.data(), 83), 0);
    pump();
    EXPECT_TRUE(panel_matches(host, "plugin_offer_panel_changed"));
    p.close_offer();
    plat::destroy_window(host);
}

}  // namespace

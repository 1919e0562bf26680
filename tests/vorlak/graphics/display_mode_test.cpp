/** @file display_mode_test.cpp The display mode: results, screen sizes handed to the window layer, error reports, SDL full screen. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "plat/backend.h"
#include "plat/display.h"
#include "plat/messages.h"
#include "plat/msgbox.h"
#include "plat/screen.h"
#include "plat/window.h"
#include "vorlak/core/text_params.h"
#include "vorlak/graphics/display.h"

namespace {

using namespace vorlak;

// Drives a display through opening, closing, locking and error reports, and watches what it asks
// of its surroundings. The fixture installs recording functions as the display's services, and
// they write to one global record that is cleared before each test. A test sets the answer a popup
// should give, calls the display, then reads the recorded sizes, popups and offers beside the
// platform's own screen state. One test leaves out the popup service to reach the message box, and
// another starts the SDL backend and shuts it down again, because the others expect no OS window.
struct seen {
    std::vector<std::pair<int32_t, int32_t>> sizes;
    std::vector<std::string> popups;  // "file/key/flags/slot 0"
    int popup_answer = -1;
    int offers = 0;
};
// The service functions take no context argument, so what they see has to be kept in a global.
seen g_seen;

void record_size(int32_t w, int32_t h) { g_seen.sizes.emplace_back(w, h); }
int32_t record_popup(const char* file, const char* key, uint32_t flags) {
    // Text slot 0 is copied during the call, which shows that the error name was already in place
    // when the popup opened.
    g_seen.popups.push_back(std::string(file) + "/" + key + "/" + std::to_string(flags) + "/" +
                            global_text_params().text_params[0]);
    return g_seen.popup_answer;
}
int32_t record_offer() {
    ++g_seen.offers;
    return 1;
}

class Display : public testing::Test {
protected:
    void SetUp() override {
        // The record outlives each fixture, so without this a test would see the sizes and popups
        // of the one before.
        g_seen = {};
        display_services s;
        s.set_screen_size = record_size;
        s.popup_message = record_popup;
        s.offer_setup = record_offer;
        set_display_services(s);
        plat::set_screen_size(800, 600);
        // The fixture is built anew for each test but the window class lasts for the process, so a
        // static local registers it once.
        static bool registered = plat::register_class("display_test", plat::default_window_proc, 0) == 0;
        (void)registered;
        window = plat::create_window("display_test", "", plat::WS_POPUP, 0, 0, 100, 100, 0);
        ASSERT_NE(window, 0u);
    }
    void TearDown() override {
        // close() still reports a size through the services, so it runs while both the window and
        // the services exist.
        d.close();
        plat::destroy_window(window);
        set_display_services({});
    }
    display d;
    plat::hwnd window = 0;
};

TEST_F(Display, DepthZeroChangesNothingEvenWithoutAWindow) {
    // Depth 0 is handled before the window is looked at: the same missing window gives
    // NULL_ARGUMENT at depth 8.
    EXPECT_EQ(d.open(0, 1024, 768, 0), OK);
    EXPECT_FALSE(d.is_open());
    EXPECT_TRUE(g_seen.sizes.empty());
    EXPECT_EQ(plat::screen_width(), 800);
}

TEST_F(Display, WindowArgumentsChecked) {
    EXPECT_EQ(d.open(0, 800, 600, 8), NULL_ARGUMENT);
    // A handle that is not zero but no longer names a window, which gives a different error from
    // no window at all.
    const plat::hwnd gone = plat::create_window("display_test", "", plat::WS_POPUP, 0, 0, 10, 10, 0);
    plat::destroy_window(gone);
    EXPECT_EQ(d.open(gone, 800, 600, 8), NOT_INITED);
    EXPECT_FALSE(d.is_open());
    // Wrong arguments come back as result codes only; the user sees no popup for them.
    EXPECT_TRUE(g_seen.popups.empty());
}

TEST_F(Display, OpenSizesTheScreenAndCloseGivesTheRegistrationSize) {
    ASSERT_EQ(d.open(window, 640, 480, 8), OK);
    EXPECT_TRUE(d.is_open());
    EXPECT_EQ(d.width(), 640);
    EXPECT_EQ(d.height(), 480);
    EXPECT_EQ(d.bits_per_pixel(), 8);
    EXPECT_EQ(d.window(), window);
    EXPECT_EQ(plat::screen_width(), 640);
    EXPECT_EQ(plat::screen_height(), 480);
    ASSERT_FALSE(g_seen.sizes.empty());
    EXPECT_EQ(g_seen.sizes.back(), (std::pair<int32_t, int32_t>{640, 480})) << "exactly the mode's height";
    d.close();
    EXPECT_FALSE(d.is_open());
    // After a 640 x 480 mode the window layer is handed 480 - 1 = 479, while opening passes the
    // full 480.
    EXPECT_EQ(g_seen.sizes.back(), (std::pair<int32_t, int32_t>{640, 479})) << "one less than the screen";
    d.close();  // closing twice is harmless
    EXPECT_FALSE(d.is_open());
}

TEST_F(Display, ZeroSizeTakesThePresentScreenSize) {
    plat::set_screen_size(720, 400);
    // One zero is enough to replace both sides: 0 x 555 opens at 720 x 400, not at 720 x 555.
    for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 555}, std::pair{1000, 0}}) {
        ASSERT_EQ(d.open(window, w, h, 8), OK);
        EXPECT_EQ(d.width(), 720);
        EXPECT_EQ(d.height(), 400);
    }
    ASSERT_EQ(d.open_at_screen_size(window, 8), OK);
    EXPECT_EQ(g_seen.sizes.back(), (std::pair<int32_t, int32_t>{720, 400}));
}

TEST_F(Display, ModesItCannotSetAreReportedByName) {
    struct bad_mode {
        int32_t w, h, bits;
    };
    // Two depths other than 8, a negative side, and a side one past the maximum.
    const bad_mode cases[] = {{800, 600, 16}, {800, 600, 32}, {-5, 600, 8}, {800, MAX_DISPLAY_SIDE + 1, 8}};
    for (const auto& c : cases) {
        g_seen.popups.clear();
        // -1 stands for cancel and 3 for any other answer. Each refused mode is tried with both,
        // hence two popups a mode and one offer.
        for (int answer : {-1, 3}) {
            g_seen.popup_answer = answer;
            const int offers_before = g_seen.offers;
            EXPECT_EQ(d.open(window, c.w, c.h, c.bits), DISPLAY_FAILED);
            EXPECT_FALSE(d.is_open());
            EXPECT_EQ(g_seen.offers - offers_before, answer == -1 ? 0 : 1) << "cancel offers no installation";
        }
        ASSERT_EQ(g_seen.popups.size(), 2u);
        EXPECT_EQ(g_seen.popups[0], "vorlak/DDRAWERROR/65600/DDERR_INVALIDMODE");
    }
    EXPECT_EQ(plat::screen_width(), 800) << "a refused mode leaves the screen alone";
}

TEST_F(Display, ReportNamesKnownCodesOnly) {
    // Codes outside 1 to DISPLAY_ERROR_COUNT still raise the popup but leave slot 0 untouched, so
    // the old text shows through. Both reports return 0 because the recorded answer is still -1,
    // cancel.
    set_text_param(0, "before");
    EXPECT_EQ(d.report_ddraw_error(0), 0);
    EXPECT_EQ(d.report_ddraw_error(DISPLAY_ERROR_COUNT + 1), 0);
    ASSERT_EQ(g_seen.popups.size(), 2u);
    EXPECT_EQ(g_seen.popups[1], "vorlak/DDRAWERROR/65600/before");
    g_seen.popup_answer = 1;
    EXPECT_EQ(d.report_ddraw_error(display_error_code("DDERR_SURFACELOST")), 1) << "the offer's result";
    EXPECT_EQ(g_seen.popups.back(), "vorlak/DDRAWERROR/65600/DDERR_SURFACELOST");
    // The names table: first, last and a round trip of each.
    EXPECT_STREQ(display_error_name(1), "DDERR_UNSUPPORTED");
    EXPECT_STREQ(display_error_name(DISPLAY_ERROR_COUNT), "DDERR_DEVICEDOESNTOWNSURFACE");
    // The round trip also proves the names unique, as two codes sharing a name could not both come
    // back.
    for (int32_t i = 1; i <= DISPLAY_ERROR_COUNT; ++i) EXPECT_EQ(display_error_code(display_error_name(i)), i);
    EXPECT_EQ(display_error_code("DDERR_NOSUCHTHING"), 0);
    EXPECT_EQ(display_error_code(nullptr), 0);
}

TEST_F(Display, WithoutDialogsTheTextShowsInAMessageBox) {
    // mkdtemp writes the directory's final name over the X characters, so the pattern must be a
    // writable array.
    char pattern[] = "/tmp/display_text_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string file = dir + "/vorlak.TXT";
    {
        std::ofstream out(file);
        // The wanted section stands between two others, so the reader must both find its start and
        // stop at its end. {%ERROR0} is replaced by the error name.
        out << "@OTHER\n^Not this one.\n@DDRAWERROR\n@title=Display\n^The mode failed: {%ERROR0}.\n"
               "^^Try a window.\n@button=Continue\n@DPLAYERROR\n^Network text.\n";
    }
    // The text file is found through the current directory, so the test moves there and must
    // remember the way back.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // popup_message stays unset, which sends the report to the platform's message box.
    display_services s;
    s.offer_setup = record_offer;
    set_display_services(s);

    // The answer is queued first because the box opens and closes inside open().
    plat::queue_message_box_answer(plat::ID_CANCEL);
    EXPECT_EQ(d.open(window, 800, 600, 24), DISPLAY_FAILED);
    // Copied now, since the next report shows a box of its own.
    const std::string shown = plat::last_message_box_text();
    EXPECT_EQ(g_seen.offers, 0);
    plat::queue_message_box_answer(plat::ID_OK);
    EXPECT_EQ(d.report_ddraw_error(display_error_code("DDERR_NOEXCLUSIVEMODE")), 1);
    EXPECT_EQ(g_seen.offers, 1);

    ASSERT_EQ(chdir(cwd), 0);
    // The file goes first, because only an empty directory can be removed.
    std::remove(file.c_str());
    std::remove(dir.c_str());
    EXPECT_NE(shown.find("The mode failed: DDERR_INVALIDMODE."), std::string::npos) << shown;
    EXPECT_NE(shown.find("\n\nTry a window."), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Network"), std::string::npos) << "stops at the next section";
    EXPECT_EQ(shown.find("Continue"), std::string::npos);
}

TEST_F(Display, LockKeepsOneAddressUntilUnlocked) {
    EXPECT_EQ(d.lock(), nullptr) << "closed: no screen to lock";
    d.unlock();
    ASSERT_EQ(d.open(window, 800, 600, 8), OK);
    const uint8_t* first = d.lock();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(d.lock(), first);
    EXPECT_TRUE(d.is_locked());
    EXPECT_EQ(d.pitch(), 800);
    // Locks are not counted: one unlock ends both lock calls above.
    d.unlock();
    EXPECT_FALSE(d.is_locked());
    d.unlock();
    d.lock();
    d.close();
    EXPECT_FALSE(d.is_locked()) << "close unlocks";
}

// Under SDL's dummy video driver the OS window really goes full screen at the desktop's size.
TEST_F(Display, SdlWindowGoesFullScreenAndBack) {
    // SDL reads this variable when its video part starts, so it has to be set before plat::init.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    plat::display_options options;
    options.title = "display test";
    if (plat::init("sdl", options) != 0) GTEST_SKIP() << "no SDL video driver";
    ASSERT_STREQ(plat::backend_name(), "sdl");
    // 0 is a normal window and 1 full screen; -1, seen after shutdown, means there is no OS
    // window.
    EXPECT_EQ(plat::fullscreen_state(), 0);
    int dw = 0, dh = 0;
    ASSERT_TRUE(plat::desktop_size(dw, dh));

    // A mode whose shape differs from the desktop's: the picture is scaled and letter-boxed.
    ASSERT_EQ(d.open(window, 800, 500, 8), OK);
    EXPECT_EQ(plat::fullscreen_state(), 1);
    int ww = 0, wh = 0;
    ASSERT_TRUE(plat::os_window_size(ww, wh));
    EXPECT_EQ(ww, dw);
    EXPECT_EQ(wh, dh);
    EXPECT_EQ(plat::screen_width(), 800);
    EXPECT_EQ(plat::screen_height(), 500);

    plat::rgb saved{};
    plat::get_screen_palette(0, 1, &saved);
    const plat::rgb red{255, 0, 0};
    // Colour 0 becomes red so that the area covered by the screen stands out from the black bars
    // in the picture read back.
    plat::set_screen_palette(0, 1, &red, true);
    plat::present();
    std::vector<plat::rgb> picture;
    int pw = 0, ph = 0;
    ASSERT_TRUE(plat::read_presented_picture(picture, pw, ph));
    EXPECT_EQ(pw, dw);
    EXPECT_EQ(ph, dh);
    // The pixel positions below are worked out from the desktop's size, so they are used only if
    // the picture really has that size.
    if (pw == dw && ph == dh) {
        // Scaled by the smaller factor; the other direction gets black bars on both sides.
        const double scale = std::min(double(dw) / 800.0, double(dh) / 500.0);
        // On a 1600 x 1200 desktop the factors are 2 and 2.4. The smaller gives a 1600 x 1000
        // picture, with bars of 100 rows above and below and none at the sides.
        const int bar_y = (dh - static_cast<int>(500 * scale)) / 2;
        const int bar_x = (dw - static_cast<int>(800 * scale)) / 2;
        // On an 8:5 desktop both bars would be 0 and the checks for black would have nothing to
        // look at.
        ASSERT_GT(bar_x + bar_y, 1) << "the dummy desktop's shape differs from 8:5";
        auto px = [&](int x, int y) { return picture[static_cast<size_t>(y) * static_cast<size_t>(pw) + x]; };
        EXPECT_EQ(px(dw / 2, dh / 2).r, 255) << "the screen fills the middle";
        EXPECT_EQ(px(bar_x, bar_y).r, 255) << "and reaches the corner of the shown area";
        EXPECT_EQ(px(dw - 1 - bar_x, dh - 1 - bar_y).r, 255);
        if (bar_y > 1) {
            EXPECT_EQ(px(dw / 2, 0).r, 0) << "black bar above";
            EXPECT_EQ(px(dw / 2, dh - 1).r, 0) << "black bar below";
        } else {
            EXPECT_EQ(px(0, dh / 2).r, 0) << "black bar at the left";
            EXPECT_EQ(px(dw - 1, dh / 2).r, 0) << "black bar at the right";
        }
    }

    d.close();
    EXPECT_EQ(plat::fullscreen_state(), 0);
    ASSERT_EQ(d.open(window, 0, 0, 8), OK);
    EXPECT_EQ(plat::fullscreen_state(), 1);
    // Opening over an open mode must end in full screen again, not switch back to a window.
    ASSERT_EQ(d.open(window, 800, 600, 8), OK) << "opening again closes first";
    EXPECT_EQ(plat::fullscreen_state(), 1);
    d.close();
    EXPECT_EQ(plat::fullscreen_state(), 0);
    // The changed palette entry is put back while the backend is still running.
    plat::set_screen_palette(0, 1, &saved, true);
    plat::shutdown();
    EXPECT_EQ(plat::fullscreen_state(), -1);
}

TEST_F(Display, HeadlessHasNoOsWindow) {
    EXPECT_EQ(plat::fullscreen_state(), -1);
    int w = 0, h = 0;
    EXPECT_FALSE(plat::desktop_size(w, h));
    // Without an OS window the switch returns 0, and the open() below still succeeds, so a mode
    // does not depend on real full screen.
    EXPECT_EQ(plat::switch_fullscreen(true), 0);
    ASSERT_EQ(d.open(window, 800, 600, 8), OK);
    EXPECT_TRUE(d.is_open());
}

}  // namespace

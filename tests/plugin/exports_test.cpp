/** @file exports_test.cpp The plug-in's entry points as a lobby host calls them. */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <array>
#include <fstream>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "plat/input.h"
#include "plat/library.h"
#include "plat/mouse_hook.h"
#include "plat/msgbox.h"
#include "plat/screen.h"
#include "plat/window.h"
#include "plugin/plugin_fixture.h"
#include "vorlak/sound/fake_engine/fake_engine.h"

namespace {

using namespace nxtest;
using record = std::array<uint8_t, 83>;

/// An offer laid out byte by byte, independently of the plug-in's own code.
record make_record(uint8_t scenario, uint8_t random_type, const char* code, const char* name, uint8_t difficulty,
                   const char* password) {
    record r{};
    r[0] = scenario;
    r[1] = random_type;
    std::memcpy(&r[2], code, std::strlen(code));
    std::memcpy(&r[9], name, std::strlen(name));
    r[73] = difficulty;
    std::memcpy(&r[74], password, std::strlen(password));
    return r;
}

/// The "NXCONFIG" section of the plug-in folder's settings file, key by key, in file order.
std::vector<std::pair<std::string, std::string>> nxconfig(const loaded_plugin& p) {
    std::istringstream in(read_text(p.plugin_folder / "Marrowdale.INI"));
    std::vector<std::pair<std::string, std::string>> keys;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            inside = line == "[NXCONFIG]";
            continue;
        }
        const size_t eq = line.find('=');
        if (inside && eq != std::string::npos) keys.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    return keys;
}

class plugin_exports : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(p.handle, nullptr);
        ASSERT_NE(p.open_offer, nullptr);
        fs::current_path(p.caller_folder);
    }
    void TearDown() override {
        p.close_offer();
        // A new offer keeps the last one's random battle: put back the one the plug-in was
        // loaded with, so that the next test starts as a freshly loaded plug-in does.
        const record as_loaded{};
        p.offer_changed(0, as_loaded.data(), 83);
        fs::current_path(MARRO_BINARY_DIR);
    }
    /// Every export leaves the host's folder current, whatever happened inside.
    void expect_in_caller_folder() const { EXPECT_EQ(fs::current_path(), p.caller_folder); }

    loaded_plugin& p = plugin();
};

TEST_F(plugin_exports, open_gives_the_default_offer_and_a_centred_panel) {
    const plat::hwnd host = make_host_window(400, 300);
    record out;
    out.fill(0xEE);
    uint32_t size = 0;
    ASSERT_EQ(p.open_offer(host, 0, out.data(), &size), 0);
    expect_in_caller_folder();
    EXPECT_EQ(size, 83u);
    // Scenario 0 is listed first although file 02 comes first on disk: the default names it.
    const record expected = make_record(0, 0, "", TITLE_00, 0, "");
    EXPECT_EQ(out, expected);

    const std::vector<plat::hwnd> panels = plat::child_windows(host);
    ASSERT_EQ(panels.size(), 1u);
    const plat::rect host_rect = plat::get_window_rect(host);
    const plat::rect r = plat::get_window_rect(panels[0]);
    EXPECT_EQ(r.width(), 200);
    EXPECT_EQ(r.height(), 100);
    EXPECT_EQ(r.left - host_rect.left, 100);
    EXPECT_EQ(r.top - host_rect.top, 100);
    EXPECT_TRUE(plat::is_visible(panels[0]));

    EXPECT_EQ(p.close_offer(), 0);
    EXPECT_TRUE(plat::child_windows(host).empty());
    plat::destroy_window(host);
}

// A host keeps the plug-in loaded between offers: a new offer starts from the default scenario,
// difficulty and password, and keeps the random battle type and code the last offer ended with.
TEST_F(plugin_exports, a_new_offer_keeps_the_last_random_battle_and_starts_the_rest_afresh) {
    const record changed = make_record(5, 2, "AB12", "X", 3, "pw");
    const record expected = make_record(0, 2, "AB12", TITLE_00, 0, "");
    const plat::hwnd host = make_host_window(400, 300);
    for (const bool by_dialog : {false, true}) {
        SCOPED_TRACE(by_dialog ? "changed in the dialog" : "changed by the host");
        record out{};
        uint32_t size = 0;
        ASSERT_EQ(p.open_offer(host, 0, out.data(), &size), 0);
        if (by_dialog) {
            record edited = changed;
            plat::inject_key(plat::VK_RETURN, true);
            plat::inject_key(plat::VK_RETURN, false);
            ASSERT_EQ(p.modify_offer(host, edited.data()), 0);
            ASSERT_EQ(edited, changed);
        } else {
            ASSERT_EQ(p.offer_changed(0, changed.data(), 83), 0);
        }
        ASSERT_EQ(p.close_offer(), 0);
        out.fill(0xEE);
        ASSERT_EQ(p.open_offer(host, 0, out.data(), &size), 0);
        EXPECT_EQ(out, expected);
        EXPECT_EQ(p.close_offer(), 0);
    }
    plat::destroy_window(host);
}

TEST_F(plugin_exports, a_repeated_open_keeps_one_panel_and_the_same_offer) {
    const plat::hwnd host = make_host_window(300, 0);  // a host without height still gets 100 rows
    record first{}, second{};
    uint32_t size = 0;
    ASSERT_EQ(p.open_offer(host, 0, first.data(), &size), 0);
    ASSERT_EQ(p.open_offer(host, 0, second.data(), &size), 0);
    EXPECT_EQ(first, second);
    const std::vector<plat::hwnd> panels = plat::child_windows(host);
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(plat::get_window_rect(panels[0]).height(), 100);
    expect_in_caller_folder();
    plat::destroy_window(host);
}

TEST_F(plugin_exports, open_fails_with_the_caller_folder_kept) {
    record out{};
    uint32_t size = 0;
    // No host window: the panel cannot be made.
    EXPECT_EQ(p.open_offer(0, 0, out.data(), &size), 1);
    expect_in_caller_folder();
    // No place for the offer.
    EXPECT_EQ(p.open_offer(make_host_window(100, 100), 0, nullptr, &size), 1);
    expect_in_caller_folder();
    // The plug-in's texts missing.
    fs::rename(p.plugin_folder / "nxdll.TXT", p.plugin_folder / "nxdll.away");
    const int32_t without_texts = p.open_offer(make_host_window(100, 100), 0, out.data(), &size);
    fs::rename(p.plugin_folder / "nxdll.away", p.plugin_folder / "nxdll.TXT");
    EXPECT_EQ(without_texts, 1);
    expect_in_caller_folder();
}

TEST_F(plugin_exports, prelaunch_writes_exactly_the_five_keys_of_the_given_record) {
    struct case_t {
        record offer;
        std::vector<std::pair<std::string, std::string>> keys;
    };
    const std::string long_name(70, 'N');
    record unterminated = make_record(200, 9, "", "", 77, "");
    std::memset(&unterminated[2], 'C', 7);
    std::memset(&unterminated[9], 'N', 64);
    const case_t cases[] = {
        {make_record(3, 0, "", "X", 2, "secret"),
         {{"SCENARIO", "3"}, {"RANDOM TYPE", "0"}, {"RANDOM CODE", ""}, {"SCENARIO NAME", "X"}, {"DIFFICULTY", "2"}}},
        {make_record(0, 4, "AB12", "Fortunes", 4, ""),
         {{"SCENARIO", "0"},
          {"RANDOM TYPE", "4"},
          {"RANDOM CODE", "AB12"},
          {"SCENARIO NAME", "Fortunes"},
          {"DIFFICULTY", "4"}}},
        // Line breaks in the host's strings would start keys of their own.
        {make_record(1, 0, "a\nb", "Hill\r\nDIFFICULTY=0", 1, ""),
         {{"SCENARIO", "1"},
          {"RANDOM TYPE", "0"},
          {"RANDOM CODE", "a b"},
          {"SCENARIO NAME", "Hill  DIFFICULTY=0"},
          {"DIFFICULTY", "1"}}},
        // Unterminated strings stop inside their fields; out-of-range bytes are clamped.
        {unterminated,
         {{"SCENARIO", "90"},
          {"RANDOM TYPE", "4"},
          {"RANDOM CODE", "CCCCCC"},
          {"SCENARIO NAME", std::string(63, 'N')},
          {"DIFFICULTY", "4"}}},
    };
    for (const case_t& c : cases) {
        fs::remove(p.plugin_folder / "Marrowdale.INI");
        EXPECT_EQ(p.prelaunch(0, 0, 0, 0, 0, c.offer.data()), 0);
        expect_in_caller_folder();
        EXPECT_EQ(nxconfig(p), c.keys);
        EXPECT_FALSE(fs::exists(p.caller_folder / "Marrowdale.INI"));
    }
    fs::remove(p.plugin_folder / "Marrowdale.INI");
    EXPECT_EQ(p.prelaunch(0, 0, 0, 0, 0, nullptr), 0);
    EXPECT_FALSE(fs::exists(p.plugin_folder / "Marrowdale.INI"));
}

TEST_F(plugin_exports, prelaunch_keeps_other_settings_of_the_file) {
    {
        std::ofstream ini(p.plugin_folder / "Marrowdale.INI", std::ios::binary);
        ini << "[VIDEO]\r\nWINDOWED=1\r\n[NXCONFIG]\r\nDIFFICULTY=3\r\n";
    }
    const record offer = make_record(2, 1, "", "Ridge", 0, "");
    ASSERT_EQ(p.prelaunch(0, 0, 0, 0, 0, offer.data()), 0);
    const std::string text = read_text(p.plugin_folder / "Marrowdale.INI");
    EXPECT_NE(text.find("WINDOWED=1"), std::string::npos);
    EXPECT_EQ(text.find("DIFFICULTY=3"), std::string::npos);
    EXPECT_NE(text.find("DIFFICULTY=0"), std::string::npos);
}

// A code or name holding a byte the settings file cannot keep: the launch is refused with a
// word, and the file keeps the last offer whole, not this offer's numbers beside its code.
TEST_F(plugin_exports, prelaunch_of_an_offer_the_file_cannot_hold_writes_nothing_and_says_so) {
    const fs::path ini = p.plugin_folder / "Marrowdale.INI";
    fs::remove(ini);
    ASSERT_EQ(p.prelaunch(0, 0, 0, 0, 0, make_record(0, 4, "B12345", "Old Offer", 1, "").data()), 0);
    const std::string last_offer = read_text(ini);
    ASSERT_NE(last_offer.find("RANDOM CODE=B12345"), std::string::npos) << last_offer;
    std::string refusal_line;
    {
        std::istringstream texts(read_text(p.plugin_folder / "nxdll.TXT"));
        for (std::string line; std::getline(texts, line) && refusal_line.empty();)
            if (line.rfind("@LAUNCHREFUSED", 0) == 0 && std::getline(texts, refusal_line) && !refusal_line.empty() &&
                refusal_line.back() == '\r')
                refusal_line.pop_back();
    }
    ASSERT_FALSE(refusal_line.empty());
    for (const char bad : {'\x01', '\x7f', '\x1a', '\x1b', '\x08'}) {
        for (const bool in_code : {true, false}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(bad)) + (in_code ? " in the code" : " in the name"));
            const std::string code = in_code ? std::string("A1") + bad + "23" : "A123";
            const std::string name = in_code ? "New Offer" : std::string("New") + bad + "Offer";
            plat::message_box(0, "no box yet", "", plat::MB_OK);
            EXPECT_EQ(p.prelaunch(0, 0, 0, 0, 0, make_record(7, 2, code.c_str(), name.c_str(), 3, "").data()), 1);
            expect_in_caller_folder();
            EXPECT_EQ(plat::last_message_box_text(), refusal_line);
            EXPECT_EQ(read_text(ini), last_offer);
        }
    }
    // A tab is a blank the file keeps: that offer goes whole.
    ASSERT_EQ(p.prelaunch(0, 0, 0, 0, 0, make_record(7, 4, "A\t12", "New\tOffer", 3, "").data()), 0);
    EXPECT_EQ(nxconfig(p), (std::vector<std::pair<std::string, std::string>>{{"SCENARIO", "7"},
                                                                            {"RANDOM TYPE", "4"},
                                                                            {"RANDOM CODE", "A\t12"},
                                                                            {"SCENARIO NAME", "New\tOffer"},
                                                                            {"DIFFICULTY", "3"}}));
}

// A settings file the plug-in cannot write refuses the whole offer with the reason.
TEST_F(plugin_exports, prelaunch_into_a_file_that_cannot_be_written_is_refused_whole) {
    const fs::path ini = p.plugin_folder / "Marrowdale.INI";
    fs::remove(ini);
    ASSERT_EQ(p.prelaunch(0, 0, 0, 0, 0, make_record(0, 4, "B12345", "Old Offer", 1, "").data()), 0);
    const std::string last_offer = read_text(ini);
    fs::permissions(ini, fs::perms::owner_read);
    plat::message_box(0, "no box yet", "", plat::MB_OK);
    const int32_t refused = p.prelaunch(0, 0, 0, 0, 0, make_record(7, 2, "A123", "New Offer", 3, "").data());
    fs::permissions(ini, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(refused, 1);
    EXPECT_NE(std::string(plat::last_message_box_text()).find("Marrowdale.INI cannot be written"), std::string::npos)
        << plat::last_message_box_text();
    EXPECT_EQ(read_text(ini), last_offer);
    expect_in_caller_folder();
}

// A write that stops part-way (here the file-size limit reached by the third key, after a
// trial of the whole offer passed): what this offer had written goes again, so that the game
// never reads this offer's type beside the last offer's code and name.
TEST_F(plugin_exports, prelaunch_that_stops_part_way_leaves_no_mixed_offer) {
    const fs::path ini = p.plugin_folder / "Marrowdale.INI";
    const record old_offer = make_record(7, 2, "", std::string(63, 'N').c_str(), 3, "");
    const record new_offer = make_record(8, 4, "B12345", "X", 1, "");
    fs::remove(ini);
    {
        std::ofstream other(ini, std::ios::binary);
        other << "[VIDEO]\r\nWINDOWED=1\r\n";
    }
    ASSERT_EQ(p.prelaunch(0, 0, 0, 0, 0, old_offer.data()), 0);
    const uintmax_t old_size = fs::file_size(ini);
    // The file grows by the new code before the new name shrinks it: a limit just below that
    // lets the trial (the whole new offer) and the two numbers through, and stops the code.
    const rlim_t limit = old_size + std::strlen("B12345") - 1;
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit lowered = before;
    lowered.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
    plat::message_box(0, "no box yet", "", plat::MB_OK);
    const int32_t refused = p.prelaunch(0, 0, 0, 0, 0, new_offer.data());
    setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_EQ(refused, 1);
    EXPECT_NE(std::string(plat::last_message_box_text()).find("Marrowdale.INI cannot be written"), std::string::npos)
        << plat::last_message_box_text();
    EXPECT_TRUE(nxconfig(p).empty()) << read_text(ini);
    EXPECT_NE(read_text(ini).find("WINDOWED=1"), std::string::npos) << "the file's other settings stay";
    expect_in_caller_folder();
}

TEST_F(plugin_exports, a_record_of_another_size_is_refused_and_the_offer_kept) {
    const plat::hwnd host = make_host_window(400, 300);
    record out{};
    uint32_t size = 0;
    ASSERT_EQ(p.open_offer(host, 0, out.data(), &size), 0);
    const std::vector<uint8_t> before(plat::screen_pixels(), plat::screen_pixels() + plat::screen_width() * plat::screen_height());

    // 40 bytes said to be 40: reading 83 of them would run past the host's buffer.
    const std::vector<uint8_t> short_record(40, 3);
    EXPECT_EQ(p.offer_changed(0, short_record.data(), 40), 0);
    EXPECT_STREQ(plat::last_message_box_text(), "Sizes differ!!");
    expect_in_caller_folder();

    // A changed offer of the right size is shown: the panel's pixels change; the refused one
    // had left them alone.
    const std::vector<uint8_t> refused(plat::screen_pixels(), plat::screen_pixels() + plat::screen_width() * plat::screen_height());
    EXPECT_EQ(refused, before);
    const record changed = make_record(3, 0, "", "A much longer scenario title", 3, "");
    EXPECT_EQ(p.offer_changed(0, changed.data(), 83), 0);
    const std::vector<uint8_t> shown(plat::screen_pixels(), plat::screen_pixels() + plat::screen_width() * plat::screen_height());
    EXPECT_NE(shown, before);
    plat::destroy_window(host);
}

TEST_F(plugin_exports, a_longer_record_is_reported_and_taken) {
    const plat::hwnd host = make_host_window(400, 300);
    record out{};
    uint32_t size = 0;
    ASSERT_EQ(p.open_offer(host, 0, out.data(), &size), 0);
    const record changed = make_record(3, 0, "", "A much longer scenario title", 3, "");
    ASSERT_EQ(p.offer_changed(0, changed.data(), 83), 0);
    const std::vector<uint8_t> shown(plat::screen_pixels(), plat::screen_pixels() + plat::screen_width() * plat::screen_height());
    ASSERT_EQ(p.offer_changed(0, out.data(), 83), 0);  // back to the default offer
    const std::vector<uint8_t> default_panel(plat::screen_pixels(), plat::screen_pixels() + plat::screen_width() * plat::screen_height());
    ASSERT_NE(default_panel, shown);

    // The same record with a tail the host added: the box, then the record drawn as above.
    std::vector<uint8_t> longer(changed.begin(), changed.end());
    longer.resize(120, 0x5a);
    plat::message_box(0, "no box yet", "", plat::MB_OK);
    EXPECT_EQ(p.offer_changed(0, longer.data(), static_cast<uint32_t>(longer.size())), 0);
    EXPECT_STREQ(plat::last_message_box_text(), "Sizes differ!!");
    const std::vector<uint8_t> taken(plat::screen_pixels(), plat::screen_pixels() + plat::screen_width() * plat::screen_height());
    EXPECT_EQ(taken, shown);
    expect_in_caller_folder();
    plat::destroy_window(host);
}

TEST_F(plugin_exports, modify_ended_by_escape_leaves_the_record_alone_and_removes_the_hook) {
    const plat::hwnd host = make_host_window(400, 300);
    uint8_t opened[83] = {};
    uint32_t size = 0;
    ASSERT_EQ(p.open_offer(host, 0, opened, &size), 0);
    record offer = make_record(3, 0, "", "X", 2, "");
    const record before = offer;
    // Typed ahead: the key is taken by the dialog's loop once the dialog has the keyboard.
    plat::inject_key(plat::VK_ESCAPE, true);
    plat::inject_key(plat::VK_ESCAPE, false);
    EXPECT_EQ(p.modify_offer(host, offer.data()), 2);
    EXPECT_EQ(offer, before);
    EXPECT_EQ(plat::mouse_hook_count(), 0);
    expect_in_caller_folder();
    p.close_offer();
    plat::destroy_window(host);
}

TEST_F(plugin_exports, modify_confirmed_by_enter_hands_the_record_back) {
    const plat::hwnd host = make_host_window(400, 300);
    uint8_t opened[83] = {};
    uint32_t size = 0;
    ASSERT_EQ(p.open_offer(host, 0, opened, &size), 0);
    record offer = make_record(3, 2, "", "X", 9, "pw");
    plat::inject_key(plat::VK_RETURN, true);
    plat::inject_key(plat::VK_RETURN, false);
    EXPECT_EQ(p.modify_offer(host, offer.data()), 0);
    // Nothing was chosen: the record comes back as read, its out-of-range difficulty clamped.
    EXPECT_EQ(offer, make_record(3, 2, "", "X", 4, "pw"));
    EXPECT_EQ(plat::mouse_hook_count(), 0);
    expect_in_caller_folder();
    p.close_offer();
    plat::destroy_window(host);
}

TEST_F(plugin_exports, the_plug_in_starts_no_sound) {
    // Any sound the plug-in started would go through this recording engine.
    const std::string fake = std::string(MARRO_BINARY_DIR) + "/test_libs/fake_sound_engine.so";
    setenv("PLAT_LIBRARY_SOUND", fake.c_str(), 1);
    plat::library engine = plat::load_library("sound.dll");
    ASSERT_NE(engine, nullptr);
    auto* state = reinterpret_cast<fake_engine::state* (*)()>(plat::library_symbol(engine, "fake_engine_state"));
    ASSERT_NE(state, nullptr);
    const plat::hwnd host = make_host_window(400, 300);
    uint8_t opened[83] = {};
    uint32_t size = 0;
    ASSERT_EQ(p.open_offer(host, 0, opened, &size), 0);
    plat::inject_key(plat::VK_ESCAPE, true);
    plat::inject_key(plat::VK_ESCAPE, false);
    EXPECT_EQ(p.modify_offer(host, opened), 2);
    p.close_offer();
    plat::destroy_window(host);
    EXPECT_EQ(state()->count, 0) << "the engine was never called";
    EXPECT_EQ(state()->live_objects, 0);
    unsetenv("PLAT_LIBRARY_SOUND");
    plat::free_library(engine);
}

TEST_F(plugin_exports, negotiation_entry_points_answer_as_fixed) {
    EXPECT_EQ(p.negotiation_required(), 0);
    EXPECT_EQ(p.shutdown_negotiation(), 1);
    EXPECT_EQ(p.connection_state(), 1);
    int callback_target = 0;
    EXPECT_EQ(p.register_callback(&callback_target), 1);
    expect_in_caller_folder();
}

}  // namespace

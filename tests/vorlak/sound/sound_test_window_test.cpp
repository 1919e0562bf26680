/** @file sound_test_window_test.cpp The sound test window over the recording fake engine, headless: strips, paging, buttons and sliders reaching the engine, the monitor, the open item, the creation failure box. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../dialog/menu_script.h"
#include "../dialog/text_dialog_fixture.h"
#include "fake_engine/fake_engine.h"
#include "plat/library.h"
#include "plat/msgbox.h"
#include "support/screen_png.h"
#include "tools/wav/wav_writer.h"
#include "vorlak/core/data_file.h"
#include "vorlak/dialog/editbox_item.h"
#include "vorlak/dialog/popup.h"
#include "vorlak/sound/effect_sound.h"
#include "vorlak/sound/engine_binding.h"
#include "vorlak/sound/sound_test_window.h"

using namespace vorlak;

namespace {

// Drives the sound test window headless: the tests list effects or open a file, click at window
// positions or inject keys, pump the messages and then check what the window shows and which calls
// reached the engine. The fixture holds its own reference to the fake library that the sound
// service binds, so the log it reads and the answers it plants are the ones the service works
// with. Tests note the log's count before an action and search only the entries after it. An
// entry's slot number tells which call was made, and its object id ties it to one sound.
const std::string FAKE = std::string(MARRO_TEST_LIBS) + "/fake_sound_engine.so";

/// Windows, fonts and text dialogs (current folder = a temp folder) and the sound service
/// over the recording fake, with effects named "sounds\\sN.wav" made on request.
class sound_window : public dlg::text_dialog_test {
protected:
    // The environment must be set before the library is loaded and the service started, because
    // both settings are meant for those two steps.
    void SetUp() override {
        text_dialog_test::SetUp();
        std::filesystem::create_directories(dir_ / "sounds");
        set_second_root(dir_.c_str());
        setenv("SOUND_ENGINE_OUTPUT", "manual", 1);
        setenv("PLAT_LIBRARY_SOUND", FAKE.c_str(), 1);
        // Loaded before sound_init, so that the fixture can reach the fake's state from the first
        // service call until TearDown.
        keep_ = plat::load_library("sound.dll");
        ASSERT_NE(keep_, nullptr);
        ASSERT_EQ(sound_init(0, 10), 0);
        // Emptied after sound_init, so that the calls made while starting the service do not count
        // in a test.
        fake() = {};
    }
    // Goes from user to provider: the window that shows the sounds, the sounds themselves, the
    // service, and at last the library reference. Freeing the sounds after the service or the
    // library had gone would leave them without the engine they release their objects to.
    void TearDown() override {
        vorlak::sound_test.destroy();
        sounds_.clear();
        sound_shutdown();
        unload_sound_dll();
        unsetenv("PLAT_LIBRARY_SOUND");
        plat::free_library(keep_);
        set_second_root(nullptr);
        text_dialog_test::TearDown();
    }
    // Gives the live state, not a copy, so a test can plant answers or set the count through it.
    // It works only while keep_ holds the library.
    fake_engine::state& fake() const {
        auto* f = reinterpret_cast<fake_engine::state* (*)()>(plat::library_symbol(keep_, "fake_engine_state"));
        return *f();
    }
    // Writes the file under the root set in SetUp and returns its name relative to that root, with
    // a backslash. The samples are one constant level, as no test here listens to the sound.
    std::string wav(const std::string& file) {
        wav_tools::wav_format f;
        f.rate = 22050;
        wav_tools::write_wav((dir_ / "sounds" / file).c_str(), f, std::vector<int16_t>(2205, 4000));
        return "sounds\\" + file;
    }
    /// `n` listed effects s0 .. s(n-1), loaded lazily (each has its engine object).
    void make_sounds(int n) {
        for (int i = 0; i < n; ++i) {
            auto e = std::make_unique<effect_sound>();
            ASSERT_EQ(e->load_with_flags(wav("s" + std::to_string(i) + ".wav").c_str(), 4), 0);
            // The fixture owns the effects and the window merely lists them, which is why TearDown
            // destroys the window before it clears this vector.
            sounds_.push_back(std::move(e));
        }
    }
    /// Slots the engine saw since `from` on the object of sound `i`.
    std::vector<std::pair<int32_t, intptr_t>> engine_calls(int32_t from, size_t i) const {
        std::vector<std::pair<int32_t, intptr_t>> out;
        // Fetched once, ahead of the loop, because object_id makes an engine call of its own. It
        // takes that call out of the count again, so the loop's upper bound is not disturbed.
        const int32_t id = object_id(i);
        for (int32_t k = from; k < fake().count; ++k)
            if (fake().calls[k].object == id) out.emplace_back(fake().calls[k].slot, fake().calls[k].a);
        return out;
    }
    /// The fake's id of sound i's engine object: the object of its latest call.
    int32_t object_id(size_t i) const {
        // The probing call is logged at index `before`. With 10 entries in the log it lands at
        // index 10, and its object field is the id wanted.
        const int32_t before = fake().count;
        sounds_[i]->op24();
        const int32_t id = fake().calls[before].object;
        // Putting the count back hides the probe: the next real call overwrites its entry, and
        // searches that started earlier do not find it.
        fake().count = before;
        return id;
    }
    // Takes a position relative to the window and pumps after the click, so the caller can check
    // the effects at once.
    void click_window(const window& w, int32_t x, int32_t y) {
        const plat::point p = on_screen(w, x, y);
        click_at(p.x, p.y);
        pump();
    }

    plat::library keep_ = nullptr;
    std::vector<std::unique_ptr<effect_sound>> sounds_;
};

TEST_F(sound_window, strips_name_the_listed_sounds_and_a_second_open_changes_nothing) {
    make_sounds(3);
    // The sounds are listed before the window opens, so the three strips are filled by the opening
    // itself.
    ASSERT_EQ(vorlak::sound_test.open(nullptr), OK);
    pump();
    const plat::hwnd first = vorlak::sound_test.hwnd();
    EXPECT_STREQ(vorlak::sound_test.title(), "Kestrix Sound");
    EXPECT_EQ(vorlak::sound_test.rect()->left, SOUND_TEST_LEFT);
    EXPECT_EQ(vorlak::sound_test.rect()->bottom, SOUND_TEST_BOTTOM);
    ASSERT_EQ(vorlak::sound_test.shown(), 3);
    EXPECT_STREQ(vorlak::sound_test.strip(0).file_name(), "s0.wav");
    EXPECT_STREQ(vorlak::sound_test.strip(2).file_name(), "s2.wav");
    // An effect that nobody has changed stands at volume 127 and pan 0. The slider test counts its
    // single steps from these values.
    EXPECT_EQ(vorlak::sound_test.strip(1).slider(PANEL_VOLUME).position(), 127);
    EXPECT_EQ(vorlak::sound_test.strip(1).slider(PANEL_PAN).position(), 0);
    // The handle is compared as well as the result, since a window that was made anew could also
    // answer OK and show three strips.
    EXPECT_EQ(vorlak::sound_test.open(nullptr), OK);
    EXPECT_EQ(vorlak::sound_test.hwnd(), first);
    EXPECT_EQ(vorlak::sound_test.shown(), 3);
    EXPECT_TRUE(golden::save_screen_png(golden::screenshot_path("sound_test_window")));
}

TEST_F(sound_window, paging_moves_one_sound_and_stops_at_both_ends) {
    // Two sounds more than there are strips allow two steps forward, so the first shown sound can
    // be 0, 1 or 2.
    make_sounds(SOUND_TEST_STRIPS + 2);
    ASSERT_EQ(vorlak::sound_test.open(nullptr), OK);
    pump();
    ASSERT_EQ(vorlak::sound_test.shown(), SOUND_TEST_STRIPS);
    struct step {
        control* button;
        int32_t first;
        const char* name0;
    };
    // The steps build on each other: each starts from the position the one before left, so they
    // cannot be reordered or run alone.
    const step steps[] = {
        {&vorlak::sound_test.back_button(), 0, "s0.wav"},     // already at the first sound
        {&vorlak::sound_test.forward_button(), 1, "s1.wav"},  //
        {&vorlak::sound_test.forward_button(), 2, "s2.wav"},  // now the last sound is shown
        {&vorlak::sound_test.forward_button(), 2, "s2.wav"},  //
        {&vorlak::sound_test.back_button(), 1, "s1.wav"},
    };
    for (const step& s : steps) {
        click_window(*s.button, 5, 5);
        EXPECT_EQ(vorlak::sound_test.first_shown(), s.first);
        EXPECT_STREQ(vorlak::sound_test.strip(0).file_name(), s.name0);
    }
    // The last step left sound 1 in strip 0, so the last strip shows sound 1 + (SOUND_TEST_STRIPS
    // - 1). That is s6 with six strips and eight sounds; another strip count needs another name
    // here.
    EXPECT_STREQ(vorlak::sound_test.strip(SOUND_TEST_STRIPS - 1).file_name(), "s6.wav");
}

TEST_F(sound_window, buttons_reach_the_engine_and_loop_shows_its_state) {
    make_sounds(2);
    ASSERT_EQ(vorlak::sound_test.open(nullptr), OK);
    pump();
    sound_channel_panel& strip = vorlak::sound_test.strip(1);
    struct press_case {
        int32_t button;
        int32_t engine_slot;
    };
    // Pairs each button with the engine slot its click must reach: 6 for play, 7 for stop and 9
    // for fade.
    const press_case cases[] = {{PANEL_PLAY, 6}, {PANEL_STOP, 7}, {PANEL_FADE, 9}};
    for (const press_case& c : cases) {
        SCOPED_TRACE(c.button);
        const int32_t from = fake().count;
        click_window(strip.button(c.button), 5, 5);
        bool seen = false;
        // Looks for the slot anywhere among the new calls, because a click may also cause other
        // calls on the same sound.
        for (const auto& call : engine_calls(from, 1)) seen = seen || call.first == c.engine_slot;
        EXPECT_TRUE(seen);
        EXPECT_TRUE(engine_calls(from, 0).empty()) << "the other strip's sound stays untouched";
    }
    // The loop button toggles the sound's loop and shows it.
    EXPECT_EQ(strip.button(PANEL_LOOP).face_color(), PANEL_LOOP_OFF_COLOUR);
    // Slot 14 carries the loop state, so the value is checked too: 1 after the first click and 0
    // after the second.
    int32_t from = fake().count;
    click_window(strip.button(PANEL_LOOP), 5, 5);
    bool looped = false;
    for (const auto& call : engine_calls(from, 1)) looped = looped || (call.first == 14 && call.second == 1);
    EXPECT_TRUE(looped);
    EXPECT_EQ(strip.button(PANEL_LOOP).face_color(), PANEL_LOOP_ON_COLOUR);
    // Moved on, so that only the calls of the second click are searched.
    from = fake().count;
    click_window(strip.button(PANEL_LOOP), 5, 5);
    bool unlooped = false;
    for (const auto& call : engine_calls(from, 1)) unlooped = unlooped || (call.first == 14 && call.second == 0);
    EXPECT_TRUE(unlooped);
}

TEST_F(sound_window, load_unload_follows_the_loaded_state) {
    make_sounds(1);
    ASSERT_EQ(vorlak::sound_test.open(nullptr), OK);
    pump();
    sound_channel_panel& strip = vorlak::sound_test.strip(0);
    // The load button acts on what the engine answers in slot 19, so the planted value decides
    // whether the click unloads or loads.
    fake().sound_answer[19] = 1;  // loaded
    int32_t from = fake().count;
    click_window(strip.button(PANEL_LOAD), 5, 5);
    bool unloaded = false;
    // Searches the whole log for slot -2 instead of using engine_calls, whose probing call needs
    // the engine object that this click releases.
    for (int32_t k = from; k < fake().count; ++k) unloaded = unloaded || fake().calls[k].slot == -2;
    EXPECT_TRUE(unloaded) << "unloading a loaded sound releases its engine object";
    // The same button now finds the sound unloaded and must create its engine object again, which
    // the log shows as slot -1 with the file's name.
    fake().sound_answer[19] = 0;
    from = fake().count;
    click_window(strip.button(PANEL_LOAD), 5, 5);
    bool loaded = false;
    for (int32_t k = from; k < fake().count; ++k)
        loaded = loaded || (fake().calls[k].slot == -1 && std::string(fake().calls[k].text).find("s0.wav") != std::string::npos);
    EXPECT_TRUE(loaded) << "the stored name is loaded again";
}

TEST_F(sound_window, sliders_set_volume_pitch_and_pan_through_their_arrows) {
    make_sounds(1);
    ASSERT_EQ(vorlak::sound_test.open(nullptr), OK);
    pump();
    sound_channel_panel& strip = vorlak::sound_test.strip(0);
    struct slider_case {
        int32_t id;
        int32_t engine_slot;
        int32_t expected;  // one step down from where the sound stands
    };
    // One step down takes volume from 127 to 126, and pitch and pan from 0 to -1.
    const slider_case cases[] = {{PANEL_VOLUME, 12, 126}, {PANEL_PITCH, 33, -1}, {PANEL_PAN, 13, -1}};
    for (const slider_case& c : cases) {
        SCOPED_TRACE(c.id);
        scroll_bar& bar = strip.slider(c.id);
        const int32_t from = fake().count;
        click_window(bar.arrow(2), 4, 4);
        EXPECT_EQ(bar.position(), c.expected);
        bool seen = false;
        for (const auto& call : engine_calls(from, 0)) seen = seen || (call.first == c.engine_slot && call.second == c.expected);
        EXPECT_TRUE(seen);
    }
    // The effect must remember the new values itself, besides passing them to the engine.
    EXPECT_EQ(sounds_[0]->volume, 126);
    EXPECT_EQ(sounds_[0]->pan, -1);
    EXPECT_EQ(sounds_[0]->pitch, -1);
}

TEST_F(sound_window, monitor_key_shows_progress_until_pressed_again) {
    make_sounds(2);
    sounds_[1]->set_mode_flags(1);  // the progress of an effect in mode 1 is op40(0)
    ASSERT_EQ(vorlak::sound_test.open(nullptr), OK);
    pump();
    // Two different answers show which call each strip used: 77 comes through slot 24 for sound 0,
    // and 4321 through slot 40 for sound 1, which is in mode 1.
    fake().sound_answer[24] = 77;
    fake().sound_answer[40] = 4321;
    set_key_window(&vorlak::sound_test);
    bool seen_running = false;
    {
        // The steps run while the monitor is on. The first does nothing, the second records that
        // it is running, and the third presses N again to end it.
        dlg::step_script script({[] {}, [&] { seen_running = vorlak::sound_test.monitoring(); },
                                 [] { plat::inject_key('N', true, 'n'); plat::inject_key('N', false); }});
        key('N', 'n');
        pump();
        EXPECT_EQ(script.done(), 3u);
    }
    EXPECT_TRUE(seen_running);
    EXPECT_FALSE(vorlak::sound_test.monitoring());
    EXPECT_STREQ(vorlak::sound_test.strip(0).number().text(), "77");
    EXPECT_STREQ(vorlak::sound_test.strip(1).number().text(), "4321");
}

TEST_F(sound_window, open_item_loads_the_typed_file_as_an_owned_sound) {
    // The menu item looks up this dialog by its name, and the @editbox line gives it the field
    // that the script fills.
    write("VORLAK.TXT", {"@SOUNDTEST_OPEN", "^Which file?", "@editbox", "@itemlist", "File", "@END"});
    wav("typed.wav");
    ASSERT_EQ(vorlak::sound_test.open(nullptr), OK);
    pump();
    EXPECT_EQ(vorlak::sound_test.shown(), 0);
    // The first step types the name and the second ends the dialog. They are set before the item
    // is chosen, because the name is asked for and the file loaded by the time choose returns.
    dlg::set_script({[] { current_dialog()->edit()->set_field_text("sounds\\typed.wav", 0); },
                     [] { current_dialog()->on_command(-1); }});
    set_popup_idle(dlg::play_script);
    vorlak::sound_test.menu_row().choose(SOUND_TEST_ITEM_OPEN);
    // Taken off again so that later popups do not run the script.
    set_popup_idle(nullptr);
    EXPECT_EQ(vorlak::sound_test.opened_sounds(), 1u);
    ASSERT_EQ(vorlak::sound_test.shown(), 1);
    EXPECT_STREQ(vorlak::sound_test.strip(0).file_name(), "typed.wav");
    // A file that cannot be loaded is named in a box and not kept.
    fake().create_answer = SNDERR_BAD_FILE_OPEN;
    // The failure comes from the planted answer, and open_sound must hand that same code back to
    // its caller.
    EXPECT_EQ(vorlak::sound_test.open_sound("sounds\\missing.wav"), SNDERR_BAD_FILE_OPEN);
    EXPECT_STREQ(plat::last_message_box_text(), "SNDERR_BAD_FILE_OPEN:   ");
    EXPECT_EQ(vorlak::sound_test.opened_sounds(), 1u);
    // The test listed no effects of its own, so the list can be empty only if the window frees the
    // sound it opened.
    vorlak::sound_test.destroy();
    EXPECT_EQ(sound_list.head, nullptr) << "the window's own sounds leave the list";
}

TEST_F(sound_window, a_window_that_cannot_be_made_is_named_in_a_library_box) {
    drawn_window never_created;
    // The parent object has no platform window, so creation fails and the window must be left
    // without a handle.
    EXPECT_EQ(vorlak::sound_test.open(&never_created), NOT_INITED);
    EXPECT_STREQ(plat::last_message_box_text(), "NOT_INITED     ");
    EXPECT_EQ(vorlak::sound_test.hwnd(), 0u);
}

}  // namespace

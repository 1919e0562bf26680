/** @file no_engine_test.cpp Without an engine every sound slot answers a fixed value and the
 *  game runs silent, saying why in the log; an engine missing one entry counts as absent. */
#include <filesystem>
#include <fstream>
#include <functional>

#include "sound_fixture.h"
#include "vorlak/core/log_file.h"
#include "vorlak/core/pump.h"
#include "vorlak/sound/drivers.h"
#include "vorlak/sound/effect_sound.h"
#include "vorlak/sound/file_sound.h"
#include "vorlak/sound/stream_sound.h"
#include "vorlak/sound/voice_sound.h"

using namespace vorlak;

namespace {

// Runs the sound library with no usable engine behind it and pins what callers get back: fixed
// answers from sound objects and drivers, an empty sound list and a reason in the log. Each test
// picks the engine with use_engine before it starts or loads the library, and only then makes its
// sound objects. Four tests take MISSING, where no engine is found; one takes FAKE_GAP, where a
// library is found but refused. Game code can therefore keep calling sound objects without first
// asking whether sound is on.
class NoEngine : public sound_test::SoundTest {};

// One set of objects serves the whole table, so a row sees what earlier rows left behind. The
// load_named row, for example, expects no name although the same effect was given a path by an
// earlier load, with an unload in between.
TEST_F(NoEngine, EverySlotGivesItsFixedAnswer) {
    use_engine(sound_test::MISSING);
    EXPECT_EQ(sound_init(0, 10), 1);
    // An existing file is needed to tell two failures apart: a missing file answers
    // SNDERR_BAD_FILE_OPEN, while a present one gets past that check and answers SNDERR_NO_DRIVER.
    const std::string present = sound_file("present.wav");
    effect_sound e;
    file_sound f;
    ambient_sound a;
    audio_stream s;
    voice_rx rx;
    voice_tx tx;
    char text[8] = "abc";
    struct slot_case {
        // Begins with the slot number, so a failed row names the slot at fault.
        const char* what;
        // intptr_t holds both result codes and buffer pointers; the pointer rows cast theirs, so a
        // null buffer compares equal to 0.
        std::function<intptr_t()> call;
        intptr_t answer;
    };
    // Building the table calls nothing: the lambdas hold references to the locals above, which
    // must outlive the loop that runs them.
    const std::vector<slot_case> cases = {
        {"0 set_fade_time(0)", [&] { return e.set_fade_time(0); }, SNDERR_BAD_PARAM},
        {"0 set_fade_time(500)", [&] { return e.set_fade_time(500); }, 0},
        {"2 op2", [&] { return e.op2(1); }, SNDERR_NO_SUPPORT},
        {"3 base load, missing file", [&] { return f.sound_object::load("sounds\\missing.wav"); }, SNDERR_BAD_FILE_OPEN},
        {"3 base load, present file", [&] { return f.sound_object::load(present.c_str()); }, SNDERR_NO_DRIVER},
        {"3 effect load", [&] { return e.load(present.c_str()); }, SNDERR_NO_DRIVER},
        {"3 ambient load", [&] { return a.load(present.c_str()); }, SNDERR_NO_DRIVER},
        {"4 unload", [&] { return e.unload(); }, 0},
        {"4 voice_rx unload", [&] { return rx.unload(); }, SNDERR_UNINITIALIZED},
        {"4 voice_tx unload", [&] { return tx.unload(); }, 0},
        {"5 op5", [&] { return e.op5(1); }, SNDERR_NOT_LOADED},
        {"6 play", [&] { return e.play(); }, SNDERR_NOT_LOADED},
        {"6 file play", [&] { return f.play(); }, SNDERR_NOT_LOADED},
        {"7 stop", [&] { return e.stop(); }, SNDERR_NOT_LOADED},
        {"7 stream stop", [&] { return s.stop(); }, 0},
        {"7 voice_tx stop", [&] { return tx.stop(); }, 0},
        {"8 fade_out(0)", [&] { return e.fade_out(0); }, SNDERR_BAD_PARAM},
        {"8 fade_out(300)", [&] { return e.fade_out(300); }, SNDERR_UNINITIALIZED},
        {"9 fade", [&] { return e.fade(); }, SNDERR_UNINITIALIZED},
        {"10 close", [&] { return e.close(); }, SNDERR_NOT_LOADED},
        {"10 stream close", [&] { return s.close(); }, 0},
        {"11 op11", [&] { return e.op11(); }, 0},
        {"17 is_looping", [&] { return e.is_looping(); }, 0},
        {"18 is_playing", [&] { return e.is_playing(); }, 0},
        {"19 effect is_loaded", [&] { return e.is_loaded(); }, 0},
        {"19 file is_loaded", [&] { return f.is_loaded(); }, 0},
        {"22 file set_mode_flags", [&] { return f.set_mode_flags(1); }, SNDERR_NO_SUPPORT},
        {"23 effect mode_flags", [&] { return e.mode_flags(); }, 0},
        {"24 op24", [&] { return e.op24(); }, 0},
        {"25 type effect", [&] { return e.type(); }, 1},
        {"25 type file", [&] { return f.type(); }, 0},
        {"25 type ambient", [&] { return a.type(); }, 5},
        {"25 type stream", [&] { return s.type(); }, 4},
        {"25 type voice_rx", [&] { return rx.type(); }, 6},
        {"25 type voice_tx", [&] { return tx.type(); }, 7},
        {"28 effect load_named without name", [&] { return e.load_named(); }, SNDERR_BAD_FILE_OPEN},
        {"28 stream open", [&] { return s.open(nullptr, nullptr, nullptr, 0); }, SNDERR_NO_DRIVER},
        {"28 voice_rx open", [&] { return rx.open(4096, 0, 0); }, SNDERR_NO_DRIVER},
        {"28 voice_tx open", [&] { return tx.open(4096, 0, 0); }, SNDERR_NO_DRIVER},
        {"29 voice_tx next_buffer", [&] { return reinterpret_cast<intptr_t>(tx.next_buffer()); }, 0},
        {"30 effect load_now without name", [&] { return e.load_now(); }, SNDERR_BAD_FILE_OPEN},
        {"30 stream get_buffer", [&] { return reinterpret_cast<intptr_t>(s.get_buffer(64)); }, 0},
        {"30 voice_rx add_buffer", [&] { return rx.add_buffer(nullptr); }, SNDERR_UNINITIALIZED},
        {"30 voice_tx release_buffer", [&] { return tx.release_buffer(nullptr); }, SNDERR_UNINITIALIZED},
        {"31 stream queue_buffer", [&] { return s.queue_buffer(nullptr); }, SNDERR_UNINITIALIZED},
        {"31 file op31", [&] { return f.op31(1, 2); }, SNDERR_NOT_LOADED},
        {"32 stream position", [&] { return s.position(); }, -1},
        {"32 voice_rx waiting", [&] { return rx.op32(); }, 0},
        {"32 effect op32", [&] { return e.op32(1); }, SNDERR_NOT_LOADED},
        {"33 set_pitch", [&] { return e.set_pitch(5000); }, 0},
        {"34 effect op34", [&] { return e.op34(0); }, SNDERR_NO_SUPPORT},
        {"36 effect op36", [&] { return e.op36(1, 2, 3); }, SNDERR_NO_SUPPORT},
        {"40 op40", [&] { return e.op40(0); }, 0},
        {"41 op41", [&] { return e.op41(); }, -1},
        {"43 op43", [&] { return e.op43(text, 0, 1); }, 1},
        {"44 op44", [&] { return e.op44(); }, 0},
    };
    // The calls happen here, in table order, and the checks below read the state they leave.
    for (const auto& c : cases) EXPECT_EQ(c.call(), c.answer) << c.what;
    EXPECT_STREQ(text, "");  // op43 empties the text when asked to
    // set_pitch(5000) answered 0 yet the field holds 1200, so a zero answer does not mean the
    // value was kept as asked.
    EXPECT_EQ(e.pitch, 1200);
    // None of the loads and opens above may leave an object on the list.
    EXPECT_EQ(listed(), 0u);
    // Shutdown answers 1 here, where it answers 0 after a start with an engine.
    EXPECT_EQ(sound_shutdown(), 1);
}

TEST_F(NoEngine, StartingWithoutAnEngineWritesWhySoundIsOffInTheLog) {
    // The general log is "logfile.txt" in the current folder: this test's own folder.
    struct in_folder {
        // Initialised before the constructor's body runs, so it holds the folder from before the
        // change.
        std::filesystem::path old = std::filesystem::current_path();
        explicit in_folder(const std::filesystem::path& dir) { std::filesystem::current_path(dir); }
        // Restores the folder even when a failed ASSERT returns early, so later tests in the
        // process are not left in this one's folder.
        ~in_folder() { std::filesystem::current_path(old); }
    } here(root_);
    // Must come after the folder change, since the log's name is relative to the current folder.
    clear_log();
    use_engine(sound_test::MISSING);
    EXPECT_EQ(sound_init(0, 10), 1);
    std::ifstream file(root_ / "logfile.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    // ASSERT rather than EXPECT, because the next check reads lines[0].
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 matches only at the start of the line; what follows the prefix is free
    // to vary.
    EXPECT_EQ(lines[0].rfind("Sound is off, the game goes on silently: no sound engine could be loaded", 0), 0u)
        << lines[0];
}

// Contrasts storing a name with reading a file: only the second needs the engine.
TEST_F(NoEngine, NamedLoadsAnswerNoDriverOnceTheNameIsStored) {
    use_engine(sound_test::MISSING);
    sound_init(0, 10);
    effect_sound e;
    const std::string name = sound_file("cannon.wav");
    EXPECT_EQ(e.load_with_flags(name.c_str(), 4), 0);  // preloaded: nothing to load
    // With an engine the same preloading call puts the effect on the list; here it stays off.
    EXPECT_EQ(listed(), 0u);
    e.setup(name.c_str(), 0x11);
    // The name is set, so the answer is SNDERR_NO_DRIVER and not the SNDERR_BAD_FILE_OPEN that a
    // nameless load_now gives.
    EXPECT_EQ(e.load_now(), SNDERR_NO_DRIVER);
    EXPECT_EQ(e.play(), SNDERR_NOT_LOADED);
}

TEST_F(NoEngine, AnEngineMissingOneEntryIsTreatedAsAbsent) {
    use_engine(sound_test::FAKE_GAP);
    EXPECT_EQ(load_sound_dll(), 1);
    EXPECT_EQ(sound_dll_handle(), nullptr);
    // All eleven checked entries must be null, not just the absent one, so no caller can reach a
    // half-filled table.
    for (int k = 0; k <= 10; ++k) EXPECT_EQ(sound_dll_entries[k], nullptr) << k;
    EXPECT_EQ(sound_init(0, 10), 1);
    EXPECT_EQ(sound_initialised, 0);
    // Calling the start entry directly is also answered with an error instead of going through a
    // null pointer.
    EXPECT_EQ(sound_dll_start(0, 0), SNDERR_ENGINE_MISSING);
    effect_sound e;
    EXPECT_EQ(e.load(sound_file("a.wav").c_str()), SNDERR_NO_DRIVER);
}

TEST_F(NoEngine, PumpsSeeTheDriverSuspendedWithoutAnEngine) {
    use_engine(sound_test::MISSING);
    // Set to false first, so that the true seen below can only come from sound_init.
    set_game_notification_rules(false);
    sound_init(0, 10);
    EXPECT_TRUE(game_notification_rules());
    EXPECT_EQ(playback.is_suspended(), 1);
    EXPECT_EQ(playback.suspend_output(), 0);
    // The calls run while this array is being built, left to right as a braced list guarantees;
    // each pair holds the answer got and the one expected.
    const std::pair<int32_t, int32_t> driver_answers[] = {
        {playback.op5(), 0}, {playback.op15(), 0}, {playback.op20(1), 3}, {playback.op21(), 3}, {playback.op22(), 0},
        {playback.reload_sounds(0), 2}, {playback.create(0), SNDERR_NOT_LOADED}, {playback.destroy(), SNDERR_NOT_LOADED},
        {playback.open(0, 0), SNDERR_NOT_LOADED}, {playback.close(), 0},
    };
    for (const auto& [got, fixed] : driver_answers) EXPECT_EQ(got, fixed);
    // Starting capture answers 0 even with no engine, so that value alone does not show that
    // anything is being recorded.
    EXPECT_EQ(capture.start_capture(), 0);
}

}  // namespace

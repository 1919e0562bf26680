/** @file forwarding_test.cpp With the recording fake engine: wrapper slot k reaches engine
 *  slot k with its arguments and answers what the engine answers. */
#include <functional>

#include "sound_fixture.h"
#include "vorlak/sound/drivers.h"
#include "vorlak/sound/effect_sound.h"
#include "vorlak/sound/file_sound.h"
#include "vorlak/sound/stream_sound.h"
#include "vorlak/sound/voice_sound.h"

using namespace vorlak;

namespace {

using Forwarding = sound_test::FakeEngineTest;

// One table drives five wrapper objects through their methods and compares the engine's log entry
// with the expected slot and arguments. The objects are opened first, while the fake still answers
// 0, because the opens are required to return 0.
TEST_F(Forwarding, EachSlotReachesTheSameEngineSlot) {
    effect_sound e;
    file_sound f;
    audio_stream s;
    voice_rx rx;
    voice_tx tx;
    ASSERT_EQ(e.load_with_flags(sound_file("e.wav").c_str(), 4), 0);
    ASSERT_EQ(f.load(sound_file("f.wav").c_str()), 0);
    // Blank blocks are enough for the open, since the fake logs their addresses and does not read
    // them.
    char header[64] = {}, format[18] = {};
    ASSERT_EQ(s.open(header, header, format, 0), 0);
    ASSERT_EQ(rx.open(4096, 0, 0), 0);
    ASSERT_EQ(tx.open(4096, 0, 0), 0);
    // Each slot gets its own answer, so slot 17 gives 1017 and a call that lands in the wrong slot
    // also shows in the returned value.
    for (int k = 0; k < 64; ++k) fake().sound_answer[k] = 1000 + k;
    char text[16] = {};
    plat::mmio_info record{};
    // For buffer records the address is what gets compared: the engine must receive the caller's
    // own record and not a copy.
    const auto rec = reinterpret_cast<intptr_t>(&record);
    // The fields a, b and c are the arguments expected in the log, with 0 for those the wrapper
    // method does not take.
    struct forward_case {
        const char* what;
        std::function<intptr_t()> call;
        int slot;
        intptr_t a, b, c;
        bool answers;  // the wrapper returns the engine's answer
    };
    // The cases run in this order on the same objects, so state carries over from one to the next;
    // the effect is still expected to reach the engine after its stop and close. Methods without a
    // result are wrapped to return 0, which is not compared.
    const std::vector<forward_case> cases = {
        {"set_fade_time", [&] { return e.set_fade_time(700); }, 0, 700, 0, 0, false},
        {"op5", [&] { return e.op5(5); }, 5, 5, 0, 0, true},
        {"play", [&] { return e.play(); }, 6, 0, 0, 0, true},
        {"stop", [&] { return e.stop(); }, 7, 0, 0, 0, true},
        {"fade", [&] { return e.fade(); }, 9, 0, 0, 0, true},
        {"close", [&] { return e.close(); }, 10, 0, 0, 0, true},
        {"op11", [&] { return e.op11(); }, 11, 0, 0, 0, true},
        {"set_volume", [&] { e.set_volume(99); return 0; }, 12, 99, 0, 0, false},
        {"set_pan", [&] { e.set_pan(-20); return 0; }, 13, -20, 0, 0, false},
        {"set_loop", [&] { e.set_loop(1); return 0; }, 14, 1, 0, 0, false},
        {"set_delay", [&] { e.set_delay(250); return 0; }, 15, 250, 0, 0, false},
        {"is_looping", [&] { return e.is_looping(); }, 17, 0, 0, 0, true},
        {"is_playing", [&] { return e.is_playing(); }, 18, 0, 0, 0, true},
        {"is_loaded", [&] { return e.is_loaded(); }, 19, 0, 0, 0, true},
        {"set_mode_flags", [&] { return e.set_mode_flags(0x20); }, 22, 0x20, 0, 0, false},
        {"op24", [&] { return e.op24(); }, 24, 0, 0, 0, true},
        {"load_named", [&] { return e.load_named(); }, 28, 0, 0, 0, true},
        {"op32", [&] { return e.op32(32); }, 32, 32, 0, 0, true},
        {"set_pitch", [&] { return e.set_pitch(-300); }, 33, -300, 0, 0, false},
        {"op40", [&] { return e.op40(0); }, 40, 0, 0, 0, true},
        {"op41", [&] { return e.op41(); }, 41, 0, 0, 0, true},
        {"op42", [&] { return e.op42(); }, 42, 0, 0, 0, true},
        {"op43", [&] { return e.op43(text, 4, 5); }, 43, reinterpret_cast<intptr_t>(text), 4, 5, true},
        {"op44", [&] { return e.op44(); }, 44, 0, 0, 0, true},
        {"file set_volume unchanged", [&] { f.set_volume(200); return 0; }, 12, 200, 0, 0, false},
        {"file op30", [&] { return f.op30(30); }, 30, 30, 0, 0, true},
        {"file op31", [&] { return f.op31(1, 2); }, 31, 1, 2, 0, true},
        {"file op32", [&] { return f.op32(1, 2, 3); }, 32, 1, 2, 3, true},
        {"file op33", [&] { return f.op33(33); }, 33, 33, 0, 0, true},
        {"file op34", [&] { return f.op34(34); }, 34, 34, 0, 0, true},
        {"stream start_at", [&] { return s.start_at(12); }, 29, 12, 0, 0, false},
        {"stream get_buffer", [&] { return reinterpret_cast<intptr_t>(s.get_buffer(512)); }, 30, 512, 0, 0, true},
        {"stream queue_buffer", [&] { return s.queue_buffer(&record); }, 31, rec, 0, 0, true},
        {"stream position", [&] { return s.position(); }, 32, 0, 0, 0, true},
        {"stream op33", [&] { return s.op33(); }, 33, 0, 0, 0, true},
        {"voice_rx start", [&] { return rx.start(); }, 29, 0, 0, 0, false},
        {"voice_rx add_buffer", [&] { return rx.add_buffer(&record); }, 30, rec, 0, 0, true},
        {"voice_rx op31", [&] { return rx.op31(); }, 31, 0, 0, 0, true},
        {"voice_rx waiting", [&] { return rx.op32(); }, 32, 0, 0, 0, true},
        {"voice_tx next_buffer", [&] { return reinterpret_cast<intptr_t>(tx.next_buffer()); }, 29, 0, 0, 0, true},
        {"voice_tx release_buffer", [&] { return tx.release_buffer(&record); }, 30, rec, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t before = fake().count;
        const intptr_t r = c.call();
        // Without a new entry, the lookup below would read an earlier call and could pass by
        // accident.
        ASSERT_GT(fake().count, before);
        // A wrapper method may make more than one engine call; the last is the one compared.
        const fake_engine::call& last = fake().calls[fake().count - 1];
        // Sounds have positive ids, while entries and drivers are logged as negative numbers, so
        // this shows the call went to a sound object.
        EXPECT_GT(last.object, 0);
        EXPECT_EQ(last.slot, c.slot);
        EXPECT_EQ(last.a, c.a);
        EXPECT_EQ(last.b, c.b);
        EXPECT_EQ(last.c, c.c);
        // For the other cases the result is left unchecked, as the wrapper does not hand back what
        // the engine said.
        if (c.answers) {
            EXPECT_EQ(r, 1000 + c.slot);
        }
    }
}

// Covers what the table above leaves out: the fourth argument, which open alone is checked for
// here, and the driver wrappers, which are global objects and not created by the test.
TEST_F(Forwarding, StreamOpenPassesItsFourValuesAndDriversTheirSlots) {
    audio_stream s;
    char a[64] = {}, b[64] = {}, c[18] = {};
    ASSERT_EQ(s.open(a, b, c, 9), 0);
    const auto& open = fake().calls[fake().count - 1];
    EXPECT_EQ(open.slot, 28);
    EXPECT_EQ(open.a, reinterpret_cast<intptr_t>(a));
    EXPECT_EQ(open.b, reinterpret_cast<intptr_t>(b));
    EXPECT_EQ(open.c, reinterpret_cast<intptr_t>(c));
    EXPECT_EQ(open.d, 9);
    // Opening also links the stream in at the front of the wrapper's own list of sounds.
    EXPECT_EQ(sound_list.head, &s);
    // The answer changes between two calls to show that the state is asked of the engine each time
    // and not remembered by the wrapper.
    fake().driver_answer[26] = 1;
    EXPECT_EQ(playback.is_suspended(), 1);
    fake().driver_answer[26] = 0;
    EXPECT_EQ(playback.is_suspended(), 0);
    // Marks the log position, so that the comparison below covers just the next four calls, in
    // order.
    const int32_t from = fake().count;
    playback.suspend_output();
    playback.resume_output();
    capture.start_capture();
    capture.stop_capture();
    // Suspending is slot 25 and resuming slot 24, so the numbers run against the order of the
    // calls. The capture calls go to a different driver, -12, although slot 22 exists on the
    // playback driver as well.
    EXPECT_EQ(calls_since(from), (std::vector<std::pair<int32_t, int32_t>>{{-10, 25}, {-10, 24}, {-12, 22}, {-12, 23}}));
    // Slots 0 to 26 are enough, as 26 is the highest one used below. The values differ from the
    // sounds' 1000 + k, so a mix-up of the two tables would show.
    for (int k = 0; k < 27; ++k) fake().driver_answer[k] = 500 + k;
    struct driver_case {
        std::function<intptr_t()> call;
        int slot;
        intptr_t a, b, c;
        bool answers;
    };
    // The is_suspended case expects 526, so the wrapper must pass the engine's number through and
    // not reduce it to 0 or 1.
    const std::vector<driver_case> driver_cases = {
        {[] { return playback.op5(); }, 5, 0, 0, 0, true},          {[] { playback.op7(1, 2, 3); return 0; }, 7, 1, 2, 3, false},
        {[] { playback.op8(8); return 0; }, 8, 8, 0, 0, false},    {[] { playback.op13(); return 0; }, 13, 0, 0, 0, false},
        {[] { playback.op14(4); return 0; }, 14, 4, 0, 0, false},  {[] { return playback.op15(); }, 15, 0, 0, 0, true},
        {[] { playback.op18(); return 0; }, 18, 0, 0, 0, false},   {[] { playback.op19(); return 0; }, 19, 0, 0, 0, false},
        {[] { return playback.op20(20); }, 20, 20, 0, 0, true},    {[] { return playback.op21(); }, 21, 0, 0, 0, true},
        {[] { return playback.op22(); }, 22, 0, 0, 0, true},       {[] { return playback.is_suspended(); }, 26, 0, 0, 0, true},
    };
    for (const auto& c : driver_cases) {
        SCOPED_TRACE(c.slot);
        const intptr_t r = c.call();
        const fake_engine::call& last = fake().calls[fake().count - 1];
        // Every case here belongs to the playback driver, which the fake logs as -10.
        EXPECT_EQ(last.object, -10);
        EXPECT_EQ(last.slot, c.slot);
        EXPECT_EQ(last.a, c.a);
        EXPECT_EQ(last.b, c.b);
        EXPECT_EQ(last.c, c.c);
        if (c.answers) {
            EXPECT_EQ(r, 500 + c.slot);
        }
    }
}

// Playback is opened whatever the flags. With 8 the capture driver follows, and with 10, which is
// 8 + 2, the aux driver comes after it. The whole log is compared, so an extra call or a changed
// order fails too.
TEST_F(Forwarding, StartUpOpensTheDriversTheFlagsAskFor) {
    // The calls are pairs of object and slot. For each driver, the entry that creates it comes
    // first and then slot 3, its open.
    struct flag_case {
        int32_t flags;
        std::vector<std::pair<int32_t, int32_t>> calls;
    };
    // Last, the playback driver is asked whether its device plays (22): a run without sound
    // is logged from the start.
    const std::vector<flag_case> cases = {
        {10, {{-1, -3}, {-1, -5}, {-10, 3}, {-1, -9}, {-12, 3}, {-1, -7}, {-11, 3}, {-10, 22}}},
        {0, {{-1, -3}, {-1, -5}, {-10, 3}, {-10, 22}}},
        {8, {{-1, -3}, {-1, -5}, {-10, 3}, {-1, -9}, {-12, 3}, {-10, 22}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        // The engine is chosen and loaded afresh for each case. Loading comes before the reset
        // because the log lives inside the loaded library; the reset then drops anything logged so
        // far, and the expected list can begin with entry 3.
        use_engine(sound_test::FAKE);
        ASSERT_EQ(load_sound_dll(), 0);
        fake() = {};
        ASSERT_EQ(sound_init(77, c.flags), 0);
        EXPECT_EQ(calls_since(0), c.calls);
        // Index 2 is the playback open in all three lists, after entries 3 and 5.
        EXPECT_EQ(fake().calls[2].a, 77);  // the window reaches the playback driver's open
        EXPECT_EQ(fake().calls[2].b, c.flags);
        // Shutting down inside the loop lets the next case start up from nothing; the flag must be
        // back at 0 by then.
        EXPECT_EQ(sound_shutdown(), 0);
        EXPECT_EQ(sound_initialised, 0);
    }
}

}  // namespace

/** @file driver_slots_test.cpp The three drivers' numbered tables over the recording fake: the
 *  slots a driver answers itself give their fixed answer and reach no engine; the others reach
 *  the engine's slot of the same number with the caller's values. */
#include <set>

#include "sound_fixture.h"
#include "vorlak/sound/drivers.h"

using namespace vorlak;

namespace {

class DriverSlots : public sound_test::FakeEngineTest {};

struct driver_table {
    const char* what;
    sound_driver* driver;
    int32_t object;             ///< how the fake names this driver in its log
    std::set<int> forwarded;    ///< slots that reach the engine's slot of the same number
    std::set<int> answered;     ///< of those, the ones whose result is the engine's
};

TEST_F(DriverSlots, FixedSlotsAnswerZeroWithoutTheEngineAndTheRestForward) {
    const driver_table tables[] = {
        {"playback", &playback, -10, {5, 6, 7, 8, 13, 14, 15, 18, 19, 20, 21, 22, 24, 25, 26}, {5, 15, 20, 21, 22, 26}},
        {"aux", &aux, -11, {}, {}},
        {"capture", &capture, -12, {22, 23}, {22, 23}},
    };
    for (int k = 0; k < 32; ++k) fake().driver_answer[k] = 500 + k;
    for (const auto& t : tables) {
        SCOPED_TRACE(t.what);
        ASSERT_NE(t.driver->engine_driver, nullptr) << "opened by the start-up";
        for (int k = 2; k <= t.driver->slot_count(); ++k) {
            if (k == 3 || k == 4) continue;  // open and close: the start-up's and shutdown's
            SCOPED_TRACE(k);
            const int32_t from = fake().count;
            const intptr_t r = t.driver->slot(k, 7, 8, 9);
            if (k == t.driver->slot_count()) {
                EXPECT_EQ(r, SNDERR_NO_SUPPORT);
                EXPECT_TRUE(calls_since(from).empty());
            } else if (t.forwarded.count(k)) {
                ASSERT_EQ(calls_since(from), (std::vector<std::pair<int32_t, int32_t>>{{t.object, k}}));
                EXPECT_EQ(r, t.answered.count(k) ? 500 + k : 0);
            } else {
                EXPECT_EQ(r, 0);
                EXPECT_TRUE(calls_since(from).empty()) << "a fixed answer reached the engine";
            }
        }
    }
    // The values reach the engine as given.
    playback.slot(7, 1, 2, 3);
    const auto& last = fake().calls[fake().count - 1];
    EXPECT_EQ(last.a, 1);
    EXPECT_EQ(last.b, 2);
    EXPECT_EQ(last.c, 3);
}

TEST_F(DriverSlots, WithoutAnEngineDriverTheTablesAnswerForThemselves) {
    ASSERT_EQ(sound_shutdown(), 0);
    ASSERT_EQ(playback.engine_driver, nullptr);
    struct answer_case {
        sound_driver* driver;
        int slot;
        intptr_t answer;
    };
    const answer_case cases[] = {
        {&playback, 1, SNDERR_NOT_LOADED}, {&playback, 6, 2}, {&playback, 9, 0},  {&playback, 20, 3},
        {&playback, 21, 3},                {&playback, 26, 1}, {&playback, 15, 0}, {&aux, 12, 0},
        {&capture, 20, 0},                 {&capture, 22, 0},  {&aux, 21, SNDERR_NO_SUPPORT},
    };
    const int32_t from = fake().count;
    for (const auto& c : cases) EXPECT_EQ(c.driver->slot(c.slot, 5), c.answer) << c.slot;
    EXPECT_TRUE(calls_since(from).empty());
}

}  // namespace

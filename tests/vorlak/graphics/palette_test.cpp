/** @file palette_test.cpp Palettes: defaults, the screen palette, cycles, copies and fades. */
#include "vorlak/graphics/palette.h"

#include <gtest/gtest.h>
#include <plat/clock.h>
#include <plat/screen.h>

#include <memory>

#include "vorlak/core/pump.h"
#include "vorlak/core/random.h"

using namespace vorlak;

namespace {

// Reads the entry back from the platform, so a test can compare what is shown with what a
// palette's own table holds.
plat::rgb screen_entry(int i) {
    plat::rgb c{};
    plat::get_screen_palette(i, 1, &c);
    return c;
}

// Compares the colour only. Flags are left out because a screen entry has none to compare.
bool same(const plat::rgb& a, const palette_entry& b) {
    return a.r == b.red && a.g == b.green && a.b == b.blue;
}

// Values wrap at 8 bits: base 100 and entry 200 give red 300 - 256 = 44 and green 400 - 256 = 144.
// Only red depends on base, so palettes painted with different bases differ in red alone.
void paint(palette& p, int first, int count, uint8_t base) {
    for (int i = first; i < first + count; ++i)
        p.entries()[i] = {static_cast<uint8_t>(base + i), static_cast<uint8_t>(2 * i), static_cast<uint8_t>(255 - i),
                          PC_RESERVED | PC_NOCOLLAPSE};
    // Writing through entries() does not mark the palette as changed; without a new serial, apply
    // could take it for the one already shown and skip it.
    p.new_serial();
}

// Each test starts with the clock under its own control at 1000 ms and a fresh GDI palette outside
// system mode. TearDown creates the palette again because some tests end with it deleted or in
// system mode.
class Palette : public ::testing::Test {
protected:
    void SetUp() override {
        plat::use_manual_clock(true, 1000);
        create_gdi_palette(false);
    }
    void TearDown() override {
        create_gdi_palette(false);
        plat::use_manual_clock(false);
    }
};

}  // namespace

TEST_F(Palette, DefaultTableAndFlags) {
    palette p;
    const palette_entry* e = p.entries();
    EXPECT_EQ(e[12].red + e[12].green + e[12].blue, 0);
    EXPECT_EQ(e[12].flags, PC_RESERVED | PC_NOCOLLAPSE);
    EXPECT_EQ(e[1].red, 128);
    EXPECT_EQ(e[1].green, 0);
    EXPECT_EQ(e[1].flags, PC_NOCOLLAPSE);
    EXPECT_EQ(e[255].red, 255);
    EXPECT_EQ(e[255].flags, PC_NOCOLLAPSE);
    // An explicit entry holds a system palette index in red instead of a colour, so entry 246 has
    // red 246. color() and get_rgbquads() look the real colour up.
    for (int i : {8, 9, 246, 247}) {
        EXPECT_EQ(e[i].flags, PC_EXPLICIT) << i;
        EXPECT_EQ(e[i].red, i) << i;
    }
    // An explicit entry shows the system colour it names.
    EXPECT_EQ(p.color(8), 192u | 220u << 8 | 192u << 16);
    EXPECT_EQ(p.color(247), 160u | 160u << 8 | 164u << 16);
    EXPECT_NE(p.serial(), 0u);
    rgb_quad quads[2];
    ASSERT_EQ(p.get_rgbquads(quads, 8, 2), OK);
    EXPECT_EQ(quads[1].blue, 240);
    EXPECT_EQ(quads[1].green, 202);
    EXPECT_EQ(quads[1].red, 166);
    // The range must end within the 256 entries; 255 + 2 = 257 is one too far.
    EXPECT_EQ(p.get_rgbquads(quads, 255, 2), INVALID_PARAM);
    EXPECT_EQ(p.get_rgbquads(nullptr, 0, 1), INVALID_PARAM);
}

TEST_F(Palette, ApplyShowsTheFreeRangeOnceAndKeepsStaticColours) {
    palette p;
    paint(p, 0, 256, 1);  // static entries changed too: the screen must keep its own
    ASSERT_EQ(p.apply(), OK);
    EXPECT_EQ(current_palette(), &p);
    for (int i = 10; i <= 245; ++i) ASSERT_TRUE(same(screen_entry(i), p.entries()[i])) << i;
    for (int i : {0, 1, 9, 246, 255}) {
        // STATIC_COLOURS packs the ten low and ten high static entries into 20 slots, so 246 maps
        // to slot 10 and 255 to slot 19.
        int slot = i < 10 ? i : i - 236;
        EXPECT_TRUE(same(screen_entry(i), STATIC_COLOURS[slot])) << i;
    }
    const uint32_t frames = plat::present_count();
    ASSERT_EQ(p.apply(), OK);
    EXPECT_EQ(plat::present_count(), frames) << "the same serial again costs nothing";
    EXPECT_EQ(last_applied_serial(), p.serial());

    delete_gdi_palette();
    EXPECT_EQ(p.apply(), NOT_INITED);
}

// The library keeps a bare pointer to the applied palette. The destructor has to clear it, or
// current_palette() would dangle once the block ends.
TEST_F(Palette, DestroyedCurrentPaletteIsForgotten) {
    {
        palette p;
        ASSERT_EQ(p.apply(), OK);
        EXPECT_EQ(current_palette(), &p);
    }
    EXPECT_EQ(current_palette(), nullptr);
}

// A cycle must lie wholly in the free range 10..245: 240 + 6 = 246 just fits, 240 + 7 does not.
// The firsts 266 and -246 both become 10 when cut to 8 bits, so the check has to use the full int.
TEST_F(Palette, AddCycleChecksItsRange) {
    struct case_t {
        int32_t id;
        int first, count;
        result expected;
    } cases[] = {
        {7, 9, 4, INVALID_PARAM}, {7, 240, 6, OK},    {7, 240, 7, INVALID_PARAM}, {-1, 20, 3, INVALID_PARAM},
        {7, 20, 0, INVALID_PARAM}, {7, 266, 3, INVALID_PARAM}, {7, 10, 236, OK}, {7, -246, 3, INVALID_PARAM},
    };
    for (const auto& c : cases) {
        palette p;
        EXPECT_EQ(p.add_cycle(c.id, c.first, c.count, 100), c.expected)
            << "id " << c.id << " first " << c.first << " count " << c.count;
    }
    delete_gdi_palette();
    palette p;
    EXPECT_EQ(p.add_cycle(1, 20, 3, 100), NOT_INITED);
}

TEST_F(Palette, CyclesFillFiveSlotsReplaceByIdAndRefuseASixth) {
    palette p;
    for (int id = 0; id < 5; ++id) ASSERT_EQ(p.add_cycle(id, 20 + 10 * id, 3, 100), OK);
    EXPECT_EQ(p.add_cycle(5, 100, 3, 100), OUT_OF_RESOURCES);
    // All five slots are taken, yet a known id is accepted because it reuses its own slot, here
    // index 2.
    ASSERT_EQ(p.add_cycle(2, 200, 4, 100), OK);
    EXPECT_EQ(p.find_cycle(2), 2);
    EXPECT_EQ(p.cycle(2).first, 200);
    EXPECT_EQ(p.cycle(2).count, 4);
    EXPECT_EQ(p.start_cycle(9), ID_NOT_FOUND);
}

TEST_F(Palette, CycleStepsRotateAndShowWithoutRedraw) {
    palette p;
    const palette_entry a{10, 11, 12, PC_RESERVED}, b{20, 21, 22, PC_RESERVED}, c{30, 31, 32, PC_RESERVED};
    p.entries()[20] = a;
    p.entries()[21] = b;
    p.entries()[22] = c;
    p.new_serial();
    ASSERT_EQ(p.apply(), OK);
    ASSERT_EQ(p.add_cycle(3, 20, 3, 50), OK);
    const uint32_t serial = p.serial();
    // Each step moves every colour one entry down and the first one to the end, so a cycle of
    // three is back at its start after three steps.
    const palette_entry expected[3][3] = {{b, c, a}, {c, a, b}, {a, b, c}};
    for (const auto& step : expected) {
        const uint32_t frames = plat::present_count();
        palette_cycle_step(3, &p);
        EXPECT_GT(plat::present_count(), frames);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(p.entries()[20 + i].red, step[i].red);
            EXPECT_TRUE(same(screen_entry(20 + i), step[i])) << "the screen shows the step at once";
        }
    }
    // Since apply presents nothing for a serial already shown, a step has to put its colours on
    // the screen itself.
    EXPECT_EQ(p.serial(), serial) << "a cycle does not change the serial";
    palette_cycle_step(4, &p);  // no such cycle: nothing
    palette_cycle_step(3, nullptr);
    EXPECT_EQ(p.entries()[20].red, a.red);
}

TEST_F(Palette, StartedCycleStepsOnItsTimer) {
    palette p;
    paint(p, 10, 236, 0);
    ASSERT_EQ(p.apply(), OK);
    const palette_entry first = p.entries()[30], second = p.entries()[31];
    ASSERT_EQ(p.add_cycle(5, 30, 4, 100), OK);
    // Timer steps run only while messages are pumped, so advancing the clock alone changes
    // nothing. Each check therefore advances first and pumps afterwards.
    pump_all_messages();
    plat::advance_clock(100);
    pump_all_messages();
    EXPECT_EQ(p.entries()[30].red, first.red) << "a defined cycle waits to be started";
    ASSERT_EQ(p.start_cycle(5), OK);
    plat::advance_clock(100);
    pump_all_messages();
    EXPECT_EQ(p.entries()[30].red, second.red);
    EXPECT_TRUE(same(screen_entry(30), second));
    p.stop_cycle(5);
    // Three whole periods pass, so a timer still running would have moved the colours on.
    plat::advance_clock(300);
    pump_all_messages();
    EXPECT_EQ(p.entries()[30].red, second.red) << "a stopped cycle stands still";
}

TEST_F(Palette, RemovingACycleCompactsSlotsAndRestoresColoursOnScreen) {
    palette p;
    paint(p, 10, 236, 0);
    ASSERT_EQ(p.apply(), OK);
    ASSERT_EQ(p.add_cycle(11, 20, 4, 100), OK);
    ASSERT_EQ(p.add_cycle(12, 40, 4, 100), OK);
    ASSERT_EQ(p.add_cycle(13, 60, 4, 100), OK);
    // Taken before the step, this is the colour that removal must bring back from what the cycle
    // saved.
    const palette_entry original = p.entries()[20];
    palette_cycle_step(11, &p);
    // Confirms that the step really changed the screen; otherwise the restore check below would
    // pass without any restoring.
    ASSERT_FALSE(same(screen_entry(20), original));
    p.remove_cycle(11);
    // Later cycles move down to close the gap: id 12 goes from slot 1 to 0, id 13 from 2 to 1, and
    // slot 2 becomes free with id -1. A slot index is therefore not valid across a removal, while
    // an id is.
    EXPECT_EQ(p.find_cycle(12), 0);
    EXPECT_EQ(p.find_cycle(13), 1);
    EXPECT_EQ(p.cycle(2).id, -1);
    EXPECT_EQ(p.entries()[20].red, original.red);
    EXPECT_TRUE(same(screen_entry(20), original)) << "the restored colours show at once";
    p.remove_cycle(99);  // unknown id: nothing
    EXPECT_EQ(p.cycle(1).id, 13);
}

TEST_F(Palette, CopiesTakeColoursAndSerialButNoCycles) {
    auto original = std::make_unique<palette>();
    paint(*original, 10, 236, 3);
    ASSERT_EQ(original->add_cycle(1, 30, 5, 100), OK);
    palette copy(*original);
    // The copy shares the serial because its colours are the same. Cycles belong to one palette
    // object: a copy starts with none, and assignment neither brings any over nor drops those of
    // the target.
    EXPECT_EQ(copy.serial(), original->serial());
    EXPECT_EQ(copy.entries()[100].red, original->entries()[100].red);
    EXPECT_EQ(copy.cycle(0).id, -1);
    palette assigned;
    ASSERT_EQ(assigned.add_cycle(4, 50, 2, 100), OK);
    assigned = *original;
    EXPECT_EQ(assigned.serial(), original->serial());
    EXPECT_EQ(assigned.cycle(0).id, 4) << "assignment keeps the target's own cycles";
    EXPECT_EQ(assigned.cycle(1).id, -1);
    copy.remove_all_cycles();
    EXPECT_EQ(original->cycle(0).id, 1);
}

TEST_F(Palette, FadeToTargetTakesStepsPlusOneFramesAndEndsOnIt) {
    palette from, to;
    paint(from, 10, 236, 0);
    paint(to, 10, 236, 100);
    // Applied beforehand, so that making the palette current does not add to the frames counted
    // from here on.
    ASSERT_EQ(from.apply(), OK);
    const uint32_t frames = plat::present_count();
    const uint32_t start = plat::now_ms();
    const uint32_t serial = from.serial();
    // Four steps give frames 0 to 4, five in all, and at 10 ms for each frame the clock moves at
    // least 50 ms.
    ASSERT_EQ(from.fade_to(&to, 10, 236, 4, 10), OK);
    EXPECT_EQ(plat::present_count() - frames, 5u);
    EXPECT_GE(plat::now_ms() - start, 50u);
    for (int i = 10; i <= 245; ++i) {
        ASSERT_TRUE(same(screen_entry(i), to.entries()[i])) << i;
        ASSERT_EQ(from.entries()[i].green, to.entries()[i].green) << i;
    }
    for (int i : {0, 7, 248, 255}) {
        int slot = i < 10 ? i : i - 236;
        EXPECT_TRUE(same(screen_entry(i), STATIC_COLOURS[slot])) << i;
    }
    // The fade rewrites the palette's own entries as well as the screen, so it must end with a new
    // serial.
    EXPECT_NE(from.serial(), serial);
    EXPECT_EQ(from.entries()[10].flags, PC_RESERVED | PC_NOCOLLAPSE);
}

TEST_F(Palette, FadeOfOneEntryCountsFramesAndLeavesOthers) {
    palette from, to;
    // Red rises from 0 to 255 while green and blue fall to 0, so one fade covers both directions
    // and unequal distances.
    from.entries()[50] = {0, 100, 255, PC_RESERVED};
    to.entries()[50] = {255, 0, 0, PC_RESERVED};
    to.entries()[51] = {1, 2, 3, PC_RESERVED};
    const uint32_t frames = plat::present_count();
    ASSERT_EQ(from.fade_to(&to, 50, 1, 3, 1), OK);
    EXPECT_EQ(plat::present_count() - frames, 4u);
    EXPECT_EQ(from.entries()[50].red, 255);
    EXPECT_EQ(from.entries()[50].blue, 0);
    EXPECT_EQ(from.entries()[51].red, 0) << "entries outside the range keep their colours";
}

TEST_F(Palette, FadeRefusesBadArguments) {
    palette p, q;
    // Every refused call below must fail before its first frame, which the unchanged count proves.
    // The deleted GDI palette comes last because the argument checks need it in place.
    const uint32_t frames = plat::present_count();
    EXPECT_EQ(p.fade_to(&q, 10, 236, 0, 10), INVALID_PARAM);
    EXPECT_EQ(p.fade_to(&q, 10, 236, -2, 10), INVALID_PARAM);
    EXPECT_EQ(p.fade_to(nullptr, 10, 236, 4, 10), NULL_ARGUMENT);
    EXPECT_EQ(p.fade_to(&q, 200, 100, 4, 10), INVALID_PARAM);
    EXPECT_EQ(p.fade_to_colour(300, 10, 236, 4, 10), INVALID_PARAM);
    EXPECT_EQ(p.fade_to_colour(0, 10, 236, 0, 10), INVALID_PARAM);
    EXPECT_EQ(plat::present_count(), frames);
    delete_gdi_palette();
    EXPECT_EQ(p.fade_to(&q, 10, 236, 4, 10), NOT_INITED);
}

TEST_F(Palette, FadeToColourEndsOnThatColourAndMakesCurrent) {
    palette p;
    paint(p, 10, 236, 40);
    // The target is an entry of the palette being faded and lies inside the faded range, so its
    // colour has to be taken before the fade starts overwriting entries.
    p.entries()[100] = {9, 99, 199, PC_RESERVED};
    const uint32_t frames = plat::present_count();
    ASSERT_EQ(p.fade_to_colour(100, 10, 236, 2, 5), OK);
    EXPECT_EQ(current_palette(), &p);
    EXPECT_GE(plat::present_count() - frames, 3u);
    for (int i = 10; i <= 245; ++i) {
        ASSERT_EQ(p.entries()[i].green, 99) << i;
        ASSERT_TRUE(same(screen_entry(i), palette_entry{9, 99, 199, 0})) << i;
    }
}

TEST_F(Palette, SystemModeChangesNothingOnScreen) {
    create_gdi_palette(true);
    EXPECT_TRUE(system_palette_mode());
    // The order matters: palettes take the screen's colours at construction only if system mode is
    // already on.
    palette p, q;
    paint(q, 10, 236, 77);
    plat::rgb before[256];
    plat::get_screen_palette(0, 256, before);
    const uint32_t frames = plat::present_count();
    const uint32_t start = plat::now_ms();
    // Outside system mode this fade would show five frames and take 50 ms. Here it reports OK
    // without waiting or presenting, so callers need no special case.
    EXPECT_EQ(p.fade_to(&q, 10, 236, 4, 10), OK);
    EXPECT_EQ(plat::now_ms(), start) << "returns at once";
    EXPECT_EQ(p.apply(), OK);
    ASSERT_EQ(p.add_cycle(1, 20, 3, 100), OK);
    palette_cycle_step(1, &p);
    EXPECT_EQ(plat::present_count(), frames);
    for (int i = 0; i < 256; ++i) {
        plat::rgb now = screen_entry(i);
        ASSERT_EQ(now.r, before[i].r);
        ASSERT_EQ(now.g, before[i].g);
    }
    // Palettes made in this mode copy the screen's colours.
    EXPECT_EQ(p.entries()[100].red, before[100].r);
}

TEST_F(Palette, FreeRangeAndRgbQuadsSetColours) {
    palette p;
    bitmap_info info{};
    // An rgb_quad lists blue first, so the index goes into blue. Entry 10 then showing blue 10
    // proves that colours are taken from the same index, not counted from the start of the range.
    for (int i = 0; i < 256; ++i) info.colours[i] = {static_cast<uint8_t>(i), 1, 2, 0};
    const uint32_t serial = p.serial();
    ASSERT_EQ(p.set_free_range(&info), OK);
    EXPECT_NE(p.serial(), serial);
    EXPECT_EQ(p.entries()[10].blue, 10);
    EXPECT_EQ(p.entries()[245].blue, 245);
    EXPECT_EQ(p.entries()[9].flags, PC_EXPLICIT) << "outside the free range nothing changes";
    EXPECT_EQ(p.entries()[246].red, 246);
    EXPECT_EQ(p.set_free_range(nullptr), INVALID_PARAM);

    const rgb_quad quads[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    // The quads are read from index 0 and placed from entry 30, so quads[1] lands in entry 31 with
    // blue 4 and red 6.
    ASSERT_EQ(p.set_rgbquads(quads, 30, 2), OK);
    EXPECT_EQ(p.entries()[31].red, 6);
    EXPECT_EQ(p.entries()[31].blue, 4);
    EXPECT_EQ(p.entries()[31].flags, PC_RESERVED | PC_NOCOLLAPSE);
    EXPECT_EQ(p.set_rgbquads(quads, 255, 2), INVALID_PARAM);
}

namespace {

// Serials must not draw from the library's random generator. Otherwise creating a palette or
// renewing its serial would shift the sequence a seeded caller expects, so the state is compared
// across a construction and 20 renewals.
TEST(palette_serials, new_serials_leave_the_library_generator_alone) {
    vorlak::random_seed(1234);
    const uint32_t before = vorlak::random_state();
    vorlak::palette p;
    for (int i = 0; i < 20; ++i) p.new_serial();
    EXPECT_NE(p.serial(), 0u);
    EXPECT_EQ(vorlak::random_state(), before);
}

}  // namespace

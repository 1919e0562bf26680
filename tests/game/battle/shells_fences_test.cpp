/** @file shells_fences_test.cpp Shell flights and bursts, and the fence rules. */
#include <set>

#include "game/battle/battle_loop.h"
#include "game/battle/view_random.h"
#include "game/model/geometry.h"
#include "view_fixture.h"
#include "vorlak/core/random.h"
#include "vorlak/graphics/sprite.h"

namespace {

using shells = view_fixture;

// Counts the slots in use by their remaining field alone; the other fields of a free slot are not
// looked at.
int busy_shells() {
    int n = 0;
    for (const shell_effect_record& s : shell_effect) n += s.remaining != SHELL_FREE;
    return n;
}

TEST_F(shells, AShellOffScreenStillCountsDownAndSoundsItsBurst) {
    scoped_service_recorder rec;
    // Both ends far behind the viewer facing north.
    add_shell_effect(CENTRE_X, CENTRE_Y + 30000, CENTRE_X + 5120, CENTRE_Y + 30000);
    ASSERT_EQ(busy_shells(), 1);
    const shell_effect_record& s = shell_effect[0];
    // The flight time is taken from the stored end points, after the target has been scattered by
    // up to 160 on each axis. A distance of 5120 gives 8 + 4 = 12 updates.
    EXPECT_EQ(s.total, approx_distance(s.to_x - s.from_x, s.to_y - s.from_y) * 8 / 5120 + 4);
    EXPECT_EQ(s.remaining, s.total);
    EXPECT_LE(std::abs(s.to_x - (CENTRE_X + 5120)), 160);
    EXPECT_LE(std::abs(s.to_y - (CENTRE_Y + 30000)), 160);
    int32_t sx = 0, sy = 0;
    // A result of 0 means the point is not on screen; without this check the empty sprite queue at
    // the end would prove nothing.
    ASSERT_EQ(map_to_screen(s.to_x, s.to_y, sx, sy), 0);
    const int32_t steps = s.total + 5;
    // Calls with -1 advance the countdown, while steps 0 to 3 draw the flight between frames. Five
    // calls more than the total also show that a finished shell does not burst again.
    for (int i = 0; i < steps; ++i) update_shell_effects(-1);
    EXPECT_EQ(busy_shells(), 0);
    int bursts = 0;
    for (const recorded_sound& r : rec.log.sounds) {
        if (r.id != 12) continue;
        ++bursts;
        EXPECT_TRUE(r.at_view);
        EXPECT_EQ(r.queued, 1);
        EXPECT_GE(r.pitch, -100);
        EXPECT_LT(r.pitch, 100);
    }
    EXPECT_EQ(bursts, 1);
    EXPECT_EQ(sprite_queue.count, 0) << "a burst off screen queues no picture";
}

TEST_F(shells, A33rdShellIsIgnoredAndTheBattlesGeneratorIsUntouched) {
    scoped_service_recorder rec;
    vorlak::random_seed(77);
    const uint32_t before = vorlak::random_state();
    // One shot more than there are slots: the last finds none free and must neither overwrite a
    // flight nor go uncounted.
    for (int i = 0; i < SHELL_SLOTS + 1; ++i) add_shell_effect(1000, 1000, 4000 + i, 9000);
    EXPECT_EQ(busy_shells(), SHELL_SLOTS);
    EXPECT_EQ(rec.log.shell_effects, SHELL_SLOTS + 1) << "every shot is still counted";
    // Scattering the targets must not draw from the battle's generator, or showing a shot would
    // change the battle's later random numbers.
    EXPECT_EQ(vorlak::random_state(), before);
    clear_shell_effects();
    EXPECT_EQ(busy_shells(), 0);
}

TEST_F(shells, BurstsOnScreenQueueTheirFramesAndDrift) {
    vorlak::surface sheet;
    ASSERT_EQ(sheet.create(46 * 16, 46), 0);
    sheet.clear(200);
    vorlak::sprite frames[16];
    for (int i = 0; i < 16; ++i) ASSERT_EQ(frames[i].cut(&sheet, 10, 46 * i, 0, 46, 46, nullptr), 0);
    view_art.bursts = frames;
    // A fixed seed gives the same scatter on every run, so the burst stays on screen and the drift
    // can be compared.
    view_random.seed(VIEW_RANDOM_SEED);
    add_shell_effect(CENTRE_X - 3000, CENTRE_Y - 500, CENTRE_X, CENTRE_Y);
    shell_effect_record& s = shell_effect[0];
    while (s.remaining > 3) update_shell_effects(-1);
    const int32_t x_before = s.to_x;
    update_shell_effects(-1);
    // The count of exactly one also shows that the updates in flight, down to 3 remaining, queued
    // no picture.
    ASSERT_EQ(sprite_queue.count, 1);
    EXPECT_EQ(sprite_queue.sprite[sprite_queue.head], &frames[8]);
    EXPECT_GT(s.to_x, x_before) << "the smoke drifts on eastward with the flight";
    // Emptied so that the next update's picture is counted alone; the burst moves on one frame
    // with each update.
    clear_sprite_queue(false);
    update_shell_effects(-1);
    ASSERT_EQ(sprite_queue.count, 1);
    EXPECT_EQ(sprite_queue.sprite[sprite_queue.head], &frames[9]);
}

TEST_F(shells, FlightsDrawDotsBetweenFrames) {
    add_shell_effect(CENTRE_X - 2000, CENTRE_Y, CENTRE_X + 2000, CENTRE_Y);
    // A distance of about 4000 gives 4000 * 8 / 5120 + 4 = 10 updates, so after three the shell is
    // still in the air.
    for (int i = 0; i < 3; ++i) update_shell_effects(-1);
    int lit = 0;
    for (int step = 0; step < 4; ++step) update_shell_effects(step);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) lit += screen.get_pixel(x, y) == 255;
    EXPECT_GE(lit, 3) << "a dot for each step of the flight";
}

TEST_F(shells, NoFlightIsDrawnOverAPage) {
    add_shell_effect(CENTRE_X - 2000, CENTRE_Y, CENTRE_X + 2000, CENTRE_Y);
    for (int i = 0; i < 3; ++i) update_shell_effects(-1);
    overlay_screen = 1;  // the order of battle is up
    for (int step = 0; step < 4; ++step) update_shell_effects(step);
    // Put back before the check, so the flag cannot stay set for later tests.
    overlay_screen = 0;
    int lit = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) lit += screen.get_pixel(x, y) != 0;
    EXPECT_EQ(lit, 0);
}

// ---- Fences ------------------------------------------------------------------------------

using fences = view_fixture;

// A screen cleared to one colour gives a set of one, so a larger set means something was drawn.
std::set<int> colours_on(const vorlak::surface& s) {
    std::set<int> c;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) c.insert(s.get_pixel(x, y));
    return c;
}

TEST_F(fences, RailsAndPostsByZoom) {
    screen.clear(200);
    // At zoom 4 (scale 16, p = 2): odd parts have rails 4 and 8 units above the ground line,
    // even parts 2 and 6; posts are (9 - 4) x 2 = 10 units high.
    look(4, 0);
    // Offsets are in 640-grid units above the ground line; missing is a height where the
    // background must still show.
    struct part {
        int32_t index;
        int32_t rails[2];
        int32_t missing;
    };
    const part parts[] = {{1, {4, 8}, 12}, {2, {2, 6}, 10}};
    for (const part& p : parts) {
        screen.clear(200);
        draw_fence_segment(CENTRE_X - 500, CENTRE_Y, CENTRE_X + 500, CENTRE_Y, p.index);
        // The fence runs evenly to both sides of the view's centre, so column 320 crosses the
        // rails away from the posts.
        const int x = scale_from_640(320);
        EXPECT_EQ(screen.get_pixel(x, scale_from_640(240)), 0) << p.index;
        for (int32_t o : p.rails) {
            // The offset is taken off before the conversion: rail 4 is grid row 236, pixel row
            // 295, against 300 for the ground line.
            const int c = screen.get_pixel(x, scale_from_640(240 - o));
            EXPECT_TRUE(c >= 40 && c <= 48) << p.index << " rail " << o << " colour " << c;
        }
        EXPECT_EQ(screen.get_pixel(x, scale_from_640(240 - p.missing)), 200) << p.index;
        int32_t ex = 0, ey = 0;
        ASSERT_EQ(map_to_screen(CENTRE_X - 500, CENTRE_Y, ex, ey), 1);
        // The end point comes back in grid units. Nine units up is just inside a post 10 units
        // high and above both rails.
        const int post = screen.get_pixel(scale_from_640(ex), scale_from_640(ey - 9));
        EXPECT_TRUE(post >= 46 && post <= 48) << "post colour " << post;
    }
    // At zoom 8 only the ground line and the posts remain.
    look(8, 0);
    screen.clear(200);
    draw_fence_segment(CENTRE_X - 500, CENTRE_Y, CENTRE_X + 500, CENTRE_Y, 2);
    // Grid row 239 is pixel row 299, directly above the ground line, so even a rail squeezed down
    // onto the line would be seen.
    EXPECT_EQ(screen.get_pixel(scale_from_640(320), scale_from_640(239)), 200);
}

TEST_F(fences, NothingUnlessBothEndsShowOrWhenSwitchedOff) {
    struct fence_case {
        const char* name;
        int32_t x2, y2;
        int32_t prefs;
        bool drawn;
    };
    // Each row after the first changes one thing, so a fence that wrongly appears points to the
    // rule that failed. Bit 10 of the preferences switches fences off.
    const fence_case cases[] = {
        {"both ends on screen", CENTRE_X + 512, CENTRE_Y, 0, true},
        {"one end behind the viewer", CENTRE_X + 512, CENTRE_Y + 30000, 0, false},
        {"one end far to the side", CENTRE_X + 9000, CENTRE_Y, 0, false},
        {"fences switched off", CENTRE_X + 512, CENTRE_Y, 1 << 10, false},
    };
    for (const fence_case& c : cases) {
        interface_prefs = c.prefs;
        screen.clear(200);
        draw_fence(CENTRE_X, CENTRE_Y, c.x2, c.y2);
        const std::set<int> used = colours_on(screen);
        EXPECT_EQ(used.size() > 1, c.drawn) << c.name;
        // Only the background 200, the ground line's 0 and the rail and post colours 40 to 48 may
        // appear, whether or not the fence is drawn.
        for (int colour : used) EXPECT_TRUE(colour == 200 || colour == 0 || (colour >= 40 && colour <= 48)) << c.name;
    }
}

TEST_F(fences, ColoursComeFromTheViewsGenerator) {
    look(3, 0);
    vorlak::random_seed(5);
    const uint32_t battle_before = vorlak::random_state();
    const uint32_t view_before = view_random.state;
    draw_fence(CENTRE_X - 256, CENTRE_Y, CENTRE_X + 256, CENTRE_Y);
    EXPECT_EQ(vorlak::random_state(), battle_before);
    // This also proves that the fence was drawn; a fence left out would keep the battle's
    // generator unchanged as well.
    EXPECT_NE(view_random.state, view_before);
}

}  // namespace

/** @file sprite_queue_test.cpp The depth-sorted sprite queue: order, anchors and scales, overflow, the saved copy, shadows. */
#include "view_fixture.h"
#include "vorlak/graphics/sprite.h"

namespace {

class sprite_queue_test : public view_fixture {
protected:
    /// A solid square sprite of one colour (key 10), optionally with a shadow band of colour 0
    /// over its lower quarter.
    static void make(vorlak::sprite& s, int side, int colour, bool shadow_row = false) {
        vorlak::surface sheet;
        ASSERT_EQ(sheet.create(side, side), 0);
        sheet.clear(colour);
        if (shadow_row) sheet.fill_rect_xywh(0, side - side / 4, side, side / 4, 0);
        ASSERT_EQ(s.cut(&sheet, 10, 0, 0, side, side, nullptr), 0);
    }

    /// Columns of `row` (pixels) holding `colour`.
    int width_of(int colour, int row) {
        int n = 0;
        for (int x = 0; x < 800; ++x) n += screen.get_pixel(x, row) == colour;
        return n;
    }
};

TEST_F(sprite_queue_test, EqualDepthsDrawTheLaterFirst) {
    vorlak::sprite first, second, deeper;
    make(first, 40, 100);
    make(second, 40, 101);
    make(deeper, 40, 102);
    queue_sprite(320, 300, 50, 0, 0, &first, 0);
    queue_sprite(320, 300, 50, 0, 0, &second, 0);
    queue_sprite(320, 300, 10, 0, 0, &deeper, 0);
    ASSERT_EQ(sprite_queue.count, 3);
    EXPECT_EQ(sprite_queue.head, 2);
    EXPECT_EQ(sprite_queue.next[2], 1);
    EXPECT_EQ(sprite_queue.next[1], 0);
    EXPECT_EQ(sprite_queue.next[0], -1);
    draw_sprite_queue();
    // The first of the equal pair is drawn last, over the others.
    EXPECT_EQ(screen.get_pixel(scale_from_640(320) + 2, scale_from_640(300) + 2), 100);
}

TEST_F(sprite_queue_test, AnchorsAndScalesBySize) {
    // Zoom 7: scale 48, row factor 5, B = 192. The anchor is applied at row r = 128 (y 300);
    // the drawing takes the row of the stored top-left point.
    struct scale_case {
        int32_t size, ax, ay;
        int32_t x, y;   ///< stored top-left
        int drawn;      ///< pixel width of a 40-pixel sprite, -1 not checked
    };
    const scale_case cases[] = {
        {0, 40, 80, 320 - 15, 300 - 30, 12},   // s = 640 / 53 = 12; at y 270 r = 122: 610 / 48 : 40
        {-1, 40, 80, 320 - 15, 300 - 30, 13},  // 610 / 53 : 32
        {4, 40, 80, 320 - 10, 300 - 21, 12},   // -160 / 4 = -40; at y 279 r = 124: 4 * 620 / 192 : 40
        {2, 40, 80, 320 - 5, 300 - 10, 6},     // -80; at y 290 r = 126: 2 * 630 / 192 : 40
        {200, 1, 2, 320 - 13, 300 - 26, 0},    // past 160 the long form r * n / (40 * scale); too large to draw
    };
    for (const scale_case& c : cases) {
        screen.clear(0);
        clear_sprite_queue(true);
        vorlak::sprite s;
        make(s, 40, 77);
        queue_sprite(320, 300, 0, c.ax, c.ay, &s, c.size);
        ASSERT_EQ(sprite_queue.count, 1);
        EXPECT_EQ(sprite_queue.x[0], c.x) << c.size;
        EXPECT_EQ(sprite_queue.y[0], c.y) << c.size;
        draw_sprite_queue();
        const int row = scale_from_640(c.y) + 1;
        EXPECT_NEAR(width_of(77, row), c.drawn, 1) << c.size;
    }
}

TEST_F(sprite_queue_test, TheOverrideHidesAllButFigures) {
    vorlak::sprite tree, figure;
    make(tree, 20, 60);
    make(figure, 20, 61);
    queue_sprite(100, 300, 0, 0, 0, &tree, 3);
    queue_sprite(400, 300, 0, 0, 0, &figure, -1);
    view_angle_override = 0x10000000;
    draw_sprite_queue();
    EXPECT_EQ(width_of(60, scale_from_640(300) + 1), 0);
    EXPECT_GT(width_of(61, scale_from_640(300) + 1), 0);
}

TEST_F(sprite_queue_test, The1025thDrawsAtOnce) {
    vorlak::sprite far_away, last;
    make(far_away, 8, 90);
    make(last, 40, 91);
    for (int i = 0; i < SPRITE_QUEUE_SIZE; ++i) queue_sprite(-2000, 300, i % 7, 0, 0, &far_away, 0);
    ASSERT_EQ(sprite_queue.count, SPRITE_QUEUE_SIZE);
    EXPECT_EQ(width_of(91, scale_from_640(300) + 1), 0);
    queue_sprite(320, 300, 3, 0, 0, &last, 0);
    EXPECT_EQ(sprite_queue.count, SPRITE_QUEUE_SIZE);
    // Drawn before the queue is, at the scale of its own row (640 / 48 : 40).
    EXPECT_NEAR(width_of(91, scale_from_640(300) + 1), 13, 1);
    // The list stays in order over all 1024.
    int32_t previous = -1000, seen = 0;
    for (int32_t e = sprite_queue.head; e != -1; e = sprite_queue.next[e], ++seen) {
        EXPECT_LE(previous, sprite_queue.depth[e]);
        previous = sprite_queue.depth[e];
    }
    EXPECT_EQ(seen, SPRITE_QUEUE_SIZE);
}

TEST_F(sprite_queue_test, TheSavedCopyComesBack) {
    vorlak::sprite s;
    make(s, 8, 50);
    for (int i = 0; i < 5; ++i) queue_sprite(10 * i, 300, 5 - i, 0, 0, &s, 0);
    save_sprite_queue();
    clear_sprite_queue(false);
    queue_sprite(0, 0, 0, 0, 0, &s, 0);
    EXPECT_EQ(sprite_queue.count, 1);
    restore_sprite_queue();
    ASSERT_EQ(sprite_queue.count, 5);
    EXPECT_EQ(sprite_queue.head, 4);
    EXPECT_EQ(sprite_queue.x[4], 40 - 0);
    clear_sprite_queue(true);
    restore_sprite_queue();
    EXPECT_EQ(sprite_queue.count, 0);
    EXPECT_EQ(sprite_queue.head, -1);
}

TEST_F(sprite_queue_test, ShadowPixelsDarkenThroughTheShadowTable) {
    uint8_t saved[256];
    std::memcpy(saved, sprite_shadow_table, sizeof saved);
    sprite_shadow_table[120] = 33;
    screen.clear(120);
    vorlak::sprite s;
    make(s, 40, 70, true);
    queue_sprite(320, 300, 0, 0, 0, &s, -1);
    draw_sprite_queue();
    std::memcpy(sprite_shadow_table, saved, sizeof saved);
    int shadowed = 0, body = 0;
    for (int y = 370; y < 400; ++y)
        for (int x = 380; x < 440; ++x) {
            shadowed += screen.get_pixel(x, y) == 33;
            body += screen.get_pixel(x, y) == 70;
        }
    EXPECT_GT(body, 0);
    EXPECT_GT(shadowed, 0);
}

}  // namespace

/** @file surface_to_window_test.cpp A surface stretched onto a window: the pixels on the screen, the window's clip, the paint it spares. */
#include <gtest/gtest.h>

#include <cstdint>

#include "control_fixture.h"

using namespace ctl;

namespace {

/// Fills its surface with one colour whenever it is painted.
class plain : public vorlak::drawn_window {
public:
    void draw() override { clear(10); }
};

/// A 4 x 3 picture whose every pixel is different: 100 + 4 * row + column.
constexpr int32_t source_pixel(int32_t column, int32_t row) { return 100 + 4 * row + column; }

class stretch_window : public control_test {
protected:
    void SetUp() override {
        control_test::SetUp();
        ASSERT_EQ(picture.create(4, 3), vorlak::OK);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 4; ++x) picture.bits()[y * picture.pitch() + x] = uint8_t(source_pixel(x, y));
        ASSERT_EQ(w.create_at(100, 80, 300, 200, nullptr, 0, nullptr), vorlak::OK);
        w.show();
        pump();
        ASSERT_EQ(at(0, 0), 10);
    }
    void TearDown() override {
        w.destroy();
        control_test::TearDown();
    }
    /// The screen pixel at client point (x, y) of the window.
    int at(int32_t x, int32_t y) const {
        const plat::point p = plat::client_to_screen(w.hwnd(), {x, y});
        return plat::screen_pixels()[p.y * plat::screen_width() + p.x];
    }
    /// Paint waits for `area` and for nothing else.
    void paint_pending(const plat::rect& area) const {
        plat::invalidate_rect(w.hwnd(), &area);
        ASSERT_EQ(plat::get_update_rect(w.hwnd()), area);
    }

    vorlak::surface picture;
    plain w;
    const vorlak::rect whole{0, 0, 4, 3};
    const vorlak::rect doubled{20, 30, 28, 36};  ///< twice the picture's size
};

TEST_F(stretch_window, the_picture_reaches_the_screen_and_spares_the_area_a_paint) {
    paint_pending({20, 30, 28, 36});
    ASSERT_EQ(picture.stretch_to_window(&w, &doubled, &whole), vorlak::OK);
    for (int32_t y = 30; y < 36; ++y)
        for (int32_t x = 20; x < 28; ++x) ASSERT_EQ(at(x, y), source_pixel((x - 20) / 2, (y - 30) / 2)) << x << "," << y;
    for (auto [x, y] : {std::pair{19, 30}, {28, 30}, {20, 29}, {27, 36}}) EXPECT_EQ(at(x, y), 10) << x << "," << y;
    EXPECT_TRUE(plat::get_update_rect(w.hwnd()).empty());
    pump();
    EXPECT_EQ(at(27, 35), source_pixel(3, 2)) << "no paint drew the window's own surface over the picture";

    // A part of the picture onto a larger area: columns 1-2 of row 1, each pixel 3 x 4.
    const vorlak::rect part{1, 1, 3, 2}, target{50, 50, 56, 54};
    ASSERT_EQ(picture.stretch_to_window(&w, &target, &part), vorlak::OK);
    EXPECT_EQ(at(50, 50), source_pixel(1, 1));
    EXPECT_EQ(at(52, 53), source_pixel(1, 1));
    EXPECT_EQ(at(53, 50), source_pixel(2, 1));
    EXPECT_EQ(at(55, 53), source_pixel(2, 1));
    EXPECT_EQ(at(56, 50), 10);
}

TEST_F(stretch_window, the_window_clip_cuts_the_picture_without_squeezing_it) {
    ASSERT_EQ(w.vorlak::window::set_clip_xywh(24, 0, 276, 200), vorlak::OK);
    paint_pending({20, 30, 28, 36});
    ASSERT_EQ(picture.stretch_to_window(&w, &doubled, &whole), vorlak::OK);
    // The right half of the destination shows the right half of the picture.
    for (int32_t y = 30; y < 36; ++y)
        for (int32_t x = 24; x < 28; ++x) ASSERT_EQ(at(x, y), source_pixel((x - 20) / 2, (y - 30) / 2)) << x << "," << y;
    EXPECT_EQ(at(22, 32), 10) << "outside the clip nothing is drawn";
    EXPECT_EQ(plat::get_update_rect(w.hwnd()), (plat::rect{20, 30, 24, 36}))
        << "the hidden part still waits for its paint";

    // A destination wholly outside the clip draws and validates nothing.
    const vorlak::rect left_of_clip{0, 0, 8, 6};
    paint_pending({0, 0, 24, 36});
    EXPECT_EQ(picture.stretch_to_window(&w, &left_of_clip, &whole), vorlak::OK);
    EXPECT_EQ(at(0, 0), 10);
    EXPECT_EQ(plat::get_update_rect(w.hwnd()), (plat::rect{0, 0, 24, 36}));
}

TEST_F(stretch_window, refusals) {
    vorlak::surface empty;
    plain unmade;
    const vorlak::rect far{0, 0, 1 << 30, 10};
    const vorlak::rect lowest{INT32_MIN, 0, 4, 3};
    const struct {
        const char* what;
        vorlak::surface* from;
        vorlak::window* to;
        const vorlak::rect* destination;
        const vorlak::rect* source;
        vorlak::result expected;
    } cases[] = {
        {"a surface without pixels", &empty, &w, &doubled, &whole, vorlak::NOT_INITED},
        {"no window", &picture, nullptr, &doubled, &whole, vorlak::NULL_ARGUMENT},
        {"no destination", &picture, &w, nullptr, &whole, vorlak::NULL_ARGUMENT},
        {"no source", &picture, &w, &doubled, nullptr, vorlak::NULL_ARGUMENT},
        {"a window never made", &picture, &unmade, &doubled, &whole, vorlak::NOT_INITED},
        {"a destination too large to map", &picture, &w, &far, &whole, vorlak::INVALID_PARAM},
        {"a source too large to map", &picture, &w, &doubled, &far, vorlak::INVALID_PARAM},
        {"a destination from the lowest coordinate", &picture, &w, &lowest, &whole, vorlak::INVALID_PARAM},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.from->stretch_to_window(c.to, c.destination, c.source), c.expected) << c.what;
        EXPECT_EQ(at(20, 30), 10) << c.what;
    }
}

}  // namespace

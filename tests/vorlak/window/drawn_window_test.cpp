/** @file drawn_window_test.cpp Drawn windows: surface size at creation and after size messages, what reaches the screen and when, paint areas, pictures, dissolve. */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "control_fixture.h"
#include "vorlak/graphics/picture.h"

using namespace ctl;
using vorlak::drawn_window;

namespace {

/// Counts its draws; fills the surface with `fill` when drawing.
class canvas : public drawn_window {
public:
    // A negative `fill` leaves the surface alone. Tests that put their own pixels on the surface
    // set it to -1 first, or a later draw would clear those pixels before they are checked.
    void draw() override {
        ++draws;
        drawn_as_current = vorlak::current_window() == this;
        if (fill >= 0) clear(fill);
    }
    int draws = 0;
    bool drawn_as_current = false;
    int32_t fill = -1;
};

class drawn : public control_test {
protected:
    // `w` is a member, so its destructor runs only after TearDown. Destroying it here ends the
    // window while the base fixture is still set up.
    void TearDown() override {
        w.destroy();
        control_test::TearDown();
    }
    /// The screen pixel at client point (x, y) of the window.
    int at(int32_t x, int32_t y) const {
        // This reads the screen and not the surface, so comparing it with `get_pixel` tells apart
        // what was drawn and what was shown. The client point is turned into a screen point first,
        // then into row times screen width plus column.
        const plat::point p = plat::client_to_screen(w.hwnd(), {x, y});
        return plat::screen_pixels()[p.y * plat::screen_width() + p.x];
    }
    /// Makes the window shown and painted, its surface and the screen filled with `colour`.
    void shown_with(int32_t colour, const char* title = nullptr, uint32_t style = 0) {
        // The fill is set between creation and showing, so the draw that comes with showing
        // already uses the colour. The final check makes sure that a later test of an unchanged
        // pixel starts from a known value.
        ASSERT_EQ(w.create_at(100, 80, 300, 200, title, style, nullptr), vorlak::OK);
        w.fill = colour;
        w.show();
        pump();
        ASSERT_EQ(at(0, 0), colour);
    }
    canvas w;
};

TEST_F(drawn, surface_takes_the_client_size_for_every_kind_of_window) {
    const struct {
        const char* title;
        uint32_t style;
        int32_t width, height;
    } cases[] = {
        {nullptr, 0, 300, 200},
        {"Framed", 0, 300, 200},
        {"Framed", vorlak::WINDOW_SIZE_IS_CLIENT, 320, 200},
        {nullptr, vorlak::WINDOW_BORDER_DRAG | vorlak::WINDOW_VSCROLL, 300, 200},
        {nullptr, vorlak::WINDOW_HSCROLL | vorlak::WINDOW_SIZE_IS_CLIENT, 250, 150},
    };
    // The same object is created again on each pass without a destroy in between, so the loop also
    // covers creating over a live window.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + (c.title ? c.title : ""));
        ASSERT_EQ(w.create_at(10, 10, c.width, c.height, c.title, c.style, nullptr), vorlak::OK);
        EXPECT_EQ(w.owner(), &w);
        EXPECT_EQ(w.surface_width(), w.client_width());
        EXPECT_EQ(w.surface_height(), w.client_height());
        // Only this style promises the requested numbers for the client area. A framed window
        // without it loses room to its frame, so there the surface is compared with the client
        // size alone.
        if (c.style & vorlak::WINDOW_SIZE_IS_CLIENT) {
            EXPECT_EQ(w.surface_width(), c.width);
            EXPECT_EQ(w.surface_height(), c.height);
        }
        // A size message of the same size keeps the surface as it is.
        w.fill = -1;
        // Colour 42 is a marker. With `fill` at -1 no draw can repaint it, so finding it after the
        // size message means that the pixels were kept.
        w.clear(42);
        w.size_message(w.client_width(), w.client_height());
        EXPECT_EQ(w.get_pixel(1, 1), 42);
    }
    EXPECT_EQ(w.create_in_rect(nullptr, nullptr, 0, nullptr), vorlak::NULL_ARGUMENT);

    // Inside a system window that has no library object (a host program's window).
    const plat::hwnd host =
        plat::create_window(vorlak::WINDOW_CLASS_NAME, "host", plat::WS_POPUP, 100, 100, 400, 300, 0);
    ASSERT_NE(host, 0u);
    // A child without title or frame gets the whole requested area, so the surface is expected to
    // be exactly 200 x 100.
    ASSERT_EQ(w.create_in_host(10, 10, 200, 100, nullptr, 0, host), vorlak::OK);
    EXPECT_TRUE(plat::is_child_of(host, w.hwnd()));
    EXPECT_EQ(w.surface_width(), 200);
    EXPECT_EQ(w.surface_height(), 100);
    // The inner window goes before its host. The host's handle is then stale, and creating in it
    // must fail in the same way as a null argument and leave the object without pixels.
    w.destroy();
    plat::destroy_window(host);
    EXPECT_EQ(w.create_in_host(10, 10, 200, 100, nullptr, 0, host), vorlak::NULL_ARGUMENT) << "a stale host";
    EXPECT_FALSE(w.has_pixels());
}

TEST_F(drawn, with_screen_output_off_only_flushes_reach_the_screen) {
    shown_with(10);
    // The pixels at (25, 25) and (40, 40) are drawn here too, but each stays 10 on the screen
    // until a flush covers it.
    w.fill_rect_xywh(0, 0, 50, 50, 77);
    EXPECT_EQ(at(5, 5), 10) << "drawing alone changes nothing on the screen";
    w.flush_rect(0, 0, 20, 20);
    EXPECT_EQ(at(5, 5), 77);
    EXPECT_EQ(at(25, 25), 10) << "only the flushed area";
    // A rect holds edges, and its right and bottom are exclusive: this one covers 20 to 29 both
    // ways, so (25, 25) is copied and (40, 40) is not.
    const vorlak::rect part{20, 20, 30, 30};
    w.flush_area(&part);
    EXPECT_EQ(at(25, 25), 77);
    EXPECT_EQ(at(40, 40), 10);
    w.flush_area(nullptr);
    EXPECT_EQ(at(40, 40), 77) << "a null area is the whole surface";
    w.fill_rect_xywh(100, 100, 10, 10, 78);
    w.flush();
    EXPECT_EQ(at(105, 105), 78);
}

TEST_F(drawn, with_screen_output_on_each_drawing_shows_its_own_area) {
    shown_with(10);
    // The switch is a free function and not a setting of one window. From here a drawing call
    // copies its own area: the single pixel at (60, 60) appears while its neighbour at (61, 60)
    // stays 10.
    vorlak::set_screen_output(1);
    w.fill_rect_xywh(0, 0, 50, 50, 77);
    EXPECT_EQ(at(5, 5), 77);
    EXPECT_EQ(at(55, 55), 10);
    w.set_pixel(60, 60, 79);
    EXPECT_EQ(at(60, 60), 79);
    EXPECT_EQ(at(61, 60), 10);
    // Off again: back to composing off screen.
    vorlak::set_screen_output(0);
    w.set_pixel(70, 70, 80);
    EXPECT_EQ(at(70, 70), 10);
}

TEST_F(drawn, paint_copies_exactly_the_paint_rectangle) {
    shown_with(10);
    w.fill = -1;
    w.clear(88);
    // The area is 30 wide and 40 high from (10, 20), so it covers columns 10 to 39 and rows 20 to
    // 59. The checks take two opposite corners inside it and points just beyond each side.
    w.invalidate_xywh(10, 20, 30, 40);
    pump();
    EXPECT_EQ(at(10, 20), 88);
    EXPECT_EQ(at(39, 59), 88);
    for (auto [x, y] : {std::pair{9, 20}, {40, 20}, {10, 19}, {10, 60}, {39, 60}})
        EXPECT_EQ(at(x, y), 10) << x << "," << y;
    // The paint has to use up the update area as well as copy pixels; an area left over would ask
    // for another paint.
    EXPECT_TRUE(plat::get_update_rect(w.hwnd()).empty());
}

TEST_F(drawn, client_paint_brings_the_frame_up_to_date_first) {
    shown_with(10, "Framed");
    // Scribble over the frame on the screen, as if something had covered it.
    const plat::hwnd frame = w.frame_hwnd();
    const plat::dc_handle dc = plat::get_dc(frame);
    const plat::rect whole = plat::get_client_rect(frame);
    // Colour 99 goes straight to the frame's screen pixels, past the library's own drawing, so any
    // spot that no longer shows 99 has been repainted.
    plat::dc_fill_rect(dc, whole, 99);
    plat::release_dc(frame, dc);
    const plat::rect outer = plat::get_window_rect(frame);
    auto screen_at = [](int x, int y) { return int(plat::screen_pixels()[y * plat::screen_width() + x]); };
    ASSERT_EQ(screen_at(outer.left + 1, outer.top + 1), 99);
    plat::invalidate_rect(frame, nullptr);
    const plat::rect one{0, 0, 5, 5};
    plat::invalidate_rect(w.hwnd(), &one);
    // Both windows have an update area, but only the client is asked to paint. The frame's area
    // can become empty here only if painting the client brings the frame along.
    plat::update_window(w.hwnd());
    EXPECT_TRUE(plat::get_update_rect(frame).empty()) << "the frame was painted with the client";
    EXPECT_NE(screen_at(outer.left + 1, outer.top + 1), 99);
    EXPECT_NE(screen_at(outer.left + outer.width() / 2, outer.top + 4), 99);
    EXPECT_EQ(at(0, 0), 10);
}

TEST_F(drawn, a_new_client_size_gives_a_new_surface_and_minimising_keeps_it) {
    shown_with(10);
    w.fill = -1;
    w.clear(33);
    // The counter is kept as a baseline because showing the window has already drawn; only the
    // growth after the resize matters.
    const int draws = w.draws;
    ASSERT_EQ(w.minimize(), vorlak::OK);
    pump();
    EXPECT_EQ(w.surface_width(), 300);
    EXPECT_EQ(w.get_pixel(5, 5), 33) << "minimising leaves the surface alone";
    ASSERT_EQ(w.restore(), vorlak::OK);
    pump();
    EXPECT_EQ(w.get_pixel(5, 5), 33) << "restored at the same size: same pixels";
    // The window has no frame, so the outer size asked for is also the client and surface size.
    ASSERT_EQ(w.resize(200, 100, 1), vorlak::OK);
    pump();
    EXPECT_EQ(w.surface_width(), 200);
    EXPECT_EQ(w.surface_height(), 100);
    EXPECT_GT(w.draws, draws) << "a size message redraws";
    EXPECT_TRUE(w.drawn_as_current);
}

TEST_F(drawn, loaded_picture_keeps_its_size_and_pixels_in_any_frame) {
    // mkdtemp replaces the six X characters in place, so the template has to be a writable array
    // and not a pointer to a literal.
    char dir_template[] = "/tmp/marro-drawn-XXXXXX";
    ASSERT_NE(::mkdtemp(dir_template), nullptr);
    const std::filesystem::path dir = dir_template;
    vorlak::surface picture;
    ASSERT_EQ(picture.create(320, 200), vorlak::OK);
    // Rows cycle through colours 20 to 69, so a row in the wrong place usually shows. Row 199 gets
    // 20 + 49 = 69.
    for (int32_t y = 0; y < 200; ++y) picture.fill_rect_xywh(0, y, 320, 1, 20 + y % 50);
    const std::vector<uint8_t> bytes = vorlak::encode_pcx(picture);
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before it is loaded.
    std::ofstream((dir / "pic.pcx").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    const struct {
        const char* title;
        uint32_t style;
    } cases[] = {{nullptr, 0}, {"Picture", 0}, {"Picture", vorlak::WINDOW_VSCROLL | vorlak::WINDOW_HSCROLL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        // The window starts at 100 x 100, smaller than the picture, so the load has to enlarge the
        // client area to 320 x 200 whatever the frame and scroll bars add around it.
        ASSERT_EQ(w.create_at(50, 50, 100, 100, c.title, c.style, nullptr), vorlak::OK);
        w.fill = -1;
        w.show();
        ASSERT_EQ(w.load_image((dir / "pic.pcx").string().c_str(), nullptr, 0, 256), vorlak::OK);
        // Pumping delivers what the resize queued. The pixel checks come afterwards because a size
        // message that made a new surface would lose the picture.
        pump();
        EXPECT_EQ(w.surface_width(), 320);
        EXPECT_EQ(w.surface_height(), 200);
        EXPECT_EQ(w.client_width(), 320);
        EXPECT_EQ(w.client_height(), 200);
        EXPECT_EQ(w.get_pixel(3, 0), 20);
        EXPECT_EQ(w.get_pixel(3, 199), 20 + 199 % 50) << "the picture survives the resize";
        w.destroy();
    }
    EXPECT_EQ(w.create_at(50, 50, 100, 100, nullptr, 0, nullptr), vorlak::OK);
    EXPECT_EQ(w.load_image((dir / "absent.pcx").string().c_str(), nullptr, 0, 256), vorlak::FILE_NOT_FOUND);
    EXPECT_EQ(w.surface_width(), 100) << "a failed load leaves the window's size";
    std::filesystem::remove_all(dir);
}

TEST_F(drawn, dissolve_copies_every_row_and_nothing_outside) {
    shown_with(10);
    w.fill = -1;
    // Each row gets a value from 100 to 199, never the 10 already on the screen, so a row that was
    // not copied stands out. Neighbouring rows differ too, which exposes a copy to the wrong
    // height.
    for (int32_t y = 0; y < w.surface_height(); ++y) w.fill_rect_xywh(0, y, w.surface_width(), 1, 100 + y % 100);
    // With screen output off the stripes exist only on the surface. This confirms that the rows
    // found later were put on the screen by the dissolve.
    for (int32_t y = 0; y < w.surface_height(); ++y) ASSERT_EQ(at(7, y), 10);
    w.dissolve_to_screen();
    for (int32_t y = 0; y < w.surface_height(); ++y) {
        // The first and last columns are both read, so a row copied only in part fails as well.
        ASSERT_EQ(at(0, y), 100 + y % 100) << "row " << y;
        ASSERT_EQ(at(w.surface_width() - 1, y), 100 + y % 100) << "row " << y;
    }
}

TEST_F(drawn, destroy_returns_to_the_constructed_state_and_creates_again) {
    shown_with(10);
    w.destroy();
    EXPECT_EQ(w.hwnd(), 0u);
    EXPECT_FALSE(w.has_pixels());
    w.flush();  // nothing to copy, nothing to crash
    // The destroyed object is used again without being constructed anew; the new size shows that
    // nothing of the 300 x 200 surface is left.
    ASSERT_EQ(w.create_at(0, 0, 40, 30, nullptr, 0, nullptr), vorlak::OK);
    EXPECT_EQ(w.surface_width(), 40);
    EXPECT_EQ(w.owner(), &w);
}

}  // namespace

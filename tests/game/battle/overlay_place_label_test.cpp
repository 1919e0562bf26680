/** @file overlay_place_label_test.cpp An objective's label on the battlefield: its name, and its value with the short word for victory points in the player's language. */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/battle/screen_layout.h"
#include "game/battle/unit_animation.h"
#include "game/battle/unit_overlay.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/model/units.h"
#include "view_fixture.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/language.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/text_draw.h"

namespace {

// Draws the battlefield overlay with one valued place at the view centre and compares the pixels
// round its label with the same words written straight onto a cleared screen. SetUp fills place 0,
// switches place labels on and lends the overlay a font of the fixture. For each language speak()
// reloads the label table, then each zoom projects the place, copies the drawn area with pixels()
// and builds the expected picture with write(). The tables, fonts, language and working directory
// are shared by the whole process, so TearDown puts them back or clears them.
class place_label : public view_fixture {
protected:
    void SetUp() override {
        view_fixture::SetUp();
        old_cwd_ = std::filesystem::current_path();
        // load_labels() is given no path, so the working directory must be the game folder before
        // speak() runs. The old directory is kept first, for TearDown to return to.
        std::filesystem::current_path(MARRO_GAME_DIR);
        clear_unit_tables();
        invalidate_unit_animation();
        clear_place_table();
        player_side = 0;
        selected_unit = -1;
        battle_mode_flags = 0;
        overlay_input = overlay_input_state{};
        place_label_mode = 1;
        place_record& p = place_table[0];
        p.x = CENTRE_X;
        p.y = CENTRE_Y;
        p.value = 5;
        p.owner = 0;
        std::snprintf(p.name, sizeof p.name, "%s", "Sorrel Hill");
        ASSERT_EQ(font_.create("Arial Bold", 10, vorlak::FONT_FLAG_BOLD), vorlak::OK);
        saved_fonts_ = label_fonts;
        // Both entries point at the same font, so write() can reproduce the label with font_ alone
        // at either zoom. They point into this fixture, so the saved set must be back in place
        // before the fixture is destroyed.
        label_fonts = {&font_, &font_};
    }
    void TearDown() override {
        label_fonts = saved_fonts_;
        clear_place_table();
        clear_unit_tables();
        overlay_input = overlay_input_state{};
        player_side = -1;
        vorlak::clear_labels();
        vorlak::global_label_table().release();
        vorlak::set_language(0);
        std::filesystem::current_path(old_cwd_);
        view_fixture::TearDown();
    }
    /// The game's own labels of the language, from the game folder.
    static void speak(int language) {
        vorlak::clear_labels();
        vorlak::set_language(language);
        ASSERT_EQ(vorlak::global_label_table().reserve(vorlak::LABEL_TABLE_START_SIZE), 0);
        ASSERT_EQ(vorlak::load_labels(), 0);
    }
    /// A line of the label written alone, as a label is written: centred, shadowed.
    void write(const char* text, int x, int y, int colour) {
        vorlak::set_plain_style(screen, colour, 1, 0, 1);
        vorlak::draw_text_hcentered_with_font(screen, &font_, text, x, y, 0, static_cast<int32_t>(std::strlen(text)));
    }
    // Copies row by row from the top left, leaving out the right and bottom edges. The 400 by 80
    // area used here gives 32000 bytes, and two copies of the same rectangle can be compared
    // element by element.
    std::vector<uint8_t> pixels(const vorlak::rect& r) const {
        std::vector<uint8_t> out;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) out.push_back(static_cast<uint8_t>(screen.get_pixel(x, y)));
        return out;
    }

    vorlak::font font_;
    label_font_set saved_fonts_;
    std::filesystem::path old_cwd_;
};

TEST_F(place_label, AnObjectivesValueIsNamedInThePlayersLanguage) {
    const struct {
        int language;
        const char* value;
    } cases[] = {{0, "(5 VP)"}, {1, "(5 PV)"}, {2, "(5 SP)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // A failed ASSERT inside speak() returns from speak() only; this wrapper makes it end the
        // test as well, before a label is compared in the wrong language.
        ASSERT_NO_FATAL_FAILURE(speak(c.language));
        for (const int zoom : {7, 8}) {
            SCOPED_TRACE(zoom);
            look(zoom, 0);
            int32_t sx = 0, sy = 0;
            ASSERT_EQ(project_point(CENTRE_X, CENTRE_Y, sx, sy), PROJECTED_ON);
            // The projection answers in units of the 640 layout, while the pixels are read and
            // written in screen coordinates, so both values are scaled first.
            const int px = scale_from_640(sx), py = scale_from_640(sy);
            const vorlak::rect around{px - 200, py - 40, px + 200, py + 40};
            screen.clear(0);
            draw_battle_overlay();
            const std::vector<uint8_t> shown = pixels(around);
            // The same lines written alone: near, the name under the value; far, both on one line.
            screen.clear(0);
            if (zoom <= 7) {
                write("Sorrel Hill", px, py + 12, 251);
                write(c.value, px, py - 4, 254);
            } else {
                write((std::string("Sorrel Hill ") + c.value).c_str(), px, py - 4, 254);
            }
            const std::vector<uint8_t> written = pixels(around);
            // Two blank pictures would also be equal. More than 20 pixels in the value's colour
            // show that the expected picture really holds text.
            EXPECT_GT(std::count_if(written.begin(), written.end(), [](uint8_t v) { return v == 254; }), 20);
            EXPECT_EQ(shown, written);
        }
    }
}

}  // namespace

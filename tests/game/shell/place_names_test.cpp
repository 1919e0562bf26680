/** @file place_names_test.cpp Our map's place names where the scenario picker and the flat map draw them, in the fonts they are drawn in: no name lies over another, and each stands by its place. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/battle/game_fonts.h"
#include "game/battle/screen_layout.h"
#include "game/model/battle_tables.h"
#include "game/model/map_files.h"
#include "game/model/scenario.h"
#include "game/shell/flat_map.h"
#include "game/shell/flat_map_transform.h"
#include "game/shell/name_beside.h"
#include "game/shell/picker_screen.h"
#include "game/shell/program_fixture.h"
#include "game/shell/shell_globals_guard.h"
#include "game/shell/shell_services.h"
#include "vorlak/graphics/font.h"

namespace {

/// A drawn name's box in screen pixels, right and bottom exclusive, its shadow included.
struct name_box {
    int32_t place;
    int32_t left, top, right, bottom;
};

/// "first / second" for every two boxes that share a pixel.
std::vector<std::string> collisions(const std::vector<name_box>& boxes) {
    std::vector<std::string> out;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t k = i + 1; k < boxes.size(); ++k) {
            const name_box& a = boxes[i];
            const name_box& b = boxes[k];
            if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
                out.push_back(std::string(place_table[a.place].name) + " / " + place_table[b.place].name);
        }
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += "\n  " + l;
    return s;
}

class place_names : public main_window_test {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        ASSERT_EQ(read_map_data(), vorlak::OK);
        for (place_record& p : place_table) p.value = 0;
    }
    void TearDown() override {
        map_view_shift = 0;
        map_view_scale = 1;
        map_view_origin[0] = map_view_origin[1] = 0;
        main_window_test::TearDown();
    }
    /// The flat map's names at its smallest scale, the whole field (shift 7, scale 1), where
    /// the map draws them: the first 52 places and every place with a value, of those in the
    /// view (the field's southern rows lie below it at this scale). Each name is
    /// checked to stand over its place's point, at most four lines above or below it.
    std::vector<name_box> flat_map_boxes() const {
        map_view_shift = 7;
        map_view_scale = 1;
        map_view_origin[0] = map_view_origin[1] = 0;
        const vorlak::font& f = *game_font(1);
        std::vector<name_box> boxes;
        int32_t expected = 0;
        for (int32_t i = 0; i < PLACE_COUNT; ++i) {
            const place_record& p = place_table[i];
            int32_t sx = 0, sy = 0;
            expected += p.x >= 0 && p.name[0] != '\0' && (i < 52 || p.value != 0) && world_to_map_view(p.x, p.y, sx, sy);
        }
        for (const flat_map_name& n : flat_map_names(f)) {
            const place_record& p = place_table[n.place];
            int32_t sx = 0, sy = 0;
            EXPECT_TRUE(world_to_map_view(p.x, p.y, sx, sy)) << p.name;
            const int32_t x = scale_from_320(sx / 2), y = scale_from_320(sy / 2);
            const int32_t w = f.text_width(p.name);
            EXPECT_EQ(n.box.x, x) << p.name << " is written off its place sideways";
            EXPECT_LE(std::abs(n.box.y - y), 4 * (f.letter_height() + 1)) << p.name << " is written far off its place";
            boxes.push_back({n.place, n.box.x - w / 2, n.box.y, n.box.x - w / 2 + w + 1, n.box.y + f.letter_height() + 1});
        }
        EXPECT_EQ(static_cast<int32_t>(boxes.size()), expected) << "a place's name is missing";
        return boxes;
    }
};

TEST_F(place_names, the_pickers_names_of_the_places_a_to_z_lie_clear_of_each_other_by_their_places) {
    vorlak::font* f = game_font(10);
    std::vector<name_box> boxes;
    for (const picker_place_name& n : picker_place_names(f)) {
        const place_record& p = place_table[n.place];
        int32_t sx = 0, sy = 0;
        ASSERT_TRUE(world_to_overview_xy(p.x, p.y, sx, sy));
        // Every name stays on the picker's map, right of the list, next to its place's point:
        // its box (with its shadow) within the picker's reach of it, or as far as the map's
        // edges push it in.
        EXPECT_GE(n.box.left, 350) << p.name;
        EXPECT_LE(n.box.right, 800) << p.name;
        const label_box lb{(n.box.left + n.box.right) / 2, n.box.top, n.box.right - n.box.left + 4, n.box.bottom - n.box.top + 1};
        const int32_t edge = std::max({0, 354 - (sx + 180 - lb.width / 2), (sx + 180 + lb.width / 2) - 798, 4 - sy});
        EXPECT_LE(name_gap(lb, {sx + 180, sy, 0, 0}), std::max(picker_name_reach(f), edge)) << p.name << " is written far off its place";
        // Its shadow's pixel and one of air to the right: no two names touch.
        boxes.push_back({n.place, n.box.left, n.box.top, n.box.right + 2, n.box.top + f->letter_height() + 1});
    }
    ASSERT_EQ(boxes.size(), 26u) << "every place A to Z is named";
    const std::vector<std::string> over = collisions(boxes);
    EXPECT_TRUE(over.empty()) << over.size() << " names over others:" << joined(over);
}

TEST_F(place_names, the_flat_maps_names_lie_clear_of_each_other_with_every_scenarios_objectives) {
    std::vector<std::string> over = collisions(flat_map_boxes());
    EXPECT_TRUE(over.empty()) << "without objectives, " << over.size() << " names over others:" << joined(over);
    for (const char* file : {"marro00.scn", "marro01.scn", "marro02.scn", "marro03.scn", "marro04.scn",
                             "marro05.scn", "marro06.scn", "marro07.scn", "tutor00.scn", "tutor01.scn",
                             "tutor02.scn", "tutor03.scn"}) {
        SCOPED_TRACE(file);
        ASSERT_EQ(read_map_data(), vorlak::OK);
        for (place_record& p : place_table) p.value = 0;
        ASSERT_NE(read_scenario(file, 0), 0);
        over = collisions(flat_map_boxes());
        EXPECT_TRUE(over.empty()) << over.size() << " names over others:" << joined(over);
    }
}

}  // namespace

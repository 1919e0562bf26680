/** @file label_placement_test.cpp Map names set apart: crowded places, the edges, the taken boxes, and labels that find no room. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "game/shell/label_placement.h"

namespace label_placement_test {

bool overlap(const label_box& a, const label_box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

struct placement_case {
    const char* what;
    std::vector<label_request> wanted;
    std::vector<label_box> taken;
    std::vector<bool> placed;
};

TEST(label_placement, names_never_overlap_each_other_the_taken_boxes_or_the_edges) {
    const label_box area{350, 0, 800, 600};
    const placement_case cases[] = {
        // Two places a few pixels apart (the map's town and the ridge beside it).
        {"neighbours", {{580, 284, 90, 14}, {600, 284, 100, 14}}, {}, {true, true}},
        // Five on one point: the first keeps it, the rest go around it.
        {"a crowd", {{600, 300, 80, 14}, {600, 300, 80, 14}, {600, 300, 80, 14}, {600, 300, 80, 14}, {600, 300, 80, 14}},
         {}, {true, true, true, true, true}},
        // At the map's left edge a centred name would run into the list: it moves right.
        {"the left edge", {{360, 73, 90, 14}}, {}, {true}},
        {"the bottom edge", {{500, 598, 60, 14}}, {}, {true}},
        // Near the preview's box: it goes below it; under it there is no spot near its place.
        {"beside a taken box", {{700, 86, 90, 14}}, {{352, 0, 800, 92}}, {true}},
        {"under a taken box", {{700, 40, 90, 14}}, {{352, 0, 800, 92}}, {false}},
        // No room anywhere near: left out rather than drawn over another.
        {"no room", {{575, 300, 440, 14}, {575, 300, 440, 14}, {575, 300, 440, 14}, {575, 300, 440, 14},
                     {575, 300, 440, 14}, {575, 300, 440, 14}},
         {}, {true, true, true, true, true, false}},
        {"wider than the map", {{575, 300, 460, 14}}, {}, {false}},
    };
    for (const placement_case& c : cases) {
        const std::vector<label_box> boxes = place_labels(c.wanted, area, c.taken);
        ASSERT_EQ(boxes.size(), c.wanted.size()) << c.what;
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].placed, c.placed[i]) << c.what << " #" << i;
            if (!boxes[i].placed) continue;
            const label_box& b = boxes[i];
            EXPECT_EQ(b.right - b.left, c.wanted[i].width) << c.what;
            EXPECT_EQ(b.bottom - b.top, c.wanted[i].height) << c.what;
            EXPECT_TRUE(b.left >= area.left && b.right <= area.right && b.top >= area.top && b.bottom <= area.bottom)
                << c.what << " #" << i << " at " << b.left << "," << b.top;
            for (const label_box& t : c.taken) EXPECT_FALSE(overlap(b, t)) << c.what << " #" << i;
            for (size_t j = 0; j < i; ++j) {
                if (!boxes[j].placed) continue;
                EXPECT_FALSE(overlap(b, boxes[j])) << c.what << " #" << i << " and #" << j;
            }
            // A name stays near its place: within two lines and its own width.
            const int32_t cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
            EXPECT_LE(std::abs(cy - c.wanted[i].y), 2 * c.wanted[i].height + c.wanted[i].height) << c.what;
            EXPECT_LE(std::abs(cx - c.wanted[i].x), c.wanted[i].width) << c.what;
        }
    }
}

TEST(label_placement, a_free_name_stays_centred_on_its_place) {
    const std::vector<label_box> boxes = place_labels({{500, 300, 60, 14}}, {350, 0, 800, 600}, {});
    ASSERT_TRUE(boxes[0].placed);
    EXPECT_EQ(boxes[0].left, 470);
    EXPECT_EQ(boxes[0].top, 293);
}

}  // namespace label_placement_test

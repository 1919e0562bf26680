/** @file flag_stars_test.cpp The Union's flags carry the 35 stars of their time: the summary's flag, the side screens' and the regiments' colours. */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "data_files.h"
#include "game/battle/art_layout.h"
#include "pcx_pixels.h"

namespace flag_stars_test {

using data_check::pcx_picture;

std::optional<pcx_picture> picture(const std::string& name) {
    auto bytes = data_check::slurp(data_check::game_file(name));
    if (!bytes) return std::nullopt;
    return data_check::decode_pcx_bytes(*bytes);
}

/// Groups of 8-connected pixels in the rectangle that `lit` accepts, of at least `least` pixels.
template <typename Lit>
int count_blobs(int left, int top, int width, int height, int least, Lit lit) {
    std::vector<int> seen(static_cast<size_t>(width) * height, 0);
    int blobs = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (seen[y * width + x] || !lit(left + x, top + y)) continue;
            int size = 0;
            std::vector<std::pair<int, int>> todo{{x, y}};
            seen[y * width + x] = 1;
            while (!todo.empty()) {
                const auto [cx, cy] = todo.back();
                todo.pop_back();
                ++size;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = cx + dx, ny = cy + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height || seen[ny * width + nx]) continue;
                        if (!lit(left + nx, top + ny)) continue;
                        seen[ny * width + nx] = 1;
                        todo.push_back({nx, ny});
                    }
            }
            if (size >= least) ++blobs;
        }
    return blobs;
}

TEST(flag_stars, the_summary_flag_has_thirty_five_stars) {
    // "flags/ubase.pcx": the flag at (28, 10), 480 x 400, its canton 2/5 wide and 7/13 high.
    const auto p = picture("flags/ubase.pcx");
    ASSERT_TRUE(p.has_value());
    auto bright = [&](int x, int y) {
        const auto& c = p->colours[p->stored[static_cast<size_t>(y) * p->width + x]];
        return 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2] > 150;
    };
    EXPECT_EQ(count_blobs(28, 10, 480 * 2 / 5, 400 * 7 / 13, 12, bright), 35);
}

TEST(flag_stars, the_regiments_national_colours_have_thirty_five_stars) {
    // "flags2.pcx": cell 0 the whole Union flag of the foot, cell 16 the horse's swallow-tail;
    // the stars are single white pixels in the canton, each ringed by its blue.
    const auto p = picture("flags2.pcx");
    ASSERT_TRUE(p.has_value());
    const int white = art::CREAM.first + 5;
    for (int cell : {0, 16}) {
        const int ox = 50 * (cell % 16), oy = 55 * (cell / 16);
        auto is_white = [&](int x, int y) { return x >= 0 && y >= 0 && x < p->width && y < p->height && p->screen(x, y) == white; };
        int stars = 0;
        for (int y = oy; y < oy + 55; ++y)
            for (int x = ox + 19; x < ox + 19 + 15; ++x)
                if (is_white(x, y) && !is_white(x - 1, y) && !is_white(x + 1, y) && !is_white(x, y - 1) && !is_white(x, y + 1))
                    ++stars;
        EXPECT_EQ(stars, 35) << "cell " << cell;
    }
}

TEST(flag_stars, the_union_battery_flies_stars_and_stripes) {
    // "flags2.pcx" cells 32-39 are the Union battery's flag, whole to shredded, its cloth 18
    // wide from x 19 of the cell: the blue of the canton stands in its first 7 columns, next to
    // the red and white of the stripes, so the flag never reads as the enemy's red one.
    const auto p = picture("flags2.pcx");
    ASSERT_TRUE(p.has_value());
    const int navy = art::BLUE.first + 2, red = art::BRICK.first + 5, white = art::CREAM.first + 5;
    for (int cell = 32; cell < 36; ++cell) {
        const int ox = 50 * (cell % 16), oy = 55 * (cell / 16);
        int canton = 0, beyond = 0, reds = 0, whites = 0;
        for (int y = oy; y < oy + 55; ++y)
            for (int x = ox + 19; x < ox + 50; ++x) {
                const int c = p->screen(x, y);
                if (c == navy) ++(x < ox + 19 + 7 ? canton : beyond);
                reds += c == red;
                whites += c == white;
            }
        EXPECT_GE(canton, 10) << "cell " << cell;
        EXPECT_EQ(beyond, 0) << "cell " << cell;
        EXPECT_GE(reds, 20) << "cell " << cell;
        EXPECT_GE(whites, 20) << "cell " << cell;
    }
}

}  // namespace flag_stars_test

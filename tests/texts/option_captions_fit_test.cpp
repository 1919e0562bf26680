/** @file option_captions_fit_test.cpp The battle options' pictures as the screen shows them, in English, French and German: every button's caption inside its frame, all captions of a row in one size, the row names clear of the screen's edge and of the buttons. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/shell/program_fixture.h"
#include "vorlak/core/language.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/surface.h"

namespace option_captions_fit_test {

const char* const LANGUAGE_NAMES[3] = {"English", "French", "German"};
const char* const PICTURE_EXTENSIONS[3] = {".pcx", ".pcf", ".pcg"};

/// A row of buttons where the screen copies them from the lit picture: the first one's
/// corner, each button's size, and how many stand side by side.
struct button_row {
    int left, top, width, height, count;
};
const button_row ROWS[4] = {{145, 85, 175, 90, 3}, {150, 232, 125, 95, 4}, {110, 371, 125, 96, 3}, {110, 477, 125, 96, 3}};
/// A button's frame lies 4 pixels inside its cell and is 2 wide; a caption keeps 2 pixels off it.
constexpr int FRAME_INSET = 4 + 2, MARGIN = 2;
/// The row names keep this far from the screen's edge and from the first button's frame.
constexpr int NAME_MARGIN = 4;

/// The plain picture of the options as loaded for the screen, its colours by pixel.
class options_picture {
public:
    /// As the screen loads it: the name takes the language's picture extension.
    bool load(const std::string& name) {
        if (surface_.create(800, 600) != vorlak::OK) return false;
        return surface_.load_picture(name.c_str(), &palette_, 10, 236) == vorlak::OK;
    }
    /// The captions' white (as the picture dithers it), which nothing else of the plain picture uses.
    bool white(int x, int y) const {
        const vorlak::palette_entry& c = palette_.entries()[surface_.get_pixel(x, y) & 0xFF];
        return c.red > 200 && c.green > 190 && c.blue > 170;
    }
    /// The row names' gold.
    bool gold(int x, int y) const {
        const vorlak::palette_entry& c = palette_.entries()[surface_.get_pixel(x, y) & 0xFF];
        return c.red > 185 && c.green > 135 && c.blue < 150 && c.red - c.blue > 70;
    }

private:
    vorlak::surface surface_;
    vorlak::palette palette_;
};

/// The height of a caption's first letter in a rectangle, 0 without ink: every caption opens
/// with a capital, whose height follows the size it is set in. It is the leftmost 8-connected
/// group of white pixels that reaches the top of the first line (a small letter or an accent
/// does not), measured from its top to its bottom.
int first_letter_height(const options_picture& p, int left, int top, int right, int bottom) {
    const int w = right - left, h = bottom - top;
    int first_row = -1;
    for (int y = 0; y < h && first_row < 0; ++y)
        for (int x = 0; x < w; ++x)
            if (p.white(left + x, top + y)) {
                first_row = y;
                break;
            }
    if (first_row < 0) return 0;
    std::vector<char> seen(static_cast<size_t>(w) * h, 0);
    int best_left = w, best_height = 0;
    for (int y = first_row; y < std::min(h, first_row + 4); ++y)
        for (int x = 0; x < w; ++x) {
            if (seen[static_cast<size_t>(y) * w + x] || !p.white(left + x, top + y)) continue;
            int low = y, high = y, leftmost = x;
            std::vector<std::pair<int, int>> todo{{x, y}};
            seen[static_cast<size_t>(y) * w + x] = 1;
            while (!todo.empty()) {
                const auto [cx, cy] = todo.back();
                todo.pop_back();
                low = std::min(low, cy);
                high = std::max(high, cy);
                leftmost = std::min(leftmost, cx);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = cx + dx, ny = cy + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[static_cast<size_t>(ny) * w + nx]) continue;
                        if (!p.white(left + nx, top + ny)) continue;
                        seen[static_cast<size_t>(ny) * w + nx] = 1;
                        todo.push_back({nx, ny});
                    }
            }
            if (leftmost < best_left) {
                best_left = leftmost;
                best_height = high - low + 1;
            }
        }
    return best_height;
}

class option_captions_fit : public main_window_test {
protected:
    void TearDown() override {
        vorlak::set_language(0);
        main_window_test::TearDown();
    }
};

TEST_F(option_captions_fit, every_caption_stands_in_its_button_in_one_size_per_row) {
    for (int language = 0; language < 3; ++language)
        for (const char* side : {"c", "u"}) {
            vorlak::set_language(language);
            const std::string name = std::string(side) + "optdk";
            options_picture p;
            ASSERT_TRUE(p.load(name)) << name << PICTURE_EXTENSIONS[language];
            const std::string where = std::string(LANGUAGE_NAMES[language]) + " " + name + PICTURE_EXTENSIONS[language];
            for (int r = 0; r < 4; ++r) {
                const button_row& row = ROWS[r];
                // Every white pixel of the row's band stands inside a button, clear of its frame.
                int astray = 0, first_x = -1, first_y = -1;
                for (int y = row.top; y < row.top + row.height; ++y)
                    for (int x = 0; x < 800; ++x) {
                        if (!p.white(x, y)) continue;
                        const int k = (x - row.left) / row.width;
                        const int cell_x = row.left + k * row.width;
                        const bool inside = x >= row.left && k < row.count && x >= cell_x + FRAME_INSET + MARGIN &&
                                            x < cell_x + row.width - FRAME_INSET - MARGIN &&
                                            y >= row.top + FRAME_INSET + MARGIN &&
                                            y < row.top + row.height - FRAME_INSET - MARGIN;
                        if (!inside && astray++ == 0) first_x = x, first_y = y;
                    }
                EXPECT_EQ(astray, 0) << where << " row " << r << ": caption ink on or past a frame, first at (" << first_x
                                     << ", " << first_y << ")";
                // Each button has its caption, and the captions of a row share their size: their
                // first letters, all capitals, differ by at most the pixel a round one overshoots.
                int lowest = 1 << 20, highest = 0;
                for (int k = 0; k < row.count; ++k) {
                    const int x = row.left + k * row.width;
                    const int height = first_letter_height(p, x, row.top, x + row.width, row.top + row.height);
                    EXPECT_GE(height, 8) << where << " row " << r << " button " << k << " has no caption";
                    lowest = std::min(lowest, height);
                    highest = std::max(highest, height);
                }
                EXPECT_LE(highest - lowest, 1) << where << " row " << r << ": captions set in different sizes (letters "
                                               << lowest << " to " << highest << " pixels high)";
                // The row's name, left of its first button, keeps off the screen's edge and
                // off that button's frame.
                int name_ink = 0, off = 0;
                for (int y = row.top; y < row.top + row.height; ++y)
                    for (int x = 0; x < row.left + FRAME_INSET; ++x) {
                        if (!p.gold(x, y)) continue;
                        ++name_ink;
                        off += x < NAME_MARGIN || x >= row.left + 4 - NAME_MARGIN;
                    }
                EXPECT_GT(name_ink, 20) << where << " row " << r << " has no name";
                EXPECT_EQ(off, 0) << where << " row " << r << ": the row's name touches the screen's edge or a button";
            }
        }
}

}  // namespace option_captions_fit_test

/** @file art_sheets_test.cpp The generated battle sheets: sizes, cuts, the shared palette, the ground ramps and reproducible output. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

#include "data_files.h"
#include "support/golden.h"
#include "game/battle/art_layout.h"
#include "pcx_pixels.h"

using namespace data_check;

namespace {

// The place in this array is the language number that sheet_cuts takes, so file_names(id)[1] and
// sheet_cuts(id, 1) must speak of the same language; reordering one without the other pairs
// pictures with foreign cuts.
constexpr const char* EXTENSIONS[3] = {".pcx", ".pcf", ".pcg"};

/// Every sheet of the layout: the generator makes them all.
std::vector<art::sheet_id> made_sheets() {
    std::vector<art::sheet_id> out;
    // Counting from 0 to SHEET_COUNT - 1 relies on the ids being consecutive, as they also serve
    // as indexes into art::SHEETS.
    for (int id = 0; id < art::SHEET_COUNT; ++id) out.push_back(static_cast<art::sheet_id>(id));
    return out;
}

// Gives one name for a plain sheet, whose table name already has its extension, and three for a
// sheet with language variants, whose table name has none. Callers that index the result by
// language must therefore stop at 0 for a plain sheet.
std::vector<std::string> file_names(art::sheet_id id) {
    std::vector<std::string> out;
    if (!art::has_language_variants(id)) return {art::SHEETS[id].name};
    for (const char* e : EXTENSIONS) out.push_back(std::string(art::SHEETS[id].name) + e);
    return out;
}

// A file that cannot be read comes back as an empty optional, so each caller asserts has_value()
// before it touches the picture.
std::optional<pcx_picture> load_sheet(const std::string& name) {
    auto bytes = slurp(game_file(name));
    if (!bytes) return std::nullopt;
    return decode_pcx_bytes(*bytes);
}

// The weights add up to 1, so a grey of 100, 100, 100 gives 100 and the result stays within 0 to
// 255; green counts most and blue least.
double brightness(const std::array<uint8_t, 3>& c) { return 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]; }

}  // namespace

TEST(ArtLayout, EveryCutIsNonEmptyAndInsideItsSheet) {
    for (int id = 0; id < art::SHEET_COUNT; ++id)
        for (int language = 0; language < 3; ++language) {
            const auto cuts = art::sheet_cuts(static_cast<art::sheet_id>(id), language);
            // An empty list would pass the loop below without a single check, so it has to fail
            // here.
            ASSERT_FALSE(cuts.empty()) << art::SHEETS[id].name;
            for (const art::cut& c : cuts) {
                EXPECT_GT(c.w, 0) << art::SHEETS[id].name;
                EXPECT_GT(c.h, 0) << art::SHEETS[id].name;
                EXPECT_GE(c.x, 0) << art::SHEETS[id].name;
                EXPECT_GE(c.y, 0) << art::SHEETS[id].name;
                // Right and bottom edges are exclusive and may equal the sheet's size: a cut at x
                // 550 that is 109 wide needs a sheet at least 659 wide.
                EXPECT_LE(c.x + c.w, art::SHEETS[id].width) << art::SHEETS[id].name << " x " << c.x;
                EXPECT_LE(c.y + c.h, art::SHEETS[id].height) << art::SHEETS[id].name << " y " << c.y;
            }
        }
}

TEST(ArtLayout, CellCountsAndPlacesFollowTheLoaders) {
    struct expected {
        art::sheet_id id;
        size_t count;
        art::cut first;
        art::cut last;
    };
    // Each row gives the number of cuts, the first and the last. UN1, for instance, has 24 cells
    // of 109 at steps of 110: the last stands at 550, 330, which is column 5 of 6 and row 3 of 4.
    // The list's order counts, not the position on the sheet: DIFBOX starts with its lower box (y
    // 261) and ends with the upper one (y 125).
    const expected table[] = {
        {art::GTEX3, 15, {0, 0, 32, 32}, {128, 80, 32, 32}},
        {art::TEXTURE, 12, {0, 0, 160, 160}, {480, 320, 160, 160}},
        {art::DIFBOX, 2, {331, 261, 225, 132}, {331, 125, 225, 132}},
        {art::REPLAY, 16, {1, 1, 67, 34}, {70, 139, 67, 58}},
        {art::UMARCH, 48, {0, 0, 57, 57}, {406, 290, 57, 57}},
        {art::HGLASS, 6, {0, 0, 47, 82}, {96, 84, 47, 82}},
        {art::UN1, 24, {0, 0, 109, 109}, {550, 330, 109, 109}},
        {art::UN3, 16, {0, 0, 109, 109}, {330, 330, 109, 109}},
        {art::CSGEN, 40, {0, 0, 99, 99}, {700, 400, 99, 99}},
        {art::TREES, 8, {1, 1, 94, 94}, {286, 121, 94, 94}},
        {art::BLDG, 16, {0, 0, 149, 149}, {450, 450, 149, 149}},
        {art::FLAGS2, 64, {0, 0, 50, 55}, {750, 165, 50, 55}},
        {art::EXPLODE, 16, {0, 94, 46, 46}, {329, 47, 46, 46}},
        {art::STUFF2, 8, {1, 201, 158, 78}, {478, 280, 158, 78}},
        {art::STUFF, 20, {1, 40, 47, 48}, {240, 120, 79, 39}},
        {art::TERRBIG, 12, {0, 0, 800, 47}, {0, 331, 696, 25}},
        {art::ICONS2, 62, {0, 289, 24, 22}, {200, 245, 40, 40}},
        {art::ICONS, 31, {1, 160, 126, 20}, {91, 51, 44, 48}},
    };
    for (const expected& e : table) {
        const auto cuts = art::sheet_cuts(e.id);
        // This has to stop the test on a mismatch: front() and back() below need a list that is
        // not empty, which a match with these nonzero counts ensures.
        ASSERT_EQ(cuts.size(), e.count) << art::SHEETS[e.id].name;
        auto same = [](const art::cut& a, const art::cut& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; };
        EXPECT_TRUE(same(cuts.front(), e.first)) << art::SHEETS[e.id].name;
        EXPECT_TRUE(same(cuts.back(), e.last)) << art::SHEETS[e.id].name;
    }
    // Command bar symbols: symbol 0 starts at 51, symbols 11 and 22 at 0; row j of the
    // regiment sheet ends at its bottom rule.
    EXPECT_EQ(art::unit_symbol_cut(0, 0).x, 51);
    // Only the left edge of symbol 0 moves in; its right edge stays at 109, which leaves 58
    // pixels.
    EXPECT_EQ(art::unit_symbol_cut(0, 0).w, 109 - 51);
    EXPECT_EQ(art::unit_symbol_cut(11, 3).x, 0);
    EXPECT_EQ(art::unit_symbol_cut(11, 3).y + art::unit_symbol_cut(11, 3).h, 296);
    EXPECT_EQ(art::unit_symbol_cut(32, 2).w, 699 - 610);
    // The compass markers move with the language.
    EXPECT_EQ(art::sheet_cuts(art::NORTH, 0)[8].y, 0);
    EXPECT_EQ(art::sheet_cuts(art::NORTH, 1)[8].y, 96);
    EXPECT_EQ(art::sheet_cuts(art::NORTH, 2)[8].x, 376 + 94);
}

TEST(ArtSheets, EachMadeSheetHasItsSizeAndTheBattlePalette) {
    // One sheet serves as the reference for the colours of all others, so this comparison proves
    // that they agree, not that the colours are right.
    const auto palette_sheet = load_sheet("stuff.pcx");
    ASSERT_TRUE(palette_sheet.has_value()) << "stuff.pcx missing or unreadable";
    for (art::sheet_id id : made_sheets())
        for (const std::string& name : file_names(id)) {
            const auto p = load_sheet(name);
            ASSERT_TRUE(p.has_value()) << name << " missing or unreadable";
            EXPECT_EQ(p->width, art::SHEETS[id].width) << name;
            EXPECT_EQ(p->height, art::SHEETS[id].height) << name;
            EXPECT_EQ(p->colours, palette_sheet->colours) << name << " does not carry the battle palette";
            // No pixel may use a system colour: the sheets load into entries 10 and up; the
            // only exception is the shadow of the sprites, screen colour 0.
            const bool sprites = art::SHEETS[id].use == art::sheet_use::sprites;
            // Stored values are file indexes, 10 below the screen colour and wrapping at 256.
            // Screen colour 0 is thus stored as 246: (246 + 10) & 0xFF is 0. Without the exception
            // such a shadow pixel would be held to the colour limit below.
            for (uint8_t v : p->stored) {
                if (sprites && ((v + 10) & 0xFF) == art::SHADOW) continue;
                ASSERT_LT(v, art::SHEETS[id].colours) << name;
            }
        }
}

TEST(ArtSheets, SpriteCellsHoldAPicture) {
    for (art::sheet_id id : made_sheets()) {
        if (art::SHEETS[id].use != art::sheet_use::sprites) continue;
        // The upper bound matches the length of the list file_names returns, so the index on the
        // next line stays inside it.
        for (int language = 0; language < (art::has_language_variants(id) ? 3 : 1); ++language) {
            const std::string name = file_names(id)[static_cast<size_t>(language)];
            const auto p = load_sheet(name);
            ASSERT_TRUE(p.has_value()) << name;
            const auto cuts = art::sheet_cuts(id, language);
            for (size_t i = 0; i < cuts.size(); ++i) {
                const art::cut& c = cuts[i];
                // Counts the pixels that differ from the key colour; a single one is enough for
                // the cell to pass.
                int drawn = 0;
                for (int y = c.y; y < c.y + c.h; ++y)
                    for (int x = c.x; x < c.x + c.w; ++x) drawn += p->screen(x, y) != art::KEY_COLOUR;
                EXPECT_GT(drawn, 0) << name << " cell " << i << " is empty";
            }
        }
    }
}

TEST(ArtPalette, RampsRunFromDarkToLight) {
    const auto p = load_sheet("stuff.pcx");
    ASSERT_TRUE(p.has_value());
    const art::ramp ramps[] = {art::GRASS, art::FIELD, art::GROUND, art::ROAD, art::TINT, art::BLUE, art::GREY,
                               art::BUTTERNUT, art::SKIN, art::BRICK, art::FAR_GROUND, art::CREAM, art::BRASS};
    for (const art::ramp& r : ramps)
        for (int c = r.first + 1; c <= r.last(); ++c)
            EXPECT_GT(brightness(p->colours[static_cast<size_t>(c - 10)]),
                      brightness(p->colours[static_cast<size_t>(c - 11)]))
                << "ramp from " << r.first << " at " << c;
    // Blocked ground is the unseen ground moved by the tint offset.
    EXPECT_EQ(art::GROUND.first + art::TINT_OFFSET, art::TINT.first);
    // With equal lengths as well as the fixed offset, each shade of GROUND lands on the shade at
    // the same place in TINT, and none falls past its end.
    EXPECT_EQ(art::GROUND.count, art::TINT.count);
}

TEST(ArtPalette, EveryGroundTexelKeepsItsShadesInsideOneRamp) {
    const art::ramp ground_ramps[] = {art::GRASS, art::FIELD, art::GROUND, art::ROAD};
    // Tests one cut texel by texel: the darkest and lightest shade offsets added to a texel must
    // stay in a ground ramp. In a ramp of, say, 20 to 27 with offsets -2 to +3, only texels 22 to
    // 24 pass. A nonzero extra asks the same of the texel moved into TINT.
    auto check = [&](const std::string& name, const pcx_picture& p, const art::cut& c, art::shade_range range,
                     bool keyed, int extra) {
        for (int y = c.y; y < c.y + c.h; ++y)
            for (int x = c.x; x < c.x + c.w; ++x) {
                const int t = p.screen(x, y);
                if (keyed && t == art::KEY_COLOUR) continue;
                bool inside = false;
                // Both ends must lie in the same ramp; tested apart, a low end in one ramp and a
                // high end in its neighbour would pass.
                for (const art::ramp& r : ground_ramps)
                    inside |= r.holds(t + range.low) && r.holds(t + range.high);
                // Inside the lambda a failed ASSERT leaves only this call, so the cuts after it
                // are still checked.
                ASSERT_TRUE(inside) << name << " texel " << t << " at " << x << "," << y;
                if (extra) {
                    bool tinted = false;
                    for (const art::ramp& r : {art::TINT})
                        tinted |= r.holds(t + extra + range.low) && r.holds(t + extra + range.high);
                    ASSERT_TRUE(tinted) << name << " tinted texel " << t << " at " << x << "," << y;
                }
            }
    };
    const auto gtex = load_sheet("gtex3.pcx");
    ASSERT_TRUE(gtex.has_value());
    const auto tiles = art::sheet_cuts(art::GTEX3);
    for (size_t t = 0; t < tiles.size(); ++t) {
        // The tile number is the place in the cut list. With five tiles to a row, pieces 1 to 3 of
        // row 1 are tiles 6 to 8.
        const int tile = static_cast<int>(t);
        // The edge overlays (row 1 pieces 1-3) are drawn keyed.
        const bool keyed = tile >= 6 && tile <= 8;
        check("gtex3.pcx", *gtex, tiles[t], art::ground_tile_shades(tile), keyed,
              tile == art::TINTED_TILE ? art::TINT_OFFSET : 0);
    }
    const auto roads = load_sheet("texture.pcx");
    ASSERT_TRUE(roads.has_value());
    for (const art::cut& c : art::sheet_cuts(art::TEXTURE)) check("texture.pcx", *roads, c, art::ROAD_TILE_SHADES, true, 0);
}

TEST(ArtSheets, ThePickersListSheetHoldsTheWholeListBox) {
    // The list box stands at x 39, 312 wide, from y 36 to 487 with the game's font: its
    // selection bar reaches x 350. The sheet's rules (and the seam beside the map) must lie
    // outside that span, the inner rule right after it, or the bar runs over them.
    const auto p = load_sheet("listmap.pcx");
    ASSERT_TRUE(p.has_value());
    const int rule = art::ROAD.first + 6;
    // Every seventh row is sampled, from 40 to 481.
    for (int y = 40; y < 487; y += 7) {
        int inside = 0;
        // The span covers x 39 to 350, which is 39 + 312 - 1; column 351, tested below, is the
        // first one outside it.
        for (int x = 39; x < 351; ++x) inside += art::ROAD.holds(p->screen(x, y));  // the rules' browns
        EXPECT_EQ(inside, 0) << "row " << y;
        EXPECT_EQ(p->screen(351, y), rule) << "row " << y;
    }
}

TEST(ArtSheets, StreamsUseTheCyclingWaterColours) {
    const auto p = load_sheet("rtex3.pcx");
    ASSERT_TRUE(p.has_value());
    for (int d = 0; d < 4; ++d) {
        const art::cut c = art::sheet_cuts(art::RTEX3)[static_cast<size_t>(d)];
        // Only colours of the WATER ramp enter the set, so its size equals the ramp's count only
        // when each of them occurs in the strip; one absent colour would leave a gap in the cycle.
        std::set<int> water;
        for (int y = c.y; y < c.y + c.h; ++y)
            for (int x = c.x; x < c.x + c.w; ++x)
                if (art::WATER.holds(p->screen(x, y))) water.insert(p->screen(x, y));
        EXPECT_EQ(water.size(), static_cast<size_t>(art::WATER.count)) << "stream strip " << d;
    }
}

TEST(ArtSheets, TwoGeneratorRunsGiveIdenticalFiles) {
    namespace fs = std::filesystem;
    // A folder of this process: another run of these tests in the same build empties its own.
    const fs::path out = fs::path(MARRO_BINARY_DIR) / ("art_rerun." + std::to_string(::getpid()));
    // Emptying the folder first matters because process numbers recur: a file left by an earlier
    // run could otherwise stand in for one the generator did not write.
    fs::remove_all(out);
    fs::create_directories(out);
    const std::string command = std::string(MARRO_BINARY_DIR) + "/tools/datagen/datagen " + out.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (art::sheet_id id : made_sheets())
        for (const std::string& name : file_names(id)) {
            // The first copy is the game file the other tests read, the second comes from the run
            // just made; a game file that no longer matches the generator's output therefore fails
            // here too.
            const auto first = slurp(game_file(name));
            const auto second = slurp((out / name).string());
            ASSERT_TRUE(first && second) << name;
            // Comparing inside EXPECT_TRUE keeps a mismatch from printing whole files, and the
            // loop goes on to name every sheet that differs.
            EXPECT_TRUE(*first == *second) << name << " differs between two runs";
        }
    fs::remove_all(out);
}

TEST(ArtSheets, FiguresOfEachSideMatchTheirContactSheet) {
    // March, run and stand sheets of one side stacked: every phase in every facing.
    const art::sheet_id sets[2][3] = {{art::UMARCH, art::URUN, art::USTAND}, {art::CMARCH, art::CRUN, art::CSTAND}};
    for (int side = 0; side < 2; ++side) {
        std::vector<pcx_picture> parts;
        int height = 0;
        for (art::sheet_id id : sets[side]) {
            const auto p = load_sheet(art::SHEETS[id].name);
            ASSERT_TRUE(p.has_value()) << art::SHEETS[id].name;
            height += p->height;
            parts.push_back(*p);
        }
        // The first sheet's width is used for all three, so the sheets of a side must be equally
        // wide for the stacked rows to be complete.
        const int width = parts[0].width;
        std::vector<uint8_t> pixels;
        // Pixels are appended row by row without padding, which is why the width also serves as
        // the row step in the call below.
        for (const pcx_picture& p : parts)
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < width; ++x) pixels.push_back(static_cast<uint8_t>(p.screen(x, y)));
        std::vector<plat::rgb> palette(256);
        for (int i = 0; i < 256; ++i) {
            // The pixels hold screen colours, so the palette is shifted to match: screen colour 10
            // takes file entry 0, and colours 0 to 9 wrap round to entries 246 to 255.
            const auto& c = parts[0].colours[static_cast<size_t>((i - 10) & 0xFF)];
            palette[static_cast<size_t>(i)] = {c[0], c[1], c[2]};
        }
        EXPECT_TRUE(golden::matches(side == 0 ? "figures_side0" : "figures_side1", pixels.data(), width, height, width,
                                    palette.data()));
    }
}

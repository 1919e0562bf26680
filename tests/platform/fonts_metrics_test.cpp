/** @file fonts_metrics_test.cpp Font metrics and the additivity of text widths. */
#include <gtest/gtest.h>

#include <string>

#include "plat/fonts.h"

namespace {

using namespace plat;

// Checks font measurements without drawing anything: the relations between the numbers in
// font_metrics, the widths of texts, the refusal of bad input, and the mapping of Windows-1252
// bytes. The first two tests run over a shared list of faces and styles, so an entry added to it
// is covered by both. Fonts are handles from create_font, which the tests give back with
// destroy_font.
struct face_case {
    const char* face;
    uint32_t flags;
};
// Bold is asked for through the face name here, not through FONT_BOLD.
const face_case faces[] = {
    {"Times New Roman", 0},         {"Times New Roman Bold", 0},      {"Times New Roman Bold", FONT_ITALIC},
    {"Arial", 0},                   {"Arial Bold", 0},                {"Times New Roman Bold", FONT_UNDERLINE},
};
// Must stay in rising order, because the height at one size is compared with that at the size
// before.
const int32_t sizes[] = {6, 10, 12, 18, 33};

TEST(fonts_metrics, the_cell_is_ascent_plus_descent_and_size_plus_leading) {
    for (const face_case& fc : faces) {
        int32_t last_height = 0;
        for (int32_t size : sizes) {
            SCOPED_TRACE(std::string(fc.face) + " " + std::to_string(size));
            const font_id f = create_font(fc.face, size, fc.flags);
            ASSERT_NE(f, 0u);
            font_metrics m;
            ASSERT_TRUE(get_font_metrics(f, &m));
            EXPECT_EQ(m.size, size);
            EXPECT_EQ(m.height, m.ascent + m.descent);
            EXPECT_EQ(m.height, m.size + m.internal_leading);
            EXPECT_GE(m.internal_leading, 0);
            EXPECT_GT(m.ascent, m.descent);
            // The underline, measured down from the baseline, must fit in the descent and so stay
            // within the cell.
            EXPECT_LE(m.underline_offset + m.underline_thickness, m.descent);
            // The flags are those asked for: bold that comes from the face name leaves them at 0.
            EXPECT_EQ(m.flags, fc.flags);
            EXPECT_GT(m.height, last_height);  // a larger size is a taller cell
            last_height = m.height;
            destroy_font(f);
        }
    }
}

TEST(fonts_metrics, a_text_is_as_wide_as_its_parts) {
    const char* texts[] = {"Marrowdale", "The 3rd Brigade holds the ridge.", "Caf\xE9 \xC9t\xE9 \x80 100 \x93quoted\x94",
                           "iiiiWWWW    ....", "{not markup here}"};
    for (const face_case& fc : faces) {
        const font_id f = create_font(fc.face, 17, fc.flags);
        ASSERT_NE(f, 0u);
        for (const char* t : texts) {
            const int32_t n = static_cast<int32_t>(std::string(t).size());
            const int32_t whole = font_text_width(f, t, n);
            int32_t sum = 0;
            // Equal sums mean that neighbouring characters do not affect each other's width, so a
            // text can be measured in pieces.
            for (int32_t i = 0; i < n; ++i) sum += font_text_width(f, t + i, 1);
            EXPECT_EQ(whole, sum) << fc.face << ": " << t;
            // The cuts include 0 and n, so an empty part must measure 0: Marrowdale, with 10
            // characters, is split in 11 ways.
            for (int32_t cut = 0; cut <= n; ++cut)
                ASSERT_EQ(font_text_width(f, t, cut) + font_text_width(f, t + cut, n - cut), whole) << t << " at " << cut;
        }
        destroy_font(f);
    }
}

TEST(fonts_metrics, bold_is_wider_and_styles_are_distinct) {
    const font_id regular = create_font("Times New Roman", 18, 0);
    const font_id bold = create_font("Times New Roman", 18, FONT_BOLD);
    const font_id bold_by_name = create_font("Times New Roman Bold", 18, 0);
    const font_id sans = create_font("Arial", 18, 0);
    const char* t = "Marrowdale Heights";
    const int32_t n = 18;
    EXPECT_GT(font_text_width(bold, t, n), font_text_width(regular, t, n));
    // The flag and the word Bold in the name must lead to equal widths.
    EXPECT_EQ(font_text_width(bold, t, n), font_text_width(bold_by_name, t, n));
    EXPECT_NE(font_text_width(sans, t, n), font_text_width(regular, t, n));
    for (font_id f : {regular, bold, bold_by_name, sans}) destroy_font(f);
}

TEST(fonts_metrics, bad_sizes_texts_and_handles_give_nothing) {
    EXPECT_EQ(create_font("Arial", 0, 0), 0u);
    EXPECT_EQ(create_font("Arial", -12, 0), 0u);
    EXPECT_EQ(create_font("Arial", MAX_FONT_SIZE + 1, 0), 0u);
    const font_id f = create_font("Arial", 12, 0);
    ASSERT_NE(f, 0u);
    EXPECT_EQ(font_text_width(f, nullptr, 5), 0);
    EXPECT_EQ(font_text_width(f, "abc", 0), 0);
    EXPECT_EQ(font_text_width(f, "abc", -3), 0);
    destroy_font(f);
    // A destroyed font's handle stays dead, and a new font never takes it over.
    font_metrics m;
    EXPECT_FALSE(get_font_metrics(f, &m));
    EXPECT_EQ(font_text_width(f, "abc", 3), 0);
    EXPECT_EQ(font_file(f), "");
    // Made after f was destroyed, when a scheme that reuses freed handles could return the same
    // one.
    const font_id g = create_font("Arial", 12, 0);
    EXPECT_NE(g, f);
    EXPECT_FALSE(get_font_metrics(f, &m));
    destroy_font(g);
    // A failed create_font returns 0, so destroying that value has to be tolerated.
    destroy_font(0);
    EXPECT_FALSE(get_font_metrics(0, &m));
}

TEST(fonts_metrics, windows_1252_bytes_map_to_their_characters) {
    // The bytes paired with 0 from 0x81 to 0x9D have no character in Windows-1252. The others
    // listed below 0xA0 map to code points outside Latin-1, except the plain letter, while 0xC9
    // and 0xFF keep their own value.
    const struct {
        uint8_t byte;
        uint32_t code;
    } table[] = {{'A', 'A'}, {0x80, 0x20AC}, {0x85, 0x2026}, {0x92, 0x2019}, {0x9F, 0x0178},
                 {0xC9, 0xC9}, {0xFF, 0xFF}, {0x81, 0}, {0x8D, 0}, {0x8F, 0}, {0x90, 0}, {0x9D, 0}};
    for (const auto& c : table) EXPECT_EQ(cp1252_to_unicode(c.byte), c.code) << int(c.byte);
}

}  // namespace

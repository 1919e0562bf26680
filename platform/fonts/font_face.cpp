/** @file font_face.cpp A FreeType face at one pixel size: metrics and bi-level glyphs. */
#include <algorithm>

#include "font_internal.h"
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

namespace plat::fonts_detail {

namespace {

// Font units to pixels, rounded to the nearest pixel.
int32_t scale_units(int64_t units, int32_t size, int32_t units_per_em) {
    // A font that reports no em size gives 0 here, which keeps the division below from dividing by
    // zero.
    if (units_per_em <= 0) return 0;
    const int64_t v = units * size;
    // Integer division truncates towards zero, so half an em is added to the magnitude and the
    // sign is put back afterwards; halves therefore round away from zero. With 2048 units per em
    // at size 16, 1854 units give (29664 + 1024) / 2048 = 14, and -217 units give -2.
    return static_cast<int32_t>(v >= 0 ? (v + units_per_em / 2) / units_per_em : -((-v + units_per_em / 2) / units_per_em));
}

// A 26.6 value rounded to whole pixels.
int32_t round26(FT_Pos v) { return static_cast<int32_t>((v + 32) >> 6); }

}  // namespace

face_object::~face_object() {
    if (face_) FT_Done_Face(face_);
}

std::unique_ptr<face_object> face_object::open(FT_Library lib, const font_match& match, int32_t size, uint32_t flags) {
    if (!lib || size < 1 || size > MAX_FONT_SIZE) return nullptr;
    // The constructor is private, so std::make_unique cannot be used. From here on an early return
    // destroys the object, and its destructor closes the face.
    std::unique_ptr<face_object> f(new face_object());
    if (FT_New_Face(lib, match.file.c_str(), match.face_index, &f->face_) != 0) {
        f->face_ = nullptr;
        return nullptr;
    }
    if (!FT_IS_SCALABLE(f->face_) || FT_Set_Pixel_Sizes(f->face_, 0, static_cast<FT_UInt>(size)) != 0) return nullptr;
    f->file_ = match.file;
    f->synthetic_bold_ = match.synthetic_bold;
    f->synthetic_italic_ = match.synthetic_italic;

    // The cell of a character: the ascent and descent the font gives for screen use, so that
    // line heights match the fonts these faces stand in for.
    font_metrics& m = f->metrics_;
    const FT_Face face = f->face_;
    const int32_t upem = face->units_per_EM;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks an absent OS/2 table with version 0xFFFF. A table whose two values are both
    // zero would give an empty cell, so it also falls back to the scaled face metrics.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        m.ascent = scale_units(os2->usWinAscent, size, upem);
        m.descent = scale_units(os2->usWinDescent, size, upem);
    } else {
        m.ascent = round26(face->size->metrics.ascender);
        // FreeType's descender is negative below the baseline, while the descent kept here is a
        // positive distance.
        m.descent = round26(-face->size->metrics.descender);
    }
    m.ascent = std::max(m.ascent, 1);
    m.descent = std::max(m.descent, 0);
    m.size = size;
    m.height = m.ascent + m.descent;
    m.internal_leading = std::max(0, m.height - size);
    m.flags = flags;
    m.underline_thickness = std::max(1, scale_units(face->underline_thickness, size, upem));
    // FreeType gives the underline position as the centre of the stroke, with negative values
    // below the baseline. Flipping the sign and taking off half the thickness yields the distance
    // from the baseline down to the top edge.
    m.underline_offset = std::max(1, scale_units(-face->underline_position, size, upem) - m.underline_thickness / 2);
    // An underline reaching below the cell is moved up: with descent 3, offset 3 and thickness 1,
    // the offset becomes 2.
    if (m.underline_offset + m.underline_thickness > m.descent)
        m.underline_offset = std::max(0, m.descent - m.underline_thickness);

    if (f->synthetic_italic_) {
        // About twelve degrees of slant, the usual stand-in for a missing italic.
        FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
        // The transform stays with the face and FT_Load_Glyph applies it to the outlines it loads,
        // so load() needs no step of its own for the slant.
        FT_Set_Transform(face, &shear, nullptr);
    }
    return f;
}

// Calling this can render through FreeType, so callers hold the service lock. The slot is marked
// loaded even when load() gave up early, so a failing character stays blank and is not tried
// again. The reference stays valid as long as the face object lives.
const glyph& face_object::glyph_of(uint8_t byte) {
    if (!loaded_[byte]) {
        load(byte);
        loaded_[byte] = true;
    }
    return glyphs_[byte];
}

void face_object::load(uint8_t byte) {
    glyph& g = glyphs_[byte];
    const uint32_t code = cp1252_to_unicode(byte);
    // Bytes without a character, such as 0x81, map to 0 and take glyph 0, the font's
    // missing-character glyph.
    const FT_UInt index = code ? FT_Get_Char_Index(face_, code) : 0;
    // Embedded bitmaps are refused because the slant and the emboldening work on outlines. On
    // failure the glyph keeps its defaults: no advance and an empty mask.
    if (FT_Load_Glyph(face_, index, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) != 0) return;
    FT_GlyphSlot slot = face_->glyph;
    FT_Pos advance = slot->advance.x;
    if (synthetic_bold_ && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // The em in 26.6 pixels divided by 24, but at least 64, which is one pixel. Size 48 gives
        // 3072 / 24 = 128, two pixels; size 16 would give 42 and is raised to 64. The advance
        // grows by the same amount, so thickened letters do not run into each other.
        const FT_Pos strength = std::max<FT_Pos>(64, FT_MulFix(face_->units_per_EM, face_->size->metrics.y_scale) / 24);
        FT_Outline_EmboldenXY(&slot->outline, strength, 0);
        advance += strength;
    }
    // Stored before rendering, so that a space, which has no bitmap, still moves the pen.
    g.advance = std::max(0, round26(advance));
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_MONO || bm.width == 0 || bm.rows == 0) return;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int32_t>(bm.width);
    g.rows = static_cast<int32_t>(bm.rows);
    g.mask.assign(size_t(g.width) * size_t(g.rows), 0);
    for (int32_t r = 0; r < g.rows; ++r) {
        // A negative pitch stores the rows bottom-up.
        const ptrdiff_t step = bm.pitch < 0 ? -bm.pitch : bm.pitch;
        const uint8_t* row = bm.buffer + (bm.pitch < 0 ? (g.rows - 1 - r) : r) * step;
        // Mono bitmaps pack eight pixels to a byte with the leftmost in the highest bit: column 10
        // is byte 1, shifted right by 5.
        for (int32_t c = 0; c < g.width; ++c)
            g.mask[size_t(r) * size_t(g.width) + size_t(c)] = (row[c >> 3] >> (7 - (c & 7))) & 1;
    }
}

}  // namespace plat::fonts_detail
